#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/CheckContent.h"
#include "app/Options.h"
#include "app/Registrations.h"
#include "app/Session.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/QuitSignal.h"

// Every scene, template and data file of the shipped content loads without a single report.
TEST(Content, EveryFileLoadsWithoutReports) {
    eng::Engine scratch;
    app::RegisterAll(scratch);
    const auto lines = eng::LoadAllContent(scratch, RK_TEST_CONTENT_DIR);
    for (const auto& line : lines)
        ADD_FAILURE() << line;
    EXPECT_TRUE(lines.empty());
}

namespace {
// A copy of the shipped content with one file replaced, in a folder of its own.
std::filesystem::path ContentWith(const std::string& name, const std::string& file, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("rk-content-" + name + "-" + std::to_string(::getpid())) / "content";
    std::filesystem::remove_all(dir.parent_path());
    std::filesystem::create_directories(dir.parent_path());
    std::filesystem::copy(RK_TEST_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    std::ofstream(dir / file, std::ios::trunc) << text;
    return dir;
}
} // namespace

// `reefkeeper --check-content` is the same check as a command: every line, and a failure status
// when there is one.
TEST(Content, TheCheckCommandFailsOnAnyReport) {
    app::Options options;
    options.contentDir = RK_TEST_CONTENT_DIR;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::CheckContent(options), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("no problems"), std::string::npos);

    options.contentDir = ContentWith("check", "templates/greybox_world1.json",
                                     R"({"name": "G", "components": [{"type": "Nope"}]})")
                             .string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::CheckContent(options), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("content/templates/greybox_world1.json: G#Nope: unknown component type 'Nope'"),
              std::string::npos)
        << out;
    std::filesystem::remove_all(std::filesystem::path(options.contentDir).parent_path());
}

// A world that cannot be read when the run reaches it stops a development build's run with a
// failure instead of leaving the player in an empty scene.
TEST(Content, ASceneThatFailsToLoadDuringARunStopsItInDevelopmentBuilds) {
    const auto content = ContentWith("run", "scenes/world1.json", "{\"objects\": [");
    const auto data = content.parent_path() / "data";
    std::filesystem::create_directories(data);
    app::Options options;
    options.headless = true;
    options.seconds = 5;
    options.contentDir = content.string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::RunSession(options, data, std::make_unique<eng::MemoryPrefs>());
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("content: content/scenes/world1.json: malformed JSON"), std::string::npos) << err;
    if (app::ContentErrorsStopTheRun()) {
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("stopped: content failed to load during the run"), std::string::npos) << err;
    } else {
        EXPECT_EQ(status, 0);
    }
    EXPECT_FALSE(eng::QuitSignal::Requested()) << "the next run in this process must not stop at once";
    std::filesystem::remove_all(content.parent_path());
}
