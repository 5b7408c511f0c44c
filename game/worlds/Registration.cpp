#include "game/worlds/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/ContactCalls.h"
#include "game/worlds/WorldSwitch.h"

namespace game {

void RegisterWorlds(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<WorldSwitch>("WorldSwitch");
    r.RegisterOp<WorldSwitch>("OnLocked", [](WorldSwitch& c, const CallArg&) { c.OnLocked(); });
    r.RegisterOp<WorldSwitch>("HideLock", [](WorldSwitch& c, const CallArg&) { c.HideLock(); });
    r.RegisterOp<WorldSwitch>("TriggerActive",
                              [](WorldSwitch& c, const CallArg& a) { c.TriggerActive(a.AsBool(true)); });
    // The approach trigger's forwarders call these with the collider met. The content check only
    // knows plain operations, so each also has a plain form: without a contact, leaving hides the
    // lock and entering does nothing.
    r.RegisterOp<WorldSwitch>("CheckTriggerEnter", [](WorldSwitch&, const CallArg&) {});
    r.RegisterOp<WorldSwitch>("CheckTriggerExit", [](WorldSwitch& c, const CallArg&) { c.HideLock(); });
    auto& contacts = engine.State<ContactOps>();
    contacts.RegisterOp<WorldSwitch>("CheckTriggerEnter", [](WorldSwitch& c, const Contact& contact) {
        c.CheckTriggerEnter(contact.other);
    });
    contacts.RegisterOp<WorldSwitch>("CheckTriggerExit", [](WorldSwitch& c, const Contact& contact) {
        c.CheckTriggerExit(contact.other);
    });
}

} // namespace game
