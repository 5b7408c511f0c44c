/*
 * Registers the visual helper components under the names content uses, then the operations that
 * scenes can call on some of them. Both steps write to the one component registry held in the
 * engine's state. Each operation is a small lambda that turns the single loosely typed call
 * argument into what the component's method takes, or ignores it when the method takes none.
 */
#include "game/ui/VisualHelperRegistration.h"

#include <optional>
#include <string>
#include <variant>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/economy/ItemType.h"
#include "game/ui/AlphaSetter.h"
#include "game/ui/AnimationEventListener.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/AnimatorParamSetter.h"
#include "game/ui/BlendShapeSet.h"
#include "game/ui/LookAtCamera.h"
#include "game/ui/MaterialTiling.h"
#include "game/ui/ObjectSpinner.h"
#include "game/ui/OnScreenFollower.h"
#include "game/ui/ParticleRotator.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ShadowCastingManager.h"
#include "game/ui/WaveParticleHandler.h"

namespace game {

namespace {
using eng::CallArg;

// A kind given by its name or its number.
std::optional<ItemType> KindOf(const CallArg& a) {
    // The argument is a variant, so the order of checks matters: text is parsed as a name, a
    // missing argument yields no kind, and only what remains is read as a number. Without the
    // middle check a missing argument would be looked up as number -1.
    if (const auto* name = std::get_if<std::string>(&a.value)) return ParseItemType(*name);
    if (std::holds_alternative<std::monostate>(a.value)) return std::nullopt;
    return ItemTypeFromNumber(a.AsInt(-1));
}

// The strings are the names content refers to, so renaming a class must leave its string alone or
// existing content no longer finds the type.
void RegisterTypes(eng::ComponentRegistry& r) {
    r.Register<LookAtCamera>("LookAtCamera");
    r.Register<OnScreenFollower>("OnScreenFollower");
    r.Register<AnimationPlayer>("AnimationPlayer");
    r.Register<AlphaSetter>("AlphaSetter");
    r.Register<ObjectSpinner>("ObjectSpinner");
    r.Register<AnimationEventListener>("AnimationEventListener");
    r.Register<AnimatorParamSetter>("AnimatorParamSetter");
    r.Register<BlendShapeSet>("BlendShapeSet");
    r.Register<MaterialTiling>("MaterialTiling");
    r.Register<ParticleRotator>("ParticleRotator");
    r.Register<WaveParticleHandler>("WaveParticleHandler");
    r.Register<ShadowCastingManager>("ShadowCastingManager");
    r.Register<RenderPack>("RenderPack");
}

// Operation names are matched as text too and are registered per component type, which is why Show
// and Hide can appear for several types without clashing.
void RegisterOps(eng::ComponentRegistry& r) {
    r.RegisterOp<AnimationPlayer>("Show", [](AnimationPlayer& c, const CallArg&) { c.Show(); });
    r.RegisterOp<AnimationPlayer>("Close", [](AnimationPlayer& c, const CallArg&) { c.Close(); });
    r.RegisterOp<AnimationPlayer>("Notif", [](AnimationPlayer& c, const CallArg&) { c.Notif(); });
    r.RegisterOp<AnimationPlayer>("Activate",
                                  [](AnimationPlayer& c, const CallArg& a) { c.Activate(a.AsBool()); });
    r.RegisterOp<AnimationPlayer>("Deactive", [](AnimationPlayer& c, const CallArg&) { c.Deactive(); });

    r.RegisterOp<AlphaSetter>("Show", [](AlphaSetter& c, const CallArg&) { c.Show(); });
    r.RegisterOp<AlphaSetter>("Hide", [](AlphaSetter& c, const CallArg&) { c.Hide(); });
    r.RegisterOp<AlphaSetter>("SetVisible",
                              [](AlphaSetter& c, const CallArg& a) { c.SetVisible(a.AsBool()); });
    r.RegisterOp<AlphaSetter>("SetVisibleNow",
                              [](AlphaSetter& c, const CallArg& a) { c.SetVisibleNow(a.AsBool()); });

    r.RegisterOp<AnimationEventListener>(
        "Forward", [](AnimationEventListener& c, const CallArg& a) { c.Forward(a.AsString()); });

    // No argument selects the parameterless Apply; anything else is read as a number and passed to
    // the other overload, with -1 as the fallback.
    r.RegisterOp<AnimatorParamSetter>("Apply", [](AnimatorParamSetter& c, const CallArg& a) {
        if (std::holds_alternative<std::monostate>(a.value))
            c.Apply();
        else
            c.Apply(a.AsInt(-1));
    });
    r.RegisterOp<AnimatorParamSetter>(
        "SetTrigger", [](AnimatorParamSetter& c, const CallArg& a) { c.SetTrigger(a.AsString()); });
    r.RegisterOp<AnimatorParamSetter>(
        "ResetTrigger", [](AnimatorParamSetter& c, const CallArg& a) { c.ResetTrigger(a.AsString()); });
    // A call carries one argument, which the parameter's name already takes up, so the value to
    // set is part of the operation's name: one operation for true and one for false.
    r.RegisterOp<AnimatorParamSetter>(
        "SetBoolTrue", [](AnimatorParamSetter& c, const CallArg& a) { c.SetBool(a.AsString(), true); });
    r.RegisterOp<AnimatorParamSetter>(
        "SetBoolFalse", [](AnimatorParamSetter& c, const CallArg& a) { c.SetBool(a.AsString(), false); });

    // An argument that gives no item kind, including a missing one, hides the pack, so a bad name
    // does not leave the previous item on display.
    r.RegisterOp<RenderPack>("Show", [](RenderPack& c, const CallArg& a) {
        if (const auto kind = KindOf(a))
            c.Show(*kind);
        else
            c.Hide();
    });
    r.RegisterOp<RenderPack>("Hide", [](RenderPack& c, const CallArg&) { c.Hide(); });

    r.RegisterOp<OnScreenFollower>("Follow", [](OnScreenFollower& c, const CallArg&) { c.Follow(); });
    r.RegisterOp<ParticleRotator>("Capture", [](ParticleRotator& c, const CallArg&) { c.Capture(); });
}
} // namespace

void RegisterVisualHelpers(eng::Engine& engine) {
    auto& components = engine.State<eng::ComponentRegistry>();
    RegisterTypes(components);
    RegisterOps(components);
}

} // namespace game
