// What the fuzz programs share: a failed check that libFuzzer reports as a crash with its input, a
// fresh engine running the whole game on the shipped content, a store that remembers what was
// committed, and the checks that must hold after every frame of play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace fuzz {

// Prints `what` and aborts: libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& what);

#define RK_FUZZ_CHECK(cond, what)                                                                            \
    do {                                                                                                     \
        if (!(cond)) ::fuzz::Fail(std::string("check failed: " #cond ": ") + (what));                        \
    } while (0)

using StoredValues = std::map<std::string, std::variant<int32_t, float, std::string>>;

// A fresh folder of this process under the temporary folder, removed when the process ends.
std::filesystem::path TempDir(const std::string& name);

// A store in memory that keeps a copy of what the last Save() committed, so a restart can begin
// from exactly that, as the file store would after the process ended.
class CommittedPrefs : public eng::MemoryPrefs {
public:
    using Values = StoredValues;
    CommittedPrefs() = default;
    explicit CommittedPrefs(Values values) {
        values_ = values;
        committed_ = std::move(values);
    }
    bool Save() override {
        committed_ = values_;
        return MemoryPrefs::Save();
    }
    const Values& Committed() const { return committed_; }

private:
    Values committed_;
};

// One run of the game as the headless program makes it, with a manual clock that moves with the
// frames: every type registered, pools bound to the content, the content folder mounted.
class Game {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit Game(std::unique_ptr<eng::Prefs> prefs = nullptr, uint64_t seed = 1,
                  eng::DateTime start = eng::DateTime::FromCivil(2026, 6, 1, 12));
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::Engine& GetEngine() { return engine_; }
    eng::ManualClock& GetClock() { return *clock_; }
    // Loads the loader scene, which goes on to the stored world.
    void Start();
    // One frame of kFrame seconds; the device clock moves by as much.
    void Frame();
    void Frames(int n);
    // The build index of the scene showing.
    int ActiveScene() const;

private:
    eng::ManualClock* clock_;
    eng::Engine engine_;
};

// Every live object, persistent ones included, parents before their children.
void ForEachObject(const eng::Engine& engine, const std::function<void(const eng::GameObject&)>& fn);
size_t CountObjects(const eng::Engine& engine);

struct Limits {
    size_t maxObjects = 20000;
    // Every carrier holds at most its capacity. Off where the store may hold more than that (a
    // backpack saved under a mode with a larger capacity).
    bool carriedWithinCapacity = true;
};

// What holds after every frame, whatever came in: no balance of the wallet and no currency the
// game stored below zero, no carrier holding a negative count (or more than its capacity), no live
// object at a position that is not a finite number, at most `maxObjects` objects. A stored value
// still equal to its entry in `given` (what the store held before the run) is not the game's doing
// and is left out. `when` names the moment in the message.
void CheckInvariants(eng::Engine& engine, const Limits& limits, const std::string& when,
                     const StoredValues* given = nullptr);

} // namespace fuzz
