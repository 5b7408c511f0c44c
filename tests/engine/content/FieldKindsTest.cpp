/*
 * Reads component fields from JSON, writes them back and checks that the values survive both ways.
 * BuildKinds puts a set of fields on a small tree, Root with children A and B; a test then
 * inspects the component it gets, or writes it out with JsonFieldWriter and builds a second one
 * from that text. Wired calls and a whole scene get similar treatment. The basic content folder is
 * mounted before each test, because the fields refer to sounds and templates by name.
 */
#include <gtest/gtest.h>

#include "engine/content/JsonFieldReader.h"
#include "engine/content/JsonFieldWriter.h"
#include "engine/content/ObjectDump.h"
#include "engine/content/TestComponents.h"
#include "engine/math/Math.h"

using namespace eng;
using namespace testkit;

namespace {

class FieldKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(engine);
        ASSERT_TRUE(engine.State<ContentLibrary>().Mount(FixtureDir("basic")));
    }
    // The fields argument is pasted in as raw text, so it must be a complete JSON object. A and B
    // exist to give paths such as "Root/A" something to find. The result is null when nothing was
    // built, so callers assert on it before use.
    Kinds* BuildKinds(const std::string& fields) {
        GameObject* o = BuildFromText(engine, R"({"name": "Root", "children": [{"name": "A"}, {"name": "B"}],
            "components": [{"type": "Kinds", "fields": )" +
                                                  fields + "}]}");
        return o ? o->GetComponent<Kinds>() : nullptr;
    }
    Engine engine;
};

// Floats are compared exactly, because their written text has to read back to the very same value.
// A failed ASSERT leaves only this function; the calling test carries on.
void ExpectSameFields(Kinds& a, Kinds& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.tint, b.tint);
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1. The tolerance is for the trip through Euler degrees, which is not exact.
    EXPECT_NEAR(std::abs(glm::dot(a.turn, b.turn)), 1.0f, 1e-5f);
    ASSERT_EQ(a.curve.Keys().size(), b.curve.Keys().size());
    for (size_t i = 0; i < a.curve.Keys().size(); ++i) {
        EXPECT_EQ(a.curve.Keys()[i].time, b.curve.Keys()[i].time);
        EXPECT_EQ(a.curve.Keys()[i].value, b.curve.Keys()[i].value);
        EXPECT_EQ(a.curve.Keys()[i].inSlope, b.curve.Keys()[i].inSlope);
        EXPECT_EQ(a.curve.Keys()[i].outSlope, b.curve.Keys()[i].outSlope);
    }
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.floats, b.floats);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.mood, b.mood);
    EXPECT_EQ(a.stats.hp, b.stats.hp);
    EXPECT_EQ(a.stats.armor, b.stats.armor);
    ASSERT_EQ(a.waves.size(), b.waves.size());
    for (size_t i = 0; i < a.waves.size(); ++i)
        EXPECT_EQ(a.waves[i].hp, b.waves[i].hp);
    // Sounds and templates are looked up by name in one engine, so both components must hold the
    // same pointers.
    EXPECT_EQ(a.sound, b.sound);
    EXPECT_EQ(a.sounds, b.sounds);
    EXPECT_EQ(a.spawn, b.spawn);
    // Only the lengths can match here: the entries point at objects in two different trees.
    ASSERT_EQ(a.targets.size(), b.targets.size());
}

} // namespace

