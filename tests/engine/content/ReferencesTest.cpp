/*
 * Checks the paths by which content refers to objects and components. A path joins object names
 * with "/", may count siblings of one name from zero as in "Slot[2]", and may end in "#" and a
 * component type. The first tests parse and format such texts on their own; those on the fixture
 * build trees from JSON and look at what each reference field came to point at, or at what was
 * reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/ObjectPath.h"
#include "engine/content/TestComponents.h"

using namespace eng;
using namespace testkit;
using ::testing::HasSubstr;

TEST(ObjectPathTest, PathsReadBackAsWritten) {
    // The doubled backslashes are C++ spelling; the path itself has single ones, which make a
    // following "/", "#", "[" or backslash part of the name. "#Counter" has no object part at all.
    for (const char* text : {"Canvas", "Canvas/Cover", "Canvas/Slot[2]/Fill#Image", "Root#Counter[1]",
                             "#Counter", "A\\/B/C\\#D#T", "Odd\\[1]", "Back\\\\slash"}) {
        std::string error;
        auto path = ParseObjectPath(text, &error);
        ASSERT_TRUE(path) << text << ": " << error;
        EXPECT_EQ(FormatObjectPath(*path), text);
    }
    // The escaped slash does not split the name, so this is two objects, "A/B" and "Slot", and
    // then a component. The occurrence numbers belong to the step they follow.
    auto path = ParseObjectPath("A\\/B/Slot[2]#Image[1]");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->objects.size(), 2u);
    EXPECT_EQ(path->objects[0].name, "A/B");
    EXPECT_EQ(path->objects[1].name, "Slot");
    EXPECT_EQ(path->objects[1].occurrence, 2);
    EXPECT_EQ(path->component->name, "Image");
    EXPECT_EQ(path->component->occurrence, 1);
    EXPECT_EQ(FormatObjectPath({{{"Slot", 0}}, std::nullopt}), "Slot") << "occurrence 0 is not written";
}

TEST(ObjectPathTest, MalformedPathsSayWhy) {
    // A path may name one component at most, hence the complaint about a second "#". The last text
    // is an A followed by a single backslash with nothing left to escape.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "empty path"},
        {"A//B", "empty name"},
        {"A/", "empty name"},
        {"A[x]", "expected a number"},
        {"A[1", "missing ']'"},
        {"A#", "component type: empty name"},
        {"A#B#C", "unexpected '#'"},
        {"A[1]x", "unexpected text after [1]"},
        {"A\\", "may not end with a backslash"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        EXPECT_FALSE(ParseObjectPath(text, &error)) << text;
        EXPECT_THAT(error, HasSubstr(why)) << text;
    }
}

namespace {

class ReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(engine);
        ASSERT_TRUE(library.Mount(FixtureDir("basic")));
    }
    Engine engine;
    // Declared after engine, since its initialiser reads engine.
    ContentLibrary& library = engine.State<ContentLibrary>();
};

} // namespace

TEST_F(ReferencesTest, PathsAndComponentTypesPickTheRightTargets) {
    // Root carries two Counters, with totals 1 and 2, and two children named Slot, so the checks
    // can tell which one was picked. In this raw string the two backslashes reach JSON as they
    // stand, and JSON reads them as one, leaving the path Root/A\/B.
    GameObject* root = BuildFromText(engine, R"({"name": "Root",
        "components": [
            {"type": "Probe"}, {"type": "Counter", "fields": {"Total": 1}}, {"type": "Counter", "fields": {"Total": 2}},
            {"type": "Links", "fields": {
                "Object": "Root/Slot[1]", "Probe": "Root", "Counter": "Root#Counter[1]", "Any": "Root#Counter",
                "Counters": ["Root", "Root#Counter[1]", "Root/A\\/B"]}}],
        "children": [
            {"name": "Slot"}, {"name": "Slot", "tag": "second"},
            {"name": "A/B", "components": [{"type": "Counter", "fields": {"Total": 3}}]}]})");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    auto* links = root->GetComponent<Links>();
    EXPECT_EQ(links->object->Tag(), "second") << "[1] is the second sibling of that name";
    EXPECT_EQ(links->probe.Get(), root->GetComponent<Probe>());
    EXPECT_EQ(links->counter->total, 2) << "#Counter[1] is the second Counter";
    // The field can hold any component, so the cast is valid only because the path names Counter.
    EXPECT_EQ(static_cast<Counter*>(links->any.Get())->total, 1)
        << "a type name picks that component even where any component would fit";
    ASSERT_EQ(links->counters.size(), 3u);
    EXPECT_EQ(links->counters[0]->total, 1) << "without a type the first component of the field's type";
    EXPECT_EQ(links->counters[1]->total, 2);
    EXPECT_EQ(links->counters[2]->total, 3) << "an escaped '/' is part of the name";
}

TEST_F(ReferencesTest, ReferencesMayPointAtObjectsLaterInTheFile) {
    const auto roots = library.BuildScene("scenes/world1.json");
    ASSERT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    ASSERT_EQ(roots.size(), 4u);
    GameObject* canvas = roots[0];
    GameObject* player = roots[1];
    GameObject* tank = roots[2];
    // The first root refers to the second, so references cannot be resolved while the objects are
    // still being read one by one; the target has to exist first.
    EXPECT_EQ(canvas->GetComponent<Probe>()->buddy.Get(), player);
    auto* links = player->GetComponent<Links>();
    EXPECT_EQ(links->object.Get(), canvas);
    EXPECT_EQ(links->counter.Get(), canvas->FindChild("Cover")->GetComponent<Counter>());
    EXPECT_EQ(links->probe.Get(), canvas->FindChild("Cover")->GetComponent<Probe>());
    // A scene path reaches into a template instance by the instance's name.
    EXPECT_EQ(roots[3]->GetComponent<Kinds>()->target.Get(), tank->FindChild("Glass"));
    // The roots were built but never spawned into the engine, so the test destroys them itself.
    for (GameObject* r : roots)
        engine.Destroy(r);
}

// A reference may start from the object whose component holds it, so a piece of a scene or
// template can be wired without spelling the path down from the top.
TEST_F(ReferencesTest, RelativePathsStartAtTheReferringObject) {
    // Seen from Label, "." is Label, ".." is Row and "../Icon" is its sibling. "../../#Counter"
    // climbs to Root and takes the Counter there, while "./Inner" goes down to the child whose
    // total is 9.
    GameObject* root = BuildFromText(engine, R"({"name": "Root", "components": [{"type": "Counter"}],
        "children": [
            {"name": "Row", "children": [
                {"name": "Icon", "components": [{"type": "Counter", "fields": {"Total": 7}}]},
                {"name": "Label", "components": [{"type": "Probe"}, {"type": "Counter", "fields": {"Total": 5}},
                    {"type": "Links", "fields": {
                        "Object": "..", "Probe": ".", "Counter": "../Icon#Counter", "Any": ".#Counter",
                        "Counters": ["../../#Counter", "./Inner", "../Icon"]}}],
                 "children": [{"name": "Inner", "components": [{"type": "Counter", "fields": {"Total": 9}}]}]}]}]})");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    GameObject* row = root->FindChild("Row");
    auto* links = row->FindChild("Label")->GetComponent<Links>();
    EXPECT_EQ(links->object.Get(), row);
    EXPECT_EQ(links->probe.Get(), row->FindChild("Label")->GetComponent<Probe>());
    EXPECT_EQ(links->counter->total, 7);
    EXPECT_EQ(static_cast<Counter*>(links->any.Get())->total, 5);
    ASSERT_EQ(links->counters.size(), 3u);
    // Root's Counter is given no total in the JSON, so it is recognised by its address instead.
    EXPECT_EQ(links->counters[0].Get(), root->GetComponent<Counter>());
    EXPECT_EQ(links->counters[1]->total, 9);
    EXPECT_EQ(links->counters[2]->total, 7);
}

TEST_F(ReferencesTest, RelativePathsThatLeadNowhereAreReported) {
    // Row sits directly under Root, so ".." is Root and three steps up leave the file. "./Row"
    // looks for a child of Row, which has none, and "..#Probe" reaches Root but finds no such
    // component. Reports name the referring field by its full path and quote the reference as
    // written.
    const struct {
        const char* path;
        const char* report;
    } cases[] = {
        {"../../..", "Root/Row#Links.fields.Object: '../../..' leads above the top of the file"},
        {"../Nope", "Root/Row#Links.fields.Object: no object at '../Nope'"},
        {"./Row", "Root/Row#Links.fields.Object: no object at './Row'"},
        {"..#Probe", "Root/Row#Links.fields.Object: no component 'Probe' on '..'"},
    };
    for (const auto& c : cases) {
        // A new engine for each case keeps earlier reports out of the count below.
        Engine fresh;
        RegisterTestTypes(fresh);
        BuildFromText(fresh, std::string(R"({"name": "Root", "children": [{"name": "Row", "components": [
            {"type": "Links", "fields": {"Object": ")") +
                                 c.path + R"("}}]}]})");
        ASSERT_EQ(Reports(fresh).size(), 1u) << c.path;
        EXPECT_THAT(Reports(fresh)[0], ::testing::HasSubstr(c.report)) << c.path;
    }
}
