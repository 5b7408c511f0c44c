/*
 * Checks that the game's types can be made and called by name. One test scans the header text
 * under the engine and game folders with regular expressions, builds a map from class name to base
 * names, and walks it to find the types that content can use. Each of those must be known to the
 * registry of a fresh engine after RegisterGame has run. The other tests ask such a registry and
 * the asset store for fixed names, create objects from them and call operations by string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/Registration.h"
#include "game/core/DelayedActions.h"
#include "game/core/ScriptableValue.h"

namespace {

namespace fs = std::filesystem;

struct ClassDecl {
    // Bare names, with access words, namespaces and template arguments removed, so each can be
    // looked up as a key of the same map.
    std::vector<std::string> bases;
    bool isTemplate = false;
    std::string file;
};

// Every class or struct declared with bases in the headers below `dir`, by name.
void ScanHeaders(const fs::path& dir, std::map<std::string, ClassDecl>& out) {
    // The colon and brace are both required and no semicolon may come between, so forward
    // declarations and classes without bases are not recorded. A scoped enum with an underlying
    // type does match, harmlessly: its "base" leads to no content type.
    static const std::regex decl(
        R"((template\s*<[^;{]*>\s*)?\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^;{]*)\{)");
    static const std::regex base(R"((?:public|protected|private|virtual|\s)*([\w:]+))");
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), decl), end; it != end; ++it) {
            ClassDecl c;
            // Group 1 takes part in the match only when a template prefix stands directly before
            // the class.
            c.isTemplate = (*it)[1].matched;
            c.file = entry.path().string();
            std::string list = (*it)[3].str();
            // Template arguments of a base carry no base names of their own.
            list = std::regex_replace(list, std::regex(R"(<[^<>]*>)"), "");
            // For "public eng::Component, public Foo<int>" the list is by now "public
            // eng::Component, public Foo", which gives the bases Component and Foo.
            std::stringstream parts(list);
            for (std::string part; std::getline(parts, part, ',');) {
                std::smatch m;
                if (!std::regex_search(part, m, base)) continue;
                std::string name = m[1].str();
                if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
                c.bases.push_back(name);
            }
            // The key has no namespace, so a second declaration of the same name replaces the
            // first.
            out[(*it)[2].str()] = c;
        }
    }
}

// Walks up the bases depth first until it meets one of the three root names. The roots are
// compared before the map lookup, so they need no entry of their own.
bool IsContentType(const std::string& name, const std::map<std::string, ClassDecl>& classes,
                   std::set<std::string>& seen) {
    if (name == "Component" || name == "Asset" || name == "StateBehaviour") return true;
    // A name already visited did not lead to a root, or the search would have ended there.
    // Stopping here also ends a loop of names that refer to each other.
    if (!seen.insert(name).second) return false;
    auto it = classes.find(name);
    if (it == classes.end()) return false;
    for (const std::string& b : it->second.bases)
        if (IsContentType(b, classes, seen)) return true;
    return false;
}

} // namespace

// A component, data asset or state behaviour that no Registration.cpp registers is invisible to
// content, and its scene-wired operations are reported as unknown. The headers are read rather
// than listed by hand, so a new type is checked the day it is written.
TEST(Registration, EveryContentTypeDeclaredUnderGameIsRegistered) {
    const fs::path source = fs::path(RK_TEST_SOURCE_DIR).parent_path();
    std::map<std::string, ClassDecl> engineClasses, gameClasses;
    ScanHeaders(source / "engine", engineClasses);
    ScanHeaders(source / "game", gameClasses);
    std::map<std::string, ClassDecl> all = engineClasses;
    // insert keeps an existing entry, so where both folders declare a name the engine's bases are
    // the ones followed.
    all.insert(gameClasses.begin(), gameClasses.end());

    eng::Engine engine;
    game::RegisterGame(engine);
    const auto& registry = engine.State<eng::Registry>();
    int contentTypes = 0;
    for (const auto& [name, decl] : gameClasses) {
        // Fresh for each type: names left over from an earlier walk would cut this one short and
        // give false.
        std::set<std::string> seen;
        // Templates are not checked themselves, but they stay in the map so that a class deriving
        // from one can be traced through it.
        if (decl.isTemplate || !IsContentType(name, all, seen)) continue;
        ++contentTypes;
        EXPECT_TRUE(registry.Knows(name))
            << name << " (" << decl.file << ") is not registered in its folder's Registration.cpp";
    }
    // The scan itself works: it finds the types this test was written against.
    EXPECT_GE(contentTypes, 60);
}

TEST(Registration, EveryGameTypeIsKnownByItsName) {
    eng::Engine engine;
    game::RegisterGame(engine);
    const auto& components = engine.State<eng::Registry>();
    for (const char* type : {"LevelLoad",
                             "LoaderScreen",
                             "ScreenCover",
                             "SaveKey_Manual",
                             "SaveKey_Aquarium",
                             "SaveKey_WorldSwitch",
                             "ScriptableBoolListener",
                             "Timer",
                             "ScriptableTimerDisplayer",
                             "TimerEvent",
                             "DelayedActionRunner",
                             "DelayedActionSequence",
                             "ActionRepeater",
                             "RoutineHost",
                             "PooledComponent",
                             "ParticlePool",
                             "AssetPreload",
                             "Deactivator",
                             "SelfDisabler",
                             "SnapToObject",
                             "RetentionEvent",
                             "Setting"})
        EXPECT_TRUE(components.Has(type)) << type;
    auto& assets = engine.State<eng::AssetStore>();
    for (const char* type : {"ScriptableInt", "ScriptableFloat", "ScriptableBool", "ScriptableString",
                             "ScriptableColor", "ScriptableURL", "ScriptableGroundRVButtonState",
                             "ScriptableEvent", "GameEvent", "ScriptableTimer", "ItemTypeData"})
        EXPECT_TRUE(assets.HasType(type)) << type;
    // Created by the type's text name, then found through the C++ type, which ties the two
    // together.
    EXPECT_NE(assets.Create("ScriptableBool", "Flag"), nullptr);
    EXPECT_NE(assets.Find<game::ScriptableBool>("Flag"), nullptr);
    // Abstract bases and plain bases are known for their operations but cannot be made.
    for (const char* base : {"SaveKey", "CallForwarder", "HyperAudioEvent"}) {
        // Knows is the wider question: it holds for these bases, while Has is true only for what
        // can be made.
        EXPECT_TRUE(components.Knows(base)) << base;
        EXPECT_FALSE(components.Has(base)) << base;
        EXPECT_FALSE(components.HasAssetType(base)) << base;
    }
}

TEST(Registration, ScenesCallOperationsByName) {
    eng::Engine engine;
    game::RegisterGame(engine);
    auto& registry = engine.State<eng::Registry>();
    auto* o = engine.CreateObject("Thing");
    auto* added = registry.Add(*o, "SelfDisabler");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->TypeName(), "SelfDisabler");
    EXPECT_TRUE(registry.Call(*added, "DisableSelf"));
    EXPECT_FALSE(o->ActiveSelf());
    // SelfDisabler has no operation of this name, so the call must report failure.
    EXPECT_FALSE(registry.Call(*added, "Run"));

    auto* seq = static_cast<game::DelayedActionSequence*>(
        registry.Add(*engine.CreateObject("Seq"), "DelayedActionSequence"));
    // The name refused above is accepted here, as operations belong to the component's type.
    EXPECT_TRUE(registry.Call(*seq, "Run"));
}
