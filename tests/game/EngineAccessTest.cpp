// Game code reaches its engine through the calling component (GetEngine) or an eng::Engine&
// parameter. The running-engine lookup is kept for a short list of class-wide entry points that
// must look static to their callers; docs/game-core.md lists them. This test reads every source
// file under game/ so a new use elsewhere fails the day it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// File (relative to game/) and the definition line's signature, as written there.
const std::set<std::pair<std::string, std::string>> kAllowed = {
    {"core/LevelLoad.cpp", "LevelLoad::Static()"},
    {"core/LevelLoad.cpp", "LevelLoad::Instance()"},
    {"core/Pool.cpp", "Pools()"},
    {"core/DVR.cpp", "DVR::Get()"},
    {"core/SceneLoader.cpp", "Scenes::Get()"},
    {"core/SceneLoader.cpp", "Scenes::Bind(std::unique_ptr<SceneLoader> loader)"},
    {"core/SaveKeys.cpp",
     "CheckSaveRead(const eng::Prefs& prefs, const std::string& key, eng::PrefKind asked)"},
    {"analytics/AnalyticsManager.cpp", "Service()"},
    {"audio/HyperAudioManager.cpp", "HyperAudioManager::Instance()"},
    {"audio/HyperAudioEvent.cpp", "HyperAudioEvent::PlayClip()"},
    {"ui/Setting.cpp", "Setting::IsVibrating()"},
    {"ui/Setting.cpp", "Setting::SetVibrating(bool on)"},
    {"ui/Setting.cpp", "Setting::IsSoundOn()"},
    {"ui/Setting.cpp", "Setting::SetSoundOn(bool on)"},
    {"ui/Setting.cpp", "Setting::IsMusicOn()"},
    {"ui/Setting.cpp", "Setting::SetMusicOn(bool on)"},
    {"ui/Setting.cpp", "Setting::MusicToggled()"},
    {"ui/Setting.cpp", "Setting::ApplicationVersion()"},
    {"ui/Setting.cpp", "Setting::Vibrate(int milliseconds)"},
};

struct Use {
    std::string file;
    int line;
    std::string function; // the enclosing definition's signature, empty when none was found
};

// Text without comments and string literals, line structure kept.
std::string StripCommentsAndStrings(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = Line, ++i;
            else if (c == '/' && next == '*')
                state = Block, ++i;
            else if (c == '"')
                state = Str, out += ' ';
            else if (c == '\'')
                state = Chr, out += ' ';
            else
                out += c;
            break;
        case Line:
            if (c == '\n') state = Code, out += c;
            break;
        case Block:
            if (c == '*' && next == '/')
                state = Code, ++i;
            else if (c == '\n')
                out += c;
            break;
        case Str:
        case Chr:
            if (c == '\\')
                ++i;
            else if (c == (state == Str ? '"' : '\''))
                state = Code;
            else if (c == '\n')
                out += c;
            break;
        }
    }
    return out;
}

// The signature of a definition that starts at column 0 ("Type Name::Op(args) {"), from the
// qualified name to the closing parenthesis on that line; empty for anything else.
std::string DefinitionSignature(const std::string& line) {
    static const std::regex def(
        R"(^[A-Za-z_][^=;]*?\b((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\(([^;]*)\)[^;]*\{\s*$)");
    static const std::regex notFunction(
        R"(^(namespace|struct|class|enum|union|template|using|typedef|if|for|while|switch)\b)");
    std::smatch m;
    if (std::regex_search(line, notFunction) || !std::regex_match(line, m, def)) return {};
    return m[1].str() + "(" + m[2].str() + ")";
}

std::vector<Use> FindAmbientUses(const fs::path& gameDir) {
    static const std::regex lookup(R"(\bEngine\s*::\s*(Get|Current)\s*\()");
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(gameDir)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::istringstream lines(StripCommentsAndStrings(buffer.str()));
        const std::string file = fs::relative(entry.path(), gameDir).generic_string();
        std::string text, enclosing;
        for (int n = 1; std::getline(lines, text); ++n) {
            // Definitions start at column 0 and end with a "}" there; any other column-0 line
            // (a class, a namespace, a declaration) leaves no enclosing definition.
            if (!text.empty() && text[0] != ' ' && text[0] != '#') enclosing = DefinitionSignature(text);
            if (std::regex_search(text, lookup)) uses.push_back({file, n, enclosing});
        }
    }
    return uses;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

TEST(EngineAccess, GameCodeUsesTheRunningEngineOnlyInTheListedEntryPoints) {
    const fs::path source = fs::path(RK_TEST_SOURCE_DIR).parent_path();
    const std::vector<Use> uses = FindAmbientUses(source / "game");
    std::set<std::pair<std::string, std::string>> seen;
    for (const Use& u : uses) {
        seen.insert({u.file, u.function});
        EXPECT_TRUE(kAllowed.contains({u.file, u.function}))
            << "game/" << u.file << ":" << u.line << " looks up the running engine in "
            << (u.function.empty() ? std::string("code outside a function definition")
                                   : "`" + u.function + "`")
            << ". Reach it through the component (GetEngine()) or an eng::Engine& parameter; a new "
               "class-wide entry point goes into docs/game-core.md and this test's list.";
    }
    // A listed entry point that no longer uses the lookup is dropped from the list, so the list
    // stays as short as the code allows.
    for (const auto& allowed : kAllowed)
        EXPECT_TRUE(seen.contains(allowed)) << "game/" << allowed.first << ": `" << allowed.second
                                            << "` is listed but no longer uses the running engine";
}

TEST(EngineAccess, EveryListedEntryPointIsNamedInTheDocs) {
    const fs::path source = fs::path(RK_TEST_SOURCE_DIR).parent_path();
    const std::string doc = ReadFile(source / "docs" / "game-core.md");
    ASSERT_FALSE(doc.empty());
    for (const auto& [file, signature] : kAllowed) {
        const std::string name = signature.substr(0, signature.find('('));
        EXPECT_NE(doc.find("`" + name), std::string::npos)
            << name << " (game/" << file << ") is not named in docs/game-core.md";
    }
}

// The scanner itself: what it must catch and what it must leave alone.
TEST(EngineAccess, ScannerFindsLookupsAndTheirEnclosingDefinition) {
    const fs::path dir = fs::temp_directory_path() / "rk_engine_access_scan";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "A.cpp") << "namespace game {\n"
                                            "// eng::Engine::Get() in a comment is fine\n"
                                            "const char* text = \"Engine::Current()\";\n"
                                            "int Foo::Bar(int x) const {\n"
                                            "    return eng::Engine::Get().Value() + x;\n"
                                            "}\n"
                                            "void Baz() {\n"
                                            "    if (auto* e = eng::Engine :: Current ()) e->Step(1);\n"
                                            "}\n"
                                            "} // namespace game\n";
    std::ofstream(dir / "B.h") << "struct B {\n"
                                  "    static int X() { return eng::Engine::Get().Value(); }\n"
                                  "};\n";
    const std::vector<Use> uses = FindAmbientUses(dir);
    std::map<std::string, std::vector<std::string>> byFile;
    for (const Use& u : uses)
        byFile[u.file].push_back(std::to_string(u.line) + " " + u.function);
    EXPECT_EQ(byFile["sub/A.cpp"], (std::vector<std::string>{"5 Foo::Bar(int x)", "8 Baz()"}));
    // An inline use in a class body has no column-0 definition, so it can never be allowed.
    EXPECT_EQ(byFile["B.h"], (std::vector<std::string>{"2 "}));
    fs::remove_all(dir);
}
