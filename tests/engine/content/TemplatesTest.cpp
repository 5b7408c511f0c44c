/*
 * Checks how object trees are made from templates and copied from live objects, and how data
 * assets are linked and reset. Copies come from Instantiate, from BuildFromText with a template
 * inside a scene object, or from Clone. The tests then follow the references held by components
 * such as Links, Probe and Kinds to see whether they lead into the copy or out of it. The fixture
 * mounts the "basic" folder; tests with special content mount a scratch folder in a second engine,
 * which keeps its reports and event log apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/TestComponents.h"

using namespace eng;
using namespace testkit;
using ::testing::HasSubstr;

namespace {

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(engine);
        ASSERT_TRUE(library.Mount(FixtureDir("basic")));
    }
    Engine engine;
    // Members are initialised in the order they are declared, so this reference and the next must
    // stay below engine.
    ContentLibrary& library = engine.State<ContentLibrary>();
    std::vector<std::string>& log = engine.State<EventLog>().lines;
};

// References of a Tank copy must all lead into that copy.
void ExpectTankWiredInside(GameObject& tank) {
    auto* links = tank.GetComponent<Links>();
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(links, nullptr);
    // The path says Slot[1] and the object is Children()[2], so the index in a path is not the
    // position among all children.
    EXPECT_EQ(links->object.Get(), tank.Children()[2]) << "Tank/Slot[1]";
    EXPECT_EQ(links->counter.Get(), tank.FindChild("Glass")->GetComponent<Counter>());
    ASSERT_EQ(links->counters.size(), 1u);
    EXPECT_EQ(links->counters[0].Get(), tank.FindChild("Glass")->GetComponent<Counter>());
}

} // namespace

TEST_F(TemplatesTest, EachInstanceIsWiredInsideItself) {
    GameObject* parent = engine.CreateObject("Aquarium");
    GameObject* a = library.Instantiate("Tank", parent);
    // With two copies alive at once, a reference shared between them would fail the check for at
    // least one.
    GameObject* b = library.Instantiate("Tank");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    EXPECT_EQ(a->Parent(), parent);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    ExpectTankWiredInside(*a);
    ExpectTankWiredInside(*b);
    EXPECT_EQ(a->Children()[2]->LocalPosition(), glm::vec3(0, 1, 0));
}

TEST_F(TemplatesTest, HooksRunOnlyOnceFieldsAndReferencesAreSet) {
    ScratchContent content("hooks");
    // "first" refers to a child that appears later in the text, so the reference can only be set
    // once the whole tree exists.
    content.Write("templates/Pair.json", R"({"name": "Pair",
        "components": [{"type": "Probe", "fields": {"Id": "first", "Buddy": "Pair/Second"}}],
        "children": [{"name": "Second", "components": [{"type": "Probe", "fields": {"Id": "second"}}]}]})");
    Engine e;
    RegisterTestTypes(e);
    ASSERT_TRUE(e.State<ContentLibrary>().Mount(content.Dir()));
    GameObject* pair = e.State<ContentLibrary>().Instantiate("Pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetComponent<Probe>()->seenAtCreate, "Second");
    // The parent comes before its child, and each one is created and enabled before the next
    // begins.
    EXPECT_EQ(e.State<EventLog>().lines,
              (std::vector<std::string>{"first:create", "first:enable", "second:create", "second:enable"}));
}

TEST_F(TemplatesTest, SceneInstancesTakeOverridesAndExtraParts) {
    // An override's "path" starts below the template's root, and leaving it out means the root
    // itself. References in added components and overrides start at the scene's root instead, and
    // use the instance's new name: "Scene/Big Tank/Glass".
    GameObject* tank = BuildFromText(engine, R"({"name": "Scene", "children": [{
        "template": "Tank", "name": "Big Tank", "position": [5, 0, 0], "scale": [2, 2, 2], "active": false,
        "components": [{"type": "Probe", "fields": {"Id": "extra", "Buddy": "Scene/Big Tank/Glass"}}],
        "overrides": [{"path": "Glass", "type": "Counter", "fields": {"Total": 42}},
                      {"type": "Links", "fields": {"Object": "Scene/Marker"}}],
        "children": [{"name": "Lid"}]}, {"name": "Marker"}]})");
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    // The variable tank is the "Scene" object; the template copy is this child.
    GameObject* big = tank->FindChild("Big Tank");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->LocalPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(big->LocalScale(), glm::vec3(2));
    EXPECT_FALSE(big->ActiveSelf());
    EXPECT_EQ(big->FindChild("Glass")->GetComponent<Counter>()->total, 42);
    EXPECT_NE(big->FindChild("Lid"), nullptr);
    EXPECT_EQ(big->GetComponent<Probe>()->buddy.Get(), big->FindChild("Glass"));
    auto* links = big->GetComponent<Links>();
    EXPECT_EQ(links->object.Get(), tank->FindChild("Marker")) << "an override's paths are the scene's";
    EXPECT_EQ(links->counter.Get(), big->FindChild("Glass")->GetComponent<Counter>())
        << "the template's own references still lead inside the instance";
    EXPECT_TRUE(log.empty()) << "an inactive instance is not created";
}

TEST_F(TemplatesTest, UnknownAndSelfContainingTemplatesAreReported) {
    // An unknown template gives null, unlike the self-containing one below, which gives a cut-off
    // copy.
    EXPECT_EQ(library.Instantiate("Nope"), nullptr);
    ASSERT_EQ(Reports(engine).size(), 1u);
    EXPECT_THAT(Reports(engine)[0], HasSubstr("unknown template 'Nope'"));

    ScratchContent content("loop");
    // Each copy asks for another copy of itself, so only the nesting limit ends it.
    content.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    Engine e;
    RegisterTestTypes(e);
    ASSERT_TRUE(e.State<ContentLibrary>().Mount(content.Dir()));
    GameObject* loop = e.State<ContentLibrary>().Instantiate("Loop");
    ASSERT_NE(loop, nullptr) << "the copy stops where the nesting goes too deep";
    ASSERT_EQ(Reports(e).size(), 1u);
    EXPECT_THAT(Reports(e)[0],
                HasSubstr("templates/Loop.json: children[0].template: templates nest too deeply"));
}

namespace {
// An object with `levels` levels of single children below it; the deepest holds `innermost`.
std::string Nested(const std::string& name, int levels, const std::string& innermost = "") {
    std::string text;
    // Loops instead of recursing, so 50000 levels are no trouble here. With name A and two levels
    // the text holds three objects, one inside the other.
    for (int i = 0; i < levels; ++i)
        text += R"({"name": ")" + name + R"(", "children": [)";
    // The replacement takes the place of the deepest object, which lets a chain end in a template
    // instance.
    text += innermost.empty() ? R"({"name": ")" + name + R"("})" : innermost;
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

// Counts the levels below the object, so one without children gives 0. Following the first child
// is enough because Nested builds single chains.
int Depth(const GameObject* o) {
    int depth = 0;
    while (!o->Children().empty()) {
        o = o->Children()[0];
        ++depth;
    }
    return depth;
}
} // namespace

TEST_F(TemplatesTest, ObjectNestingIsLimitedAcrossTemplatesWithAReport) {
    ScratchContent content("deep");
    // 64 levels below the top object is the deepest tree that loads without a report.
    content.Write("templates/Fits.json", Nested("Fits", 64));
    content.Write("templates/Abyss.json", Nested("Abyss", 50000));
    content.Write("templates/Inner.json", Nested("Inner", 40));
    // Each of the two files fits by itself, but together they reach 40 + 40 = 80 levels.
    content.Write("templates/Outer.json", Nested("Outer", 40, R"({"template": "Inner"})"));
    Engine e;
    RegisterTestTypes(e);
    auto& lib = e.State<ContentLibrary>();
    ASSERT_TRUE(lib.Mount(content.Dir()));

    GameObject* fits = lib.Instantiate("Fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(Depth(fits), 64);
    EXPECT_TRUE(Reports(e).empty()) << Reports(e).front();

    GameObject* abyss = lib.Instantiate("Abyss");
    ASSERT_NE(abyss, nullptr) << "the copy stops at the limit instead of overflowing the stack";
    EXPECT_EQ(Depth(abyss), 64);
    ASSERT_EQ(Reports(e).size(), 1u);
    EXPECT_THAT(Reports(e)[0], HasSubstr("templates/Abyss.json: "));
    EXPECT_THAT(Reports(e)[0], HasSubstr("children: objects nest too deeply"));

    // The levels of a template copy count on top of the levels above the instance.
    GameObject* outer = lib.Instantiate("Outer");
    ASSERT_NE(outer, nullptr);
    // 40 levels come from Outer and the remaining 24 from Inner before the limit cuts in.
    EXPECT_EQ(Depth(outer), 64);
    // Same engine as before, so the line about Abyss is still counted. The new one names
    // Inner.json, the file in which the limit was crossed.
    ASSERT_EQ(Reports(e).size(), 2u);
    EXPECT_THAT(Reports(e)[1], HasSubstr("templates/Inner.json: "));
}

TEST_F(TemplatesTest, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject* outside = engine.CreateObject("Outside");
    outside->AddComponent<Counter>();
    GameObject* original = library.Instantiate("Tank");
    ASSERT_NE(original, nullptr);
    auto* kinds = original->AddComponent<Kinds>();
    kinds->label = "copied";
    kinds->mood = Mood::Busy;
    kinds->target = outside;
    // One list holds a reference into the tree and one out of it, so the copy has to decide for
    // each element.
    kinds->targets = {original->FindChild("Glass"), outside};
    kinds->sound = engine.State<AssetRegistry>().Find<Sound>("Splash");
    // This value and the inactive state below exist only on the live object; a copy made from the
    // template again would lack them.
    original->FindChild("Glass")->GetComponent<Counter>()->total = 77;
    original->FindChild("Glass")->SetActive(false);

    GameObject* parent = engine.CreateObject("Shelf");
    GameObject* copy = library.Clone(*original, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    EXPECT_EQ(copy->Parent(), parent);
    ExpectTankWiredInside(*copy);
    EXPECT_EQ(copy->FindChild("Glass")->GetComponent<Counter>()->total, 77) << "the live values are copied";
    EXPECT_FALSE(copy->FindChild("Glass")->ActiveSelf());
    auto* copiedKinds = copy->GetComponent<Kinds>();
    ASSERT_NE(copiedKinds, nullptr);
    EXPECT_EQ(copiedKinds->label, "copied");
    EXPECT_EQ(copiedKinds->mood, Mood::Busy);
    EXPECT_EQ(copiedKinds->target.Get(), outside) << "a reference out of the tree is kept";
    ASSERT_EQ(copiedKinds->targets.size(), 2u);
    EXPECT_EQ(copiedKinds->targets[0].Get(), copy->FindChild("Glass"));
    EXPECT_EQ(copiedKinds->targets[1].Get(), outside);
    // Assets are shared: the copy points at the same Sound.
    EXPECT_EQ(copiedKinds->sound, kinds->sound);
    // Guards against the remapping writing into the source's references.
    EXPECT_EQ(original->GetComponent<Links>()->counter.Get(),
              original->FindChild("Glass")->GetComponent<Counter>())
        << "the original is untouched";
}

TEST_F(TemplatesTest, CloneLeavesOutComponentsItCannotMake) {
    // Never registered. AddComponent works from the C++ type, but the copy is made by type name
    // and finds none.
    struct Unlisted : Component {};
    GameObject* original = engine.CreateObject("Thing");
    original->AddComponent<Unlisted>();
    // Comes after the component that cannot be made, so its presence in the copy shows that
    // copying went on.
    original->AddComponent<Counter>();
    GameObject* copy = library.Clone(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(copy->GetComponent<Counter>(), nullptr);
    ASSERT_EQ(Reports(engine).size(), 1u);
    EXPECT_THAT(Reports(engine)[0],
                HasSubstr("copy of 'Thing': components[0]: unknown component type 'Unlisted'"));
}

TEST_F(TemplatesTest, DataAssetsNameEachOtherAcrossFiles) {
    auto& assets = engine.State<AssetRegistry>();
    auto* items = assets.Find<Catalogue>("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->main, assets.Find<Sound>("Splash")) << "catalogue.json is read before sounds.json";
    // Compares pointers, and the order is that of the content.
    EXPECT_EQ(items->all, (std::vector<Sound*>{assets.Find<Sound>("Click"), assets.Find<Sound>("Splash")}));
    EXPECT_EQ(assets.Find<Sound>("Click")->volume, 0.25f);
}

TEST_F(TemplatesTest, ResetAssetRestoresContentAndDefaultValues) {
    auto& assets = engine.State<AssetRegistry>();
    auto* click = assets.Find<Sound>("Click");
    auto* splash = assets.Find<Sound>("Splash");
    // Changes two fields that the content does set, so both must come back from there.
    click->volume = 0.9f;
    click->clip = "changed";
    splash->volume = 0.3f; // its content leaves Volume out
    EXPECT_TRUE(library.ResetAsset("Click"));
    EXPECT_TRUE(library.ResetAsset("Splash"));
    EXPECT_EQ(click->volume, 0.25f);
    EXPECT_EQ(click->clip, "click.wav");
    EXPECT_EQ(splash->volume, 1.0f) << "a field the content leaves out goes back to its default";
    EXPECT_EQ(click->resets, 1);
    // Pointers held elsewhere, such as a component's sound, therefore stay valid across a reset.
    EXPECT_EQ(assets.Find<Sound>("Click"), click) << "the asset stays the same object";
    // An unknown name is answered with false alone; unlike Instantiate, it adds no report.
    EXPECT_FALSE(library.ResetAsset("Nope"));
    EXPECT_TRUE(Reports(engine).empty());
}
