// A button's way to another scene: "Travel" loads `TargetScene` at once, with no pad to pay and no
// level to reach. The worlds that have nothing to play yet carry one, so a player who walked
// through a gate can go back to the world they came from (a restart opens the world last played).
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class WorldTravel : public eng::Component {
public:
    static void Bind(eng::TypeBinder<WorldTravel>& b);

    int32_t TargetScene = 2; // world 1

    void Fields(eng::FieldVisitor& v) override;
    // Loads the target unless a world change is already under way (a second tap, or a gate).
    void Travel();
};

} // namespace game
