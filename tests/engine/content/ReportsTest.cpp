/*
 * Feeds broken content to the loader and checks that each fault gives one line naming the file and
 * the path inside it, while the rest still loads. Faults come either as a single object's text
 * through BuildFromText or as files written to a scratch folder that a ContentLibrary mounts.
 * Types are registered before Mount, because mounting already creates the data assets by type
 * name. The tests then compare the lines from Reports with expected fragments, and look at the
 * loaded objects to see which values survived.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/BuildList.h"
#include "engine/content/TestComponents.h"

using namespace eng;
using namespace testkit;
using ::testing::HasSubstr;

namespace {

// Puts the given text into a Root that also has a Child and a Counter, so paths like "Root/Child"
// and "Root#Counter" have something to lead to. The text is spliced in as it is and must be a
// whole JSON object, braces included.
std::string WithKinds(const std::string& fields) {
    return R"({"name": "Root", "children": [{"name": "Child"}],
               "components": [{"type": "Counter"}, {"type": "Kinds", "fields": )" +
           fields + "}]}";
}

// The fragment may start at the file name or further along the path; cases that leave out
// "test.json" check only the tail of the line.
struct BrokenCase {
    const char* what;
    std::string object;
    const char* expected; // a fragment of the one line reported
};

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(engine);
        ASSERT_TRUE(engine.State<ContentLibrary>().Mount(FixtureDir("basic")));
        // The fixture folder must load without a report, otherwise the counts in the tests would
        // include lines they did not cause.
        ASSERT_TRUE(Reports(engine).empty());
    }
    Engine engine;
};

} // namespace

// In a reported path "/" leads to a child object, "#" to a component, "." to a key and "[i]" to a
// list element counted from zero. A misspelt key in the second entry of Waves therefore reads
// "Root#Kinds.fields.Waves[1].Armr".
TEST_F(ReportsTest, EveryBrokenSnippetIsReportedWithFileAndPath) {
    // Each snippet holds a single fault, since the loop below accepts exactly one line. Near
    // neighbours are kept apart: "Jump" is an operation no type has, while "Add" exists on Counter
    // but not on the Probe it is aimed at. Likewise 1.5 is not a whole number, while 3000000000 is
    // one but exceeds the 32-bit maximum of 2147483647.
    const std::vector<BrokenCase> cases = {
        {"unknown component", R"({"name": "Root", "components": [{"type": "Nope"}]})",
         "test.json: Root#Nope: unknown component type 'Nope'"},
        {"component without type", R"({"name": "Root", "components": [{"fields": {}}]})",
         "test.json: Root.components[0].type: expected a component type name"},
        {"unknown component key", R"({"name": "Root", "components": [{"type": "Counter", "field": {}}]})",
         "Root#Counter.field: unknown key"},
        {"unknown object key", R"({"name": "Root", "nmae": "x"})", "test.json: Root.nmae: unknown key"},
        {"layer out of range", R"({"name": "Root", "layer": 40})", "layer: expected a layer number 0..31"},
        {"position of the wrong size", R"({"name": "Root", "position": [1, 2]})",
         "position: expected [x, y, z]"},
        {"active as a number", R"({"name": "Root", "active": 1})", "active: expected true or false"},
        {"children not a list", R"({"name": "Root", "children": {}})", "children: expected a list"},
        {"child not an object", R"({"name": "Root", "children": [3]})", "children[0]: expected an object"},
        {"unknown template", R"({"name": "Root", "children": [{"template": "Nope"}]})",
         "Root/Nope.template: unknown template 'Nope'"},
        {"override of a missing component",
         R"({"name": "Root", "children": [{"template": "Tank", "overrides": [{"path": "Glass", "type": "Probe"}]}]})",
         "Root/Tank.overrides[0].type: no component 'Probe' on 'Glass'"},
        {"override below a missing object",
         R"({"name": "Root", "children": [{"template": "Tank", "overrides": [{"path": "Lid", "type": "Counter"}]}]})",
         "Root/Tank.overrides[0].path: no object at 'Lid' in the template"},
        {"unknown field", WithKinds(R"({"Speeed": 1})"), "Root#Kinds.fields.Speeed: unknown field"},
        {"number as text", WithKinds(R"({"Speed": "fast"})"), "Root#Kinds.fields.Speed: expected a number"},
        {"fraction for an integer", WithKinds(R"({"Count": 1.5})"), "fields.Count: expected a whole number"},
        {"integer out of range", WithKinds(R"({"Count": 3000000000})"),
         "fields.Count: number out of range for a 32-bit integer"},
        {"bool as a number", WithKinds(R"({"Flag": 1})"), "fields.Flag: expected true or false"},
        {"text as a number", WithKinds(R"({"Label": 3})"), "fields.Label: expected text"},
        {"bad hex colour", WithKinds(R"({"Tint": "#GG0000"})"), "fields.Tint: expected a colour"},
        {"rotation of two angles", WithKinds(R"({"Turn": [0, 90]})"), "fields.Turn: expected Euler angles"},
        {"curve key of one number", WithKinds(R"({"Curve": [[0]]})"), "fields.Curve: expected a curve"},
        {"curve key with an unknown member", WithKinds(R"({"Curve": [{"t": 0, "v": 1, "slope": 2}]})"),
         "fields.Curve: expected a curve"},
        {"unknown enum name", WithKinds(R"({"Mood": "Sleepy"})"),
         "fields.Mood: unknown value 'Sleepy' (one of: Calm, Busy, Angry)"},
        {"enum index out of range", WithKinds(R"({"Mood": 5})"),
         "fields.Mood: value 5 is out of range (0..2)"},
        {"wrong kind inside a record", WithKinds(R"({"Stats": {"Hp": "x"}})"),
         "fields.Stats.Hp: expected a whole number"},
        {"unknown field inside a record list", WithKinds(R"({"Waves": [{"Hp": 1}, {"Armr": 2}]})"),
         "fields.Waves[1].Armr: unknown field"},
        {"record not an object", WithKinds(R"({"Stats": 3})"), "fields.Stats: expected an object"},
        {"wrong element in a list", WithKinds(R"({"Ints": [1, "a"]})"),
         "fields.Ints[1]: expected a whole number"},
        {"list not a list", WithKinds(R"({"Points": 5})"), "fields.Points: expected a list"},
        {"object path not found", WithKinds(R"({"Target": "Root/Nowhere"})"),
         "fields.Target: no object at 'Root/Nowhere'"},
        {"reference of the wrong kind", WithKinds(R"({"Target": 5})"),
         "fields.Target: expected an object path"},
        {"malformed object path", WithKinds(R"({"Target": "Root//Child"})"),
         "fields.Target: bad object path 'Root//Child': empty name"},
        {"no component of that type", WithKinds(R"({"Target": "Root/Child#Counter"})"),
         "fields.Target: no component 'Counter' on 'Root/Child'"},
        {"component where an object is wanted", WithKinds(R"({"Target": "Root#Counter"})"),
         "fields.Target: component 'Counter' on 'Root' is not a GameObject"},
        {"bad element in a reference list", WithKinds(R"({"Targets": ["Root", "Root/Gone"]})"),
         "fields.Targets[1]: no object at 'Root/Gone'"},
        {"unknown asset", WithKinds(R"({"Sound": "Boom"})"), "fields.Sound: unknown asset 'Boom'"},
        {"asset of the wrong type", WithKinds(R"({"Sound": "Items"})"),
         "fields.Sound: asset 'Items' is a Catalogue, expected a Sound"},
        {"unknown asset in an asset list", WithKinds(R"({"Sounds": ["Click", "Bang"]})"),
         "fields.Sounds[1]: unknown asset 'Bang'"},
        {"unknown operation",
         R"({"name": "Root", "components": [{"type": "Counter"},
             {"type": "Button", "fields": {"OnPress": [{"Target": "Root#Counter", "Op": "Jump"}]}}]})",
         "Root#Button.fields.OnPress[0].Op: unknown operation 'Jump'"},
        {"operation of another type",
         R"({"name": "Root", "components": [{"type": "Counter"}, {"type": "Probe"},
             {"type": "Button", "fields": {"OnPress": [{"Target": "Root#Probe", "Op": "Add"}]}}]})",
         "Root#Button.fields.OnPress[0].Op: 'Probe' has no operation 'Add'"},
        {"argument of no usable kind",
         R"({"name": "Root", "components": [{"type": "Counter"},
             {"type": "Button", "fields": {"OnPress": [{"Target": "Root#Counter", "Op": "Add", "Arg": [1]}]}}]})",
         "Root#Button.fields.OnPress[0].Arg: expected true, false, a number or text"},
    };
    for (const BrokenCase& c : cases) {
        // A new engine for each case starts with no reports, so lines from one case cannot count
        // towards the next.
        Engine e;
        RegisterTestTypes(e);
        ASSERT_TRUE(e.State<ContentLibrary>().Mount(FixtureDir("basic")));
        GameObject* o = BuildFromText(e, c.object);
        ASSERT_NE(o, nullptr) << c.what << ": loading goes on past bad content";
        const auto& lines = Reports(e);
        // One mistake must not set off follow-up lines. The check is fatal because the next line
        // reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << ::testing::PrintToString(lines);
        EXPECT_THAT(lines[0], HasSubstr(c.expected)) << c.what;
    }
}

// Six of the seven fields hold a fault. Label is good and shows that bad neighbours do not keep a
// field from loading.
TEST_F(ReportsTest, BadFieldsKeepTheirDefaultsAndTheRestLoads) {
    GameObject* o = BuildFromText(engine, WithKinds(R"({"Speed": "fast", "Count": 1.5, "Label": "kept",
        "Mood": "Sleepy", "Target": "Root/Nowhere", "Ints": [4, "x", 6], "Sound": "Boom"})"));
    ASSERT_NE(o, nullptr);
    auto* k = o->GetComponent<Kinds>();
    // 1.5, 7 and Calm are the values Kinds starts with; a refused value leaves them alone.
    EXPECT_EQ(k->speed, 1.5f);
    EXPECT_EQ(k->count, 7);
    EXPECT_EQ(k->mood, Mood::Calm);
    EXPECT_FALSE(k->target);
    EXPECT_EQ(k->sound, nullptr);
    EXPECT_EQ(k->label, "kept");
    EXPECT_EQ(k->ints, (std::vector<int32_t>{4, 0, 6})) << "a bad element reads as zero, the others stay";
    // One line each for Speed, Count, Mood, Target, Ints[1] and Sound.
    EXPECT_EQ(Reports(engine).size(), 6u);
}

TEST_F(ReportsTest, BrokenFilesAreReportedAndSkipped) {
    ScratchContent content("broken");
    // Of the four scene entries, the second is null and the third names a file that is never
    // written.
    content.Write("build.json",
                  R"({"scenes": ["scenes/good.json", null, "scenes/missing.json", "scenes/bad.json"],
                                    "extra": 1})");
    content.Write("scenes/good.json", R"({"objects": []})");
    // The second comma after "A" is the 16th character of the second line, which is the position
    // the report must give.
    content.Write("scenes/bad.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}");
    content.Write("templates/List.json", "[1, 2]");
    // The text ends after nine characters, so the parser fails at column 10.
    content.Write("templates/Broken.json", "{\"name\": ");
    // 1e400 is well-formed JSON but too large for a double, so the report speaks of overflow
    // instead of a position.
    content.Write("templates/Huge.json", "{\"name\": \"Huge\", \"scale\": 1e400}");
    // The entries hold, in order, a text for a number, a name already taken, an unknown type, a
    // missing name, and an unknown key together with a reference to the refused "Hum".
    content.Write("data/assets.json", R"([
        {"type": "Sound", "name": "Click", "fields": {"Volume": "loud"}},
        {"type": "Sound", "name": "Click"},
        {"type": "Noise", "name": "Hum"},
        {"type": "Sound", "fields": {}},
        {"type": "Catalogue", "name": "Items", "fields": {"Main": "Hum"}, "note": "x"}])");
    Engine e;
    RegisterTestTypes(e);
    auto& library = e.State<ContentLibrary>();
    ASSERT_TRUE(library.Mount(content.Dir()));
    // Null and missing scenes become empty strings, which keeps bad.json at index 3. It stays in
    // the list because its text is not parsed until the scene is built.
    const std::vector<std::string> scenes = ReadBuildList(library);
    EXPECT_EQ(scenes, (std::vector<std::string>{"scenes/good.json", "", "", "scenes/bad.json"}))
        << "every index keeps its place";
    // Both calls return nothing and add one line each; their order fixes the last two expected
    // lines.
    EXPECT_TRUE(library.BuildScene("scenes/bad.json").empty());
    EXPECT_TRUE(library.BuildScene("scenes/gone.json").empty());

    const std::string root = content.Dir().filename().string() + "/";
    // The order is part of the check. Templates come by file name, not in the order written.
    // Assets are handled in two steps: all entries are created first, then their fields are read,
    // so [0].fields.Volume comes after [4].note. Reading the build list and building scenes add
    // their lines last.
    const std::vector<std::string> expected = {
        root + "templates/Broken.json: malformed JSON at line 1, column 10",
        root + "templates/Huge.json: malformed JSON: number overflow parsing '1e400'",
        root + "templates/List.json: a template file holds one object",
        root + "data/assets.json: [1].name: an asset named 'Click' already exists",
        root + "data/assets.json: [2].type: unknown asset type 'Noise'",
        root + "data/assets.json: [3].name: expected an asset name",
        root + "data/assets.json: [4].note: unknown key",
        root + "data/assets.json: [0].fields.Volume: expected a number",
        root + "data/assets.json: [4].fields.Main: unknown asset 'Hum'",
        root + "build.json: extra: unknown key",
        root + "build.json: scenes[1]: scene 1 is missing",
        root + "build.json: scenes[2]: no scene file 'scenes/missing.json' in the content folder",
        root + "scenes/bad.json: malformed JSON at line 2, column 16",
        root + "scenes/gone.json: cannot be read",
    };
    const auto& lines = Reports(e);
    // Must be fatal, as the loop indexes both lists by the same number.
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_THAT(lines[i], HasSubstr(expected[i]));
}

TEST_F(ReportsTest, ReferencesToSceneObjectsAreRefusedInDataAssets) {
    // Declares a field that would be fine on a component. An asset has no scene around it in which
    // "Player" could be looked up.
    struct Holder : Asset {
        Ref<GameObject> where;
        void Fields(FieldVisitor& v) override { FieldRef(v, "Where", where); }
    };
    ScratchContent content("asset-ref");
    // A data file may hold one object instead of a list; the reported path then starts at "fields"
    // with no index in front.
    content.Write("data/holder.json", R"({"type": "Holder", "name": "H", "fields": {"Where": "Player"}})");
    Engine e;
    e.State<Registry>().Register<Holder>();
    ASSERT_TRUE(e.State<ContentLibrary>().Mount(content.Dir()));
    ASSERT_EQ(Reports(e).size(), 1u);
    EXPECT_THAT(Reports(e)[0],
                HasSubstr("data/holder.json: fields.Where: references to scene objects are not allowed"));
}

TEST_F(ReportsTest, ALineIsReportedOnceHoweverOftenTheFaultIsMet) {
    ScratchContent content("dedupe");
    // Valid JSON, so mounting accepts it; the unknown type is only met when a copy is made.
    content.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Nope"}]})");
    Engine e;
    RegisterTestTypes(e);
    auto& library = e.State<ContentLibrary>();
    ASSERT_TRUE(library.Mount(content.Dir()));
    std::vector<std::string> seen;
    // Set after Mount, so it catches just the lines that come from making copies.
    library.Report().onLine = [&](const std::string& line) { seen.push_back(line); };
    // Every copy is still made despite the bad component, and the fault is met five times.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(library.Instantiate("Bad"), nullptr);
    // The callback follows the same rule as the stored list: repeats of a line are not passed on.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0], HasSubstr("templates/Bad.json: Bad#Nope: unknown component type 'Nope'"));
}
