/*
 * Keeps a time-ordered list of positions, dropping expired points before adding new ones. Expiry
 * runs even when emitting is off, so an existing trail still runs out.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace eng {

float TrailRenderer::Age(const Point& p) const {
    if (time <= 0) return 1.0f;
    return std::clamp(static_cast<float>((GetEngine().GetTime().time - p.born) / time), 0.0f, 1.0f);
}

void TrailRenderer::OnLateUpdate() {
    const double now = GetEngine().GetTime().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    if (!emitting) return;
    const glm::vec3 here = Object().Position();
    // Measured from the last recorded point, not the last frame, so slow movement adds up until it
    // reaches the spacing.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Fields(FieldVisitor& v) {
    v.Field("Time", time);
    v.Field("Width", width);
    v.Field("Color", color);
    v.Field("MinVertexDistance", minVertexDistance);
    v.Field("Emitting", emitting);
}

} // namespace eng
