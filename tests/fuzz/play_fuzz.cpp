// Play: world 1 entered through the loader, driven by a sequence decoded from the input — touches
// going down, moving and lifting anywhere on (and off) the screen with up to three fingers, drags,
// taps, the joystick held toward a place of the world (a sea area, a fish, a cash pile, a pad, a
// zone, a gate) for a while, the autoplay player for a while, waits, pauses and focus changes with
// the device clock moved meanwhile, and quitting, after which the game starts again from what the
// store had committed. The world
// starts from a fresh store, or from one where the player may already hook the first kind of fish
// and has cash to spend. The invariants are checked after every frame.
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "app/autoplay/AutoPlayer.h"
#include "engine/input/Input.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/player/PlayerController.h"
#include "game/worlds/WorldSwitch.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int kFrames = 900;      // frames of play per input, the loader's included
constexpr int kSettleFrames = 60; // the loader and the cover, before the world takes input
constexpr fuzz::Limits kLimits{};
const glm::vec2 kFinger{540.0f, 700.0f}; // where a thumb rests on an upright phone

fuzz::StoredValues StartingStore(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return {};
    case 1:
        return {{"player_Level_", int32_t{1}}};
    default:
        return {
            {"player_Level_", int32_t{1}}, {"Currency_Cash", int32_t{3000}}, {"Currency_Gem", int32_t{20}}};
    }
}

// A place of the world to steer toward: where one kind of thing stands (the k-th of them), or the
// fish nearest the player.
struct Place {
    int kind = 0;
    int index = 0;
};

template <class T> std::vector<glm::vec3> PositionsOf(eng::Engine& engine) {
    std::vector<glm::vec3> out;
    for (T* t : engine.FindObjectsOfType<T>())
        out.push_back(t->Object().Position());
    return out;
}

// Sea areas, pay-to-unlock spots, cash piles, entrance zones and gates; the last kind of place is
// the fish nearest the player.
constexpr std::vector<glm::vec3> (*kPlaces[])(eng::Engine&) = {
    PositionsOf<game::FishSpawner>, PositionsOf<game::CashArea>, PositionsOf<game::CashStack>,
    PositionsOf<game::EntranceZone>, PositionsOf<game::WorldSwitch>};
constexpr int kPlaceKinds = static_cast<int>(std::size(kPlaces)) + 1;

std::optional<glm::vec3> Where(eng::Engine& engine, const Place& place, glm::vec3 from) {
    if (place.kind < static_cast<int>(std::size(kPlaces))) {
        const std::vector<glm::vec3> found = kPlaces[place.kind](engine);
        if (found.empty()) return std::nullopt;
        return found[static_cast<size_t>(place.index) % found.size()];
    }
    std::optional<glm::vec3> nearest;
    for (const glm::vec3& p : PositionsOf<game::Fish>(engine))
        if (!nearest || glm::distance(p, from) < glm::distance(*nearest, from)) nearest = p;
    return nearest;
}

class Session {
public:
    Session(fuzz::StoredValues stored, uint8_t seed)
        : game_(std::make_unique<fuzz::CommittedPrefs>(std::move(stored)), seed) {
        game_.Start();
    }
    fuzz::Game& GetGame() { return game_; }
    eng::Engine& GetEngine() { return game_.GetEngine(); }
    eng::Input& GetInput() { return game_.GetEngine().State<eng::Input>(); }
    const fuzz::StoredValues& Committed() {
        return static_cast<fuzz::CommittedPrefs&>(game_.GetEngine().GetPrefs()).Committed();
    }

private:
    fuzz::Game game_;
};

