#include "app/autoplay/AutoPlayer.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/HookOrder.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiSystem.h"
#include "game/aquarium/Aquarium.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/customers/Cashier.h"
#include "game/economy/CurrencyManager.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/player/Character.h"
#include "game/player/PlayerController.h"
#include "game/worlds/WorldSwitch.h"

namespace app::autoplay {

namespace {

constexpr int kChoiceInterval = 6;          // frames between two choices (10 a second at 60 Hz)
constexpr float kStickReach = 90.0f;        // pixels the finger moves from where it went down
constexpr float kSeaAreaRadius = 12.0f;     // fish this near an area's centre belong to it
constexpr int kStuckAfter = 90;             // frames of steering without getting closer
constexpr int kDetourFrames = 60;           // the first detour; each next one in a row twice as long
constexpr uint64_t kStuckAgainWithin = 300; // frames after a detour that count as "in a row"
constexpr int kLongestDetour = 3;           // the first detour's length doubled this many times
constexpr glm::vec2 kFallbackScreen{1080.0f, 1920.0f};
constexpr glm::vec3 kTankFront{0.0f, 0.0f, -1.7f};
// Frames between two searches, by how often such things come and go.
constexpr uint64_t kFixedThings = 1800; // pads, piles, desks, sea areas, gates: with the scene
constexpr uint64_t kButtons = 30;       // panels open and close
constexpr uint64_t kFishes = 60;        // fish are spawned and caught all the time

float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

game::PlayerController* ThePlayer(eng::Engine& engine) {
    return game::PlayerController::Instance(engine);
}

// Fish swim in the sea's areas; a tank's fish are for sale.
bool IsSeaArea(const game::FishSpawner& area) {
    return area.IsActiveAndEnabled() && !area.Object().GetComponent<game::Aquarium>();
}

// A pad standing open for payment.
bool IsOnShow(const game::CashArea& pad) {
    return pad.IsActiveAndEnabled() && !pad.Closed && pad.HasStarted();
}

// The remaining price a pad shows on its label; the full price when it shows none.
int32_t ShownPrice(const game::CashArea& pad) {
    if (const eng::TextLabel3D* label = pad.UIPanel.Get()) {
        int32_t value = 0;
        bool digits = false;
        for (char c : label->text) {
            if (c < '0' || c > '9') continue;
            digits = true;
            value = value > 100000000 ? value : value * 10 + (c - '0');
        }
        if (digits) return value;
    }
    return pad.Price;
}

int32_t ShownCash(eng::Engine& engine) {
    const game::CurrencyManager* wallet = game::CurrencyManager::Instance(engine);
    return wallet ? wallet->GetAmount(game::ItemType::Cash) : 0;
}

// A button that dismisses what it sits on, by its name or by what its label says. Offers (free
// fish, videos, gems) are declined: the player takes what play gives.
bool ReadsAsClose(const eng::Button& button) {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    if (lower(button.Object().Name()).find("close") != std::string::npos) return true;
    std::vector<eng::Text*> labels;
    button.Object().GetComponentsInChildren(labels);
    for (const eng::Text* label : labels) {
        const std::string t = lower(label->text);
        if (t == "close" || t == "x" || t == "ok" || t == "no thanks" || t == "great!" || t == "continue")
            return true;
    }
    return false;
}

} // namespace

const char* GoalName(Goal goal) {
    switch (goal) {
    case Goal::Idle:
        return "idle";
    case Goal::Fish:
        return "fish";
    case Goal::Pour:
        return "pour";
    case Goal::Cashier:
        return "cashier";
    case Goal::Pile:
        return "pile";
    case Goal::Pad:
        return "pad";
    case Goal::Gate:
        return "gate";
    case Goal::ClosePanel:
        return "close-panel";
    }
    return "?";
}

AutoPlayer::AutoPlayer(eng::Engine& engine) : engine_(engine) {
    // After the engine's own frame-start work (a scene swap included) and before input is
    // sampled, so what the finger does this frame is seen this frame.
    hook_ = engine_.AddPhaseHook(eng::Phase::FrameStart, "autoplay", eng::hook_order::kAfterEngine,
                                 [this](float) { Frame(); });
}

AutoPlayer::~AutoPlayer() {
    engine_.RemovePhaseHook(hook_);
}

template <class T> const std::vector<T*>& AutoPlayer::Fixed(SceneWatch<T>& watch) {
    return watch.Fixed(engine_, frame_, kFixedThings);
}

// Fish swim in their sea areas, so only those are searched.
const std::vector<game::Fish*>& AutoPlayer::SeaFish() {
    return fish_.Under(engine_, frame_, kFishes, [this] {
        std::vector<game::FishSpawner*> areas;
        for (game::FishSpawner* s : Fixed(seaAreas_))
            if (IsSeaArea(*s)) areas.push_back(s);
        return areas;
    });
}

// A finger reaches only what is drawn on a canvas: the buttons under the screen's root canvases.
const std::vector<eng::Button*>& AutoPlayer::Buttons() {
    return buttons_.Under(engine_, frame_, kButtons, [this] {
        std::vector<eng::Canvas*> roots;
        for (eng::Canvas* c : engine_.State<eng::UiSystem>().Layers())
            if (c->IsRoot()) roots.push_back(c);
        return roots;
    });
}

void AutoPlayer::WatchPads(const std::vector<game::CashArea*>& pads) {
    size_t open = 0;
    for (const game::CashArea* pad : pads)
        open += pad->IsActiveAndEnabled() && !pad->Closed ? 1 : 0;
    if (open == openPads_) return;
    // A purchase shows what it bought (a tank, the next pad, an open gate): look again.
    openPads_ = open;
    desks_.Refresh();
    piles_.Refresh();
    pads_.Refresh();
    seaAreas_.Refresh();
    tanks_.Refresh();
    gates_.Refresh();
}

void AutoPlayer::Frame() {
    ++frame_;
    eng::Input& input = engine_.State<eng::Input>();
    if (tapFrames_ > 0) {
        input.PushPointerUp(0, tapAt_);
        tapFrames_ = 0;
        framesToChoice_ = kChoiceInterval; // let the press take effect before looking again
        return;
    }
    const bool figure = ThePlayer(engine_) != nullptr;
    if (!figure) {
        // Nobody to steer (a world change, or a world that has no figure yet): the finger only
        // dismisses panels.
        Lift();
        if (goal_ != Goal::ClosePanel) goal_ = Goal::Idle;
    }
    if (--framesToChoice_ <= 0) {
        framesToChoice_ = kChoiceInterval;
        if (figure)
            Choose();
        else if (!ChooseClose())
            goal_ = Goal::Idle;
    }
    if (goal_ == Goal::ClosePanel) {
        Lift();
        input.PushPointerDown(0, tapAt_);
        tapFrames_ = 1;
        goal_ = Goal::Idle;
        return;
    }
    if (figure) Steer();
}

// The order is a player's: what blocks play first, then money waiting, then spending it, then
// the fish loop.
void AutoPlayer::Choose() {
    const uint64_t before = targetId_;
    ChooseGoal();
    if (targetId_ != before) stuckFrames_ = standFrames_ = 0;
}

void AutoPlayer::ChooseGoal() {
    if (ChooseClose()) return;
    if (ChooseCashier()) return;
    if (ChoosePile(false)) return;
    if (ChoosePad()) return;
    // The money on the piles goes along into the next world.
    if (crossesGates_)
        if (game::WorldSwitch* gate = OpenGate(); gate && (ChoosePile(true) || ChooseGate(*gate))) return;
    // A full pack goes to a tank; a pack with room goes on fishing while there is fish to catch.
    if (!ThePlayer(engine_)->HasStoreSpace() && ChoosePour()) return;
    if (ChooseFish()) return;
    if (ChoosePour()) return;
    if (ChoosePile(true)) return;
    goal_ = Goal::Idle;
    targetId_ = 0;
}

bool AutoPlayer::ChooseClose() {
    auto& ui = engine_.State<eng::UiSystem>();
    for (eng::Button* button : Buttons()) {
        if (!button->interactable || !button->IsActiveAndEnabled()) continue;
        if (!ReadsAsClose(*button)) continue;
        const std::optional<glm::vec2> at = eng::ScreenCentreOf(engine_, button->Object());
        if (!at) continue;
        // Only what a finger can reach: the press must land on the button, not on a cover.
        const eng::GameObject* hit = ui.Raycast(*at);
        bool reaches = false;
        for (const eng::GameObject* o = hit; o && !reaches; o = o->Parent())
            reaches = o == &button->Object();
        if (!reaches) continue;
        goal_ = Goal::ClosePanel;
        tapAt_ = *at;
        return true;
    }
    return false;
}

bool AutoPlayer::ChooseCashier() {
    // A line at the desk: buyers holding fish, waiting for someone to take their money.
    for (game::Cashier* desk : Fixed(desks_)) {
        if (!desk->IsActiveAndEnabled() || desk->WaitingCount() <= 0) continue;
        const eng::GameObject* zone = desk->StandPS      ? &desk->StandPS->Object()
                                      : desk->StandPoint ? desk->StandPoint.Get()
                                                         : &desk->Object();
        goal_ = Goal::Cashier;
        destination_ = zone->Position();
        targetId_ = IdOf(*desk);
        arriveRadius_ = 0.4f;
        return true;
    }
    return false;
}

// Notes gather on a pile until they are worth the walk: when they make up what the wallet lacks
// for the cheapest pad on show, before leaving the world, or when there is nothing else to do.
// A pile being picked up is emptied.
bool AutoPlayer::ChoosePile(bool anyAmount) {
    game::PlayerController* player = ThePlayer(engine_);
    const glm::vec3 me = player->Object().Position();
    const int32_t cash = ShownCash(engine_);
    int32_t cheapest = 0;
    for (game::CashArea* pad : Fixed(pads_)) {
        if (!IsOnShow(*pad)) continue;
        const int32_t price = ShownPrice(*pad);
        if (price > 0 && (cheapest == 0 || price < cheapest)) cheapest = price;
    }
    float best = std::numeric_limits<float>::max();
    for (game::CashStack* pile : Fixed(piles_)) {
        if (!pile->IsActiveAndEnabled() || pile->CashAmount <= 0) continue;
        const bool current = goal_ == Goal::Pile && targetId_ == IdOf(*pile);
        const bool worth = cheapest > 0 && cash < cheapest && int64_t{cash} + pile->CashAmount >= cheapest;
        if (!anyAmount && !current && !worth) continue;
        const float d = current ? -1.0f : Flat(pile->Object().Position(), me);
        if (d < best) {
            best = d;
            goal_ = Goal::Pile;
            destination_ = pile->Object().Position();
            targetId_ = IdOf(*pile);
            arriveRadius_ = 0.4f;
        }
    }
    return best < std::numeric_limits<float>::max();
}

bool AutoPlayer::ChoosePad() {
    game::PlayerController* player = ThePlayer(engine_);
    const int32_t cash = ShownCash(engine_);
    const glm::vec3 me = player->Object().Position();
    // Keep paying the pad already being paid while money lasts: its label counts down.
    float best = std::numeric_limits<float>::max();
    const std::vector<game::CashArea*>& pads = Fixed(pads_);
    WatchPads(pads);
    for (game::CashArea* pad : pads) {
        if (!IsOnShow(*pad)) continue;
        const int32_t price = ShownPrice(*pad);
        const bool current = goal_ == Goal::Pad && targetId_ == IdOf(*pad) && cash > 0;
        if (price <= 0 || (!current && cash < price)) continue;
        const float d = current ? -1.0f : Flat(pad->Object().Position(), me);
        if (d < best) {
            best = d;
            goal_ = Goal::Pad;
            destination_ = pad->Object().Position();
            targetId_ = IdOf(*pad);
            arriveRadius_ = 0.4f;
        }
    }
    return best < std::numeric_limits<float>::max();
}

// An open gate to another world the player's level lets through: walk into it. It is paid once
// its pad is gone, and its lock shows the level it asks for.
game::WorldSwitch* AutoPlayer::OpenGate() {
    game::PlayerController* player = ThePlayer(engine_);
    const glm::vec3 me = player->Object().Position();
    game::WorldSwitch* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (game::WorldSwitch* gate : Fixed(gates_)) {
        if (!gate->IsActiveAndEnabled() || !gate->Passable()) continue;
        const float d = Flat(gate->Object().Position(), me);
        if (d < best) best = d, nearest = gate;
    }
    return nearest;
}

bool AutoPlayer::ChooseGate(game::WorldSwitch& gate) {
    goal_ = Goal::Gate;
    destination_ = gate.Object().Position();
    targetId_ = IdOf(gate);
    arriveRadius_ = 0.0f; // walk on into the gate: its trigger takes the player across
    return true;
}

bool AutoPlayer::ChoosePour() {
    game::PlayerController* player = ThePlayer(engine_);
    const glm::vec3 me = player->Object().Position();
    const uint64_t visiting = goal_ == Goal::Pour ? targetId_ : 0;
    if (leftTank_ != 0 && Flat(me, leftTankAt_) > 6.0f) leftTank_ = 0;
    game::Aquarium* chosen = nullptr;
    float best = std::numeric_limits<float>::max();
    for (game::Aquarium* tank : Fixed(tanks_)) {
        if (!tank->IsActiveAndEnabled() || !tank->IsOpen()) continue;
        if (IdOf(*tank) == visiting && tank->IsPouring()) return true; // stand until the pour ends
        if (IdOf(*tank) == leftTank_ || tank->IsFull()) continue;
        const auto held = player->Items.find(tank->FishType);
        if (held == player->Items.end() || held->second <= 0) continue;
        const float d = Flat(tank->Object().Position(), me);
        if (d < best) best = d, chosen = tank;
    }
    if (!chosen) return false;
    // Stood in this tank a while and nothing pours: this visit is over; come back after leaving.
    if (IdOf(*chosen) == visiting && standFrames_ > 60) {
        leftTank_ = visiting;
        leftTankAt_ = chosen->Object().Position() + kTankFront;
        return false;
    }
    goal_ = Goal::Pour;
    // Up to the glass on the side facing the room (towards the camera), where carriers pour.
    destination_ = chosen->Object().Position() + kTankFront;
    targetId_ = IdOf(*chosen);
    arriveRadius_ = 0.5f;
    return true;
}

bool AutoPlayer::ChooseFish() {
    game::PlayerController* player = ThePlayer(engine_);
    if (!player->HasStoreSpace()) return false;
    const glm::vec3 me = player->Object().Position();
    const int32_t level = player->FishingLevel;
    const std::vector<game::Fish*>& fish = SeaFish();
    auto catchable = [&](const game::Fish& f) {
        return f.IsActiveAndEnabled() && !f.IsHooked && f.CanMove && f.FishLevel <= level;
    };

    // The nearest sea area with something to catch, then the nearest such fish in it.
    const game::FishSpawner* area = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const game::FishSpawner* s : Fixed(seaAreas_)) {
        if (!IsSeaArea(*s)) continue;
        const glm::vec3 centre = s->Object().Position();
        bool any = false;
        for (const game::Fish* f : fish)
            if (catchable(*f) && Flat(f->Object().Position(), centre) <= kSeaAreaRadius) {
                any = true;
                break;
            }
        const float d = Flat(centre, me);
        if (any && d < best) best = d, area = s;
    }
    if (!area) return false;
    const glm::vec3 centre = area->Object().Position();
    const game::Fish* target = nullptr;
    best = std::numeric_limits<float>::max();
    for (const game::Fish* f : fish) {
        if (!catchable(*f) || Flat(f->Object().Position(), centre) > kSeaAreaRadius) continue;
        const float d = glm::distance(f->Object().Position(), me);
        if (d < best) best = d, target = f;
    }
    goal_ = Goal::Fish;
    destination_ = target->Object().Position();
    targetId_ = IdOf(*target);
    arriveRadius_ = 0.0f; // keep swimming through the fish: the catch zone does the rest
    return true;
}

