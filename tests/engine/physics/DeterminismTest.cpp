/*
 * Runs one busy scene several times and compares hashes to show that equal seeds give equal runs.
 * RunScene fills an engine with solid boxes, trigger pads, walking figures and swimming fish, then
 * folds the world's state into a hash after each frame while the Tally components fold contact
 * messages into another. Both folds depend on order, so the same events in a different sequence
 * count as a difference too.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

// Counts every contact message and folds its kind and partner id into a hash.
struct Tally : Component {
    // All the Tally components of a run point at the same value, so the order of messages between
    // objects is covered as well.
    uint64_t* hash = nullptr;
    // Multiplying after each XOR makes the result depend on order, and unsigned overflow simply
    // wraps. Partner ids enter the hash, so they too must repeat from run to run.
    void Note(uint64_t kind, Collider& o) { *hash = (*hash ^ (kind * 1000003u + o.Id())) * 1099511628211ull; }
    void OnTriggerEnter(Collider& o) override { Note(1, o); }
    void OnTriggerStay(Collider& o) override { Note(2, o); }
    void OnTriggerExit(Collider& o) override { Note(3, o); }
    void OnCollisionEnter(Collider& o) override { Note(4, o); }
    void OnCollisionExit(Collider& o) override { Note(5, o); }
};

// Turns to a random heading now and then, from the engine's random source.
struct Wanderer : Component {
    glm::vec3 velocity{0.0f};
    void OnPhysicsStep() override {
        // Wanderers and swimmers draw from the same generator, so the order in which components
        // are called must repeat as well; one extra draw shifts every later one.
        Random& r = GetEngine().GetRandom();
        if (r.Range(0, 40) == 0) {
            const float a = r.Range(0.0f, 6.2831853f);
            velocity = glm::vec3(std::cos(a), 0, std::sin(a)) * r.Range(2.0f, 6.0f);
        }
        Object().SetLocalPosition(Object().LocalPosition() + velocity * GetEngine().GetTime().delta);
    }
};

// Swims a fish in a figure of eight and switches its collider off and on now and then.
struct Swimmer : Component {
    glm::vec3 centre{0.0f};
    float phase = 0.0f;
    void OnUpdate() override {
        const float t = static_cast<float>(GetEngine().GetTime().time) + phase;
        Object().SetLocalPosition(centre + glm::vec3(6 * std::sin(t), 0.5f, 3 * std::sin(2 * t)));
        if (GetEngine().GetRandom().Range(0, 90) == 0) {
            auto* c = Object().GetComponent<Collider>();
            // Switching makes contacts begin and end without any movement, a path that plain
            // swimming would not reach.
            c->SetEnabled(!c->Enabled());
        }
    }
};

struct RunResult {
    uint64_t stateHash = 0;
    uint64_t messageHash = 0;
    size_t maxContacts = 0;
};

RunResult RunScene(uint64_t seed) {
    Engine engine(EngineConfig{.seed = seed, .fixedStep = 1.0f / 50.0f});
    uint64_t messages = 1469598103934665603ull;
    auto object = [&](const char* name, glm::vec3 pos) {
        GameObject* o = engine.CreateObject(name);
        o->SetLocalPosition(pos);
        o->AddComponent<Tally>()->hash = &messages;
        return o;
    };
    auto box = [](GameObject* o, glm::vec3 size, bool trigger) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
    };
    box(object("ground", {0, -0.5f, 0}), {60, 1, 60}, false);
    box(object("pool", {40, -1.05f, 0}), {20, 0.1f, 60}, false);
    for (int i = 0; i < 4; ++i) {
        box(object("wall", {-30.0f + 20.0f * i, 1, 12}), {1, 2, 10}, false);
        box(object("pad", {-20.0f + 12.0f * i, 0, -8}), {3, 0.2f, 3}, true);
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* f = object("walker", {-10.0f + 5.0f * i, 0, 0});
        auto* cap = f->AddComponent<CapsuleCollider>();
        cap->center = {0, 0.9f, 0};
        cap->radius = 0.4f;
        cap->height = 1.8f;
        f->AddComponent<Rigidbody>();
        f->AddComponent<Wanderer>();
        // Created directly instead of through the helper, so the zone has no Tally of its own; as
        // a child it travels with its walker.
        GameObject* zone = engine.CreateObject("zone", f);
        auto* s = zone->AddComponent<SphereCollider>();
        s->isTrigger = true;
        zone->SetLocalScale(glm::vec3(5.0f));
    }
    for (int i = 0; i < 80; ++i) {
        GameObject* fish = object("fish", {});
        auto* s = fish->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.3f;
        fish->AddComponent<Rigidbody>()->isKinematic = true;
        auto* swim = fish->AddComponent<Swimmer>();
        // Ten fish to a row, using integer division for the row: fish 37 is centred at x = -20 + 7
        // * 4 = 8 and z = -10 + 3 * 3 = -1.
        swim->centre = {-20.0f + (i % 10) * 4.0f, 0, -10.0f + (i / 10) * 3.0f};
        swim->phase = 0.37f * i;
    }
    RunResult out;
    auto& world = engine.State<PhysicsWorld>();
    for (int frame = 0; frame < 600; ++frame) {
        // Frames are shorter than the fixed step of 1/50 s, so 600 frames hold about 500 physics
        // steps and some frames run none.
        engine.Step(1.0f / 60.0f);
        // Folded every frame rather than once at the end, so runs that drift apart and meet again
        // still differ.
        out.stateHash = (out.stateHash ^ world.StateHash()) * 1099511628211ull;
        out.maxContacts = std::max(out.maxContacts, world.TriggerContactCount());
    }
    out.messageHash = messages;
    return out;
}

} // namespace

TEST(PhysicsDeterminism, SameSceneAndSeedGiveTheSameRun) {
    const RunResult a = RunScene(7);
    const RunResult b = RunScene(7);
    EXPECT_EQ(a.stateHash, b.stateHash);
    EXPECT_EQ(a.messageHash, b.messageHash);
    EXPECT_GT(a.maxContacts, 10u) << "the scene must actually produce contacts";
    // A different seed takes the figures elsewhere, so the hash does tell runs apart.
    EXPECT_NE(RunScene(8).stateHash, a.stateHash);
}
