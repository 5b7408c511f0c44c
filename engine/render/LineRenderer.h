// A polyline of constant width facing the camera. Points are in world space unless
// `useWorldSpace` is off, then in the object's local space.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class LineRenderer : public Component {
public:
    std::vector<glm::vec3> positions;
    float width = 0.1f;
    glm::vec4 color{1.0f};
    bool useWorldSpace = true;
    bool loop = false; // joins the last point to the first
    MaterialProperties properties;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // An index outside 0..count-1 changes nothing.
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
    std::vector<glm::vec3> WorldPositions() const;

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
