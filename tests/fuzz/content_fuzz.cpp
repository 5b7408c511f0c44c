// Content files: the input is the text of a scene file (an object with "objects") or of a
// template (one object tree), built by the object builder with every game type registered and the
// shipped templates and data assets at hand, then made live and run for a second, copied, and
// unloaded. Bad content is reported and skipped; it never crashes, leaks or hangs the program. The
// same text goes through the content formatter, which must keep its meaning.
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonFormat.h"
#include "engine/content/Template.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {
constexpr int kScene = 2;
constexpr int kFrames = 60;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Game game;
    eng::Engine& engine = game.GetEngine();
    auto& library = engine.State<eng::ContentLibrary>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto json = eng::ParseJson(text, "fuzz.json", library.Report());
    if (!json) return 0;

    // The content formatter keeps what the file says, and formatting its own text changes nothing.
    if (const auto formatted = eng::FormatJsonText(text, "fuzz.json", library.Report())) {
        const auto again = eng::ParseJson(*formatted, "formatted fuzz.json", library.Report());
        RK_FUZZ_CHECK(again && *again == *json, "the formatted text reads back otherwise:\n" + *formatted);
        const auto twice = eng::FormatJsonText(*formatted, "formatted fuzz.json", library.Report());
        RK_FUZZ_CHECK(twice && *twice == *formatted,
                      "formatting the formatted text changes it:\n" + *formatted);
    }

    if (json->is_object() && json->contains("objects")) {
        engine.SetActiveScene(kScene);
        engine.SpawnRoots(library.BuildScene(*json, "scenes/fuzz.json"), kScene);
        game.Frames(kFrames);
        // Copies of live objects go through the same fields with handles kept.
        const std::vector<eng::GameObject*> roots = engine.Roots();
        for (eng::GameObject* root : roots)
            if (root->Scene() == kScene && !root->IsDestroyed()) library.Clone(*root);
        game.Frames(2);
        engine.UnloadSceneObjects(kScene);
        game.Frames(2);
        return 0;
    }

    const eng::Template tmpl(*json, "templates/fuzz.json");
    for (int copy = 0; copy < 2; ++copy)
        library.Instantiate(tmpl);
    game.Frames(kFrames);
    const std::vector<eng::GameObject*> roots = engine.Roots();
    for (eng::GameObject* root : roots)
        if (!root->IsDestroyed()) engine.Destroy(root);
    game.Frames(2);
    return 0;
}
