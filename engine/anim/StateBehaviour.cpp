/*
 * Reads the type name first, because it decides which settings object reads the remaining fields.
 */
#include "engine/anim/StateBehaviour.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace eng {

void StateBehaviourData::Fields(FieldVisitor& v) {
    const std::string before = type;
    v.Value("Type", type);
    // Reading the same type again keeps the settings already held, while a new name replaces them.
    if (!settings || type != before) {
        settings.reset();
        if (Engine* engine = Engine::Current())
            if (auto* registry = engine->FindState<Registry>()) settings = registry->CreateBehaviour(type);
    }
    if (settings) settings->Fields(v);
}

} // namespace eng