TEST_F(FieldKindsTest, EveryKindReadsFromContent) {
    // The curve mixes two spellings: an object with named time, value and slopes, and a bare
    // [time, value] pair. "Stats" and the first wave leave Armor out to exercise the default.
    Kinds* k = BuildKinds(R"({
        "Flag": true, "Count": -42, "Speed": 0.1, "Label": "hello",
        "Size": [3, 4], "Offset": [1, -2, 3.5], "Tint": "#FF000080", "Turn": [0, 90, 0],
        "Curve": [{"t": 0, "v": 1, "in": 0, "out": 2}, [1, 3]],
        "Ints": [1, 2, 3], "Floats": [0.5, 1e-3], "Names": ["a", "b"], "Points": [[0, 0, 1], [2, 3, 4]],
        "Mood": "Angry", "Stats": {"Hp": 99}, "Waves": [{"Hp": 1}, {"Hp": 2, "Armor": 0.25}],
        "Target": "Root/B", "Targets": ["Root/A", null, "Root"],
        "Sound": "Click", "Sounds": ["Splash", "Click"], "Spawn": "Tank"})");
    ASSERT_NE(k, nullptr);
    // The streamed front() is evaluated only when the check fails, which is when the list has an
    // entry.
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -42);
    EXPECT_FLOAT_EQ(k->speed, 0.1f);
    EXPECT_EQ(k->label, "hello");
    EXPECT_EQ(k->size, glm::vec2(3, 4));
    EXPECT_EQ(k->offset, glm::vec3(1, -2, 3.5f));
    EXPECT_EQ(k->tint.x, 1.0f);
    EXPECT_EQ(k->tint.y, 0.0f);
    // The last two hex digits are the alpha: 80 is 128, so 128/255, about 0.502.
    EXPECT_NEAR(k->tint.w, 128.0f / 255.0f, 1e-6f);
    // Turn is given in degrees. A quarter turn about y carries the z axis onto the x axis, so the
    // dot product with x is 1.
    EXPECT_NEAR(glm::dot(k->turn * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1.0f, 1e-5f)
        << "90 degrees about y";
    ASSERT_EQ(k->curve.Keys().size(), 2u);
    EXPECT_EQ(k->curve.Keys()[0].outSlope, 2.0f);
    EXPECT_EQ(k->curve.Keys()[1].value, 3.0f);
    EXPECT_EQ(k->ints, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(k->floats, (std::vector<float>{0.5f, 1e-3f}));
    EXPECT_EQ(k->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k->points.size(), 2u);
    EXPECT_EQ(k->mood, Mood::Angry);
    EXPECT_EQ(k->stats.hp, 99);
    EXPECT_EQ(k->stats.armor, 0.5f) << "a field the record leaves out keeps its default";
    ASSERT_EQ(k->waves.size(), 2u);
    EXPECT_EQ(k->waves[1].armor, 0.25f);
    EXPECT_EQ(k->target->Name(), "B");
    ASSERT_EQ(k->targets.size(), 3u);
    EXPECT_EQ(k->targets[0]->Name(), "A");
    // A null in the list keeps its place as an empty reference, so the entries after it do not
    // shift.
    EXPECT_FALSE(k->targets[1]);
    EXPECT_EQ(k->targets[2].Get(), &k->Object());
    auto& assets = engine.State<AssetStore>();
    EXPECT_EQ(k->sound, assets.Find<Sound>("Click"));
    EXPECT_EQ(k->sounds, (std::vector<Sound*>{assets.Find<Sound>("Splash"), assets.Find<Sound>("Click")}));
    EXPECT_EQ(k->spawn, engine.State<ContentLibrary>().FindTemplate("Tank"));
}

TEST_F(FieldKindsTest, AlternativeSpellingsOfColoursCurvesAndEnums) {
    // A key of four numbers is time and value followed by both slopes, and an enum may be given by
    // its number, here 1 for Busy.
    Kinds* k = BuildKinds(R"({"Tint": [0.5, 0.25, 1], "Curve": [[0, 0], [2, 4, 1, 1]], "Mood": 1})");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(Reports(engine).empty());
    EXPECT_EQ(k->tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f)) << "three components are opaque";
    EXPECT_EQ(k->curve.Keys()[1].inSlope, 1.0f);
    EXPECT_EQ(k->mood, Mood::Busy);
}

TEST_F(FieldKindsTest, WriterOutputReadsBackToTheSameValues) {
    // Some values are picked to strain the writer: 2147483647 is the largest 32-bit signed
    // integer, and 0.1, 0.3 and 1e-7 have no exact binary form.
    Kinds* k = BuildKinds(R"({
        "Flag": true, "Count": 2147483647, "Speed": 0.1, "Label": "x", "Size": [0.3, 1e-7],
        "Offset": [1, 2, 3], "Tint": "#12345678", "Turn": [10, 20, 30],
        "Curve": [[0, 1], {"t": 0.5, "v": 2, "in": -1, "out": 3}], "Ints": [-1], "Floats": [0.1, 0.2],
        "Names": [""], "Points": [[1, 2, 3]], "Mood": "Busy", "Stats": {"Hp": 3, "Armor": 0.7},
        "Waves": [{"Hp": 5}], "Target": "Root/A", "Targets": ["Root/B"], "Sound": "Splash",
        "Sounds": ["Click"], "Spawn": "Tank"})");
    ASSERT_NE(k, nullptr);
    Json written = Json::object();
    // Naming the tree's top object "Root" is what lets references be written as paths that start
    // there, such as "Root/A".
    JsonFieldWriter writer(written, EncodeReferencesWithin(engine, {{"Root", &k->Object()}}, false));
    k->Fields(writer);
    EXPECT_EQ(written["Mood"], "Busy") << "enums are written by name";
    // Speed is a float. Widened to a double it would print as 0.10000000149011612, so the text has
    // to be chosen at float precision.
    EXPECT_EQ(written["Speed"].dump(), "0.1") << "floats are written with their shortest text";
    EXPECT_EQ(written["Target"], "Root/A");
    EXPECT_EQ(written["Sounds"], Json::array({"Click"})) << "asset lists are plain lists of names";
    EXPECT_EQ(written["Turn"].size(), 3u) << "rotations are written as Euler degrees";

    // Both trees now live in one engine and both are named Root, so a path resolved against the
    // wrong one would still find an A. The parent check at the end tells them apart.
    Kinds* copy = BuildKinds(written.dump());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    ExpectSameFields(*k, *copy);
    EXPECT_EQ(copy->target->Name(), "A");
    EXPECT_EQ(&copy->target->Parent()->GetComponent<Kinds>()->Object(), &copy->Object())
        << "the path leads into the new tree";
}

