/*
 * Loads whole content folders into an engine and checks the lines LoadAllContent returns: none for
 * a good folder, one per fault for a broken one, and a single line for a folder that is not there.
 * Component types are registered before a load whose files name them, since an unknown type is
 * itself a fault.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/ContentCheck.h"
#include "engine/content/TestComponents.h"

using namespace eng;
using namespace testkit;
using ::testing::HasSubstr;

TEST(ContentCheckTest, CleanContentReportsNothingAndRunsNoHook) {
    Engine scratch;
    RegisterTestTypes(scratch);
    const auto lines = LoadAllContent(scratch, FixtureDir("basic"));
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(scratch.Roots().empty()) << "nothing is kept alive";
    EXPECT_TRUE(scratch.State<EventLog>().lines.empty());
}

TEST(ContentCheckTest, EveryFaultOfEveryFileKindIsListed) {
    ScratchContent content("check");
    // The files below hold one fault each: a listed scene that does not exist, an unknown
    // component type, text where an override needs a whole number, a path to a missing child, and
    // an unknown field.
    content.Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/none.json"]})");
    content.Write("scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})");
    content.Write("scenes/b.json", R"({"objects": [{"template": "T", "overrides": [{"type": "Counter",
        "fields": {"Total": "many"}}]}]})");
    content.Write("templates/T.json", R"({"name": "T", "components": [{"type": "Counter"},
        {"type": "Links", "fields": {"Object": "T/Nothing"}}]})");
    content.Write("data/d.json", R"({"type": "Sound", "name": "S", "fields": {"Pitch": 2}})");
    Engine scratch;
    RegisterTestTypes(scratch);
    const auto lines = LoadAllContent(scratch, content.Dir());
    // Order counts, as lines are compared by index. The fault inside template T is listed once,
    // just before that of scene b, which uses T.
    const std::vector<std::string> expected = {
        "data/d.json: fields.Pitch: unknown field",
        "build.json: scenes[2]: no scene file 'scenes/none.json'",
        "scenes/a.json: A#Missing: unknown component type 'Missing'",
        "templates/T.json: T#Links.fields.Object: no object at 'T/Nothing'",
        "scenes/b.json: T.overrides[0].fields.Total: expected a whole number",
    };
    // Stops here on a wrong count, so the loop cannot index past the end of lines.
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_THAT(lines[i], HasSubstr(expected[i]));
}

TEST(ContentCheckTest, AMissingFolderIsOneLine) {
    Engine scratch;
    const auto lines = LoadAllContent(scratch, FixtureDir("does-not-exist"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("does-not-exist: content folder not found"));
}
