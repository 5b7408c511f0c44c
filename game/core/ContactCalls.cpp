#include "game/core/ContactCalls.h"

#include "engine/core/Engine.h"

namespace game {

void ContactCallList::Invoke(const Contact& contact) const {
    // A call may change the list (or destroy its owner), so walk a copy.
    const std::vector<eng::WiredCall> snapshot = calls;
    for (const eng::WiredCall& c : snapshot) {
        eng::Component* target = c.target.Get();
        if (!target) continue;
        const auto& registry = target->GetEngine().State<eng::Registry>();
        if (registry.CallContact(*target, c.op, contact)) continue;
        // Nothing plain can stand for a contact, so a passed argument reads as none.
        registry.Call(*target, c.op, c.passArgument ? eng::CallArg{} : c.arg);
    }
}

void ContactCallList::Fields(eng::FieldVisitor& v, std::string_view name) {
    v.List(name, calls);
}

} // namespace game
