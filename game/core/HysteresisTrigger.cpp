#include "game/core/HysteresisTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void HysteresisTrigger::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "smallTrigger", smallTrigger);
    eng::FieldRef(v, "bigTrigger", bigTrigger);
}

void HysteresisTrigger::OnStart() {
    if (HysteresisTriggerChild* small = smallTrigger.Get())
        small->OnTrigEnter.Add(this, [this](eng::Collider& c) { SmallEnter(c); });
    if (HysteresisTriggerChild* big = bigTrigger.Get()) {
        big->OnTrigStay.Add(this, [this](eng::Collider& c) { BigStay(c); });
        big->OnTrigExit.Add(this, [this](eng::Collider& c) { BigExit(c); });
        // A big zone switched off hears no exits; whoever is still about counts as new when it
        // is switched on again.
        big->OnZoneOff.Add(this, [this] { inside_.clear(); });
    }
}

bool HysteresisTrigger::IsInside(const eng::Collider& other) const {
    return std::find(inside_.begin(), inside_.end(), other.Id()) != inside_.end();
}

bool HysteresisTrigger::IsOwn(const eng::Collider& other) const {
    for (const eng::GameObject* o = &other.Object(); o; o = o->Parent())
        if (o == &Object()) return true;
    return false;
}

void HysteresisTrigger::SmallEnter(eng::Collider& other) {
    // Triggers meet triggers, so the two zones (and any other zone under this object) see each
    // other; they are parts of this trigger, not visitors.
    if (IsOwn(other)) return;
    // Coming back to the small zone without having left the big one is not a new arrival.
    if (IsInside(other)) return;
    inside_.push_back(other.Id());
    OnTrigEnter.Invoke(other);
}

void HysteresisTrigger::BigStay(eng::Collider& other) {
    if (IsInside(other)) OnTrigStay.Invoke(other);
}

void HysteresisTrigger::BigExit(eng::Collider& other) {
    auto it = std::find(inside_.begin(), inside_.end(), other.Id());
    if (it == inside_.end()) return; // it never came close enough to count
    inside_.erase(it);
    OnTrigExit.Invoke(other);
}

} // namespace game
