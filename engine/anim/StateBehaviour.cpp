#include "engine/anim/StateBehaviour.h"

#include "engine/core/Engine.h"

namespace eng {

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view name,
                                                               const StateBehaviour* settings) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second(settings);
}

void StateBehaviourData::Fields(FieldVisitor& v) {
    const std::string before = type;
    v.Value("Type", type);
    if (!settings || type != before) {
        settings.reset();
        if (Engine* engine = Engine::Current())
            if (auto* registry = engine->FindState<StateBehaviourRegistry>())
                settings = registry->Create(type);
    }
    if (settings) settings->Fields(v);
}

} // namespace eng
