// The books of an autoplay run: what was caught, earned, spent and unlocked, checked against what
// the game holds at the end of every frame, and the run report written when the run ends. A broken
// check is kept with its frame and message; the program ends the run on it. See docs/autoplay.md.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/SceneWatch.h"
#include "engine/core/Engine.h"

namespace game {
class Aquarium;
class CashArea;
class CurrencyManager;
class PlayerController;
} // namespace game

namespace app::autoplay {

struct RunFigures {
    uint64_t frames = 0;
    double seconds = 0.0;
    int64_t fishCaught = 0;
    int64_t fishPoured = 0;
    int64_t customersServed = 0;
    int64_t cashEarned = 0;
    int64_t cashSpent = 0;
    std::vector<double> unlockTimes; // simulated second of each unlock, in order
};

class RunLedger {
public:
    explicit RunLedger(eng::Engine& engine);
    ~RunLedger();
    RunLedger(const RunLedger&) = delete;
    RunLedger& operator=(const RunLedger&) = delete;

    const RunFigures& Figures() const { return figures_; }
    // The first broken check ("frame 812: cash is -5"), empty while every check holds.
    const std::string& Failure() const { return failure_; }
    // Told once, when the first check breaks.
    std::function<void(const std::string&)> onFailure;

    // The report of the run so far; `prefs` is the store as saved at the end.
    nlohmann::ordered_json Report(const eng::Prefs& prefs) const;

private:
    void FrameEnd(float dt);
    void CheckWallet();
    void CheckFish();
    void WatchUnlocks();
    void Fail(const std::string& what);

    eng::Engine& engine_;
    eng::PhaseHookId hook_;
    RunFigures figures_;
    std::string failure_;

    // Wallet: balance = offset + earned - spent, with the game's own money records as the source
    // of earned and spent (released batches in analytics, plus the batch still open).
    eng::Ref<game::CurrencyManager> wallet_;
    uint64_t eventsRead_ = 0; // running number of the next analytics event to read
    int64_t releasedEarned_ = 0, releasedSpent_ = 0;
    int64_t openEarned_ = 0, openSpent_ = 0; // the open batches as of the last frame
    int64_t walletOffset_ = 0;
    bool walletSeen_ = false;

    // Fish: what the pack, the tanks and the buyers hold is what they held when the player came,
    // plus catches.
    eng::Ref<game::PlayerController> player_;
    uint64_t catchListener_ = 0;
    int64_t packBase_ = 0;
    int64_t heldBase_ = 0; // pack, tanks and buyers' fish when the player came
    int64_t pouredBefore_ = 0;
    int settleFrames_ = 0; // frames until the count of a newly entered world starts
    SceneWatch<game::Aquarium> tanks_;
    int64_t caughtHere_ = 0;

    // Pads seen open (by handle) and those already counted as unlocked.
    std::map<uint64_t, bool> padsSeen_;
    SceneWatch<game::CashArea> pads_;
};

// A hash of a saved game: every key with its kind and value, in key order, with what follows the
// device clock left out (dates and times, the retention bookkeeping): equal runs give equal hashes.
uint64_t StateHash(const eng::Prefs& prefs);
// Whether a key is left out of the state hash.
bool IsRunLocalKey(const std::string& key);

// Writes the report as one JSON object and a newline; false with `error` set when it cannot.
bool WriteReport(const nlohmann::ordered_json& report, const std::string& path, std::string& error);

} // namespace app::autoplay