void AutoPlayer::Steer() {
    game::PlayerController* player = ThePlayer(engine_);
    if (goal_ == Goal::Idle || !player) {
        Lift();
        standFrames_ = 0;
        return;
    }
    const glm::vec3 me = player->Object().Position();
    const float distance = Flat(destination_, me);
    // Stand when there, or at a tank when blocked right beside it (by its glass).
    if (distance <= arriveRadius_ || (goal_ == Goal::Pour && distance < 3.0f && stuckFrames_ > 20)) {
        Lift(); // stand: pads, piles, tanks and the desk serve a player who stands in them
        ++standFrames_;
        return;
    }
    standFrames_ = 0;

    // On land the way around walls and tanks is the walkable mesh's; in the sea, straight on.
    if (frame_ >= nextRoute_) {
        nextRoute_ = frame_ + kChoiceInterval;
        waypoint_ = destination_;
        auto& nav = engine_.State<eng::NavSystem>();
        if (distance > 1.5f && nav.HasNavMesh() && nav.SamplePosition(me, 0.6f)) {
            const eng::NavPath path = nav.CalculatePath(me, destination_);
            for (const glm::vec3& corner : path.corners)
                if (path.status != eng::NavPathStatus::Invalid && Flat(corner, me) > 0.4f) {
                    waypoint_ = corner;
                    break;
                }
        }
    }
    const glm::vec3 towards = Flat(waypoint_, me) > 0.2f ? waypoint_ : destination_;

    // Which way it is on the screen: that is where the finger goes.
    glm::vec2 dir(towards.x - me.x, towards.z - me.z);
    if (const eng::Camera* camera = eng::Camera::Main(engine_)) {
        const glm::vec3 a = camera->WorldToScreenPoint(me);
        const glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(towards.x, me.y, towards.z));
        if (a.z > 0.0f && b.z > 0.0f && glm::length(glm::vec2(b - a)) > 1e-3f) dir = glm::vec2(b - a);
    }
    if (glm::length(dir) < 1e-4f) {
        Lift();
        return;
    }
    dir = glm::normalize(dir);

    // Stuck: no step closer to the destination for a while (sliding along a wall is no progress).
    if (distance < bestDistance_ - 0.3f || targetId_ != progressTarget_) {
        bestDistance_ = distance;
        progressTarget_ = targetId_;
        stuckFrames_ = 0;
    } else {
        ++stuckFrames_;
    }
    if (stuckFrames_ > kStuckAfter && detourFrames_ == 0) {
        // Stuck again soon after a detour: the obstacle is long (a pier), so follow it further
        // the same way. Stuck after a while of free walking, or even after the longest detour
        // (that side leads into a corner): try the other side.
        if (frame_ < lastDetourEnd_ + kStuckAgainWithin && detourLevel_ < kLongestDetour) {
            ++detourLevel_;
        } else {
            detourLevel_ = 0;
            detourSign_ = -detourSign_;
        }
        // A swimmer goes round on the open sea's side (the bottom of the screen), where whatever
        // blocks it (a pier, a fence) ends.
        const game::Character* figure = game::PlayerController::Char(engine_);
        if (figure && figure->CurrentState == game::FootingState::Water)
            detourSign_ = dir.x > 0.0f ? -1.0f : 1.0f; // (-dir.y, dir.x) * sign points down
        detourFrames_ = kDetourFrames << detourLevel_;
        stuckFrames_ = 0;
    }
    if (detourFrames_ > 0) {
        if (--detourFrames_ == 0) {
            lastDetourEnd_ = frame_;
            bestDistance_ = distance; // measure progress afresh from where the detour led
        }
        dir = glm::normalize(glm::vec2(-dir.y, dir.x) * detourSign_ + dir * 0.3f);
    }
    Hold(dir * kStickReach);
}

void AutoPlayer::Hold(glm::vec2 offset) {
    eng::Input& input = engine_.State<eng::Input>();
    if (!fingerDown_) {
        // A spot of the screen with no button under it, low in the middle where a thumb rests.
        const glm::ivec2 size = input.ScreenSize();
        const glm::vec2 screen = size.x > 0 && size.y > 0 ? glm::vec2(size) : kFallbackScreen;
        fingerHome_ = {screen.x * 0.5f, screen.y * 0.36f};
        auto& ui = engine_.State<eng::UiSystem>();
        for (float up : {0.36f, 0.5f, 0.25f, 0.6f})
            if (!ui.IsPointerOverUi({screen.x * 0.5f, screen.y * up})) {
                fingerHome_ = {screen.x * 0.5f, screen.y * up};
                break;
            }
        input.PushPointerDown(0, fingerHome_);
        fingerDown_ = true;
        return;
    }
    input.PushPointerMove(0, fingerHome_ + offset);
}

void AutoPlayer::Lift() {
    if (!fingerDown_) return;
    engine_.State<eng::Input>().PushPointerUp(0, fingerHome_);
    fingerDown_ = false;
}

} // namespace app::autoplay
