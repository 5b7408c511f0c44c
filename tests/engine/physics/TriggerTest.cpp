#include "PhysicsFixture.h"

#include "engine/physics/Geometry.h"

using namespace physics_test;

namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A static pad at the origin and a body-less fish trigger that code moves around.
    void SetUp() override {
        pad = Object("pad", {0, 0, 0});
        Box(pad, {2, 2, 2}, true);
        Record(pad);
        fish = Object("fish", {-5, 0, 0});
        fishCol = Sphere(fish, 0.5f, true);
        Record(fish);
    }
    GameObject* pad = nullptr;
    GameObject* fish = nullptr;
    SphereCollider* fishCol = nullptr;
};

// A component that hides or destroys another object during its per-frame update.
struct LeaveInUpdate : Component {
    GameObject* target = nullptr;
    bool destroy = false;
    void OnUpdate() override {
        if (target && destroy) GetEngine().Destroy(target);
        if (target && !destroy) target->SetActive(false);
        target = nullptr;
    }
};

} // namespace

TEST_F(TriggerTest, EnterStayExitFollowTheOverlapStepByStep) {
    struct Case {
        float x;
        Log expected;
    };
    const std::vector<Case> cases = {
        {-5.0f, {}},
        {-1.2f, {"pad:enter:fish", "fish:enter:pad"}}, // the sphere reaches the box face at -1.5
        {0.0f, {"pad:stay:fish", "fish:stay:pad"}},
        {1.4f, {"pad:stay:fish", "fish:stay:pad"}},
        {1.6f, {"pad:exit:fish", "fish:exit:pad"}},
        {5.0f, {}},
        {0.0f, {"pad:enter:fish", "fish:enter:pad"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        fish->SetLocalPosition({cases[i].x, fish->LocalPosition().y, fish->LocalPosition().z});
        Step();
        EXPECT_EQ(Take(), cases[i].expected) << "step " << i << " at x = " << cases[i].x;
    }
}

TEST_F(TriggerTest, SwitchingOnInsideAnOverlapGivesAnEnter) {
    fish->SetLocalPosition({0, 0, 0});
    fishCol->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(Take().empty());
    fishCol->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Log{"pad:enter:fish", "fish:enter:pad"}));

    // Showing a hidden object inside the overlap counts the same way.
    fish->SetActive(false);
    Step();
    Take();
    fish->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Log{"pad:enter:fish", "fish:enter:pad"}));
}

TEST_F(TriggerTest, LeavingEndsTheOverlapAndOnlyTheLivePartnerHearsTheExit) {
    enum class How { DisableCollider, HideObject, DestroyObject, DisablePartner };
    struct Case {
        const char* name;
        How how;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"collider disabled", How::DisableCollider, {"pad:exit:fish"}},
        {"object hidden", How::HideObject, {"pad:exit:fish"}},
        {"object destroyed", How::DestroyObject, {"pad:exit:fish"}},
        {"partner disabled", How::DisablePartner, {"fish:exit:pad"}},
    };
    for (const Case& c : cases) {
        Engine local(EngineConfig{.seed = 1, .fixedStep = kStep});
        Log events;
        auto make = [&](const char* name, glm::vec3 pos) {
            GameObject* o = local.CreateObject(name);
            o->SetLocalPosition(pos);
            o->AddComponent<Recorder>()->log = &events;
            return o;
        };
        GameObject* p = make("pad", {0, 0, 0});
        auto* padBox = p->AddComponent<BoxCollider>();
        padBox->size = {2, 2, 2};
        padBox->isTrigger = true;
        GameObject* f = make("fish", {0, 0, 0});
        auto* sphere = f->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        local.Run(2, kStep);
        events.clear();

        switch (c.how) {
        case How::DisableCollider:
            sphere->SetEnabled(false);
            break;
        case How::HideObject:
            f->SetActive(false);
            break;
        case How::DestroyObject:
            local.Destroy(f);
            break;
        case How::DisablePartner:
            padBox->SetEnabled(false);
            break;
        }
        local.Step(kStep);
        EXPECT_EQ(events, c.expected) << c.name;
        events.clear();
        local.Run(3, kStep);
        EXPECT_TRUE(events.empty()) << c.name << ": nothing more after the exit";
        EXPECT_EQ(local.State<PhysicsWorld>().TriggerContactCount(), 0u) << c.name;
    }
}

TEST_F(TriggerTest, LeavingDuringAFrameDeliversTheExitAtTheEndOfThatFrame) {
    for (const bool destroy : {false, true}) {
        Engine local(EngineConfig{.seed = 1, .fixedStep = kStep});
        Log events;
        GameObject* p = local.CreateObject("pad");
        auto* box = p->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        p->AddComponent<Recorder>()->log = &events;
        GameObject* f = local.CreateObject("fish");
        f->AddComponent<SphereCollider>()->isTrigger = true;
        local.Step(kStep);
        events.clear();
        auto* leaver = local.CreateObject("leaver")->AddComponent<LeaveInUpdate>();
        leaver->target = f;
        leaver->destroy = destroy;
        // No physics step runs in this frame (half a step of time), so the frame's end delivers.
        local.Step(kStep * 0.5f);
        EXPECT_EQ(events, (Log{"pad:exit:fish"})) << (destroy ? "destroyed" : "hidden");
        events.clear();
        local.Run(2, kStep * 0.5f);
        EXPECT_TRUE(events.empty()) << (destroy ? "destroyed" : "hidden");
    }
}

