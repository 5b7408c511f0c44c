#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/support/ChildProgram.h"

namespace fs = std::filesystem;

namespace {

using Store = std::map<std::string, nlohmann::json>; // key -> value, as the dump prints them

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/rk-autoplay-kill-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The store as the program itself reads it; the dump's status is the store opening or not.
int Dump(const fs::path& data, Store& out, std::string& err) {
    testsupport::ChildProgram child(testsupport::ProgramPath(), {"--dump-prefs", "--data-dir", data.string()},
                                    data.parent_path());
    const int status = child.Wait(std::chrono::seconds(60));
    err = child.Stderr();
    out.clear();
    std::istringstream lines(child.Stdout());
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) out[j["key"].get<std::string>()] = j["value"];
    }
    return status;
}

// The price of each pay-to-unlock pad of world 1 by its save key, from the shipped content.
std::map<std::string, int64_t> PadPrices() {
    std::ifstream in(fs::path(RK_TEST_CONTENT_DIR) / "templates" / "world1_unlocks.json");
    const auto unlocks = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, int64_t> prices;
    if (!unlocks.is_object()) return prices;
    for (const auto& pad : unlocks["children"]) {
        std::string key;
        int64_t price = -1;
        for (const auto& c : pad.value("components", nlohmann::json::array())) {
            const auto& f = c.value("fields", nlohmann::json::object());
            if (c["type"] == "SaveKey_Manual" && f.contains("CustomKey"))
                key = "World_1_" + f["CustomKey"].get<std::string>() + "CashArea";
            if (c["type"] == "CashArea" && f.contains("CashAmount")) price = f["CashAmount"].get<int64_t>();
        }
        if (!key.empty() && price >= 0) prices[key] = price;
    }
    return prices;
}

int64_t Int(const Store& s, const std::string& key) {
    const auto it = s.find(key);
    return it != s.end() && it->second.is_number() ? it->second.get<int64_t>() : 0;
}

// What the player's money has become: the wallet, the piles, and what was paid into pads.
int64_t Worth(const Store& s, const std::map<std::string, int64_t>& prices) {
    int64_t worth = Int(s, "Currency_Cash");
    for (const auto& [key, value] : s)
        if (key.size() > 9 && key.compare(key.size() - 9, 9, "SavedCash") == 0) worth += Int(s, key);
    for (const auto& [key, price] : prices)
        if (s.count(key)) worth += price - std::clamp<int64_t>(Int(s, key), 0, price);
    return worth;
}

// What each tank holds in a store, by its save key ("World_<n>Aquarium_<kind>").
std::map<std::string, int64_t> TankFish(const Store& s) {
    static const std::regex tankKey("World_[0-9]+Aquarium_.+");
    std::map<std::string, int64_t> tanks;
    for (const auto& [key, value] : s)
        if (std::regex_match(key, tankKey)) tanks[key] = Int(s, key);
    return tanks;
}

// Opens the saved world on `data` without anybody playing and quits as soon as it stands, so every tank
// restores what the store held and saves it again; too short a time for a buyer to take a fish.
int RestoreAndSave(const fs::path& data, std::string& err) {
    testsupport::ChildProgram child(testsupport::ProgramPath(),
                                    {"--headless", "--seconds", "1.5", "--data-dir", data.string()},
                                    data.parent_path());
    const int status = child.Wait(std::chrono::seconds(60));
    err = child.Stderr();
    return status;
}

} // namespace

// Runs of the autoplay player are killed at random moments: while starting, while playing, while
// saving at the end, or after a clean end. After each, the store opens, nothing an earlier run
// committed is lost (money, paid pads, the fishing level, the fish in the tanks), and the game plays
// on. RK_KILL_ROUNDS
// sets the number of rounds (20 by default).
TEST(AutoplayKill, KilledRunsLoseNothingCommittedAndTheGamePlaysOn) {
    int rounds = 20;
    if (const char* env = std::getenv("RK_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    const auto prices = PadPrices();
    ASSERT_FALSE(prices.empty()) << "no pads found in the content";
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    std::mt19937 random(20261225u);

    Store committed; // the last store a run ended cleanly with (or one seen after a kill)
    int killed = 0, clean = 0, stocked = 0; // stocked: rounds that left fish in a tank
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A run of up to ten simulated minutes, killed anywhere from its start to a little after
        // its expected end, so some kills land in the final save and some runs end cleanly.
        const int seconds = std::uniform_int_distribution<int>(5, 600)(random);
        const int killAfterMs = std::uniform_int_distribution<int>(0, 40 + seconds * 2)(random);
        testsupport::ChildProgram child(testsupport::ProgramPath(),
                                        {"--headless", "--autoplay", "--seconds", std::to_string(seconds),
                                         "--seed", std::to_string(round), "--data-dir", data.string()},
                                        dir.path);
        ASSERT_TRUE(child.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        child.Signal(SIGKILL);
        const int status = child.Wait(std::chrono::seconds(60));
        ASSERT_TRUE(status == -1 || status == 0) << "the run failed on its own (" << status << "):\n"
                                                 << child.Stderr();
        (status == 0 ? clean : killed) += 1;

        Store now;
        std::string err;
        ASSERT_EQ(Dump(data, now, err), 0) << "the store does not open after the kill:\n" << err;
        EXPECT_GE(Worth(now, prices), Worth(committed, prices)) << "committed money was lost";
        EXPECT_GE(Int(now, "player_Level_"), Int(committed, "player_Level_"));
        for (const auto& [key, price] : prices) {
            if (committed.count(key) && Int(committed, key) == 0) {
                EXPECT_EQ(Int(now, key), 0) << key << " was paid and is open again";
            }
        }
        // The store after the kill is what the last save before it committed. A restart brings each
        // tank back with exactly those fish: only a buyer takes fish out of a tank, and none has
        // had the time to.
        Store restored;
        ASSERT_EQ(RestoreAndSave(data, err), 0) << "the restart failed:\n" << err;
        ASSERT_EQ(Dump(data, restored, err), 0) << err;
        auto tanks = TankFish(now);
        tanks.merge(TankFish(restored)); // a tank first saved by the restart held nothing before
        bool fishInTanks = false;
        for (const auto& [key, unused] : tanks) {
            fishInTanks = fishInTanks || Int(now, key) > 0;
            EXPECT_EQ(Int(restored, key), Int(now, key))
                << key << ": the restarted tank does not hold what was committed";
        }
        stocked += fishInTanks ? 1 : 0;
        EXPECT_GE(Worth(restored, prices), Worth(now, prices)) << "the restart lost money";
        if (!restored.empty()) committed = restored;
    }

    // The game plays on from whatever the kills left.
    testsupport::ChildProgram last(testsupport::ProgramPath(),
                                   {"--headless", "--autoplay", "--seconds", "30", "--data-dir",
                                    data.string(), "--report", (dir.path / "r.json").string()},
                                   dir.path);
    ASSERT_EQ(last.Wait(std::chrono::seconds(60)), 0) << last.Stderr();
    RecordProperty("killed", killed);
    RecordProperty("clean", clean);
    RecordProperty("stocked", stocked);
}
