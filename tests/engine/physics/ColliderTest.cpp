/*
 * Checks what colliders report about themselves: which are walkable, their world boxes and
 * triangles, their creation by type name, and the shapes that unusual sizes give. Each test places
 * objects through the shared fixture and reads the results directly, stepping the world only where
 * contacts are needed.
 */
#include "PhysicsFixture.h"

#include "engine/content/Registry.h"

using namespace physics_test;

TEST_F(PhysicsTest, WalkableCollidersComeWithWorldBoxesAndOutwardTriangles) {
    GameObject* floor = Object("floor", {0, -0.5f, 0});
    Box(floor, {10, 1, 6}, false)->walkable = true;
    GameObject* ramp = Object("ramp", {20, 0, 0});
    ramp->SetLocalRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)));
    ramp->SetLocalScale({2, 1, 1});
    Box(ramp, {4, 1, 4}, false)->walkable = true;
    Sphere(Object("rock", {5, 0, 5}), 1.0f, false); // not walkable
    GameObject* hidden = Object("hidden", {0, 0, 0});
    Box(hidden, {1, 1, 1}, false)->walkable = true;
    // Walkable but inactive, so it must be missing from the list, just like the rock that was
    // never marked.
    hidden->SetActive(false);

    const auto walkable = World().WalkableColliders();
    ASSERT_EQ(walkable.size(), 2u);
    // The list is expected in creation order, which the indices used below depend on.
    EXPECT_EQ(&walkable[0]->Object(), floor);
    EXPECT_EQ(&walkable[1]->Object(), ramp);

    const OrientedBox box = walkable[1]->WorldBox();
    // Half of the size 4 is 2, doubled by the scale; the turn changes the box's axes but not its
    // extents.
    EXPECT_NEAR(box.halfExtents.x, 4.0f, 1e-5f); // scaled by 2 along its own x
    EXPECT_NEAR(box.center.x, 20.0f, 1e-5f);

    std::vector<glm::vec3> vertices;
    std::vector<int32_t> indices;
    walkable[0]->AppendTriangles(vertices, indices);
    ASSERT_EQ(vertices.size(), 8u);
    // Eight shared corners, and six faces of two triangles with three indices each.
    ASSERT_EQ(indices.size(), 36u);
    int upward = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const glm::vec3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        // The winding decides which way this normal points. It is left unnormalised because only
        // its sign matters.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(n, centre - glm::vec3(0, -0.5f, 0)), 0.0f) << "triangle " << t / 3 << " faces out";
        if (n.y > 0 && std::abs(centre.y) < 1e-5f) ++upward;
    }
    EXPECT_EQ(upward, 2) << "the top face is two triangles at y = 0 facing up";
}

TEST_F(PhysicsTest, ContentKnowsThePhysicsComponentsByName) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    GameObject* o = Object("o", {});
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody"})
        EXPECT_NE(registry.Add(*o, type), nullptr) << type;
    EXPECT_EQ(o->GetComponents<Collider>().size(), 3u);
}

TEST_F(PhysicsTest, OddSettingsGiveSaneShapes) {
    // Negative sizes count as their size, a capsule shorter than its caps is a sphere, and a
    // collider on a zero-scaled object is a point that never troubles the step.
    GameObject* a = Object("a", {0, 0, 0});
    Box(a, {-2, 2, 2}, true);
    GameObject* b = Object("b", {0, 0, 1.5f});
    auto* cap = b->AddComponent<CapsuleCollider>();
    cap->radius = 1.0f;
    cap->height = 0.5f;
    cap->isTrigger = true;
    GameObject* c = Object("c", {9, 9, 9});
    c->SetLocalScale(glm::vec3(0.0f));
    Sphere(c, 1.0f, true);
    Step();
    // The box reaches z = 1 and the sphere around z = 1.5 begins at 0.5, so those two overlap; the
    // point at (9, 9, 9) touches neither.
    EXPECT_EQ(World().TriggerContactCount(), 1u);
    const WorldShape s = cap->CurrentShape();
    EXPECT_EQ(s.p0, s.p1);
    EXPECT_NEAR(a->GetComponent<BoxCollider>()->CurrentShape().halfExtents.x, 1.0f, 1e-6f);
}
