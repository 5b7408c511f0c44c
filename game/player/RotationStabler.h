// Keeps a fixed heading in the world whatever way its parent faces: its local rotation undoes the
// parent's yaw (labels and markers over a turning figure).
#pragma once
#include "engine/core/Component.h"

namespace game {

class RotationStabler : public eng::Component {
public:
    void OnEnable() override;
};

} // namespace game
