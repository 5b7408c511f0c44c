// Scrolls the "_MainTex" texture offset of the line or mesh renderer on its object by Speed per
// second of game time (the moving dashes of a guide line). The offset is kept inside 0..1: the
// texture repeats, and small numbers keep the scroll smooth however long the game runs.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {
class MaterialProperties;
}

namespace game {

inline constexpr const char* kMainTexProperty = "_MainTex";

class MaterialTiling : public eng::Component {
public:
    glm::vec2 Speed{-1.0f, 0.0f};

    glm::vec2 Offset() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;

private:
    eng::MaterialProperties* Properties() const;
};

} // namespace game
