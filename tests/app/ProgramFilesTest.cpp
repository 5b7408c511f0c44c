/*
 * Checks where the program looks for its content and where it writes its files. The lookup
 * function is first tried directly on prepared folders; then the real program runs as a child
 * process from a different working directory, both in its own place and as a copy elsewhere. A
 * last test stays in this process and reads the version label from the settings panel. The tests
 * that touch the disk start from freshly emptied folders, so results of an earlier run cannot make
 * them pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Identity.h"
#include "app/Registrations.h"
#include "app/support/ChildProgram.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDriver.h"

namespace fs = std::filesystem;
using testsupport::ChildProgram;

namespace {

// Each name must belong to one test, since the folder is wiped first. Removing the tree deletes a
// symlink itself and not what it points to, so the content link made further down does not
// endanger the shipped content.
fs::path FreshDir(const std::string& name) {
    const auto dir = fs::path(RK_TEST_BINARY_DIR) / "program_tests" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(ProgramFiles, ContentIsTheOptionsFolderOrTheOneNextToTheProgram) {
    const fs::path dir = FreshDir("content_lookup");
    fs::create_directories(dir / "with" / "content");
    fs::create_directories(dir / "without");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // lookup runs.
    std::ofstream(dir / "a_file") << "not a folder";
    // An empty option falls back to the program's folder, while a wrong option is an error even
    // when that folder has content. The folder name ending in a newline must appear in the message
    // with the newline escaped.
    const struct {
        std::string option;
        fs::path programDir;
        std::optional<fs::path> found; // nothing: an error naming `says`
        std::string says;
    } cases[] = {
        {"", dir / "with", dir / "with" / "content", ""},
        {(dir / "without").string(), dir / "with", dir / "without", ""}, // the option wins
        {"", dir / "without", std::nullopt, "--content"},
        {"", fs::path(), std::nullopt, "--content"},
        {(dir / "a_file").string(), dir / "with", std::nullopt, "a_file"},
        {(dir / "gone\n").string(), dir / "with", std::nullopt, "gone\\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto found = app::FindContentDir(c.option, c.programDir, error);
        SCOPED_TRACE(c.option + " | " + c.programDir.string());
        EXPECT_EQ(found, c.found);
        if (!c.found) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            // A raw newline from the given path would split the message into two lines.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// Run from somewhere else, the program writes what it is told to relative to where it was
// started, and reads its content from beside itself, not from a path fixed when it was built.
TEST(ProgramFiles, RelativePathsAreTheCallersAndTheContentTravelsWithTheProgram) {
    const fs::path caller = FreshDir("caller");
    {
        // The relative names "data" and "shot.png" count from the child's working directory, the
        // caller folder, and not from where the program lies.
        ChildProgram shot(
            testsupport::ProgramPath(),
            {"--data-dir", "data", "--screenshot", "shot.png", "--frames", "2", "--size", "64x64"}, caller,
            // In the sanitizer build the GL driver's own blocks are not this test's
            // concern (see support/LeakSuppressions.cpp).
            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
             "ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0"});
        const int rc = shot.Wait();
        // Status 1 together with a screenshot message is taken as a machine without GL; status 1
        // for another reason still fails below.
        if (rc == 1 && shot.Stderr().find("screenshot:") != std::string::npos)
            GTEST_SKIP() << "no GL context here: " << shot.Stderr();
        EXPECT_EQ(rc, 0) << shot.Stdout() << shot.Stderr();
        EXPECT_TRUE(fs::is_regular_file(caller / "shot.png"));
        EXPECT_TRUE(fs::is_directory(caller / "data"));
    }

    // A copy of the program elsewhere has no content beside it until it is told where it is.
    const fs::path moved = FreshDir("moved");
    std::error_code ec;
    // A hard link saves copying the program but cannot cross file systems, so a copy is the
    // fallback.
    fs::create_hard_link(testsupport::ProgramPath(), moved / "reefkeeper", ec);
    if (ec) fs::copy_file(testsupport::ProgramPath(), moved / "reefkeeper");
    {
        // No option and no folder beside the copy: it must stop before a scene is loaded and name
        // the option that would help.
        ChildProgram run(moved / "reefkeeper", {"--headless", "--seconds", "0.1", "--data-dir", "data"},
                         caller);
        EXPECT_EQ(run.Wait(), 1);
        EXPECT_NE(run.Stderr().find("--content"), std::string::npos) << run.Stderr();
        EXPECT_EQ(run.Stdout().find("scene loaded"), std::string::npos) << run.Stdout();
    }
    {
        ChildProgram run(
            moved / "reefkeeper",
            {"--headless", "--seconds", "2", "--data-dir", "data", "--content", RK_TEST_CONTENT_DIR}, caller);
        EXPECT_EQ(run.Wait(), 0) << run.Stderr();
        EXPECT_NE(run.Stdout().find("world entered"), std::string::npos) << run.Stdout();
    }
    // With a content folder beside the copy, the program must now start without the option.
    fs::create_directory_symlink(RK_TEST_CONTENT_DIR, moved / "content");
    {
        ChildProgram run(moved / "reefkeeper", {"--headless", "--seconds", "2", "--data-dir", "data"},
                         caller);
        EXPECT_EQ(run.Wait(), 0) << run.Stderr();
        EXPECT_NE(run.Stdout().find("world entered"), std::string::npos) << run.Stdout();
    }
}

TEST(ProgramFiles, TheSettingsPanelShowsTheProgramsVersion) {
    eng::Engine engine;
    app::RegisterAll(engine);
    app::TellGameAboutProgram(engine);
    auto& scenes = engine.State<eng::SceneManager>();
    ASSERT_TRUE(scenes.Mount(RK_TEST_CONTENT_DIR));
    // One frame is stepped between loading the scene and pressing its button.
    scenes.LoadScene(2);
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(eng::PressButton(engine, "Hud/SettingsButton"));
    EXPECT_EQ(eng::LabelText(engine, "Hud/SettingsPanel/Window/Version"),
              std::string("v") + app::ProgramVersion());
    // Compares the text and not the pointers. The label check above would also pass if both sides
    // held the placeholder.
    EXPECT_STRNE(app::ProgramVersion(), "1.0") << "the placeholder, not a version";
}
