#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/support/ChildProgram.h"
#include "tests/engine/prefs/TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path GoldenDir() {
    return fs::path(RK_TEST_SOURCE_DIR) / "golden" / "reports";
}

} // namespace

// Each checked-in report is the report of a fixed autoplay run from a fresh data folder; its file
// name says the run ("seed1-600s.json": --seed 1 --seconds 600). A change to the game that alters a
// run must update the files on purpose: RK_UPDATE_GOLDEN=1 rewrites them from the runs (see
// docs/autoplay.md).
TEST(AutoplayGolden, FixedSeedRunsWriteTheCheckedInReports) {
    const bool update = std::getenv("RK_UPDATE_GOLDEN") != nullptr;
    const std::regex name(R"(seed(\d+)-(\d+)s\.json)");
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(GoldenDir())) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, m, name)) continue;
        SCOPED_TRACE(file);
        const test::TempDir temp;
        const fs::path& dir = temp.path;
        const fs::path report = dir / "report.json";
        testsupport::ChildProgram child(testsupport::ProgramPath(),
                                        {"--headless", "--autoplay", "--seed", m[1].str(), "--seconds",
                                         m[2].str(), "--data-dir", (dir / "data").string(), "--report",
                                         report.string()},
                                        dir);
        const int status = child.Wait(std::chrono::seconds(300));
        EXPECT_EQ(status, 0) << child.Stderr();
        const auto got = nlohmann::ordered_json::parse(test::ReadAll(report), nullptr, false);
        ASSERT_TRUE(got.is_object()) << "no report written";
        if (update) {
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << got.dump(2) << '\n';
        } else {
            const auto want = nlohmann::ordered_json::parse(test::ReadAll(entry.path()), nullptr, false);
            EXPECT_EQ(got, want) << "the run now reports:\n"
                                 << got.dump(2)
                                 << "\nIf the change is meant, RK_UPDATE_GOLDEN=1 rewrites it.";
        }
        if (file == "seed1-1200s.json") {
            // Twenty minutes of world 1 from a fresh start: several tanks open, customers paying.
            EXPECT_GE(got["fishing_level"].get<int>(), 3);
            EXPECT_GE(got["spots_unlocked"].get<int>(), 3);
            EXPECT_GE(got["customers_served"].get<int>(), 10);
        }
        ++compared;
    }
    EXPECT_GE(compared, 1) << "no golden reports in " << GoldenDir();
}
