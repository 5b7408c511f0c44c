// Triangle meshes of the primitive shapes, sized as engine/render/MeshRenderer.h describes.
// Triangles wind counter-clockwise seen from outside (cross(b - a, c - a) points outwards).
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace app::desktop {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData BuildPrimitive(eng::PrimitiveShape shape);

} // namespace app::desktop
