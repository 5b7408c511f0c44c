/*
 * Compares the world-space values that game objects report with values rebuilt from their local
 * ones. Each test starts from a fresh Tree, reads or changes it, and checks the result through
 * ExpectNear or ExpectMatches. World values are cached, so the test of changes first calls
 * ReadAll; without that, a cache that was not refreshed could go unnoticed. The last tests watch
 * TransformVersion, which must move when an object or an ancestor of it moves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

// A positive quarter turn takes +z to +x and +x to -z, which the expected numbers below rely on.
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The world matrix worked out from scratch, without any cached value.
glm::mat4 ChainMatrix(const GameObject& o) {
    // Scale is multiplied in last, on the right, so a point is scaled first, then turned, then
    // moved. Parents are applied on the left until an object without a parent ends the recursion.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation());
    m = glm::scale(m, o.LocalScale());
    return o.Parent() ? ChainMatrix(*o.Parent()) * m : m;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                  << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

void ExpectMatches(const GameObject& o, const std::string& what) {
    const glm::mat4 expected = ChainMatrix(o);
    const glm::mat4 cached = o.LocalToWorld();
    // Columns 0 to 2 hold the turned and scaled axes, column 3 the position.
    for (int c = 0; c < 4; ++c)
        ExpectNear(glm::vec3(cached[c]), glm::vec3(expected[c]),
                   what + " " + o.Name() + " column " + std::to_string(c));
    ExpectNear(o.Position(), glm::vec3(expected[3]), what + " " + o.Name() + " position");
}

// world > room > tank > fish, plus a sibling tank with its own fish.
struct Tree {
    Engine engine;
    // Members are initialised in declaration order, so the engine must stay above the objects and
    // each parent above its children.
    GameObject* world = engine.CreateObject("world");
    GameObject* room = engine.CreateObject("room", world);
    GameObject* tank = engine.CreateObject("tank", room);
    GameObject* fish = engine.CreateObject("fish", tank);
    GameObject* otherTank = engine.CreateObject("otherTank", room);
    GameObject* otherFish = engine.CreateObject("otherFish", otherTank);

    Tree() {
        room->SetLocalPosition({10, 0, 0});
        tank->SetLocalPose({0, 1, 2}, AboutY(90));
        fish->SetLocalPosition({1, 0, 0});
        otherTank->SetLocalPosition({-3, 0, 0});
        otherFish->SetLocalScale(glm::vec3(0.5f));
    }
    // Parents come before their children; the name lists expected by the version test depend on
    // this order.
    std::vector<GameObject*> All() const { return {world, room, tank, fish, otherTank, otherFish}; }
    void ReadAll() const {
        for (GameObject* o : All())
            (void)o->LocalToWorld();
    }
};

} // namespace

TEST(Transform, WorldValuesComposeThroughTheParents) {
    // The fish's expected place is the room's (10, 0, 0) plus the tank's (0, 1, 2) plus the fish's
    // (1, 0, 0) turned to (0, 0, -1), which makes (10, 1, 1).
    Tree t;
    // The tank turns a quarter about y, so the fish's local +x points along world -z.
    ExpectNear(t.fish->Position(), {10, 1, 1}, "fish");
    ExpectNear(t.fish->Forward(), {1, 0, 0}, "fish forward");
    // Scaling the root doubles every offset below it, so (10, 1, 1) becomes (20, 2, 2), and the
    // other fish's own 0.5 times 2 gives 1.
    t.world->SetLocalScale(glm::vec3(2.0f));
    ExpectNear(t.fish->Position(), {20, 2, 2}, "scaled fish");
    ExpectNear(t.otherFish->LossyScale(), glm::vec3(1.0f), "other fish scale");
    ExpectNear(t.fish->InverseTransformPoint(t.fish->TransformPoint({1, 2, 3})), {1, 2, 3}, "round trip");
}

// Every change that can move an object in the world, applied after all world values were read and
// cached: each object must read the same as a from-scratch computation afterwards.
TEST(Transform, CachedWorldValuesFollowEveryKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const std::vector<Case> cases = {
        {"ancestor moved",
         [](Tree& t) {
             t.world->SetLocalPosition({0, 5, 0});
         }},
        {"ancestor turned", [](Tree& t) { t.room->SetLocalRotation(AboutY(-30)); }},
        {"ancestor scaled",
         [](Tree& t) {
             t.tank->SetLocalScale({1, 2, 3});
         }},
        {"pose of the middle",
         [](Tree& t) {
             t.tank->SetLocalPose({4, 4, 4}, AboutY(10));
         }},
        {"world setters",
         [](Tree& t) {
             t.tank->SetPosition({7, 7, 7});
             t.tank->SetRotation(AboutY(45));
         }},
        {"reparent keeping local values", [](Tree& t) { t.tank->SetParent(t.otherTank, false); }},
        {"reparent keeping the world pose", [](Tree& t) { t.tank->SetParent(t.otherFish, true); }},
        {"moved to the root", [](Tree& t) { t.tank->SetParent(nullptr, false); }},
        {"two changes without a read between",
         [](Tree& t) {
             // The second change meets a subtree that is already out of date from the first and
             // must still take effect.
             t.room->SetLocalPosition({1, 1, 1});
             t.world->SetLocalRotation(AboutY(60));
         }},
        {"child read between two ancestor changes",
         [](Tree& t) {
             // Only the tank is read between the two moves. The second move must still reach it
             // and the fish below it.
             t.world->SetLocalPosition({2, 0, 0});
             (void)t.tank->Position();
             t.world->SetLocalPosition({3, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so changes do not add up from one case to the next.
        Tree t;
        t.ReadAll();
        c.change(t);
        // Checks all the objects, including those the change should leave where they were.
        for (GameObject* o : t.All())
            ExpectMatches(*o, c.name);
    }
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValuesAsAsked) {
    Tree t;
    const glm::vec3 before = t.fish->Position();
    const glm::vec3 local = t.fish->LocalPosition();
    // The new parent sits at (7, 0, 0) with scale 0.5, so keeping the world position (10, 1, 1)
    // turns the local one into (6, 2, 2).
    t.fish->SetParent(t.otherFish, true);
    ExpectNear(t.fish->Position(), before, "kept world pose");
    t.fish->SetParent(t.tank, false);
    // Keeping the world pose rewrote the local position, so the original is put back before the
    // second half.
    t.fish->SetLocalPosition(local);
    t.fish->SetParent(t.otherTank, false);
    // Compared exactly, since reparenting with false should not recompute local values.
    EXPECT_EQ(t.fish->LocalPosition(), local);
    ExpectNear(t.fish->Position(), t.otherTank->TransformPoint(local), "kept local values");
}

TEST(Transform, DetachedTreeReadBeforeSpawnPicksUpItsNewParent) {
    Tree t;
    GameObject* crate = t.engine.CreateDetached("crate");
    GameObject* lid = t.engine.CreateDetached("lid");
    lid->SetParent(crate, false);
    lid->SetLocalPosition({0, 1, 0});
    ExpectNear(lid->Position(), {0, 1, 0}, "before spawn");
    // The lid's world position has already been read as (0, 1, 0). Spawning its parent under the
    // tank must outdate that value one level further down too.
    t.engine.Spawn(crate, t.tank);
    ExpectMatches(*lid, "after spawn");
}

// The version tells a reader (physics, for one) which objects may have moved since it last looked.
TEST(Transform, VersionMovesForTheChangedSubtreeOnly) {
    Tree t;
    auto versions = [&] {
        std::vector<uint64_t> v;
        for (GameObject* o : t.All())
            v.push_back(o->TransformVersion());
        return v;
    };
    // Lists the objects whose version differs from the snapshot, in the order of All, each name
    // followed by a space. An empty string means nothing moved.
    auto changed = [&](const std::vector<uint64_t>& before) {
        const std::vector<uint64_t> now = versions();
        std::string names;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) names += t.All()[i]->Name() + " ";
        return names;
    };

    std::vector<uint64_t> seen = versions();
    EXPECT_EQ(changed(seen), "");
    t.tank->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(changed(seen), "tank fish ");

    seen = versions();
    t.tank->SetLocalPosition({5, 5, 5}); // same value
    // Setting a pose equal to the current one must not count as a move either.
    t.otherTank->SetLocalPose(t.otherTank->LocalPosition(), t.otherTank->LocalRotation());
    EXPECT_EQ(changed(seen), "");

    seen = versions();
    t.room->SetLocalScale(glm::vec3(3.0f));
    t.room->SetLocalScale(glm::vec3(4.0f)); // a second change before anyone looked
    EXPECT_EQ(changed(seen), "room tank fish otherTank otherFish ");

    seen = versions();
    // Only the reparented object moves; gaining or losing a child leaves the versions of both
    // parents alone.
    t.otherFish->SetParent(t.tank, false);
    EXPECT_EQ(changed(seen), "otherFish ");
}

// A reader that looks only at the version of a leaf must still see each later ancestor move.
TEST(Transform, VersionOfALeafSeesEveryLaterAncestorMove) {
    Tree t;
    uint64_t seen = t.fish->TransformVersion();
    // Starts at 1 because the world object is already at 0, and setting an unchanged position
    // would not move the version.
    for (int i = 1; i <= 3; ++i) {
        t.world->SetLocalPosition({static_cast<float>(i), 0, 0});
        const uint64_t now = t.fish->TransformVersion();
        EXPECT_NE(now, seen) << "move " << i;
        seen = now;
    }
    ExpectMatches(*t.fish, "after the moves");
}
