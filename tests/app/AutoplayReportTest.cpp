/*
 * Checks the autoplay run from its command line to the report it leaves behind. Options and the
 * state hash are tested in this process, while the report tests start the real program through one
 * helper that hands back exit status, stderr and parsed JSON. Runs meant to match get the same
 * seed but separate data folders, and their reports are compared whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/autoplay/RunLedger.h"
#include "app/support/ChildProgram.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 until a run has been waited for. The report may hold no object at all, so
// tests check is_object() before they read its fields.
struct Played {
    int status = -1;
    std::string err;
    nlohmann::json report;
};

// Extra arguments go after the common ones, so a test can add a frame time without restating the
// rest.
Played Autoplay(const fs::path& data, const fs::path& report, const std::string& seconds,
                const std::string& seed, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--seconds",   seconds,    "--seed",
                                  seed,         "--data-dir", data.string(), "--report", report.string()};
    args.insert(args.end(), more.begin(), more.end());
    testsupport::ChildProgram child(testsupport::ProgramPath(), args, data.parent_path());
    Played r;
    // The wait has to come before the report is read, since the child writes that file while it
    // runs. Parsing with exceptions off turns a broken report into a discarded value, which the
    // caller's own assertion can then explain.
    r.status = child.Wait(std::chrono::seconds(120));
    r.err = child.Stderr();
    r.report = nlohmann::json::parse(test::ReadAll(report), nullptr, false);
    return r;
}

} // namespace

TEST(AutoplayOptions, AutoplayAndReportAreReadAndCheckedLikeTheRest) {
    auto ok = app::ParseOptions({"--headless", "--autoplay", "--report", "r.json"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_TRUE(ok.options->autoplay);
    EXPECT_EQ(ok.options->report, "r.json");
    EXPECT_FALSE(app::ParseOptions({}).options->autoplay);
    // A missing value and an empty one must fail with the same message. The first vector is
    // spelled out because the element type of the list cannot be deduced from bare braces.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--report"}, {"--report", ""}}) {
        const auto r = app::ParseOptions(bad);
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find("--report needs a file"), std::string::npos) << r.error;
    }
    EXPECT_NE(app::UsageText().find("--autoplay"), std::string::npos);
}

// The hash is of what is saved: the same values in another order give the same hash, any changed
// value another, and what follows the device clock none.
TEST(AutoplayStateHash, FollowsTheSavedGameAndNotTheClock) {
    // The two stores hold the same money and play time, written in opposite order, and differ only
    // in the two timestamps.
    eng::MemoryPrefs a, b;
    a.SetInt("Currency_Cash", 50);
    a.SetFloat("PlayTime_Sec_", 1.5f);
    a.SetString("QuitTime_", "2026-12-25T07:45:54.474");
    a.SetString("Retention_FirstDay", "2026-12-25T07:45:54.142");
    b.SetString("Retention_FirstDay", "1999-01-01T00:00:00.000");
    b.SetString("QuitTime_", "2044-03-01T12:00:00.000");
    b.SetFloat("PlayTime_Sec_", 1.5f);
    b.SetInt("Currency_Cash", 50);
    EXPECT_EQ(app::autoplay::StateHash(a), app::autoplay::StateHash(b));

    const uint64_t before = app::autoplay::StateHash(b);
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. The last two cases show that the value's type counts, as the text "50" is not
    // the number 50, and that a key stored as 0 differs from an absent key.
    for (auto change : {+[](eng::MemoryPrefs& p) { p.SetInt("Currency_Cash", 51); },
                        +[](eng::MemoryPrefs& p) { p.SetFloat("PlayTime_Sec_", 1.5001f); },
                        +[](eng::MemoryPrefs& p) { p.SetString("Currency_Cash", "50"); },
                        +[](eng::MemoryPrefs& p) { p.SetInt("World_1_TankSpot_1CashArea", 0); }}) {
        // Each case starts from a new copy of b, so the hash can differ through that one change
        // alone.
        eng::MemoryPrefs c;
        for (const auto& e : b.Entries())
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // The entry is written back with the type it was held in; a number copied as
                    // text would alter the hash before the change under test was made.
                    if constexpr (std::is_same_v<V, int32_t>) c.SetInt(e.key, v);
                    if constexpr (std::is_same_v<V, float>) c.SetFloat(e.key, v);
                    if constexpr (std::is_same_v<V, std::string>) c.SetString(e.key, v);
                },
                e.value);
        change(c);
        EXPECT_NE(app::autoplay::StateHash(c), before);
    }
}

// A short run of the real program writes every field of the report, and the same seed from the
// same start writes the same report again.
TEST(AutoplayReport, ARunWritesTheReportAndTheSameSeedRepeatsIt) {
    test::TempDir dir;
    const Played first = Autoplay(dir.path / "one", dir.path / "one.json", "90", "3");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(first.report.is_object()) << "no report";
    for (const char* field :
         {"seconds", "frames", "world", "fishing_level", "cash", "gems", "fish_caught", "fish_poured",
          "customers_served", "cash_earned", "cash_spent", "spots_unlocked", "unlock_times", "state_hash"})
        EXPECT_TRUE(first.report.contains(field)) << field;
    // 90 simulated seconds at 60 frames each make 5400 frames, however long the run takes in real
    // time.
    EXPECT_EQ(first.report["frames"], 90 * 60);
    EXPECT_EQ(first.report["world"], 1);
    EXPECT_GE(first.report["spots_unlocked"].get<int>(), 1) << first.report.dump();
    // The books must balance from a starting wallet of 100: with 70 earned and 120 spent, for
    // example, 50 must be left.
    EXPECT_EQ(first.report["cash"].get<int64_t>(),
              100 + first.report["cash_earned"].get<int64_t>() - first.report["cash_spent"].get<int64_t>());

    // A folder of its own gives the second run the same fresh start; on the first folder it would
    // find the saved game there. The comparison includes state_hash, which can agree between runs
    // because it leaves out the clock's values.
    const Played second = Autoplay(dir.path / "two", dir.path / "two.json", "90", "3");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.report, first.report);
}

// Frames of 1/20 s play as a phone at 20 frames a second: physics keeps its 1/60 s steps, so the
// player still catches, pours and unlocks, the books still balance, and the run repeats.
TEST(AutoplayReport, ALongerFrameIsAPhoneAtALowerFrameRate) {
    test::TempDir dir;
    const Played first =
        Autoplay(dir.path / "one", dir.path / "one.json", "90", "3", {"--frame-time", "0.05"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(first.report.is_object()) << "no report";
    // At 0.05 s a frame, the same 90 seconds take 1800 frames.
    EXPECT_EQ(first.report["frames"], 90 * 20);
    EXPECT_GE(first.report["spots_unlocked"].get<int>(), 1) << first.report.dump();
    EXPECT_GE(first.report["fish_poured"].get<int>(), 1) << first.report.dump();
    EXPECT_EQ(first.report["cash"].get<int64_t>(),
              100 + first.report["cash_earned"].get<int64_t>() - first.report["cash_spent"].get<int64_t>());
    const Played second =
        Autoplay(dir.path / "two", dir.path / "two.json", "90", "3", {"--frame-time", "0.05"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.report, first.report);
}

// A report that cannot be written is a failed run, said once.
TEST(AutoplayReport, AnUnwritableReportFailsTheRun) {
    test::TempDir dir;
    // The data folder exists beforehand, so the report's missing parent folder is the only
    // obstacle put in the run's way.
    fs::create_directories(dir.path / "data");
    const Played r = Autoplay(dir.path / "data", dir.path / "no-such-folder" / "r.json", "1", "1");
    // The exact status is checked, so a run that fails for another reason does not pass as this
    // one.
    EXPECT_EQ(r.status, 7);
    EXPECT_NE(r.err.find("cannot write the report"), std::string::npos) << r.err;
}
