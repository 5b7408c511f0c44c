/*
 * Builds save keys from the current world key plus a part read from the connected object, at the
 * moment of the call.
 */
#include "game/core/SaveKey.h"

#include "engine/core/GameObject.h"
#include "game/core/LevelLoad.h"

namespace game {

std::string SaveKey::Level() const {
    return LevelLoad::WorldKey() + "_";
}

std::string SaveKey_Aquarium::GetKey() const {
    const auto* tank = dynamic_cast<const IKeyedAquarium*>(ConnectedAquarium.Get());
    // With nothing suitable connected, the key is just the world prefix.
    return tank ? Level() + std::string(ItemTypeName(tank->KeyFishType())) : Level();
}

void SaveKey_Aquarium::Fields(eng::FieldVisitor& v) {
    FieldRefTo<IKeyedAquarium>(v, "ConnectedAquarium", ConnectedAquarium, "Aquarium");
}

std::string SaveKey_WorldSwitch::GetKey() const {
    const auto* gate = dynamic_cast<const IKeyedWorldSwitch*>(ConnectedSwitch.Get());
    // A gate whose target scene is 3 gives the world key followed by "_SwitchTo_3".
    return gate ? Level() + "SwitchTo_" + std::to_string(gate->KeyTargetScene()) : Level();
}

void SaveKey_WorldSwitch::Fields(eng::FieldVisitor& v) {
    FieldRefTo<IKeyedWorldSwitch>(v, "ConnectedSwitch", ConnectedSwitch, "WorldSwitch");
}

} // namespace game
