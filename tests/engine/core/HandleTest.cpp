// Handles and the current engine when more than one engine lives in the process. Two fresh
// engines fill their slots in the same order, so the first object of each has the same slot and
// generation: only the engine a handle names tells them apart. The checks here are plain code,
// not assertions, and hold in every build type.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

struct Marker : Component {
    int id = 0;
};

// Records the engine that is current while its hooks run.
struct Witness : Component {
    Engine* atCreate = nullptr;
    Engine* atUpdate = nullptr;
    Engine* atQuit = nullptr;
    void OnCreate() override { atCreate = Engine::Current(); }
    void OnUpdate() override { atUpdate = Engine::Current(); }
    void OnAppQuit() override { atQuit = Engine::Current(); }
};

Marker* MakeMarker(Engine& engine, int id) {
    auto* m = engine.CreateObject("m")->AddComponent<Marker>();
    m->id = id;
    return m;
}

} // namespace

TEST(Handle, ARefResolvesInItsOwnEngineWhicheverIsCurrent) {
    Engine a;
    Marker* inA = MakeMarker(a, 1);
    Engine b; // current from here on
    Marker* inB = MakeMarker(b, 2);
    ASSERT_EQ(inA->GetHandle().index, inB->GetHandle().index) << "the fixture needs a shared slot";
    ASSERT_EQ(inA->GetHandle().generation, inB->GetHandle().generation);
    ASSERT_EQ(Engine::Current(), &b);

    const Ref<Marker> refA = inA, refB = inB;
    EXPECT_EQ(refA.Get(), inA);
    EXPECT_EQ(refB.Get(), inB);
    EXPECT_FALSE(refA == refB);
    EXPECT_EQ(b.Resolve(inA->GetHandle()), nullptr) << "an engine never answers for another's handle";
    EXPECT_EQ(a.Resolve(inB->GetHandle()), nullptr);

    // Destruction is seen through the right engine only.
    a.Destroy(&inA->Object());
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_EQ(refB.Get(), inB);
    a.Step(1.0f / 60.0f);
    Marker* again = MakeMarker(a, 3); // reuses the freed slot with a new generation
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_EQ(Ref<Marker>(again).Get(), again);
}

TEST(Handle, ARefOfAnEngineThatIsGoneReadsAsNullNotAsTheSameSlotElsewhere) {
    Ref<Marker> stale;
    Handle old;
    {
        Engine first;
        stale = MakeMarker(first, 1);
        old = stale.GetHandle();
    }
    Engine second;
    Marker* same = MakeMarker(second, 2);
    ASSERT_EQ(same->GetHandle().index, old.index);
    ASSERT_EQ(same->GetHandle().generation, old.generation);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(ResolveHandle(old), nullptr);
    EXPECT_EQ(ResolveHandle(Handle{}), nullptr);
}

TEST(Handle, AnotherThreadsEngineNeverAnswersForThisThreadsHandle) {
    Engine here;
    const Ref<Marker> ref = MakeMarker(here, 1);
    std::optional<Marker*> seenThere;
    Marker* theirs = nullptr;
    std::thread([&] {
        Engine there;
        theirs = MakeMarker(there, 2);
        seenThere = ref.Get();
    }).join();
    ASSERT_NE(theirs, nullptr);
    ASSERT_TRUE(seenThere.has_value());
    EXPECT_EQ(*seenThere, nullptr);
    EXPECT_EQ(ref->id, 1);
}

TEST(Handle, EnginesEndingInAnyOrderLeaveNoDanglingCurrentEngine) {
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    auto c = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), c.get());
    b.reset();
    EXPECT_EQ(Engine::Current(), c.get());
    c.reset();
    EXPECT_EQ(Engine::Current(), a.get()) << "falls back to the newest engine still alive";
    a.reset();
    EXPECT_EQ(Engine::Current(), nullptr);

    a = std::make_unique<Engine>();
    b = std::make_unique<Engine>();
    a.reset();
    EXPECT_EQ(Engine::Current(), b.get());
    b.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

// Class-wide entry points called from a hook find the engine that runs the hook, not the one
// constructed last.
TEST(Handle, TheEngineDeliveringAHookIsCurrentWhileItRuns) {
    Engine a;
    Engine b;
    ASSERT_EQ(Engine::Current(), &b);
    auto* w = a.CreateObject("w")->AddComponent<Witness>();
    EXPECT_EQ(w->atCreate, &a);
    EXPECT_EQ(Engine::Current(), &b) << "restored afterwards";
    a.Step(1.0f / 60.0f);
    EXPECT_EQ(w->atUpdate, &a);
    a.SendAppQuit();
    EXPECT_EQ(w->atQuit, &a);

    auto* later = a.CreateDetached("later");
    auto* w2 = later->AddComponent<Witness>();
    a.Spawn(later);
    EXPECT_EQ(w2->atCreate, &a);
    EXPECT_EQ(Engine::Current(), &b);
}

// The handle table moves as it grows; lookups must follow it in the current engine and in the
// others, including while another engine delivers a hook.
TEST(Handle, RefsResolveAfterTheirEnginesTableGrewWhereverItWasCurrent) {
    Engine a;
    Marker* firstA = MakeMarker(a, 1);
    Engine b; // current
    Marker* firstB = MakeMarker(b, 2);
    std::vector<Ref<Marker>> inA, inB;
    for (int i = 0; i < 3000; ++i) {
        inA.emplace_back(MakeMarker(a, i)); // grows a's table while b is current
        inB.emplace_back(MakeMarker(b, i)); // and b's while it is
    }
    EXPECT_EQ(Ref<Marker>(firstA).Get(), firstA);
    EXPECT_EQ(Ref<Marker>(firstB).Get(), firstB);
    EXPECT_EQ(inA.back()->id, 2999);
    EXPECT_EQ(inB.back()->id, 2999);

    // A hook of `a` grows a's table while a is current for the hook, and reads both engines' refs.
    struct Grower : Component {
        std::vector<Ref<Marker>>* own = nullptr;
        const std::vector<Ref<Marker>>* other = nullptr;
        bool ok = false;
        void OnUpdate() override {
            for (int i = 0; i < 3000; ++i)
                own->emplace_back(MakeMarker(GetEngine(), 5000 + i));
            ok = own->front().Get() && own->back()->id == 7999 && other->front().Get() && other->back().Get();
        }
    };
    auto* grower = a.CreateObject("g")->AddComponent<Grower>();
    grower->own = &inA;
    grower->other = &inB;
    a.Step(1.0f / 60.0f);
    EXPECT_TRUE(grower->ok);
    ASSERT_EQ(Engine::Current(), &b);
    EXPECT_EQ(inA.back()->id, 7999);
    b.Destroy(&inB.back()->Object());
    EXPECT_EQ(inB.back().Get(), nullptr);
    EXPECT_EQ(inB.front()->id, 0);
}
