// An autoplay session inside a program or test: an engine on a given store and clock with the game
// registered, the content mounted, the loader scene asked for, the autoplay player steering and
// the books kept. The soak, the benchmarks and the clock tests play through it.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/RunLedger.h"
#include "engine/core/Engine.h"

namespace app::autoplay {

struct PlaySessionConfig {
    uint64_t seed = 1;
    std::unique_ptr<eng::Prefs> prefs; // in-memory when absent
    std::unique_ptr<eng::Clock> clock; // a manual clock when absent
    std::filesystem::path contentDir;
    bool steer = true; // false: only the books, nobody plays
    // Simulated seconds per frame (the program's --frame-time). Physics steps stay 1/60 s, so a
    // longer frame plays as a phone at a lower frame rate does: several steps in one frame.
    float frame = 1.0f / 60.0f;
};

class PlaySession {
public:
    static constexpr float kFrame = 1.0f / 60.0f; // the frame of a phone at 60 Hz, the default

    // Check ok() afterwards: false with `error` set when the content cannot be mounted or reports
    // a problem.
    explicit PlaySession(PlaySessionConfig config);
    ~PlaySession();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    eng::Engine& engine() { return *engine_; }
    RunLedger& ledger() { return *ledger_; }
    AutoPlayer* player() { return player_.get(); }

    // Plays `seconds` of simulated time in frames of frame() seconds, stopping early when a check
    // breaks. Returns the frames played.
    uint64_t Play(double seconds);
    float frame() const { return frame_; }
    // Ends the session the way a quit does: the game is told, then the store commits.
    bool Quit();

private:
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<RunLedger> ledger_;
    std::unique_ptr<AutoPlayer> player_;
    std::string error_;
    float frame_ = kFrame;
};

} // namespace app::autoplay
