/*
 * Exercises the registry that ties a type's own name to a way of making it and to operations
 * callable by name. Small component types declare operations in a static Bind and write to a log
 * when one runs. The tests register those types, make instances by name, call operations by name
 * and then read the log. Each registry test builds its own Engine, so registrations and objects do
 * not carry over. Registration comes before any creation by name, because the name means nothing
 * to the registry until then.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"

namespace eng {
namespace {

namespace outer {
struct Widget : Component {};
namespace inner {
template <class T> struct Boxed {};
struct Host {
    struct Nested {};
};
} // namespace inner
} // namespace outer

TEST(TypeName, IsTheTypesOwnNameWithoutScopes) {
    EXPECT_EQ(TypeNameOf<outer::Widget>(), "Widget");
    EXPECT_EQ(TypeNameOf<outer::inner::Host::Nested>(), "Nested");
    // Template arguments keep their scopes (spelt the compiler's way); only the outer name loses them.
    EXPECT_EQ(TypeNameOf<outer::inner::Boxed<outer::Widget>>().substr(0, 6), "Boxed<");
    EXPECT_TRUE(TypeNameOf<outer::inner::Boxed<outer::Widget>>().ends_with("outer::Widget>"));
    EXPECT_EQ(TypeNameOf<int>(), "int");
    // A mismatch here stops the build instead of failing a run, so TypeNameOf has to stay usable
    // in constant expressions.
    static_assert(TypeNameOf<outer::Widget>() == "Widget", "worked out by the compiler");
}

// Each handler logs its name and the value it received, so a test sees both which operation ran
// and what the argument became on the way.
struct Lamp : Component {
    std::vector<std::string> log;
    void On() { log.push_back("On"); }
    void Set(bool b) { log.push_back(b ? "Set:true" : "Set:false"); }
    void Level(int32_t n) { log.push_back("Level:" + std::to_string(n)); }
    // Logs tenths as a whole number to keep float formatting out of the text: 0.5 gives "Dim:5"
    // and an integer argument of 1 gives "Dim:10".
    void Dim(float f) { log.push_back("Dim:" + std::to_string(static_cast<int>(f * 10))); }
    void Say(std::string_view s) { log.push_back("Say:" + std::string(s)); }
    // Shows that a member function with a result can be bound like the void ones.
    bool Toggle() {
        log.push_back("Toggle");
        return true;
    }
    void Touched(const ContactArg& c) { log.push_back("Touched:" + c.self.Name()); }
    // Besides member functions, a callable may take the raw CallArg or the component alone.
    // "Twice" falls back to 7 when no argument comes, so an empty call logs "Level:14".
    static void Bind(TypeBinder<Lamp>& b) {
        b.Op("On", &Lamp::On)
            .Op("Set", &Lamp::Set)
            .Op("Level", &Lamp::Level)
            .Op("Dim", &Lamp::Dim)
            .Op("Say", &Lamp::Say)
            .Op("Toggle", &Lamp::Toggle)
            .Op("Twice", [](Lamp& l, const CallArg& a) { l.Level(a.AsInt(7) * 2); })
            .Op("Off", [](Lamp& l) { l.log.push_back("Off"); })
            .ContactOp("Touched", &Lamp::Touched);
    }
};

// Inherits Lamp's operations and replaces one.
struct Spotlight : Lamp {
    // Binds "On" alone; "Level" called on a Spotlight still ends up in Lamp::Level.
    static void Bind(TypeBinder<Spotlight>& b) {
        b.Op("On", [](Spotlight& s) { s.log.push_back("Spot:On"); });
    }
};

struct Shape : Component {
    virtual int Corners() const = 0;
    // Goes through the virtual Corners, so the operation bound on the base logs "4" for a Square.
    void Count() { log.push_back(std::to_string(Corners())); }
    std::vector<std::string> log;
    static void Bind(TypeBinder<Shape>& b) { b.Op("Count", &Shape::Count); }
};
struct Square : Shape {
    int Corners() const override { return 4; }
};

struct Sound : Asset {};

// The default of 1 differs from the 5 set in the test, which tells copied settings from a fresh
// object.
struct Wave : StateBehaviour {
    int height = 1;
};

TEST(Registry, OperationsDeclaredOnTheClassTakeTheArgumentKindTheyAskFor) {
    Engine engine;
    auto& r = engine.State<Registry>();
    r.Register<Lamp>();
    // The cast is valid because "Lamp" was registered for this very type. A null result stays null
    // through it, so the assertion below still works.
    auto* lamp = static_cast<Lamp*>(r.Add(*engine.CreateObject("Lamp"), "Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->TypeName(), "Lamp");

    struct Case {
        const char* op;
        CallArg arg;
        const char* logged;
    };
    // Covers exact kinds, conversions and missing arguments: 2.9 is cut to 2 for an integer, 4
    // becomes the text "4", no argument reads as false for a bool, and "Off" ignores the argument
    // it gets.
    const Case cases[] = {
        {"On", {}, "On"},
        {"Set", {true}, "Set:true"},
        {"Set", {}, "Set:false"},
        {"Level", {int32_t{3}}, "Level:3"},
        {"Level", {2.9f}, "Level:2"},
        {"Dim", {0.5f}, "Dim:5"},
        {"Dim", {int32_t{1}}, "Dim:10"},
        {"Say", {std::string("hi")}, "Say:hi"},
        {"Say", {int32_t{4}}, "Say:4"},
        {"Toggle", {}, "Toggle"},
        {"Twice", {}, "Level:14"},
        {"Off", {int32_t{1}}, "Off"},
    };
    for (const Case& c : cases) {
        // Clearing first lets the comparison with a one-element list also catch an operation that
        // runs twice.
        lamp->log.clear();
        EXPECT_TRUE(r.Call(*lamp, c.op, c.arg)) << c.op;
        EXPECT_EQ(lamp->log, std::vector<std::string>{c.logged}) << c.op;
    }
    EXPECT_FALSE(r.Call(*lamp, "Missing"));
    EXPECT_FALSE(r.HasOp("Missing"));
}

TEST(Registry, ContactOperationsShareTheOneRegistry) {
    Engine engine;
    auto& r = engine.State<Registry>();
    r.Register<Lamp>();
    GameObject* self = engine.CreateObject("Pad");
    auto* lamp = static_cast<Lamp*>(r.Add(*self, "Lamp"));
    auto* other = engine.CreateObject("Visitor")->AddComponent<BoxCollider>();

    EXPECT_TRUE(r.HasOp("Touched"));
    EXPECT_TRUE(r.CanCall(*lamp, "Touched")) << "the loader accepts wired contact operations";
    EXPECT_FALSE(r.Call(*lamp, "Touched")) << "a plain call has no contact to pass";
    // The other collider comes first and the component's own object second; "Pad" in the log
    // confirms which one arrives as self.
    EXPECT_TRUE(r.CallContact(*lamp, "Touched", ContactArg{*other, *self}));
    EXPECT_FALSE(r.CallContact(*lamp, "On", ContactArg{*other, *self}));
    // A single line also proves that the two refused calls ran nothing.
    EXPECT_EQ(lamp->log, std::vector<std::string>{"Touched:Pad"});
}

TEST(Registry, DerivedTypesShareTheirBasesOperationsAndMayReplaceThem) {
    Engine engine;
    auto& r = engine.State<Registry>();
    r.Register<Spotlight>(); // registered before its base: its own "On" must still win
    r.Register<Lamp>();
    r.Register<Shape>();
    r.Register<Square>();
    auto* spot = static_cast<Spotlight*>(r.Add(*engine.CreateObject("Spot"), "Spotlight"));
    auto* lamp = static_cast<Lamp*>(r.Add(*engine.CreateObject("Lamp"), "Lamp"));
    EXPECT_TRUE(r.Call(*spot, "On"));
    EXPECT_TRUE(r.Call(*spot, "Level", CallArg{int32_t{2}}));
    EXPECT_TRUE(r.Call(*lamp, "On"));
    // "Level" works on the derived type even though its base was registered later.
    EXPECT_EQ(spot->log, (std::vector<std::string>{"Spot:On", "Level:2"}));
    EXPECT_EQ(lamp->log, std::vector<std::string>{"On"});

    // Knows is true for a registered name even when nothing can be made from it; Has is false for
    // an abstract component, and further down for an asset type.
    EXPECT_TRUE(r.Knows("Shape"));
    EXPECT_FALSE(r.Has("Shape")) << "an abstract type cannot be made";
    auto* square = static_cast<Square*>(r.Add(*engine.CreateObject("Sq"), "Square"));
    EXPECT_TRUE(r.Call(*square, "Count"));
    EXPECT_EQ(square->log, std::vector<std::string>{"4"});
}

TEST(Registry, OneNameBelongsToOneType) {
    Engine engine;
    auto& r = engine.State<Registry>();
    r.Register<Lamp>();
    r.Register<Lamp>(); // again: nothing changes, no operation is bound twice
    auto* lamp = static_cast<Lamp*>(r.Add(*engine.CreateObject("Lamp"), "Lamp"));
    r.Call(*lamp, "On");
    EXPECT_EQ(lamp->log.size(), 1u);

    // Hides the outer Lamp for the rest of the body, so it has to stay below the code that uses
    // that one. Scopes are dropped from type names, hence both are called "Lamp".
    struct Lamp : Component {}; // another type under the same content name
    EXPECT_THROW(r.Register<Lamp>(), std::logic_error);
}

TEST(Registry, AssetsAndStateBehavioursRegisterTheSameWay) {
    Engine engine;
    auto& r = engine.State<Registry>();
    r.Register<Sound>();
    r.Register<Wave>();
    EXPECT_TRUE(r.HasAssetType("Sound"));
    EXPECT_FALSE(r.Has("Sound"));
    // Registering the type is enough for the asset store to make one; the type name comes first,
    // then the asset's own name.
    auto* made = engine.State<AssetStore>().Create("Sound", "Click");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), "Sound");

    EXPECT_TRUE(r.HasBehaviour("Wave"));
    Wave settings;
    settings.height = 5;
    // The second argument supplies the values the new behaviour starts with; without it, as in the
    // last call, only the name is given.
    auto copy = r.CreateBehaviour("Wave", &settings);
    ASSERT_NE(dynamic_cast<Wave*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<Wave*>(copy.get())->height, 5);
    // An unknown name gives null rather than an exception.
    EXPECT_EQ(r.CreateBehaviour("Nope"), nullptr);
}

} // namespace
} // namespace eng
