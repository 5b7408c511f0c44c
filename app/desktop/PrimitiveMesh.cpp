#include "app/desktop/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace app::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
// Coarse on purpose: software rasterisers shade vertices on one thread, and round shapes are most
// of the vertex work.
constexpr int kSegments = 16; // around the y axis
constexpr int kRings = 5;     // per hemisphere

void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d})
        m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Box(MeshData& m) {
    const float h = 0.5f;
    // Each face listed counter-clockwise seen from outside.
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

// A surface of revolution around y from a profile of (radius, y, normal radius, normal y), bottom
// to top; smooth normals along the profile.
void Revolve(MeshData& m, const std::vector<glm::vec4>& profile) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const glm::vec4& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / kSegments;
            const float c = std::cos(a), sn = std::sin(a);
            const float nr = p.z, ny = p.w;
            m.vertices.push_back({{p.x * c, p.y, p.x * sn}, glm::normalize(glm::vec3(nr * c, ny, nr * sn))});
        }
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t i0 = base + r * row + s, i1 = i0 + 1, j0 = i0 + row, j1 = j0 + 1;
            // Going up the profile and around by increasing angle: (x, z) turns from +x to +z.
            m.indices.insert(m.indices.end(), {i0, j0, j1, i0, j1, i1});
        }
}

void Disc(MeshData& m, float y, bool up) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / kSegments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

// Profile points of a hemisphere cap of radius 0.5 centred at height `y`, from the equator.
void Cap(std::vector<glm::vec4>& profile, float y, bool top) {
    for (int r = 1; r <= kRings; ++r) {
        const float a = kPi / 2 * static_cast<float>(r) / kRings;
        const float c = std::cos(a), s = std::sin(a);
        profile.push_back({0.5f * c, y + (top ? 0.5f : -0.5f) * s, c, top ? s : -s});
    }
}

} // namespace

MeshData BuildPrimitive(eng::PrimitiveShape shape) {
    MeshData m;
    switch (shape) {
    case eng::PrimitiveShape::Box:
        Box(m);
        break;
    case eng::PrimitiveShape::Plane:
        Quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
        break;
    case eng::PrimitiveShape::Cylinder:
        Revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
        Disc(m, 0.5f, true);
        Disc(m, -0.5f, false);
        break;
    case eng::PrimitiveShape::Sphere:
    case eng::PrimitiveShape::Capsule: {
        const float half = shape == eng::PrimitiveShape::Capsule ? 0.5f : 0.0f;
        std::vector<glm::vec4> profile;
        Cap(profile, -half, false);
        std::reverse(profile.begin(), profile.end());
        profile.push_back({0.5f, -half, 1, 0});
        if (half > 0) profile.push_back({0.5f, half, 1, 0});
        Cap(profile, half, true);
        // The poles are single points; give them a tiny radius so every triangle has an area.
        profile.front().x = profile.back().x = 1e-4f;
        Revolve(m, profile);
        break;
    }
    }
    return m;
}

} // namespace app::desktop
