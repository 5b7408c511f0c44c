#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/core/SaveKeys.h"

// Every key a headless run of world 1 leaves in the store is declared by its subsystem, with the
// kind it holds. A gameplay key written without its declaration fails here, naming the key.
TEST(SaveKeysScenario, EveryKeyAWorldOneRunWritesIsDeclared) {
    const auto dir = std::filesystem::temp_directory_path() / ("rk-savekeys-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app::Options options;
    options.headless = true;
    options.seconds = 20;
    options.contentDir = RK_TEST_CONTENT_DIR;
    ::testing::internal::CaptureStdout();
    const int status =
        app::RunSession(options, dir, std::make_unique<eng::SqlitePrefs>((dir / "prefs.db").string()));
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    ASSERT_NE(out.find("world entered: world 1"), std::string::npos) << out;

    eng::SqlitePrefs stored((dir / "prefs.db").string());
    const auto entries = stored.Entries();
    EXPECT_FALSE(entries.empty());
    std::string written;
    for (const eng::PrefEntry& e : entries) {
        written += e.key + " ";
        const game::SaveKeyDecl* d = game::FindSaveKey(e.key);
        ASSERT_NE(d, nullptr) << "'" << e.key << "' is written but not declared";
        EXPECT_EQ(game::StoredKind(d->kind), e.Kind()) << "'" << e.key << "' is written with another kind";
    }
    RecordProperty("keys", written);
    std::filesystem::remove_all(dir);
}