TEST_F(TriggerTest, ASceneUnloadInsideAHandlerEndsDeliveryQuietly) {
    // The pad's handler unloads the scene that holds the pad and both fish: the remaining messages
    // of the step name colliders that no longer exist and must be dropped, not delivered.
    struct Unloader : Component {
        void OnTriggerEnter(Collider&) override { GetEngine().UnloadSceneObjects(Object().Scene()); }
    };
    GameObject* second = Object("second", {0.5f, 0, 0});
    Sphere(second, 0.5f, true);
    Record(second);
    pad->AddComponent<Unloader>();
    fish->SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"pad:enter:fish"}));
    EXPECT_EQ(World().TriggerContactCount(), 0u);
    EXPECT_TRUE(World().Colliders().empty());
    Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, DisablingInsideAHandlerStopsTheRestOfThatPairsMessages) {
    // The pad switches the fish's collider off when it hears the enter: the fish side then hears
    // nothing, and the pad hears the exit at the end of the frame.
    struct SwitchOff : Component {
        Collider* target = nullptr;
        void OnTriggerEnter(Collider&) override { target->SetEnabled(false); }
    };
    pad->AddComponent<SwitchOff>()->target = fishCol;
    fish->SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"pad:enter:fish", "pad:exit:fish"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, DestroyingItsObjectInsideAHandlerSilencesTheObjectsLaterComponents) {
    // The fish's second component asks for the fish's destruction when it hears the enter: the
    // third component (another recorder) hears nothing, the pad's side was told before, and the
    // pad hears the exit at the end of the frame.
    struct DestroyOwn : Component {
        void OnTriggerEnter(Collider&) override { GetEngine().Destroy(&Object()); }
    };
    fish->AddComponent<DestroyOwn>();
    Record(fish);
    fish->SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"pad:enter:fish", "fish:enter:pad", "pad:exit:fish"}));
}

TEST_F(TriggerTest, MessagesReachTheObjectHoldingTheBody) {
    // player (body) / hand / catch zone: the zone's messages go to the zone and to the player, not
    // to the hand between them.
    GameObject* player = Object("player", {-10, 0, 0});
    player->AddComponent<Rigidbody>()->isKinematic = true;
    Record(player);
    GameObject* hand = Object("hand", {0, 0, 0}, player);
    Record(hand);
    GameObject* zone = Object("zone", {0, 0, 0}, hand);
    Sphere(zone, 0.5f, true);
    Record(zone);
    Step();
    EXPECT_TRUE(Take().empty());

    player->SetLocalPosition({0, 0, 0});
    Step();
    // The fish sits on the pad at x = -5 and is not touched; the pad is.
    EXPECT_EQ(Take(), (Log{"pad:enter:zone", "zone:enter:pad", "player:enter:pad"}));
}

