// Turns its object to face the main camera after every frame (late update, so camera moves and
// animation of the same frame are already in). By default the object takes the camera's rotation:
// its x/y face lies parallel to the screen and reads upright and unmirrored, which is what labels,
// icons and world-space panels want. With FacePosition it points its forward axis at the camera.
#pragma once
#include "engine/core/Component.h"

namespace game {

class LookAtCamera : public eng::Component {
public:
    bool FacePosition = false;

    // Turns the object now; false when there is no main camera.
    bool Face();

    void Fields(eng::FieldVisitor& v) override;
    void OnLateUpdate() override { Face(); }
};

} // namespace game
