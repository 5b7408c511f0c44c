#include "game/player/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/player/Character.h"
#include "game/player/ChildController.h"
#include "game/player/InputManager.h"
#include "game/player/JoyPad.h"
#include "game/player/RotationStabler.h"

namespace game {

void RegisterPlayer(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<InputManager>("InputManager");
    r.Register<JoyPad>("JoyPad");
    r.Register<Character>("Character");
    r.Register<RotationStabler>("RotationStabler");
    r.Register<ChildController>("ChildController");

    r.RegisterOp<InputManager>("TouchDown", [](InputManager& c, const CallArg&) { c.TouchDown(); });
    r.RegisterOp<InputManager>("TouchUp", [](InputManager& c, const CallArg&) { c.TouchUp(); });
    r.RegisterOp<InputManager>("ForceTouchDown", [](InputManager& c, const CallArg&) { c.ForceTouchDown(); });
    r.RegisterOp<InputManager>("ResetInput", [](InputManager& c, const CallArg&) { c.ResetInput(); });
    r.RegisterOp<JoyPad>("SetFollow", [](JoyPad& c, const CallArg&) { c.SetFollow(); });
    r.RegisterOp<JoyPad>("Reset", [](JoyPad& c, const CallArg&) { c.Reset(); });
    r.RegisterOp<Character>("DiveEnd", [](Character& c, const CallArg&) { c.DiveEnd(); });
    r.RegisterOp<Character>("TakeNap", [](Character& c, const CallArg&) { c.TakeNap(); });
    r.RegisterOp<Character>("SetNapAnim", [](Character& c, const CallArg& a) { c.SetNapAnim(a.AsBool()); });
    r.RegisterOp<Character>("AddDiveStyle",
                            [](Character& c, const CallArg& a) { c.AddDiveStyle(a.AsInt()); });
    r.RegisterOp<ChildController>("SetLocked", [](ChildController& c, const CallArg&) { c.SetLocked(); });
}

} // namespace game
