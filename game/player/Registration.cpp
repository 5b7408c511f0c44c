/*
 * Fills the registry with the player's component types, then attaches named operations to them. An
 * operation is a small lambda that receives the component and a CallArg, converts the argument
 * where the method needs one and forwards the call. The name strings are the link to content: a
 * C++ method can be renamed freely as long as its string stays the same.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/player/Character.h"
#include "game/player/ChildController.h"
#include "game/player/DeepDive.h"
#include "game/player/InputManager.h"
#include "game/player/JoyPad.h"
#include "game/player/PackStack.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerControllerNavMesh.h"
#include "game/player/PlayerPosForce.h"
#include "game/player/RotationStabler.h"

namespace game {

void RegisterPlayer(eng::Registry& r) {
    using eng::CallArg;
    // The types come first and the operations on them after. RotationStabler, PlayerPosForce and
    // PackStack get no operation here and are registered as types alone.
    r.Register<InputManager>();
    r.Register<JoyPad>();
    r.Register<Character>();
    r.Register<RotationStabler>();
    r.Register<ChildController>();
    r.Register<PlayerController>();
    r.Register<PlayerControllerNavMesh>();
    r.Register<PlayerPosForce>();
    r.Register<DeepDive>();
    r.Register<PackStack>();

    // The InputManager and JoyPad operations ignore their argument, so it makes no difference what
    // the wired call passes.
    r.RegisterOp<InputManager>("TouchDown", [](InputManager& c, const CallArg&) { c.TouchDown(); });
    r.RegisterOp<InputManager>("TouchUp", [](InputManager& c, const CallArg&) { c.TouchUp(); });
    r.RegisterOp<InputManager>("ForceTouchDown", [](InputManager& c, const CallArg&) { c.ForceTouchDown(); });
    r.RegisterOp<InputManager>("ResetInput", [](InputManager& c, const CallArg&) { c.ResetInput(); });
    r.RegisterOp<JoyPad>("SetFollow", [](JoyPad& c, const CallArg&) { c.SetFollow(); });
    r.RegisterOp<JoyPad>("Reset", [](JoyPad& c, const CallArg&) { c.Reset(); });
    r.RegisterOp<Character>("DiveEnd", [](Character& c, const CallArg&) { c.DiveEnd(); });
    r.RegisterOp<Character>("TakeNap", [](Character& c, const CallArg&) { c.TakeNap(); });
    // SetNapAnim takes its state from the argument, unlike TakeNap, which has none to pass on.
    r.RegisterOp<Character>("SetNapAnim", [](Character& c, const CallArg& a) { c.SetNapAnim(a.AsBool()); });
    r.RegisterOp<Character>("AddDiveStyle",
                            [](Character& c, const CallArg& a) { c.AddDiveStyle(a.AsInt()); });
    // This picks the one-argument Plug, which passes false for KeepMovement; a wired call has no
    // way to ask for the movement to be kept.
    r.RegisterOp<PlayerController>("Plug", [](PlayerController& c, const CallArg& a) { c.Plug(a.AsBool()); });
    // The string has to match the wired calls letter by letter, so its spelling must stay in step
    // with content.
    r.RegisterOp<PlayerController>(
        "SetPlayerCapcity", [](PlayerController& c, const CallArg& a) { c.SetPlayerCapcity(a.AsInt()); });
    // AsInt gets 1 as its fallback here, so a call wired without a number still passes 1.
    r.RegisterOp<PlayerController>("IncreaseFishingLevel", [](PlayerController& c, const CallArg& a) {
        c.IncreaseFishingLevel(a.AsInt(1));
    });
    // One operation serves both directions of a mode: true enters it and false leaves it. The same
    // holds for the frenzy, tong, bike and double income operations below.
    r.RegisterOp<PlayerController>("BoardShip",
                                   [](PlayerController& c, const CallArg& a) { c.BoardShip(a.AsBool()); });
    r.RegisterOp<PlayerController>("FrenzyMode",
                                   [](PlayerController& c, const CallArg& a) { c.FrenzyMode(a.AsBool()); });
    r.RegisterOp<PlayerController>("ActivateTong",
                                   [](PlayerController& c, const CallArg& a) { c.ActivateTong(a.AsBool()); });
    r.RegisterOp<PlayerController>("BikeMode",
                                   [](PlayerController& c, const CallArg& a) { c.BikeMode(a.AsBool()); });
    r.RegisterOp<PlayerController>("DoubleIncome",
                                   [](PlayerController& c, const CallArg& a) { c.DoubleIncome(a.AsBool()); });
    // The two upgrade shows are started by the call alone and take no on or off state.
    r.RegisterOp<PlayerController>("CapacityUpgradeShow",
                                   [](PlayerController& c, const CallArg&) { c.CapacityUpgradeShow(); });
    r.RegisterOp<PlayerController>("SpeedUpgradeShow",
                                   [](PlayerController& c, const CallArg&) { c.SpeedUpgradeShow(); });
    r.RegisterOp<PlayerController>(
        "ActivateOutline", [](PlayerController& c, const CallArg& a) { c.ActivateOutline(a.AsBool()); });
    r.RegisterOp<PlayerController>("SetDive",
                                   [](PlayerController& c, const CallArg& a) { c.SetDive(a.AsBool()); });
    // The catch zone's forwarders run these through the contact operations of the carrier; the
    // names are also made known here, where content is checked, and need no plain form.
    r.RegisterOp<PlayerController>("OnFishTriggerEnter", [](PlayerController&, const CallArg&) {});
    r.RegisterOp<PlayerController>("OnFishTriggerExit", [](PlayerController&, const CallArg&) {});
    // SetDestination is overloaded, and the lambda selects the form without a position. The goal
    // is therefore the component's targetPosition, and nothing happens while that is not set.
    r.RegisterOp<PlayerControllerNavMesh>(
        "SetDestination", [](PlayerControllerNavMesh& c, const CallArg&) { c.SetDestination(); });
    // Stop leaves the player unplugged, so content that uses it has to run "Plug" with true to
    // give the input back.
    r.RegisterOp<PlayerControllerNavMesh>("Stop",
                                          [](PlayerControllerNavMesh& c, const CallArg&) { c.Stop(); });
    r.RegisterOp<DeepDive>("Dive_Pick", [](DeepDive& c, const CallArg&) { c.Dive_Pick(); });
    r.RegisterOp<DeepDive>("Dive_Finish", [](DeepDive& c, const CallArg&) { c.Dive_Finish(); });
    // PlayerController declares methods with these three sunglasses names too, but the operations
    // are registered for DeepDive and run its versions.
    r.RegisterOp<DeepDive>("Sunglass_Activate", [](DeepDive& c, const CallArg&) { c.Sunglass_Activate(); });
    r.RegisterOp<DeepDive>("Sunglass_PutOn", [](DeepDive& c, const CallArg&) { c.Sunglass_PutOn(); });
    r.RegisterOp<DeepDive>("Sunglass_Finish", [](DeepDive& c, const CallArg&) { c.Sunglass_Finish(); });
    // The same call that PlayerPosForce makes on its CamZoom in a new game.
    r.RegisterOp<ChildController>("SetLocked", [](ChildController& c, const CallArg&) { c.SetLocked(); });
}

} // namespace game
