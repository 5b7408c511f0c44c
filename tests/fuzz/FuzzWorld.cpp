/*
 * Runs the whole game without a display for the fuzz programs and checks its state between frames.
 * A Game builds its engine around a manual clock, registers the types, binds the scenes and mounts
 * the content; after Start(), each Frame() moves clock and engine together. CheckInvariants then
 * inspects the wallet, the carriers, the store and the object tree. A broken rule ends in Fail,
 * which aborts the process, so the first one found is the only one reported.
 */
#include "tests/fuzz/FuzzWorld.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ServiceLog.h"
#include "game/economy/CurrencyManager.h"
#include "game/items/Carrier.h"

namespace fuzz {

namespace {

// `clock` refers to Game::clock_, which is declared before engine_ and so already exists when the
// engine's initialiser writes to it here.
eng::EngineConfig MakeConfig(std::unique_ptr<eng::Prefs> prefs, uint64_t seed, eng::DateTime start,
                             eng::ManualClock*& clock) {
    eng::EngineConfig config;
    config.seed = seed;
    config.fixedStep = Game::kFrame;
    config.prefs = prefs ? std::move(prefs) : std::make_unique<CommittedPrefs>();
    auto manual = std::make_unique<eng::ManualClock>(start);
    // The plain pointer has to be taken before the move, which leaves `manual` null.
    clock = manual.get();
    config.clock = std::move(manual);
    return config;
}

std::string Describe(const eng::GameObject& o) {
    return "'" + o.Path() + "'";
}

} // namespace

std::filesystem::path TempDir(const std::string& name) {
    // Folders of this process, removed when it ends normally (a crash leaves them for a look).
    static std::vector<std::filesystem::path> made;
    // Registered once, on the first call. `made` is constructed before this line, so at exit the
    // handler runs before `made` is destroyed and can still read it.
    static const bool cleanup = std::atexit([] {
                                    // With an error code, a folder that cannot be removed does not
                                    // throw out of the exit handler or keep the others from being
                                    // tried.
                                    std::error_code ec;
                                    for (const auto& dir : made)
                                        std::filesystem::remove_all(dir, ec);
                                }) == 0;
    (void)cleanup;
    // The process id keeps fuzz processes running side by side out of each other's folders.
    auto dir =
        std::filesystem::temp_directory_path() / ("rk-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    made.push_back(dir);
    return dir;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    // abort() runs no exit handlers, which is why the temporary folders outlive a failed check.
    std::abort();
}

Game::Game(std::unique_ptr<eng::Prefs> prefs, uint64_t seed, eng::DateTime start)
    : engine_(MakeConfig(std::move(prefs), seed, start, clock_)) {
    // Refused input is the expected case here; its messages would only slow every run down. With
    // RK_FUZZ_VERBOSE set (reproducing a finding), they are printed, and so is every scene shown.
    const bool verbose = std::getenv("RK_FUZZ_VERBOSE") != nullptr;
    engine_.State<eng::ServiceLog>().SetEcho(verbose);
    app::RegisterAll(engine_);
    app::BindScenes(engine_);
    // As the program does between runs: a world whose walkable ground did not change loads its
    // navmesh instead of building it again, which is most of a load.
    static const std::filesystem::path navCache = TempDir("navmesh");
    // The folder is static while the engine is new for each Game, so later games in this process
    // find what earlier ones stored.
    engine_.State<eng::NavSystem>().SetCacheDirectory(navCache);
    auto& scenes = engine_.State<eng::SceneManager>();
    // Both hooks are attached before Mount, so lines reported while mounting are printed too. The
    // scene hook keeps `this`, which stays valid because a Game cannot be copied or moved.
    if (verbose) {
        engine_.State<eng::ContentLibrary>().Report().onLine = [](const std::string& line) {
            std::fprintf(stderr, "content: %s\n", line.c_str());
        };
        scenes.OnActivated.Add([this](int index) {
            std::fprintf(stderr, "frame %llu: scene %d shown, %zu objects\n",
                         static_cast<unsigned long long>(engine_.GetTime().frame), index,
                         CountObjects(engine_));
        });
    }
    // A checkout whose shipped content does not mount is not what is being fuzzed: stop at once.
    if (!scenes.Mount(RK_TEST_CONTENT_DIR)) Fail("the content folder " RK_TEST_CONTENT_DIR " does not mount");
    if (!engine_.State<eng::ContentLibrary>().Report().Empty())
        Fail("the shipped content has problems: " + engine_.State<eng::ContentLibrary>().Report().Lines()[0]);
}

void Game::Start() {
    engine_.State<eng::SceneManager>().LoadScene(1);
}

void Game::Frame() {
    // The clock goes first, so code run by this step reads a device time that already includes the
    // frame.
    clock_->Advance(kFrame);
    engine_.Step(kFrame);
}

void Game::Frames(int n) {
    for (int i = 0; i < n; ++i)
        Frame();
}

int Game::ActiveScene() const {
    return engine_.ActiveScene();
}

void ForEachObject(const eng::Engine& engine, const std::function<void(const eng::GameObject&)>& fn) {
    // An explicit stack instead of recursion, so deeply nested fuzzed content cannot exhaust the
    // call stack. Siblings come out last to first, but a parent is popped before its children are
    // pushed.
    std::vector<const eng::GameObject*> stack(engine.Roots().begin(), engine.Roots().end());
    while (!stack.empty()) {
        const eng::GameObject* o = stack.back();
        stack.pop_back();
        fn(*o);
        // Pointers wait on the stack while `fn` runs for other objects, so `fn` must not cause
        // objects to be destroyed.
        stack.insert(stack.end(), o->Children().begin(), o->Children().end());
    }
}

size_t CountObjects(const eng::Engine& engine) {
    size_t n = 0;
    ForEachObject(engine, [&](const eng::GameObject&) { ++n; });
    return n;
}

void CheckInvariants(eng::Engine& engine, const Limits& limits, const std::string& when,
                     const StoredValues* given) {
    // Without a wallet instance there is no balance to check, and the other checks still run.
    if (const game::CurrencyManager* wallet = game::CurrencyManager::Instance(engine))
        for (const game::Currency& c : wallet->Datas) {
            // The macro evaluates its message only on failure, so these strings cost nothing in a
            // passing frame.
            RK_FUZZ_CHECK(c.Amount() >= 0 && c.Pending() >= 0,
                          when + ": the wallet's " + std::string(game::ItemTypeName(c.Type)) + " is " +
                              std::to_string(c.Amount()) + " with " + std::to_string(c.Pending()) +
                              " in flight");
        }
    for (const game::Carrier* carrier : engine.FindObjectsOfType<game::Carrier>(true)) {
        const std::string who = when + ": carrier " + Describe(carrier->Object()) + " holds " +
                                std::to_string(carrier->InventoryItems) + " of " +
                                std::to_string(carrier->InventoryCapacity());
        RK_FUZZ_CHECK(carrier->InventoryItems >= 0, who);
        if (limits.carriedWithinCapacity)
            RK_FUZZ_CHECK(carrier->InventoryItems <= carrier->InventoryCapacity(), who);
    }

    for (const eng::PrefEntry& e : engine.GetPrefs().Entries()) {
        if (given) {
            const auto it = given->find(e.key);
            // With -5 given for a currency, a stored -5 is skipped here, but a change to -6 goes
            // on to the check and fails.
            if (it != given->end() && it->second == e.value) continue;
        }
        // rfind with position 0 matches only at the start of the key. The kind is tested before
        // std::get, which throws when the variant holds another type.
        if (e.key.rfind("Currency_", 0) == 0 && e.Kind() == eng::PrefKind::Int)
            RK_FUZZ_CHECK(std::get<int32_t>(e.value) >= 0,
                          when + ": '" + e.key + "' holds " + std::to_string(std::get<int32_t>(e.value)));
    }

    size_t count = 0;
    ForEachObject(engine, [&](const eng::GameObject& o) {
        ++count;
        const glm::vec3 p = o.Position();
        RK_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z),
                      when + ": " + Describe(o) + " is at (" + std::to_string(p.x) + ", " +
                          std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    });
    if (std::getenv("RK_FUZZ_VERBOSE")) {
        // The peak is kept across all games of the process. Counts of 900, 870 and 950 print at
        // 900 and 950, and the assignment among the arguments stores the new peak.
        static size_t peak = 0;
        if (count > peak)
            std::fprintf(stderr, "%s: %zu objects, the most so far\n", when.c_str(), peak = count);
    }
    // The limit itself is allowed: with the default, 20000 objects pass and 20001 fail.
    RK_FUZZ_CHECK(count <= limits.maxObjects, when + ": " + std::to_string(count) + " objects, more than " +
                                                  std::to_string(limits.maxObjects));
}

} // namespace fuzz
