// Component lookups by type: a base class, a derived class and an interface that is not the first
// base (so its part lies at an offset inside the component). Each lookup runs more than once and
// on more than one object, since the answer for a class is remembered after the first time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
    int padding[3] = {};
};

struct Base : Component {
    int base = 1;
};
struct Derived : Base {
    int derived = 2;
};
struct Speaker : Component, Listener {
    int Heard() const override { return 7; }
};
struct Other : Component {};

} // namespace

TEST(ComponentLookup, FindsBasesDerivedClassesAndInterfacesAtAnOffset) {
    Engine engine;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject* o = engine.CreateObject("o");
        o->AddComponent<Other>();
        auto* d = o->AddComponent<Derived>();
        auto* s = o->AddComponent<Speaker>();
        GameObject* plain = engine.CreateObject("plain");
        auto* b = plain->AddComponent<Base>();

        EXPECT_EQ(o->GetComponent<Base>(), static_cast<Base*>(d));
        EXPECT_EQ(o->GetComponent<Derived>(), d);
        EXPECT_EQ(plain->GetComponent<Base>(), b);
        EXPECT_EQ(plain->GetComponent<Derived>(), nullptr); // a Base is not a Derived
        Listener* l = o->GetComponent<Listener>();
        ASSERT_EQ(l, static_cast<Listener*>(s));
        EXPECT_NE(static_cast<void*>(l), static_cast<void*>(s)); // the interface lies inside
        EXPECT_EQ(l->Heard(), 7);
        EXPECT_EQ(plain->GetComponent<Listener>(), nullptr);
        EXPECT_EQ(o->GetComponent<Component>(), o->Components().front().get());
    }
}

TEST(ComponentLookup, SearchesOfTheSceneListEveryMatchInTreeOrder) {
    Engine engine;
    GameObject* root = engine.CreateObject("root");
    auto* s1 = root->AddComponent<Speaker>();
    GameObject* child = engine.CreateObject("child", root);
    child->AddComponent<Base>();
    auto* s2 = child->AddComponent<Speaker>();
    GameObject* hidden = engine.CreateObject("hidden", root);
    auto* s3 = hidden->AddComponent<Speaker>();
    hidden->SetActive(false);

    const std::vector<Listener*> active = engine.FindObjectsOfType<Listener>();
    EXPECT_EQ(active, (std::vector<Listener*>{s1, s2}));
    const std::vector<Listener*> all = engine.FindObjectsOfType<Listener>(true);
    EXPECT_EQ(all, (std::vector<Listener*>{s1, s2, s3}));
    EXPECT_EQ(engine.FindObjectsOfType<Derived>().size(), 0u);

    engine.Destroy(s2);
    EXPECT_EQ(engine.FindObjectsOfType<Listener>(), (std::vector<Listener*>{s1}));
}