TEST_F(FieldKindsTest, WiredCallArgumentsKeepTheirKind) {
    // Each argument is stored with the kind its JSON value has, whatever the operation takes, and
    // a call without "Arg" holds an empty scalar.
    GameObject* o = BuildFromText(engine, R"({"name": "Root", "components": [
        {"type": "Counter"},
        {"type": "Button", "fields": {"OnPress": [
            {"Target": "Root#Counter", "Op": "Add", "Arg": 5},
            {"Target": "Root#Counter", "Op": "Add", "Arg": 0.5},
            {"Target": "Root#Counter", "Op": "Say", "Arg": "hi"},
            {"Target": "Root#Counter", "Op": "Add", "Arg": true},
            {"Target": "Root#Counter", "Op": "Add"}]}}]})");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    auto& calls = o->GetComponent<Button>()->onPress.calls;
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].arg.value, FieldScalar(5));
    EXPECT_EQ(calls[1].arg.value, FieldScalar(0.5f));
    EXPECT_EQ(calls[2].arg.value, FieldScalar(std::string("hi")));
    EXPECT_EQ(calls[3].arg.value, FieldScalar(true));
    EXPECT_EQ(calls[4].arg.value, FieldScalar());

    Json written = Json::object();
    JsonFieldWriter writer(written, EncodeReferencesWithin(engine, {{"Root", o}}, false));
    o->GetComponent<Button>()->Fields(writer);
    EXPECT_EQ(written["OnPress"][0]["Arg"], 5);
    // Checks the kind as well as the presence of a number: the 0.5 must not come back as an
    // integer.
    EXPECT_TRUE(written["OnPress"][1]["Arg"].is_number_float());
    EXPECT_EQ(written["OnPress"][2]["Arg"], "hi");
    EXPECT_TRUE(written["OnPress"][4]["Arg"].is_null());
    EXPECT_EQ(written["OnPress"][0]["Target"], "Root#Counter");

    // Conversion happens at the call, not at load: the stored arguments were still 0.5 and true
    // above. The total is therefore 7.
    o->GetComponent<Button>()->onPress.Invoke();
    EXPECT_EQ(o->GetComponent<Counter>()->total, 5 + 0 + 1 + 1)
        << "0.5 reads as 0, true as 1, none as the default 1";
    EXPECT_EQ(o->GetComponent<Counter>()->said, "hi");
}

TEST_F(FieldKindsTest, ADumpedSceneLoadsBackToTheSameDump) {
    auto& library = engine.State<ContentLibrary>();
    engine.SpawnRoots(library.BuildScene("scenes/world1.json"), 5);
    ASSERT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    const Json dump = DumpScene(engine, 5);
    ASSERT_EQ(dump["objects"].size(), 4u);
    // A reference from the second root into a child of the first is written as a path from the top
    // of the scene.
    EXPECT_EQ(dump["objects"][1]["components"][1]["fields"]["Counter"], "Canvas/Cover#Counter");

    // A second engine starts with no objects, so whatever it dumps must have come from the JSON.
    // Types and content belong to an engine's state and are set up again.
    Engine other;
    RegisterTestTypes(other);
    ASSERT_TRUE(other.State<ContentLibrary>().Mount(FixtureDir("basic")));
    other.SpawnRoots(other.State<ContentLibrary>().BuildScene(dump, "dump"), 5);
    EXPECT_TRUE(Reports(other).empty()) << Reports(other).front();
    // Comparing dumps covers fields and references alike, with no need to match pointers across
    // two engines.
    EXPECT_EQ(DumpScene(other, 5), dump);
}
