/*
 * Checks how SceneManager exchanges one scene's objects for another's, by reading the event log,
 * the active index and the engine's reports. The fixture mounts a build list of four scenes, and
 * the small components below ask for loads from a routine, an update and a destruction callback. A
 * LoadScene call made between frames has swapped by the time it returns, while one made inside a
 * frame waits for a swap point of Engine::Step. Background loads advance frame by frame, so those
 * tests step the engine and count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/TestComponents.h"
#include "engine/scene/SceneManager.h"

using namespace eng;
using namespace testkit;
using ::testing::HasSubstr;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Gives the same manager that components reach through GetEngine(), so a load asked for in a
// callback shows up in the fixture's `scenes`.
SceneManager& Scenes(Engine& e) {
    return e.State<SceneManager>();
}

// Loads another scene from inside a routine and goes on using `this` afterwards.
struct Hopper : Component {
    int target = 3;
    int step = 0;
    int sceneRightAfterTheCall = -1;
    // The first wait moves the load into the frame after the start. Setting step to 1 after the
    // call shows that the routine outlives its own request; the second wait is where the swap
    // finds it suspended, so step 2 is not reached.
    Routine Hop() {
        co_await NextFrame{};
        Scenes(GetEngine()).LoadScene(target);
        sceneRightAfterTheCall = Scenes(GetEngine()).ActiveSceneIndex();
        step = 1;
        co_await NextFrame{};
        step = 2;
    }
    void OnStart() override { StartRoutine(Hop()); }
    // The step goes into the log because the object and its fields are gone by the time a test can
    // look.
    void OnDestroy() override { Log(*this, "hopper:destroy at step " + std::to_string(step)); }
};

// Loads another scene from its per-frame hook, after asking for other objects to be destroyed.
struct Jumper : Component {
    int target = 3;
    // Raw pointers that must still be valid at the first OnUpdate. The hook would use them again
    // on a second run, so the object has to go in the same frame.
    std::vector<GameObject*> doomed;
    Component* doomedComponent = nullptr;
    int calls = 0;
    // Destruction is requested before the load, so the same objects are on their way out twice:
    // once by request and once as part of the unloaded scene.
    void OnUpdate() override {
        for (GameObject* o : doomed)
            GetEngine().Destroy(o);
        if (doomedComponent) GetEngine().Destroy(doomedComponent);
        Scenes(GetEngine()).LoadScene(target);
        ++calls; // still this object's memory: the swap waits for the end of the frame
    }
};

// Asks for a scene from its destruction callback (during an unload).
struct Rebound : Component {
    int target = 1;
    // Runs while another swap is unloading this object's scene, or while the engine itself is
    // being torn down; tests cover both.
    void OnDestroy() override { Scenes(GetEngine()).LoadScene(target); }
};

// Counts frames in a routine, to show persistent objects keep running across loads.
struct Ticker : Component {
    int frames = 0;
    // The wait stands before the count, so the frame that starts the routine adds nothing: n steps
    // after the first give n frames.
    Routine Tick() {
        while (true) {
            co_await NextFrame{};
            ++frames;
        }
    }
    void OnStart() override { StartRoutine(Tick()); }
};

class SceneManagerTest : public ::testing::Test {
protected:
    // Mounting must leave no report behind; later tests compare exact report counts and would
    // otherwise count the fixture's own trouble.
    void SetUp() override {
        RegisterTestTypes(engine);
        ASSERT_TRUE(scenes.Mount(FixtureDir("basic")));
        ASSERT_TRUE(Reports(engine).empty()) << Reports(engine).front();
    }
    // Declared first because the two references below are initialised from it. `log` refers to the
    // engine's live list, so clearing it in a test drops the earlier events for good.
    Engine engine;
    SceneManager& scenes = Scenes(engine);
    std::vector<std::string>& log = engine.State<EventLog>().lines;
};

} // namespace

// Four scenes take indices 0 to 3. An index past the end gives an empty path instead of failing,
// and the active index already reads 0 before any LoadScene call.
TEST_F(SceneManagerTest, BuildListGivesScenesByIndex) {
    EXPECT_EQ(scenes.SceneCount(), 4);
    EXPECT_EQ(scenes.ScenePath(2), "scenes/world1.json");
    EXPECT_EQ(scenes.ScenePath(9), "");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
}

// Creation and enabling happen inside LoadScene, object by object with a parent before its child.
// Starting is left to the next frame, so nothing has started when the call returns.
TEST_F(SceneManagerTest, EveryActiveObjectIsCreatedBeforeAnyStarts) {
    scenes.LoadScene(2);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"canvas:create", "canvas:enable", "cover:create", "cover:enable",
                                             "player:create", "player:enable"}))
        << "the inactive object gets nothing";
    GameObject* canvas = engine.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<Probe>()->seenAtCreate, "Player")
        << "a later root is wired and in the world at the first creation hook";
    EXPECT_EQ(canvas->Tag(), "UI");
    EXPECT_EQ(engine.Find("Player")->Scene(), 2);
    EXPECT_EQ(engine.Find("Player")->LocalScale(), glm::vec3(2));
    engine.Step(kFrame);
    // Skips the six entries already checked, a create and an enable for each of three objects.
    // What is left is the first frame, in which the three starts all come before the first update.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.end()),
              (std::vector<std::string>{"canvas:start", "cover:start", "player:start", "canvas:update",
                                        "cover:update", "player:update"}));
}

// Teardown goes root by root. Within a root, disabling runs from parent to child and destruction
// from child to parent, so Canvas is still there when Cover is destroyed. The first creation of
// the new scene follows the last destruction of the old one.
TEST_F(SceneManagerTest, UnloadDisablesThenDestroysTheOldSceneBeforeTheNewOneIsCreated) {
    scenes.LoadScene(2);
    engine.Step(kFrame);
    // Drops the events of loading and starting scene 2, so that the expected list begins with the
    // unload.
    log.clear();
    scenes.LoadScene(3);
    EXPECT_EQ(log, (std::vector<std::string>{"canvas:disable", "cover:disable", "cover:destroy",
                                             "canvas:destroy", "player:disable", "player:destroy",
                                             "island:create", "island:enable"}));
    EXPECT_EQ(engine.Find("Canvas"), nullptr);
    EXPECT_EQ(engine.Find("Tank 2"), nullptr);
    EXPECT_EQ(engine.Roots().size(), 1u);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveLoadsAndKeepRunning) {
    scenes.LoadScene(1);
    GameObject* hub = engine.Find("Hub");
    ASSERT_NE(hub, nullptr);
    auto* ticker = hub->AddComponent<Ticker>();
    // Moves Hub out of scene 1 into kPersistentScene; the unload of scene 1 then passes it by. It
    // has to happen before the next load.
    engine.MarkPersistent(hub);
    engine.Step(kFrame);
    scenes.LoadScene(2);
    engine.Run(3, kFrame);
    scenes.LoadScene(3);
    engine.Run(3, kFrame);
    EXPECT_EQ(engine.Find("Hub"), hub);
    EXPECT_EQ(hub->Scene(), kPersistentScene);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hub:disable"), 0);
    // Seven frames ran in all. The first one starts the routine and adds nothing, and the two runs
    // of three that follow give 6, so no frame was lost at either swap.
    EXPECT_EQ(ticker->frames, 6);
    EXPECT_NE(engine.Find("Island"), nullptr);
}

// Follows a load whose activation is withheld. Without a SetLoadFrames call, loading takes three
// frames, and progress climbs by 0.3 in each up to 0.9; the last tenth stands for the swap itself.
TEST_F(SceneManagerTest, BackgroundLoadIsCappedAtNineTenthsUntilActivationIsAllowed) {
    scenes.LoadScene(2);
    engine.Step(kFrame);
    AsyncSceneLoad load = scenes.LoadSceneAsync(3, false);
    EXPECT_EQ(load.Progress(), 0.0f);
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        engine.Step(kFrame);
        progress.push_back(load.Progress());
    }
    EXPECT_THAT(progress, ::testing::ElementsAre(::testing::FloatEq(0.3f), ::testing::FloatEq(0.6f),
                                                 ::testing::FloatEq(0.9f)));
    // Twenty frames more than loading needs: waiting alone must neither raise the progress nor
    // bring the swap.
    engine.Run(20, kFrame);
    EXPECT_FLOAT_EQ(load.Progress(), 0.9f);
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(scenes.ActiveSceneIndex(), 2);
    EXPECT_NE(engine.Find("Player"), nullptr) << "the old scene keeps running meanwhile";
    EXPECT_EQ(engine.Find("Island"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "island:create"), 0) << "nothing of the new scene runs yet";

    std::vector<int> activated;
    // Added after scene 2 was loaded, so the list holds nothing but the activation of scene 3.
    scenes.OnActivated.Add([&](int index) { activated.push_back(index); });
    load.AllowActivation();
    EXPECT_FALSE(load.IsDone()) << "activation waits for the frame's swap point";
    engine.Step(kFrame);
    EXPECT_TRUE(load.IsDone());
    EXPECT_FLOAT_EQ(load.Progress(), 1.0f);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 3);
    EXPECT_EQ(engine.ActiveScene(), 3);
    EXPECT_EQ(engine.Find("Player"), nullptr);
    EXPECT_NE(engine.Find("Island"), nullptr);
    EXPECT_EQ(activated, std::vector<int>{3});
}

// Two loads requested together need three frames each, one after the other. The first is done at
// frame 3 and the second at frame 6, and each becomes the active scene in the frame that finishes
// it, since activation is allowed by default.
TEST_F(SceneManagerTest, BackgroundLoadsRunInTurnAndActivateOnceLoaded) {
    AsyncSceneLoad first = scenes.LoadSceneAsync(2);
    AsyncSceneLoad second = scenes.LoadSceneAsync(3);
    engine.Run(2, kFrame);
    EXPECT_FALSE(first.IsDone());
    EXPECT_EQ(second.Progress(), 0.0f) << "the second waits for the first";
    engine.Step(kFrame);
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(scenes.ActiveSceneIndex(), 2);
    engine.Run(3, kFrame);
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(scenes.ActiveSceneIndex(), 3);

    // With one load frame, reading and activation both fit into a single step.
    scenes.SetLoadFrames(1);
    AsyncSceneLoad quick = scenes.LoadSceneAsync(1);
    engine.Step(kFrame);
    EXPECT_TRUE(quick.IsDone());
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);

    // A handle that belongs to no load counts as finished, so code that waits on it goes straight
    // on.
    AsyncSceneLoad none;
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(none.Progress(), 1.0f);
}

// A refused background load is both failed and done, so a caller polling IsDone() alone does not
// wait forever; it has to ask Failed() to tell the difference. Each refusal adds one report, in
// the order of the calls.
TEST_F(SceneManagerTest, IndicesOutsideTheBuildListAreReportedAndChangeNothing) {
    scenes.LoadScene(2);
    scenes.LoadScene(9);
    AsyncSceneLoad load = scenes.LoadSceneAsync(-1);
    EXPECT_TRUE(load.Failed());
    EXPECT_TRUE(load.IsDone());
    engine.Run(5, kFrame);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 2);
    EXPECT_NE(engine.Find("Player"), nullptr);
    ASSERT_EQ(Reports(engine).size(), 2u);
    EXPECT_THAT(Reports(engine)[0], HasSubstr("build.json: scene index 9 is not in the build list (0..3)"));
    EXPECT_THAT(Reports(engine)[1], HasSubstr("scene index -1 is not in the build list"));
}

TEST_F(SceneManagerTest, LoadFromARoutineOfAnUnloadedObjectSwapsAtTheEndOfTheFrame) {
    scenes.LoadScene(2);
    GameObject* o = engine.CreateObject("Hopper");
    auto* hopper = o->AddComponent<Hopper>();
    // An object made by code joins the active scene, which is why the swap to scene 3 takes Hopper
    // with it.
    EXPECT_EQ(o->Scene(), 2);
    engine.Step(kFrame); // start: the routine waits for the next frame
    engine.Step(kFrame); // the routine asks for scene 3 and goes on
    EXPECT_EQ(scenes.ActiveSceneIndex(), 3);
    EXPECT_EQ(engine.Find("Hopper"), nullptr);
    // The new scene's last creation event closes the log, so nothing of the old scene ran after
    // it.
    EXPECT_EQ(log.back(), "island:enable");
    EXPECT_NE(std::find(log.begin(), log.end(), "hopper:destroy at step 1"), log.end())
        << "the routine finished its step before the swap and was stopped with its object";
    EXPECT_EQ(engine.RoutineCount(), 0u);
    (void)hopper;
    // Gives a routine left over from the destroyed object the chance to resume, which would touch
    // memory that is gone.
    engine.Run(3, kFrame);
}

TEST_F(SceneManagerTest, TheSceneStaysUntilTheSwapPointWithinAFrame) {
    struct Asker : Component {
        int seen = -1;
        void OnUpdate() override {
            // Asks once; `seen` changes from -1 to the index that was active just after the
            // request.
            if (seen >= 0) return;
            Scenes(GetEngine()).LoadScene(3);
            seen = Scenes(GetEngine()).ActiveSceneIndex();
            Log(*this, "asked, scene " + std::to_string(seen));
        }
    };
    scenes.LoadScene(2);
    engine.Find("Shop")->AddComponent<Asker>();
    engine.Step(kFrame);
    auto asked = std::find(log.begin(), log.end(), "asked, scene 2");
    ASSERT_NE(asked, log.end()) << "the caller still sees its own scene";
    auto unloaded = std::find(log.begin(), log.end(), "player:destroy");
    ASSERT_NE(unloaded, log.end());
    // Both iterators point into the same vector, which has not changed since they were found, so
    // the smaller one is the earlier event. The two asserts above rule out end().
    EXPECT_LT(asked, unloaded);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 3);
}

// Two objects and one component are marked for destruction in the frame that also unloads their
// scene. Every destruction callback must still run exactly once, whichever of the two paths gets
// there first.
TEST_F(SceneManagerTest, DestructionRequestedBeforeTheSwapIsSafe) {
    scenes.LoadScene(2);
    GameObject* jumperObject = engine.CreateObject("Jumper");
    auto* jumper = jumperObject->AddComponent<Jumper>();
    jumper->doomed = {engine.Find("Player"), engine.Find("Canvas/Cover")};
    jumper->doomedComponent = engine.Find("Canvas")->GetComponent<Probe>();
    engine.Step(kFrame); // asks for destruction and for scene 3 in the same frame
    EXPECT_EQ(scenes.ActiveSceneIndex(), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "player:destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cover:destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "canvas:destroy"), 1);
    // Scene 3 contributes one root, so a higher count would mean that something of scene 2 or
    // Jumper was left behind.
    EXPECT_EQ(engine.Roots().size(), 1u);
    engine.Run(2, kFrame);
}

// A request made in the middle of a swap does not replace that swap. Scene 3 is still created in
// full, then unloaded again for scene 1, all before the outer LoadScene returns; the
// island:destroy entry shows the passage through it.
TEST_F(SceneManagerTest, LoadsAskedForDuringASwapFollowAtOnce) {
    scenes.LoadScene(2);
    engine.Find("Player")->AddComponent<Rebound>()->target = 1;
    scenes.LoadScene(3); // unloading scene 2 asks for scene 1
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_NE(engine.Find("Hub"), nullptr);
    EXPECT_EQ(engine.Find("Island"), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "island:destroy"), log.end());
}

TEST_F(SceneManagerTest, ScenesThatKeepAskingForEachOtherCannotHangAFrame) {
    // Each scene asks for the other one while it is being created, so no swap ever leaves the
    // manager without a further request. The scene file supplies the target: A asks for 1 and B
    // for 0.
    struct Bouncer : Component {
        int32_t target = 0;
        void Fields(FieldVisitor& v) override { v.Field("Target", target); }
        void OnCreate() override { Scenes(GetEngine()).LoadScene(target); }
    };
    ScratchContent content("bounce");
    content.Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
    content.Write(
        "scenes/a.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Bouncer", "fields": {"Target": 1}}]}]})");
    content.Write(
        "scenes/b.json",
        R"({"objects": [{"name": "B", "components": [{"type": "Bouncer", "fields": {"Target": 0}}]}]})");
    Engine e;
    e.State<ComponentRegistry>().Register<Bouncer>("Bouncer");
    SceneManager& s = Scenes(e);
    ASSERT_TRUE(s.Mount(content.Dir()));
    int swaps = 0;
    s.OnActivated.Add([&](int) { ++swaps; });
    s.LoadScene(0);
    // One swap point carries out four swaps, here scenes 0, 1, 0, 1. The request made by the last
    // of them stays pending.
    EXPECT_EQ(swaps, 4) << "a few swaps in a row, then the rest waits for the next swap point";
    e.Step(kFrame);
    // The pending request is taken up at the first swap point of the frame, which does four swaps,
    // and the second does four more: 4 + 8 = 12.
    EXPECT_EQ(swaps, 4 + 2 * 4) << "a frame has two swap points";
    EXPECT_EQ(e.Roots().size(), 1u);
    EXPECT_TRUE(Reports(e).empty());
}

// A missing file does not make Mount fail. Its entry keeps index 1, so the scenes after it are not
// renumbered, and the report comes at mounting. The broken file is reported when it is loaded.
TEST_F(SceneManagerTest, MissingAndBrokenSceneFilesLeaveAnEmptyScene) {
    ScratchContent content("scenes");
    content.Write("build.json",
                  R"({"scenes": ["scenes/a.json", "scenes/missing.json", "scenes/broken.json"]})");
    content.Write("scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    content.Write("scenes/broken.json", R"({"objects": [)");
    Engine e;
    RegisterTestTypes(e);
    SceneManager& s = Scenes(e);
    EXPECT_TRUE(s.Mount(content.Dir()));
    EXPECT_EQ(s.SceneCount(), 3);
    ASSERT_EQ(Reports(e).size(), 1u);
    EXPECT_THAT(Reports(e)[0], HasSubstr("build.json: scenes[1]: no scene file 'scenes/missing.json'"));
    s.LoadScene(0);
    EXPECT_NE(e.Find("A"), nullptr);
    // Loading the missing scene still unloads A and makes index 1 active. It adds no report, as
    // the final count of two shows.
    s.LoadScene(1);
    EXPECT_EQ(s.ActiveSceneIndex(), 1);
    EXPECT_TRUE(e.Roots().empty());
    // Brings A back, so that the empty root list further down is the work of the broken scene and
    // not left over from the missing one.
    s.LoadScene(0);
    AsyncSceneLoad load = s.LoadSceneAsync(2);
    e.Run(3, kFrame);
    // A load whose file cannot be parsed still completes after its three frames; a caller waiting
    // for it is not left hanging.
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(s.ActiveSceneIndex(), 2);
    EXPECT_TRUE(e.Roots().empty());
    ASSERT_EQ(Reports(e).size(), 2u);
    EXPECT_THAT(Reports(e)[1], HasSubstr("scenes/broken.json: malformed JSON"));
}

TEST_F(SceneManagerTest, ABadBuildListMountsNoScenes) {
    // A root that is no object, a scene list of the wrong type, an empty list and text that is not
    // JSON. Each gets a new engine, so the report counts start at zero.
    for (const char* text : {"[]", R"({"scenes": {}})", R"({"scenes": []})", "{"}) {
        ScratchContent content("build");
        content.Write("build.json", text);
        Engine e;
        EXPECT_FALSE(Scenes(e).Mount(content.Dir())) << text;
        EXPECT_EQ(Scenes(e).SceneCount(), 0);
        EXPECT_EQ(Reports(e).size(), 1u) << text;
        Scenes(e).LoadScene(0);
        EXPECT_EQ(Reports(e).size(), 2u) << "asking for a scene is reported, nothing else happens";
    }
}

// Owns its engine through a pointer, so that the shutdown happens inside the test. No expectation
// follows the reset: the test passes when the teardown runs to its end with the request for scene
// 3 made on the way.
TEST(SceneManagerShutdownTest, ALoadAskedForWhileTheEngineShutsDownIsIgnored) {
    auto e = std::make_unique<Engine>();
    RegisterTestTypes(*e);
    ASSERT_TRUE(Scenes(*e).Mount(FixtureDir("basic")));
    Scenes(*e).LoadScene(2);
    e->Find("Player")->AddComponent<Rebound>()->target = 3;
    e->Step(kFrame);
    e.reset(); // the destruction callback asks for scene 3 while everything goes
}