TEST_F(TriggerTest, WhoMeetsWhom) {
    struct Case {
        const char* name;
        bool aTrigger, bTrigger;
        bool aBody, bBody; // kinematic bodies
        bool sameBody;
        bool ignoreLayers;
        bool meet;
    };
    const std::vector<Case> cases = {
        {"two triggers, no bodies", true, true, false, false, false, false, true},
        {"trigger and scenery, no bodies", true, false, false, false, false, false, false},
        {"trigger and a body's solid", true, false, false, true, false, false, true},
        {"a body's trigger and scenery", true, false, true, false, false, false, true},
        {"two solids", false, false, true, true, false, false, false},
        {"two triggers of one body", true, true, false, false, true, false, false},
        {"layers ignored", true, true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Engine local(EngineConfig{.seed = 1, .fixedStep = kStep});
        Log events;
        GameObject* root = local.CreateObject("root");
        GameObject* a = local.CreateObject("a", c.sameBody ? root : nullptr);
        GameObject* b = local.CreateObject("b", c.sameBody ? root : nullptr);
        a->SetLayer(3);
        b->SetLayer(4);
        if (c.sameBody) root->AddComponent<Rigidbody>()->isKinematic = true;
        if (c.aBody) a->AddComponent<Rigidbody>()->isKinematic = true;
        if (c.bBody) b->AddComponent<Rigidbody>()->isKinematic = true;
        for (auto [o, trig] : {std::pair{a, c.aTrigger}, std::pair{b, c.bTrigger}}) {
            auto* s = o->AddComponent<SphereCollider>();
            s->isTrigger = trig;
            o->AddComponent<Recorder>()->log = &events;
        }
        if (c.ignoreLayers) local.State<PhysicsWorld>().IgnoreLayerCollision(3, 4);
        local.Step(kStep);
        EXPECT_EQ(local.State<PhysicsWorld>().TriggerContactCount(), c.meet ? 1u : 0u) << c.name;
        EXPECT_EQ(events.size(), c.meet ? 2u : 0u) << c.name;
    }
}

TEST_F(TriggerTest, SphereRadiusFollowsTheLargestAxisScale) {
    struct Case {
        glm::vec3 scale;
        float probeX;
        bool inside;
    };
    // A sphere of radius 1 scaled up, against a small probe trigger at a distance along x.
    const std::vector<Case> cases = {
        {glm::vec3(5.0f), 5.05f, true}, {glm::vec3(5.0f), 6.5f, false},   {glm::vec3(7.0f), 6.5f, true},
        {glm::vec3(7.0f), 7.2f, false}, {{1.0f, 1.0f, 7.0f}, 6.5f, true}, // the largest axis decides, even
                                                                          // when it is another axis
    };
    fish->SetLocalPosition({100, 0, 0}); // out of the way
    GameObject* zone = Object("zone", {0, 20, 0});
    Sphere(zone, 1.0f, true);
    GameObject* probe = Object("probe", {0, 20, 0});
    Sphere(probe, 0.1f, true);
    for (const Case& c : cases) {
        zone->SetLocalScale(c.scale);
        probe->SetLocalPosition({c.probeX, 20, 0});
        Step();
        EXPECT_EQ(World().TriggerContactCount(), c.inside ? 1u : 0u)
            << "scale " << c.scale.x << "," << c.scale.z << " probe at " << c.probeX;
    }
    // The scale of a parent counts as well.
    zone->SetLocalScale(glm::vec3(1.0f));
    GameObject* parent = Object("parent", {0, 20, 0});
    zone->SetParent(parent, false);
    zone->SetLocalPosition(glm::vec3(0.0f));
    parent->SetLocalScale(glm::vec3(7.0f));
    probe->SetLocalPosition({6.5f, 20, 0});
    Step();
    EXPECT_EQ(World().TriggerContactCount(), 1u);
}

TEST_F(TriggerTest, BoxesTurnWithTheirObject) {
    // A 4 x 2 x 2 box turned 90 degrees about y reaches 2 along z and only 1 along x.
    fish->SetLocalPosition({100, 0, 0});
    GameObject* gate = Object("gate", {0, 20, 0});
    Box(gate, {4, 2, 2}, true);
    GameObject* probe = Object("probe", {0, 20, 1.8f});
    Sphere(probe, 0.1f, true);
    Step();
    EXPECT_EQ(World().TriggerContactCount(), 0u);
    gate->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Step();
    EXPECT_EQ(World().TriggerContactCount(), 1u);
    probe->SetLocalPosition({1.5f, 20, 0});
    Step();
    EXPECT_EQ(World().TriggerContactCount(), 0u);
}

TEST_F(TriggerTest, ManyMovingTriggersMatchAPairByPairCheck) {
    // Fish swim through a field of pads; every step the world's contacts equal the overlaps a
    // plain all-pairs test finds.
    fish->SetLocalPosition({1000, 0, 0});
    std::vector<GameObject*> movers;
    std::vector<Collider*> all{pad->GetComponent<Collider>(), fishCol};
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            GameObject* p = Object("p", {i * 3.0f, 0, j * 3.0f});
            all.push_back(Box(p, {1.5f, 1, 1.5f}, true));
        }
    for (int i = 0; i < 60; ++i) {
        GameObject* m = Object("m", {0, 0, 0});
        all.push_back(Sphere(m, 0.3f + 0.02f * (i % 7), true));
        movers.push_back(m);
    }
    for (int s = 0; s < 40; ++s) {
        for (size_t i = 0; i < movers.size(); ++i) {
            const float t = 0.1f * s + static_cast<float>(i);
            movers[i]->SetLocalPosition(
                {16.5f + 15.0f * std::cos(t * 0.7f), 0.3f * std::sin(t), 16.5f + 15.0f * std::sin(t * 0.9f)});
        }
        Step();
        size_t expected = 0;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                expected += geom::Overlap(all[i]->CurrentShape(), all[j]->CurrentShape());
        ASSERT_EQ(World().TriggerContactCount(), expected) << "step " << s;
    }
}

TEST_F(TriggerTest, MessagesFollowColliderIdsWhereverTheCollidersLie) {
    // Pairs made in id order but laid out the other way round along z and x: enters and stays
    // still come pair by pair in id order.
    fish->SetLocalPosition({1000, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float at = 40.0f - 12.0f * static_cast<float>(i);
        GameObject* p = Object("pad" + std::to_string(i), {at, 0, at});
        Box(p, {1, 1, 1}, true);
        Record(p);
        GameObject* f = Object("fish" + std::to_string(i), {at + 0.5f, 0, at});
        Sphere(f, 0.3f, true);
        Record(f);
    }
    Step();
    Log expected;
    for (const char* what : {"enter", "stay"}) {
        for (int i = 0; i < 4; ++i) {
            const std::string pad = "pad" + std::to_string(i), f = "fish" + std::to_string(i);
            expected.push_back(pad + ":" + what + ":" + f);
            expected.push_back(f + ":" + what + ":" + pad);
        }
        EXPECT_EQ(Take(), expected);
        expected.clear();
        Step();
    }
}
