// A ribbon left behind a moving object: a point is recorded after each frame while emitting,
// and points older than `time` seconds fade away.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class TrailRenderer : public Component {
public:
    struct Point {
        glm::vec3 position;
        double born; // game time
    };

    float time = 0.5f; // seconds a point lives
    float width = 0.3f;
    glm::vec4 color{1.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    // Recorded points, oldest first, that are still alive.
    const std::vector<Point>& Points() const { return points_; }
    // 0 for a point born now, 1 for one about to vanish.
    float Age(const Point& p) const;

    void OnLateUpdate() override;
    void OnDisable() override { Clear(); }
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Point> points_;
};

} // namespace eng
