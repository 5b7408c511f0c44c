/*
 * Checks the JSON formatter, mostly by calling app::FormatContent in process and once by running
 * the built program. Each test fills a temporary folder with small files, runs the formatter on it
 * and compares the exit status, the printed text and the file contents. The statuses form a scale:
 * 0 when all is well, 1 when --check finds unformatted files, 2 for bad arguments or files that
 * cannot be formatted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/tools/FormatContent.h"
#include "tests/app/support/ChildProgram.h"
#include "tests/engine/prefs/TempDir.h"

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

namespace {

// kLoose and kTidy hold the same data, and kTidy is byte for byte what formatting kLoose must
// give: two-space indent, short arrays on one line and a final newline.
constexpr const char* kLoose = R"({"name":"Tank","position":[1,2,3]})";
constexpr const char* kTidy = "{\n  \"name\": \"Tank\",\n  \"position\": [1, 2, 3]\n}\n";
constexpr const char* kBroken = "{\n  \"name\": \"Tank\",\n  \"position\": [1, 2\n}\n";

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the formatter with string streams in place of the real output, so a test can compare
// status, output and errors together.
Outcome Format(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = app::FormatContent(args, out, err);
    return {status, out.str(), err.str()};
}

// Every name in `dir`, sub-folders included: a rewrite must leave no temporary file behind.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    // Directory iteration has no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FormatContent, CheckListsUnformattedFilesAndFormattingRewritesOnlyThem) {
    TempDir dir;
    fs::create_directories(dir.path / "sub");
    WriteAll(dir.File("a.json"), kLoose);
    WriteAll(dir.File("b.json"), kTidy);
    WriteAll(dir.File("sub/c.json"), kLoose);
    // Holds unformatted JSON under another extension, so only its name can keep it from being
    // rewritten.
    WriteAll(dir.File("notes.txt"), kLoose);
    const auto before = Names(dir.path);

    Outcome check = Format({"--check", dir.path.string()});
    EXPECT_EQ(check.status, 1);
    // The tidy b.json is not listed, and the others appear in path order.
    EXPECT_EQ(check.out, dir.File("a.json") + "\n" + dir.File("sub/c.json") + "\n");
    EXPECT_EQ(ReadAll(dir.File("a.json")), kLoose) << "--check changes nothing";

    Outcome format = Format({dir.path.string()});
    EXPECT_EQ(format.status, 0) << format.err;
    EXPECT_EQ(format.out, "formatted " + dir.File("a.json") + "\nformatted " + dir.File("sub/c.json") + "\n");
    for (const char* name : {"a.json", "b.json", "sub/c.json"})
        EXPECT_EQ(ReadAll(dir.File(name)), kTidy) << name;
    EXPECT_EQ(ReadAll(dir.File("notes.txt")), kLoose) << "only .json files below a folder are formatted";
    EXPECT_EQ(Names(dir.path), before);

    // The folder and a file inside it are named together, and after formatting neither may be
    // reported.
    Outcome again = Format({"--check", dir.path.string(), dir.File("a.json")});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
}

TEST(FormatContent, AMalformedFileIsNamedAndLeftAsItIsWhileTheOthersAreFormatted) {
    TempDir dir;
    WriteAll(dir.File("bad.json"), kBroken);
    // Correct in its syntax, but a repeated member is refused as well, with a message that names
    // the member.
    WriteAll(dir.File("dup.json"), R"({"a": 1, "a": 2})");
    WriteAll(dir.File("empty.json"), "");
    WriteAll(dir.File("good.json"), kLoose);

    // The --check pass runs first, while good.json is still loose, so statuses 1 and 2 compete
    // there and 2 must win. The second pass then formats good.json despite the bad files beside
    // it.
    for (const bool check : {true, false}) {
        std::vector<std::string> args = {dir.path.string()};
        if (check) args.insert(args.begin(), "--check");
        Outcome run = Format(args);
        EXPECT_EQ(run.status, 2) << "a file that cannot be formatted outweighs one that is not formatted";
        EXPECT_NE(run.err.find(dir.File("bad.json") + ": malformed JSON at line 4, column 1"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(dir.File("dup.json") + ": a: the member \"a\" appears twice"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(dir.File("empty.json") + ": malformed JSON"), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(dir.File("bad.json")), kBroken);
        EXPECT_EQ(ReadAll(dir.File("dup.json")), R"({"a": 1, "a": 2})");
        EXPECT_EQ(ReadAll(dir.File("empty.json")), "");
    }
    EXPECT_EQ(ReadAll(dir.File("good.json")), kTidy);
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"bad.json", "dup.json", "empty.json", "good.json"}));
}

TEST(FormatContent, BadArgumentsExitWithTwoAndAMessage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // /dev/null exists but is neither a regular file nor a folder, so it gets a different message
    // from a path that is not there.
    const Case cases[] = {
        {{}, 2, "name at least one file or folder"},
        {{"--check"}, 2, "name at least one file or folder"},
        {{"--fix", "x.json"}, 2, "unknown option '--fix'"},
        {{"/no/such/place.json"}, 2, "/no/such/place.json: no such file or folder"},
        {{"/dev/null"}, 2, "/dev/null: not a file or folder"},
        {{"--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        Outcome run = Format(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        // An empty message is found in any text, so the --help row checks only the status here;
        // its output is checked after the loop.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_NE(Format({"--help"}).out.find("usage: rk-format-content"), std::string::npos);
}

TEST(FormatContent, ARewriteKeepsTheFilesPermissionsAndFollowsLinks) {
    TempDir dir;
    WriteAll(dir.File("real.json"), kLoose);
    // Mode 0640 gives others no access. A replacement file created with common default permissions
    // would differ from it and be noticed below.
    ASSERT_EQ(::chmod(dir.File("real.json").c_str(), 0640), 0);
    // The link's target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("real.json", dir.path / "link.json");

    Outcome run = Format({dir.File("link.json")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The rewrite must go through to real.json; replacing the path it was given would turn the
    // link into a regular file.
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.json"));
    EXPECT_EQ(ReadAll(dir.File("real.json")), kTidy);
    EXPECT_EQ(fs::status(dir.path / "real.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(FormatContent, TheProgramReportsItsResultInItsExitStatus) {
    const fs::path program = fs::path(RK_TEST_BINARY_DIR) / "app" / "rk-format-content";
    TempDir dir;
    WriteAll(dir.File("a.json"), kLoose);
    {
        testsupport::ChildProgram run(program, {"--check", "a.json"}, dir.path);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(), 1);
        // The path is printed as it was given, relative to the folder the program runs in.
        EXPECT_EQ(run.Stdout(), "a.json\n");
    }
    {
        testsupport::ChildProgram run(program, {"a.json"}, dir.path);
        EXPECT_EQ(run.Wait(), 0);
        EXPECT_EQ(ReadAll(dir.File("a.json")), kTidy);
    }
    // Breaks the file that was just formatted, so the last run must fail with 2 and leave the
    // broken text alone.
    WriteAll(dir.File("a.json"), kBroken);
    {
        testsupport::ChildProgram run(program, {"a.json"}, dir.path);
        EXPECT_EQ(run.Wait(), 2);
        EXPECT_NE(run.Stderr().find("a.json: malformed JSON"), std::string::npos) << run.Stderr();
        EXPECT_EQ(ReadAll(dir.File("a.json")), kBroken);
    }
}

} // namespace
