/*
 * Pins down the exact text that JSON gets when formatted for content files, and which inputs are
 * refused with a report. Tables pair an input with its expected text or report line. Broader tests
 * then run random doubles, the content files on disk and a scene dump through the same functions,
 * checking that values survive and that formatting a second time changes nothing.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/content/ContentReport.h"
#include "engine/content/JsonFormat.h"
#include "engine/content/JsonValues.h"
#include "engine/content/ObjectDump.h"
#include "engine/content/TestComponents.h"

using namespace eng;

namespace {

// A refusal comes back as a marker text, so the caller's comparison fails with something readable
// instead of reading an empty optional. Any report line fails the test as well.
std::string Formatted(std::string_view text, size_t width = 100) {
    ContentReport report;
    auto out = FormatJsonText(text, "case.json", report, {.lineWidth = width});
    EXPECT_TRUE(report.Empty()) << report.Lines().front();
    return out.value_or("<refused>");
}

// The significant digits of a number's text: no sign, point, exponent, leading or trailing zeros.
std::string Digits(std::string_view text) {
    // Cutting at the exponent letter keeps the exponent's own digits out. Zeros are skipped only
    // until the first other digit: "-0.0250e-3" collects "250" and loses its last zero to become
    // "25". Zero itself gives an empty text.
    std::string digits;
    for (char c : text.substr(0, text.find_first_of("eE")))
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits;
}

struct LayoutCase {
    const char* what;
    const char* in;
    const char* out;
    size_t width = 100;
};

TEST(JsonFormat, LaysOutValuesAsContentFilesAre) {
    // The width covers the indent and a trailing comma. The four-number list takes 19 characters
    // without its comma, so it fits a width of 19 only as the last member. The nested list would
    // take 23 on one line and breaks at 16, while each inner list with indent and comma needs at
    // most 11. The accented text is 16 characters but 21 bytes.
    const LayoutCase cases[] = {
        {"objects one member per line, member order kept, short lists on one line",
         R"({"name":"Tank","position":[-7.5,0.2,27.4],"active":true,"tag":null})",
         "{\n  \"name\": \"Tank\",\n  \"position\": [-7.5, 0.2, 27.4],\n  \"active\": true,\n  \"tag\": "
         "null\n}\n"},
        {"nesting indents two spaces a level; lists of objects one element per line",
         R"({"children":[{"name":"A","children":[{"name":"B"}]}]})",
         "{\n  \"children\": [\n    {\n      \"name\": \"A\",\n      \"children\": [\n        {\n"
         "          \"name\": \"B\"\n        }\n      ]\n    }\n  ]\n}\n"},
        {"a list holding an object is never one line", R"([1,{"a":"b"}])",
         "[\n  1,\n  {\n    \"a\": \"b\"\n  }\n]\n"},
        {"lists of short lists stay on one line", R"({"Curve":[[0,0,0,0],[1,1,0,0]]})",
         "{\n  \"Curve\": [[0, 0, 0, 0], [1, 1, 0, 0]]\n}\n"},
        {"texts, booleans and nulls mix in a one-line list", R"(["a",true,null,2])",
         "[\"a\", true, null, 2]\n"},
        {"empty lists and objects", R"({"a":[],"b":{},"c":[[],{}]})",
         "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    [],\n    {}\n  ]\n}\n"},
        {"empty top level", "  {  }  ", "{}\n"},
        {"a plain value at the top", "12", "12\n"},
        // "  \"k\": [1, 2, 3, 4]," is exactly 20 characters, comma included.
        {"a line of exactly the width stays whole", R"({"k":[1,2,3,4],"z":0})",
         "{\n  \"k\": [1, 2, 3, 4],\n  \"z\": 0\n}\n", 20},
        {"one character over the width breaks the list", R"({"k":[1,2,3,4],"z":0})",
         "{\n  \"k\": [\n    1,\n    2,\n    3,\n    4\n  ],\n  \"z\": 0\n}\n", 19},
        {"the last member has no comma to count", R"({"k":[1,2,3,4]})", "{\n  \"k\": [1, 2, 3, 4]\n}\n", 19},
        {"an outer list breaks while its inner lists still fit", R"({"k":[[1,2],[3,4]]})",
         "{\n  \"k\": [\n    [1, 2],\n    [3, 4]\n  ]\n}\n", 16},
        {"the width counts characters, not UTF-8 bytes", R"({"k":["ééééé"]})", "{\n  \"k\": [\"ééééé\"]\n}\n",
         16},
        {"escapes: quotes, backslashes and control characters only; other characters as they are",
         R"({"t":"Caf\u00e9 \"q\" \\ / \n\t \u0001 \ud83d\udc1f", "k\"ey":1})",
         "{\n  \"t\": \"Café \\\"q\\\" \\\\ / \\n\\t \\u0001 🐟\",\n  \"k\\\"ey\": 1\n}\n"},
        {"numbers: integers as written, reals shortest, whole reals keep their point",
         R"([0, -3, 18446744073709551615, -9223372036854775808, 2.50, 60.0, 1E5, 0.1, 1e-7, -0.0])",
         "[0, -3, 18446744073709551615, -9223372036854775808, 2.5, 60.0, 100000.0, 0.1, 1e-7, -0.0]\n"},
        {"carriage returns and a byte-order mark are dropped", "\xEF\xBB\xBF{\r\n\"a\": 1\r\n}\r\n",
         "{\n  \"a\": 1\n}\n"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Formatted(c.in, c.width);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Formatted(out, c.width), out) << "formatting formatted text changes nothing";
    }
}

TEST(JsonFormat, RealsGetTheShortestTextThatReadsBack) {
    // The pairs around 1e14 and 1e15, and around 0.0001 and 0.00001, mark where plain notation
    // gives way to an exponent. Plain whole numbers keep ".0" so that they read back as reals. The
    // last two are the smallest positive and the largest finite double.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},
        {1.0, "1.0"},
        {-7.5, "-7.5"},
        {0.2, "0.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {1e14, "100000000000000.0"},
        {1e15, "1e15"},
        {1.5e20, "1.5e20"},
        {123.456, "123.456"},
        {0.0001, "0.0001"},
        {0.00001, "1e-5"},
        {-2.5e-300, "-2.5e-300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatJsonNumber(value), text) << value;
    // JSON has no text for NaN, so null stands in its place.
    EXPECT_EQ(FormatJsonNumber(std::nan("")), "null");
    EXPECT_EQ(FormatJson(FloatToJson(0.1f)), "0.1\n") << "a float field writes the float's shortest text";

    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values spread the samples over the whole exponent range,
        // very small and very large numbers included.
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Patterns with all exponent bits set are infinities or NaN, which have no JSON number to
        // read back.
        if (!std::isfinite(v)) continue;
        const std::string text = FormatJsonNumber(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        char shortest[64];
        const auto end =
            std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
        // Only the digits are compared, because to_chars lays out its exponent differently, as in
        // "1e+15" against "1e15".
        EXPECT_EQ(Digits(text), Digits({shortest, end})) << text << " has the digits of the shortest form";
        EXPECT_EQ(Json::parse(text), Json(v)) << text;
    }
}

TEST(JsonFormat, RefusesWhatItCannotFormatWithoutLoss) {
    struct Bad {
        const char* in;
        const char* line;
    };
    // One bracket more than the limit. The string needs a name because the table keeps only a
    // pointer into it.
    const std::string deep(kMaxJsonFormatDepth + 1, '[');
    // Positions count from 1: in the third case the second "{" is the tenth character. A repeated
    // member is refused even when both values are equal, and -1e400 is refused because it lies
    // beyond the range of a double.
    const Bad cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": \n}\n", "bad.json: malformed JSON at line 4, column 1"},
        {"", "bad.json: malformed JSON at line 1, column 1"},
        {"{\"a\": 1} {}", "bad.json: malformed JSON at line 1, column 10"},
        {"{\"a\": 1, \"a\": 1}", "bad.json: a: the member \"a\" appears twice in one object"},
        {R"({"objects":[{"name":"A"},{"name":"B","fields":{"x":1,"x":2}}]})",
         "bad.json: objects[1].fields.x: the member \"x\" appears twice"},
        {deep.c_str(), "nested deeper than 256 levels"},
        {"{\"a\": [1, -1e400]}", "bad.json: malformed JSON: number overflow parsing '-1e400'"},
    };
    for (const Bad& c : cases) {
        ContentReport report;
        EXPECT_FALSE(FormatJsonText(c.in, "bad.json", report)) << c.in;
        ASSERT_EQ(report.Size(), 1u) << c.in;
        EXPECT_NE(report.Lines()[0].find(c.line), std::string::npos) << report.Lines()[0];
    }
    ContentReport report;
    // Exactly the limit, closed properly, so that together with the case above it fixes the
    // boundary from both sides.
    const std::string deepest = std::string(kMaxJsonFormatDepth, '[') + std::string(kMaxJsonFormatDepth, ']');
    EXPECT_TRUE(FormatJsonText(deepest, "deep.json", report)) << "the deepest nesting allowed is formatted";
}

TEST(JsonFormat, EveryContentFileFormatsToTheSameValueAndStaysFormatted) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RK_TEST_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // Binary mode keeps line endings as they are on disk, so the formatter sees the real
        // bytes.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ContentReport report;
        const auto once = FormatJsonText(text.str(), entry.path().string(), report);
        ASSERT_TRUE(once) << report.Lines().front();
        EXPECT_EQ(Json::parse(*once), Json::parse(text.str())) << entry.path();
        EXPECT_EQ(FormatJsonText(*once, entry.path().string(), report), once) << entry.path();
    }
    // A wrong or empty folder would leave the loop with nothing to check, and the test would pass
    // without this.
    EXPECT_GT(files, 10);
}

TEST(JsonFormat, TheSceneDumpIsWrittenInTheContentLayout) {
    Engine engine;
    testkit::RegisterTestTypes(engine);
    auto& library = engine.State<ContentLibrary>();
    ASSERT_TRUE(library.Mount(testkit::FixtureDir("basic")));
    engine.SpawnRoots(library.BuildScene("scenes/world1.json"), 5);
    const std::string text = DumpSceneText(engine, 5);
    // Six spaces are three levels of two: the top object, its "objects" list and the object in
    // that list. The line breaks on both sides prove that the position stays on a line of its own.
    EXPECT_NE(text.find("\n      \"position\": [1.0, 2.0, 3.0],\n"), std::string::npos) << text;
    EXPECT_EQ(Json::parse(text), DumpScene(engine, 5));
    ContentReport report;
    // The dump has to come back unchanged, which shows that it already has the formatter's layout.
    EXPECT_EQ(FormatJsonText(text, "dump", report), text);
}

} // namespace
