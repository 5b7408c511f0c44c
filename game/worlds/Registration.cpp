#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/worlds/WorldSwitch.h"
#include "game/worlds/WorldTravel.h"

namespace game {

void RegisterWorlds(eng::Registry& r) {
    using eng::CallArg;
    r.Register<WorldSwitch>();
    r.Register<WorldTravel>();
    r.RegisterOp<WorldSwitch>("OnLocked", [](WorldSwitch& c, const CallArg&) { c.OnLocked(); });
    r.RegisterOp<WorldSwitch>("HideLock", [](WorldSwitch& c, const CallArg&) { c.HideLock(); });
    r.RegisterOp<WorldSwitch>("TriggerActive",
                              [](WorldSwitch& c, const CallArg& a) { c.TriggerActive(a.AsBool(true)); });
    // The approach trigger's forwarders call these with the collider met. The content check only
    // knows plain operations, so each also has a plain form: without a contact, leaving hides the
    // lock and entering does nothing.
    r.RegisterOp<WorldSwitch>("CheckTriggerEnter", [](WorldSwitch&, const CallArg&) {});
    r.RegisterOp<WorldSwitch>("CheckTriggerExit", [](WorldSwitch& c, const CallArg&) { c.HideLock(); });
    r.RegisterContactOp<WorldSwitch>("CheckTriggerEnter", [](WorldSwitch& c, const eng::ContactArg& contact) {
        c.CheckTriggerEnter(contact.other);
    });
    r.RegisterContactOp<WorldSwitch>("CheckTriggerExit", [](WorldSwitch& c, const eng::ContactArg& contact) {
        c.CheckTriggerExit(contact.other);
    });
}

} // namespace game