// A point on the screen, now and then just off it or far away.
glm::vec2 Point(FuzzedDataProvider& in, glm::ivec2 screen) {
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        return {in.ConsumeFloatingPointInRange(-1e6f, 1e6f), in.ConsumeFloatingPointInRange(-1e6f, 1e6f)};
    return {in.ConsumeFloatingPointInRange(-20.0f, screen.x + 20.0f),
            in.ConsumeFloatingPointInRange(-20.0f, screen.y + 20.0f)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::StoredValues start = StartingStore(in);
    auto session = std::make_unique<Session>(std::move(start), in.ConsumeIntegral<uint8_t>());
    int frame = 0;
    auto step = [&](int n) {
        for (int i = 0; i < n && frame < kFrames; ++i, ++frame) {
            session->GetGame().Frame();
            fuzz::CheckInvariants(session->GetEngine(), kLimits, "frame " + std::to_string(frame));
        }
    };
    step(kSettleFrames);

    while (frame < kFrames && in.remaining_bytes() > 0) {
        eng::Engine& engine = session->GetEngine();
        eng::Input& input = session->GetInput();
        const glm::ivec2 screen = input.ScreenSize();
        const int finger = in.ConsumeIntegralInRange(0, 2);
        switch (in.ConsumeIntegralInRange(0, 14)) {
        case 0:
            input.PushPointerDown(finger, Point(in, screen));
            break;
        case 1:
            input.PushPointerMove(finger, Point(in, screen));
            break;
        case 2:
            input.PushPointerUp(finger, Point(in, screen));
            break;
        case 3: { // a drag: down, moved a little each frame, maybe lifted
            glm::vec2 p = Point(in, screen);
            const glm::vec2 v{in.ConsumeFloatingPointInRange(-60.0f, 60.0f),
                              in.ConsumeFloatingPointInRange(-60.0f, 60.0f)};
            input.PushPointerDown(finger, p);
            const int frames = in.ConsumeIntegralInRange(1, 90);
            for (int i = 0; i < frames && frame < kFrames; ++i) {
                p += v;
                input.PushPointerMove(finger, p);
                step(1);
            }
            if (in.ConsumeIntegralInRange(0, 3)) input.PushPointerUp(finger, p);
            break;
        }
        case 4:
        case 5: { // the joystick held toward a place: screen right is world +x, screen up world +z
            const Place place{in.ConsumeIntegralInRange(0, kPlaceKinds - 1), in.ConsumeIntegralInRange(0, 7)};
            const int frames = in.ConsumeIntegralInRange(10, 400);
            const float reach = in.ConsumeFloatingPointInRange(5.0f, 200.0f);
            input.PushPointerDown(finger, kFinger);
            step(1);
            for (int i = 0; i < frames && frame < kFrames; ++i) {
                glm::vec2 dir{0.0f, 1.0f};
                if (const game::PlayerController* player = game::PlayerController::Instance(engine)) {
                    const glm::vec3 from = player->Object().Position();
                    if (const auto to = Where(engine, place, from)) {
                        const glm::vec2 d{to->x - from.x, to->z - from.z};
                        if (glm::length(d) > 1e-3f) dir = glm::normalize(d);
                    }
                }
                input.PushPointerMove(finger, kFinger + dir * reach);
                step(1);
            }
            if (in.ConsumeIntegralInRange(0, 7)) input.PushPointerUp(finger, kFinger);
            break;
        }
        case 6: { // a tap
            const glm::vec2 p = Point(in, screen);
            input.PushPointerDown(finger, p);
            step(in.ConsumeIntegralInRange(1, 8));
            input.PushPointerUp(finger, p);
            break;
        }
        case 7:
        case 8:
            step(in.ConsumeIntegralInRange(1, 120));
            break;
        case 9: { // into the background and back, the device clock moved meanwhile
            engine.SendAppFocus(false);
            engine.SendAppPause(true);
            step(in.ConsumeIntegralInRange(0, 2));
            static constexpr double kAway[] = {0, 1, 59, 3600, 86400, 30 * 86400.0, 1e9, -60, -86400, -1e9};
            session->GetGame().GetClock().Advance(in.PickValueInArray(kAway));
            engine.SendAppPause(false);
            engine.SendAppFocus(true);
            break;
        }
        case 10:
            engine.SendAppFocus(in.ConsumeBool());
            break;
        case 11:
            engine.SendAppPause(in.ConsumeBool());
            break;
        case 12: { // quit, and start again from what the store had committed
            engine.SendAppQuit();
            fuzz::CheckInvariants(engine, kLimits, "after quitting at frame " + std::to_string(frame));
            fuzz::StoredValues committed = session->Committed();
            session.reset();
            session = std::make_unique<Session>(std::move(committed), in.ConsumeIntegral<uint8_t>());
            step(kSettleFrames);
            break;
        }
        case 13: { // the autoplay player takes over for a while: the input reaches deeper play
            app::autoplay::AutoPlayer autoplayer(engine);
            step(in.ConsumeIntegralInRange(30, 600));
            break;
        }
        default: // a key of the desktop front end
            input.PushKeyDown(in.PickValueInArray({"space", "escape", "f1", "w", "a"}));
            step(1);
            input.PushKeyUp(in.PickValueInArray({"space", "escape", "f1", "w", "a"}));
            break;
        }
        step(1);
    }
    session->GetEngine().SendAppQuit();
    fuzz::CheckInvariants(session->GetEngine(), kLimits, "after the last quit");
    return 0;
}
