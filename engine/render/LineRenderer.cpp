/*
 * Edits the points of a line by index and hands them out in world space, transforming them only
 * when they are stored locally.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace eng {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line. Growing from 2 to 4 keeps both points and adds two zeros.
    positions.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    // A bad index reads as zero, the same as a real point there.
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<glm::vec3> out;
    out.reserve(positions.size());
    // Fetched once, as one matrix serves all points.
    const glm::mat4 m = Object().LocalToWorld();
    for (const glm::vec3& p : positions)
        out.emplace_back(m * glm::vec4(p, 1.0f));
    return out;
}

void LineRenderer::Fields(FieldVisitor& v) {
    v.Field("Positions", positions);
    v.Field("Width", width);
    v.Field("Color", color);
    v.Field("UseWorldSpace", useWorldSpace);
    v.Field("Loop", loop);
    properties.Fields(v);
}

} // namespace eng
