// The autoplay player: plays the running game the way a person does, with one finger. It looks at
// what the scene shows (the player figure, fish in the sea, pads with their price labels, cash
// piles, open panels), picks something to do, and feeds only the joystick and button presses
// through the engine's input. It never changes game state itself. See docs/autoplay.md.
#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "app/autoplay/SceneWatch.h"
#include "engine/core/Engine.h"

namespace eng {
class Button;
}
namespace game {
class Aquarium;
class CashArea;
class CashStack;
class Cashier;
class Fish;
class FishSpawner;
class WorldSwitch;
} // namespace game

namespace app::autoplay {

// What the player is busy with; `Idle` waits where it stands.
enum class Goal : uint8_t { Idle, Fish, Pour, Cashier, Pile, Pad, Gate, ClosePanel };
const char* GoalName(Goal goal);

class AutoPlayer {
public:
    // Starts playing `engine` from its next frame; stops when destroyed.
    explicit AutoPlayer(eng::Engine& engine);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    Goal CurrentGoal() const { return goal_; }
    // Whether the player walks through a gate once it is paid and its level reached (on unless
    // told otherwise; a long run can keep to one world this way until its last stretch).
    void SetCrossesGates(bool on) { crossesGates_ = on; }
    bool CrossesGates() const { return crossesGates_; }
    // Where the current goal leads (world position; unused for ClosePanel and Idle).
    glm::vec3 Destination() const { return destination_; }

private:
    void Frame();
    void Choose();
    void ChooseGoal();
    bool ChooseClose();
    bool ChooseCashier();
    bool ChoosePile(bool anyAmount);
    bool ChoosePad();
    bool ChooseGate(game::WorldSwitch& gate);
    game::WorldSwitch* OpenGate();
    bool ChoosePour();
    bool ChooseFish();
    void Steer();
    void Hold(glm::vec2 offset);
    void Lift();

    // What the scene holds of the things that stay with it, of the sea's fish, of the buttons on
    // the screen (see SceneWatch).
    template <class T> const std::vector<T*>& Fixed(SceneWatch<T>& watch);
    const std::vector<game::Fish*>& SeaFish();
    const std::vector<eng::Button*>& Buttons();
    // A pad paid or a new one shown: what the scene holds may have changed with it.
    void WatchPads(const std::vector<game::CashArea*>& pads);

    eng::Engine& engine_;
    eng::PhaseHookId hook_;
    uint64_t frame_ = 0;
    SceneWatch<eng::Button> buttons_;
    SceneWatch<game::Cashier> desks_;
    SceneWatch<game::CashStack> piles_;
    SceneWatch<game::CashArea> pads_;
    SceneWatch<game::FishSpawner> seaAreas_;
    SceneWatch<game::Fish> fish_;
    SceneWatch<game::Aquarium> tanks_;
    SceneWatch<game::WorldSwitch> gates_;
    bool crossesGates_ = true;
    size_t openPads_ = 0; // pads shown and not yet paid, at the last look
    // A tank pours into a carrier once per visit: after standing in it, the player must leave.
    uint64_t leftTank_ = 0;
    glm::vec3 leftTankAt_{0.0f};
    int standFrames_ = 0;
    Goal goal_ = Goal::Idle;
    glm::vec3 destination_{0.0f};
    glm::vec3 waypoint_{0.0f}; // the next corner of the way there
    uint64_t nextRoute_ = 0;
    float arriveRadius_ = 0.5f;
    uint64_t targetId_ = 0;  // what the goal is about (a handle's bits), to keep a choice
    int framesToChoice_ = 0; // choices are made a few times a second, steering every frame
    int tapFrames_ = 0;      // a tap in progress: down this frame, up the next
    glm::vec2 tapAt_{0.0f};
    bool fingerDown_ = false;
    glm::vec2 fingerHome_{0.0f};
    // Getting unstuck: when steering makes no progress, walk sideways for a while.
    float bestDistance_ = 0.0f; // the nearest the player came to the destination lately
    uint64_t progressTarget_ = 0;
    int stuckFrames_ = 0;
    int detourFrames_ = 0;
    float detourSign_ = 1.0f;
    int detourLevel_ = 0;
    uint64_t lastDetourEnd_ = 0;
};

} // namespace app::autoplay
