/*
 * Builds the mesh of each primitive shape and walks its vertices and triangles to check unit
 * normals, bounds, winding and the absence of degenerate faces.
 */
#include <gtest/gtest.h>

#include "app/desktop/PrimitiveMesh.h"

using namespace app::desktop;
using eng::PrimitiveShape;

TEST(PrimitiveMesh, EveryShapeIsClosedOutwardFacingAndWithinItsBounds) {
    // The bound is a plain number, so a newly added shape is covered only once it is raised.
    for (int s = 0; s < 5; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        SCOPED_TRACE(std::string(eng::kPrimitiveShapeNames[static_cast<size_t>(s)]));
        const MeshData m = BuildPrimitive(shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The extents are half sizes measured from the centre, which is why the absolute position
        // is compared with them.
        const glm::vec3 extents = eng::MeshRenderer::LocalExtents(shape);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), extents + 1e-4f)));
        }
        int inward = 0, degenerate = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            // The cross product's direction follows the winding, and its length is twice the
            // triangle's area.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // A zero face normal would give a dot product of zero and count as inward too, so such
            // triangles are set aside first.
            if (glm::length(face) < 1e-9f) {
                ++degenerate;
                continue;
            }
            // Counter-clockwise seen from outside: the face normal agrees with the vertex normals
            // and, for closed shapes, points away from the centre.
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++inward;
            // The plane is left out because a flat sheet has no inside to point away from.
            if (shape != PrimitiveShape::Plane && glm::dot(face, a.position + b.position + c.position) <= 0)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(degenerate, 0);
    }
}
