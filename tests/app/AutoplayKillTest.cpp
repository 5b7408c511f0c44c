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

#include "app/autoplay/PlaySession.h"
#include "app/support/ChildProgram.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/time/Clock.h"
#include "game/core/LevelLoad.h"
#include "tests/engine/prefs/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Store = std::map<std::string, nlohmann::json>; // key -> value, as the dump prints them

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

// The price of each pay-to-unlock pad of world 1 by its save key, from the shipped content: a tank
// spot's pad keys itself by name, a gate's pad by the scene its gate leads to.
std::map<std::string, int64_t> PadPrices() {
    std::ifstream in(fs::path(RK_TEST_CONTENT_DIR) / "templates" / "world1_unlocks.json");
    const auto unlocks = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, int64_t> prices;
    if (!unlocks.is_object()) return prices;
    std::map<std::string, int> gateScenes; // "World1_Unlocks/<gate>" -> the scene it leads to
    for (const auto& object : unlocks["children"])
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c["type"] == "WorldSwitch")
                gateScenes["World1_Unlocks/" + object["name"].get<std::string>()] =
                    c.value("fields", nlohmann::json::object()).value("TargetScene", 3);
    for (const auto& pad : unlocks["children"]) {
        std::string key;
        int64_t price = -1;
        for (const auto& c : pad.value("components", nlohmann::json::array())) {
            const auto& f = c.value("fields", nlohmann::json::object());
            if (c["type"] == "SaveKey_Manual" && f.contains("CustomKey"))
                key = "World_1_" + f["CustomKey"].get<std::string>() + "CashArea";
            if (c["type"] == "CashArea" && f.contains("CashAmount")) {
                price = f["CashAmount"].get<int64_t>();
                const auto gate = gateScenes.find(f.value("Target", ""));
                if (gate != gateScenes.end())
                    key = "World_1_SwitchTo_" + std::to_string(gate->second) + "CashArea";
            }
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

int64_t Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// World 1 played in this process from a fresh start until the player sets out for the paid, open
// gate to world 2, then saved as a quit does: the next run on this store walks through the gate.
bool PlayUntilTheGate(const fs::path& data, std::string& why) {
    app::autoplay::PlaySessionConfig config;
    config.prefs = std::make_unique<eng::SqlitePrefs>((data / "prefs.db").string());
    config.clock = std::make_unique<eng::ManualClock>();
    config.contentDir = RK_TEST_CONTENT_DIR;
    app::autoplay::PlaySession session(std::move(config));
    if (!session.ok()) return why = session.error(), false;
    for (int second = 0; second < 3000; ++second) {
        session.Play(1.0);
        if (!session.ledger().Failure().empty()) return why = session.ledger().Failure(), false;
        if (session.player()->CurrentGoal() == app::autoplay::Goal::Gate) return session.Quit();
    }
    return why = "the player never set out for the gate", false;
}

// What every round checks once its run is killed (or has ended): the store opens, nothing
// `committed` held is lost (money, paid pads, the fishing level, the fish in the tanks), and the
// game opens on it again in the world it saved. `now` and `restored` are the store as the kill
// left it and after the restart.
void CheckAfterKill(const fs::path& data, const Store& committed,
                    const std::map<std::string, int64_t>& prices, Store& now, Store& restored) {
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
    // tank back with exactly those fish: only a buyer takes fish out of a tank, and none has had
    // the time to. A restart in another world leaves world 1's tanks as they were.
    ASSERT_EQ(RestoreAndSave(data, err), 0) << "the restart failed:\n" << err;
    ASSERT_EQ(Dump(data, restored, err), 0) << err;
    auto tanks = TankFish(now);
    tanks.merge(TankFish(restored)); // a tank first saved by the restart held nothing before
    for (const auto& [key, unused] : tanks) {
        EXPECT_EQ(Int(restored, key), Int(now, key))
            << key << ": the restarted tank does not hold what was committed";
    }
    EXPECT_GE(Worth(restored, prices), Worth(now, prices)) << "the restart lost money";
    if (now.count("Level_")) {
        EXPECT_EQ(Int(restored, "Level_"), Int(now, "Level_")) << "the restart opened another world";
    }
}

bool HoldsTankFish(const Store& s) {
    for (const auto& [key, fish] : TankFish(s))
        if (fish > 0) return true;
    return false;
}

void CopyStore(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
}

} // namespace

// Runs of the autoplay player are killed at random moments: while starting, while playing, while
// saving at the end, or after a clean end. Every other round plays on one data folder from a fresh
// start; the rounds between start again each from a store on which world 1's gate is paid and the
// player sets out for it, and most of them are killed while the world changes (the screen covering,
// the save of world 1, world 2 loading) or just before or after. After each, the store opens,
// nothing committed is lost (money, paid pads, the fishing level, the fish in the tanks), the game
// opens on it in the world it saved, and at the end plays on. RK_KILL_ROUNDS sets the number of
// rounds (20 by default).
TEST(AutoplayKill, KilledRunsLoseNothingCommittedAndTheGamePlaysOn) {
    int rounds = 20;
    if (const char* env = std::getenv("RK_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    const auto prices = PadPrices();
    ASSERT_FALSE(prices.empty()) << "no pads found in the content";
    test::TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path gateStore = dir.path / "gate";
    const fs::path gateData = dir.path / "gate-run";
    fs::create_directories(data);
    fs::create_directories(gateStore);
    std::mt19937 random(20261225u);

    // The store before the gate, and how long a run on it takes in the program's own time from
    // world 1 shown to world 2 shown (a clean run, which also shows that such a run changes world).
    std::string why;
    ASSERT_TRUE(PlayUntilTheGate(gateStore, why)) << why;
    Store gateCommitted;
    ASSERT_EQ(Dump(gateStore, gateCommitted, why), 0) << why;
    constexpr int kGateRunSeconds = 90; // the walk from the beach to the gate, and some of world 2
    auto gateRun = [&](int seed) {
        CopyStore(gateStore, gateData);
        return std::make_unique<testsupport::ChildProgram>(
            testsupport::ProgramPath(),
            std::vector<std::string>{"--headless", "--autoplay", "--seconds", std::to_string(kGateRunSeconds),
                                     "--seed", std::to_string(seed), "--data-dir", gateData.string()},
            dir.path);
    };
    double walkMs = 0.0; // from world 1 shown to world 2 shown
    {
        auto child = gateRun(1);
        ASSERT_TRUE(child->WaitForOutput("world entered: world 1")) << child->Stderr();
        const auto shown = std::chrono::steady_clock::now();
        ASSERT_TRUE(child->WaitForOutput("world entered: world 2"))
            << "a run on the gate store stays in world 1";
        walkMs = double(Millis(std::chrono::steady_clock::now() - shown));
        ASSERT_EQ(child->Wait(std::chrono::seconds(60)), 0) << child->Stderr();
    }

    Store committed; // the last store a run ended cleanly with (or one seen after a kill)
    int killed = 0, clean = 0, stocked = 0; // stocked: rounds that left fish in a tank
    // Rounds from the gate store killed in world 1, as world 2 loads, in world 2.
    int gateKills[3] = {0, 0, 0};
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool atGate = round % 2 == 1;
        std::unique_ptr<testsupport::ChildProgram> child;
        if (atGate) {
            // Killed on the way to the gate, right after world 1's save as the world changes (while
            // world 2 loads), or just after world 2 shows.
            child = gateRun(round);
            const int when = std::uniform_int_distribution<int>(0, 2)(random);
            const char* anchor = when == 0   ? "world entered: world 1"
                                 : when == 1 ? "world key World_1\nsaved"
                                             : "scene loaded: 3";
            // World 2 loads within a few milliseconds of the save.
            const double upToMs = when == 0 ? walkMs : when == 1 ? 2.5 : 3.0;
            const auto delay = std::chrono::microseconds(
                static_cast<int64_t>(1000.0 * std::uniform_real_distribution<double>(0.0, upToMs)(random)));
            if (child->WaitForOutput(anchor, std::chrono::seconds(60))) std::this_thread::sleep_for(delay);
        } else {
            // A run of up to ten simulated minutes, killed anywhere from its start to a little after
            // its expected end, so some kills land in the final save and some runs end cleanly.
            const int seconds = std::uniform_int_distribution<int>(5, 600)(random);
            const int killAfterMs = std::uniform_int_distribution<int>(0, 40 + seconds * 2)(random);
            child = std::make_unique<testsupport::ChildProgram>(
                testsupport::ProgramPath(),
                std::vector<std::string>{"--headless", "--autoplay", "--seconds", std::to_string(seconds),
                                         "--seed", std::to_string(round), "--data-dir", data.string()},
                dir.path);
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        }
        ASSERT_TRUE(child->Started());
        child->Signal(SIGKILL);
        const int status = child->Wait(std::chrono::seconds(60));
        ASSERT_TRUE(status == -1 || status == 0) << "the run failed on its own (" << status << "):\n"
                                                 << child->Stderr();
        const fs::path& runData = atGate ? gateData : data;
        (status == 0 ? clean : killed) += 1;

        Store now, restored;
        ASSERT_NO_FATAL_FAILURE(
            CheckAfterKill(runData, atGate ? gateCommitted : committed, prices, now, restored));
        stocked += HoldsTankFish(now) ? 1 : 0;
        if (atGate) {
            // Where the kill landed: before world 1's save, after it but before world 2 showed, later.
            const bool saved = Int(now, "Level_") == 3;
            const bool shown = child->Stdout().find("scene loaded: 3") != std::string::npos;
            ++gateKills[!saved ? 0 : !shown ? 1 : 2];
        } else if (!restored.empty()) {
            committed = restored;
        }
    }

    // The game plays on from whatever the kills left; the run from the gate store ends in world 2.
    for (const fs::path& d : {data, gateData}) {
        const fs::path report = dir.path / "r.json";
        testsupport::ChildProgram last(testsupport::ProgramPath(),
                                       {"--headless", "--autoplay", "--seconds",
                                        std::to_string(kGateRunSeconds), "--data-dir", d.string(), "--report",
                                        report.string()},
                                       dir.path);
        ASSERT_EQ(last.Wait(std::chrono::seconds(60)), 0) << last.Stderr();
        std::ifstream in(report);
        const auto r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(r.is_object()) << "no report written";
        if (d == gateData) {
            EXPECT_EQ(r.value("world", -1), 2) << r.dump();
        }
    }
    RecordProperty("killed", killed);
    RecordProperty("clean", clean);
    RecordProperty("stocked", stocked);
    RecordProperty("gate_kills_in_world1", gateKills[0]);
    RecordProperty("gate_kills_loading_world2", gateKills[1]);
    RecordProperty("gate_kills_in_world2", gateKills[2]);
    RecordProperty("walk_to_world2_ms", std::to_string(walkMs));
}
