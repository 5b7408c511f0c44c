// Play: world 1 from a fresh store, driven by a sequence decoded from the input — touches going
// down, moving and lifting anywhere on (and off) the screen, drags, taps, several fingers, pauses,
// focus changes with the device clock moved meanwhile, and quitting, after which the game starts
// again from what the store had committed. The invariants are checked after every frame.
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/input/Input.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int kFrames = 400;      // frames of play per input, the loader's included
constexpr int kSettleFrames = 60; // the loader and the cover, before the world takes input
constexpr size_t kMaxObjects = 20000;

class Session {
public:
    explicit Session(fuzz::StoredValues stored, uint8_t seed)
        : game_(std::make_unique<fuzz::CommittedPrefs>(std::move(stored)), seed) {
        game_.Start();
    }
    fuzz::Game& GetGame() { return game_; }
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
    auto session = std::make_unique<Session>(fuzz::StoredValues{}, in.ConsumeIntegral<uint8_t>());
    int frame = 0;
    auto step = [&](int n) {
        for (int i = 0; i < n && frame < kFrames; ++i, ++frame) {
            session->GetGame().Frame();
            fuzz::CheckInvariants(session->GetGame().GetEngine(), kMaxObjects,
                                  "frame " + std::to_string(frame));
        }
    };
    step(kSettleFrames);

    while (frame < kFrames && in.remaining_bytes() > 0) {
        eng::Engine& engine = session->GetGame().GetEngine();
        eng::Input& input = session->GetInput();
        const glm::ivec2 screen = input.ScreenSize();
        const int finger = in.ConsumeIntegralInRange(0, 2);
        switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0:
            input.PushPointerDown(finger, Point(in, screen));
            break;
        case 1:
            input.PushPointerMove(finger, Point(in, screen));
            break;
        case 2:
            input.PushPointerUp(finger, Point(in, screen));
            break;
        case 3:
        case 4: { // a drag: down, moved a little each frame, maybe lifted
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
        case 5: { // a tap
            const glm::vec2 p = Point(in, screen);
            input.PushPointerDown(finger, p);
            step(in.ConsumeIntegralInRange(1, 8));
            input.PushPointerUp(finger, p);
            break;
        }
        case 6:
        case 7:
            step(in.ConsumeIntegralInRange(1, 60));
            break;
        case 8: { // into the background and back, the device clock moved meanwhile
            engine.SendAppFocus(false);
            engine.SendAppPause(true);
            step(in.ConsumeIntegralInRange(0, 2));
            static constexpr double kAway[] = {0, 1, 59, 3600, 86400, 30 * 86400.0, 1e9, -60, -86400, -1e9};
            session->GetGame().GetClock().Advance(in.PickValueInArray(kAway));
            engine.SendAppPause(false);
            engine.SendAppFocus(true);
            break;
        }
        case 9:
            engine.SendAppFocus(in.ConsumeBool());
            break;
        case 10:
            engine.SendAppPause(in.ConsumeBool());
            break;
        default: { // quit, and start again from what the store had committed
            engine.SendAppQuit();
            fuzz::CheckInvariants(engine, kMaxObjects, "after quitting at frame " + std::to_string(frame));
            fuzz::StoredValues committed = session->Committed();
            session.reset();
            session = std::make_unique<Session>(std::move(committed), in.ConsumeIntegral<uint8_t>());
            step(kSettleFrames / 2);
            break;
        }
        }
        step(1);
    }
    session->GetGame().GetEngine().SendAppQuit();
    fuzz::CheckInvariants(session->GetGame().GetEngine(), kMaxObjects, "after the last quit");
    return 0;
}
