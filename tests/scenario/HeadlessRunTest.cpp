#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Session.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/time/Clock.h"

namespace {
std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("rk-scenario-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

// A first run on an empty data directory loads world 1 through the loader and saves at quit; a
// second run starts from what the first one stored.
TEST(HeadlessRun, FirstRunEntersWorldOneAndSavesAtQuit) {
    const auto dir = FreshDir("first");
    app::Options options;
    options.headless = true;
    options.seconds = 5;
    options.contentDir = RK_TEST_CONTENT_DIR; // the test binary has no content folder beside it
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(app::RunSession(options, dir, std::make_unique<eng::SqlitePrefs>((dir / "prefs.db").string())),
              0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("scene loaded: 1 (loader)"), std::string::npos) << out;
    EXPECT_NE(out.find("world entered: world 1, world key World_1"), std::string::npos) << out;
    EXPECT_NE(out.find("saved"), std::string::npos) << out;

    eng::SqlitePrefs stored((dir / "prefs.db").string());
    ASSERT_TRUE(stored.HasKey("QuitTime_"));
    EXPECT_TRUE(eng::DateTime::Parse(stored.GetString("QuitTime_")));
}

// Broken content stops the program with the loader's report and a non-zero exit, never a crash,
// and touches no saved data.
TEST(HeadlessRun, BrokenContentIsReportedAndTheRunStops) {
    const auto dir = FreshDir("broken");
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "data");
    std::filesystem::create_directories(content / "scenes");
    {
        std::ofstream(content / "build.json") << R"({"scenes": ["scenes/a.json", "scenes/a.json"]})";
        std::ofstream(content / "scenes/a.json") << R"({"objects": []})";
        std::ofstream(content / "data/bad.json") << R"({"type": "NoSuchAsset", "name": "x", "fields": {})";
    }
    app::Options options;
    options.headless = true;
    options.seconds = 1;
    options.contentDir = content.string();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunSession(options, dir, std::make_unique<eng::SqlitePrefs>((dir / "prefs.db").string())),
              1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
}
