#include "game/worlds/WorldTravel.h"

#include "engine/content/Registry.h"
#include "engine/core/Fields.h"
#include "game/core/LevelLoad.h"

namespace game {

void WorldTravel::Bind(eng::TypeBinder<WorldTravel>& b) {
    b.Op("Travel", &WorldTravel::Travel);
}

void WorldTravel::Fields(eng::FieldVisitor& v) {
    v.Value("TargetScene", TargetScene);
}

void WorldTravel::Travel() {
    // The hub ignores a target that is no world and a request while a change is under way.
    LevelLoad::LoadLevel(TargetScene);
}

} // namespace game
