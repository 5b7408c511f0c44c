/*
 * Exercises the hub that takes the game from world to world: the first load, later changes behind
 * a fading cover, saving, and what a scene being left may still write. The fixture boots an engine
 * with in-memory prefs, a hand-set clock and fake scenes that put a SaveProbe into the worlds they
 * build, so saves and scene changes leave log lines with the world key of that moment. A change
 * plays out over many frames, with the save first, then the key switch, then the new scene, so
 * tests run the engine for a set time and look at the state between. A restart is played by
 * copying the prefs into a second engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "game/core/LevelLoad.h"
#include "game/core/RoutineHost.h"
#include "game/core/SaveData.h"
#include "game/support/FakeScenes.h"
#include "game/ui/ScreenCover.h"

using game::LevelLoad;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A world-scene component that follows the broadcast protocol and logs what it sees.
struct SaveProbe : eng::Component {
    // The scene builder sets this right after adding the component. The listeners write through it
    // unchecked, so it must be set before the first save or scene change.
    std::vector<std::string>* log = nullptr;
    void OnStart() override {
        LevelLoad::OnSaveData().Add(this, [this] {
            // The key is read when the list fires, not when the probe starts, so the log shows
            // whether the save ran before or after the key switched.
            log->push_back("save:" + LevelLoad::WorldKey());
            GetEngine().GetPrefs().SetInt(LevelLoad::WorldKey() + "Probe", 1);
        });
        LevelLoad::OnSceneChange().Add(this, [this] { log->push_back("change:" + LevelLoad::WorldKey()); });
    }
};

// Writes under the world key a while after it starts, by routine and by timed call.
struct LateWriter : eng::Component {
    void OnStart() override {
        // Both writes fall due half a second after the start and read the world key only then, so
        // either one would land under the next world's key if it were still running after a
        // switch.
        StartRoutine(Write());
        Invoke("late", 0.5f,
               [this] { GetEngine().GetPrefs().SetInt(LevelLoad::WorldKey() + "LateCall", 1); });
    }
    eng::Routine Write() {
        co_await eng::WaitSeconds{0.5f};
        GetEngine().GetPrefs().SetInt(LevelLoad::WorldKey() + "LateRoutine", 1);
    }
};

// A payout handed to the run-wide routine host: it outlives its starter and writes a while later.
eng::Routine HostPayout(std::string suffix, float after) {
    // The suffix is a by-value parameter, so the coroutine keeps its own copy across this wait. A
    // reference to the caller's temporary string would dangle by the time the routine resumes.
    co_await eng::WaitSeconds{after};
    eng::Engine::Get().GetPrefs().SetInt(LevelLoad::WorldKey() + suffix, 1);
}

// Boot has to come before the other helpers, since engine, scenes and hub are null until then.
// Tests that boot more than once reset the engine in between, so two engines don't overlap.
class HubTest : public ::testing::Test {
protected:
    void Boot(std::unique_ptr<eng::MemoryPrefs> prefs = nullptr) {
        eng::EngineConfig config;
        // Passing no store plays a fresh install; passing a filled one plays a device that already
        // holds a save.
        config.prefs = prefs ? std::move(prefs) : std::make_unique<eng::MemoryPrefs>();
        config.clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromCivil(2026, 3, 1, 9));
        engine = std::make_unique<eng::Engine>(std::move(config));
        scenes = &test::FakeScenes::Install(*engine, LevelLoad::LoaderSceneIndex);
        // The scene index is ignored, so a world gets one probe whatever its number. Later counts
        // of one listener per list rest on this.
        scenes->build = [this](int) {
            auto* world = engine->CreateObject("World");
            world->AddComponent<SaveProbe>()->log = &log;
        };
        engine->CreateObject("Cover")->AddComponent<game::ScreenCover>();
        hub = engine->CreateObject("Hub")->AddComponent<LevelLoad>();
    }
    // Members are destroyed in reverse order, so without this the log would go before the engine
    // whose probes still hold its address.
    void TearDown() override { engine.reset(); }

    eng::MemoryPrefs& Prefs() { return static_cast<eng::MemoryPrefs&>(engine->GetPrefs()); }
    eng::ManualClock& Clock() { return static_cast<eng::ManualClock&>(engine->GetClock()); }
    // Half a frame is added before the cast because a product just below a whole number would
    // otherwise lose a frame. 0.1 s gives 6 frames and 1.5 s gives 90.
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    // Loads the remembered world synchronously and lets its objects start.
    void EnterFirstWorld() {
        hub->FirstLoad(false);
        // The load itself is synchronous, but the probe joins the save and change lists in
        // OnStart, which needs this step.
        engine->Step(kFrame);
    }
    void ChangeWorld(int index) {
        LevelLoad::LoadLevel(index);
        // 90 frames cover the fade, the save, the fake load and the uncovering, so the change is
        // over when this returns.
        Seconds(1.5f);
    }
    float CoverAlpha() const { return game::ScreenCover::Instance(*engine)->Alpha; }

    std::unique_ptr<eng::Engine> engine;
    test::FakeScenes* scenes = nullptr;
    LevelLoad* hub = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(HubTest, FreshInstallStartsWithWorldZeroKeyAndFirstLoadEntersWorldOne) {
    Boot();
    EXPECT_EQ(LevelLoad::WorldKey(), "World_0");
    EXPECT_EQ(engine->GetTime().targetFrameRate, 60);
    int starts = 0;
    // Registered before the first load, because OnStart fires once during it and a later listener
    // would miss it.
    LevelLoad::Static().OnStart.Add([&] { ++starts; });

    EXPECT_FLOAT_EQ(hub->LoadingProgress(), 1.0f); // no background load
    EnterFirstWorld();

    EXPECT_EQ(scenes->syncLoads, std::vector<int>{2});
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 2);
    // The number in the key is the scene index minus one: scene 2 gives World_1 and scene 8 gives
    // World_7. PreLevel counts the same way, so leaving scene 4 gives 3.
    EXPECT_EQ(LevelLoad::WorldKey(), "World_1");
    EXPECT_EQ(LevelLoad::PreLevel(), 0);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(hub->LoadingProgress(), 1.0f);
    EXPECT_FALSE(Prefs().HasKey("Level_")); // first written at the first world change
    EXPECT_EQ(LevelLoad::Instance(), hub);  // survived the loader scene's unload
}

TEST_F(HubTest, BackgroundFirstLoadHoldsActivationUntilAllowed) {
    Boot();
    int starts = 0;
    LevelLoad::Static().OnStart.Add([&] { ++starts; });
    hub->AllowSceneActivation(); // nothing is loading yet
    EXPECT_EQ(starts, 0);

    hub->FirstLoad(true);
    EXPECT_FLOAT_EQ(hub->LoadingProgress(), 0.0f);
    engine->Step(kFrame);
    // Progress is scaled so that the point where a held-back load waits reads as 1. A third here
    // means a third of the way to being ready, not to being active.
    EXPECT_NEAR(hub->LoadingProgress(), 1.0f / 3.0f, 1e-5f);
    engine->Run(5, kFrame);
    EXPECT_FLOAT_EQ(hub->LoadingProgress(), 1.0f); // 0.9 reported while held back
    EXPECT_TRUE(scenes->activations.empty());
    EXPECT_EQ(starts, 0);

    hub->AllowSceneActivation();
    hub->AllowSceneActivation();
    // OnStart fires inside the call, a step before the scene becomes active, and the second
    // permission adds nothing.
    EXPECT_EQ(starts, 1);
    engine->Step(kFrame);
    EXPECT_EQ(scenes->activations, std::vector<int>{2});
    EXPECT_EQ(engine->ActiveScene(), 2);
}

TEST_F(HubTest, FirstLoadActsOnlyInTheLoaderScene) {
    Boot();
    // Scene 4 is a world, so neither the direct nor the background form may start a load from
    // here.
    engine->SetActiveScene(4);
    hub->FirstLoad(false);
    hub->FirstLoad(true);
    EXPECT_TRUE(scenes->syncLoads.empty());
    EXPECT_TRUE(scenes->asyncLoads.empty());
}

TEST_F(HubTest, WorldChangesSaveUnderTheOldKeyAndRememberOnlyWorlds) {
    struct Case {
        const char* name;
        int storedLevel;       // "Level_" at launch
        std::vector<int> hops; // world changes; the last one is checked
        const char* savedUnder;
        int preLevel;
        const char* worldKey;
        int levelAfter; // "Level_" after the last change, and the scene a restart reopens
    };
    // In the first row scene 8 is entered but not remembered, so the stored 4 stays. In the
    // second, the hop to 8 is only the way there; leaving it saves under World_7, and arriving in
    // scene 3 stores 3.
    const Case cases[] = {
        {"world 3 to the overworld", 4, {8}, "World_3", 3, "World_7", 4},
        {"the overworld to world 2", 2, {8, 3}, "World_7", 7, "World_2", 3},
        {"world 1 to world 2", 2, {3}, "World_1", 1, "World_2", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt("Level_", c.storedLevel);
        Boot(std::move(prefs));
        EnterFirstWorld();
        // Runs all hops but the last. Clearing the log afterwards drops their lines, so the first
        // two entries belong to the change being checked.
        for (size_t i = 0; i + 1 < c.hops.size(); ++i)
            ChangeWorld(c.hops[i]);
        log.clear();
        ChangeWorld(c.hops.back());

        // Stops the test before a shorter log is indexed. The save must come first, and both lines
        // must still carry the old key, or the old world's data would end up under the new one.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], std::string("save:") + c.savedUnder);
        EXPECT_EQ(log[1], std::string("change:") + c.savedUnder);
        EXPECT_EQ(LevelLoad::PreLevel(), c.preLevel);
        EXPECT_EQ(LevelLoad::WorldKey(), c.worldKey);
        EXPECT_EQ(Prefs().GetInt("Level_", -1), c.levelAfter);
        EXPECT_FALSE(LevelLoad::IsChangingWorld());

        // Quit there and start again: the remembered world opens, never the overworld.
        engine->SendAppQuit();
        // The store belongs to the engine, so it is copied out before the reset destroys it.
        auto saved = test::CopyPrefs(Prefs());
        engine.reset();
        Boot(std::move(saved));
        EnterFirstWorld();
        EXPECT_EQ(scenes->syncLoads, std::vector<int>{c.levelAfter});
        engine.reset();
    }
}

TEST_F(HubTest, WorldChangeFadesCoverSavesWhenCoveredThenUncovers) {
    Boot();
    int starts = 0;
    LevelLoad::Static().OnStart.Add([&] { ++starts; });
    EnterFirstWorld();
    EXPECT_TRUE(LevelLoad::Static().startFired);
    // A value no cover can have, so that a save which has not happened yet differs from one at
    // alpha 0.
    float alphaAtSave = -1.0f;
    LevelLoad::OnSaveData().Add([&] { alphaAtSave = CoverAlpha(); });

    LevelLoad::LoadLevel(3);
    EXPECT_TRUE(LevelLoad::IsChangingWorld());
    float last = 0.0f;
    for (int i = 0; i < 18; ++i) { // 0.3 s: still fading in
        engine->Step(kFrame);
        // The fade may pause between frames but must not run backwards.
        EXPECT_GE(CoverAlpha(), last);
        last = CoverAlpha();
    }
    EXPECT_LT(alphaAtSave, 0.0f);
    EXPECT_GT(CoverAlpha(), 0.5f);

    // 18 and 6 frames make 0.4 s, just past the 0.35 s at which the key switches. The save has run
    // by then, and it ran under a fully opaque cover.
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(alphaAtSave, 1.0f);
    // Both lists were emptied; the new scene's objects join again at their start.
    Seconds(0.2f);
    // The one listener is the new scene's probe. Had the list not been emptied, the old probe and
    // this test's own listener would be counted too.
    EXPECT_EQ(LevelLoad::OnSaveData().Count(), 1u);
    EXPECT_EQ(LevelLoad::OnSceneChange().Count(), 1u);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
    EXPECT_FALSE(LevelLoad::IsChangingWorld());
    // The first world's start moment belongs to the first world: its listeners are dropped.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(LevelLoad::Static().OnStart.Empty());
}

TEST_F(HubTest, SecondWorldChangeWhileOneRunsIsIgnored) {
    Boot();
    EnterFirstWorld();
    LevelLoad::LoadLevel(3);
    // A repeat for the same world and, 0.2 s later, a request for another one. Both are dropped
    // rather than queued, as the single load of scene 3 shows.
    LevelLoad::LoadLevel(3);
    Seconds(0.2f);
    LevelLoad::LoadLevel(4);
    Seconds(2.0f);

    EXPECT_EQ(std::count(log.begin(), log.end(), "save:World_1"), 1);
    EXPECT_EQ(scenes->asyncLoads, std::vector<int>{3});
    EXPECT_EQ(LevelLoad::PreLevel(), 1);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 3);

    LevelLoad::LoadLevel(4); // once it is over, the next change runs
    Seconds(2.0f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 4);
}

TEST_F(HubTest, EverySaveIsCommittedToTheStore) {
    Boot();
    EnterFirstWorld();
    // Losing focus and pausing must each commit exactly once, and regaining focus not at all. The
    // pre-increments below move the expected count along with each commit.
    int commits = Prefs().SaveCount();
    engine->SendAppFocus(false);
    EXPECT_EQ(Prefs().SaveCount(), ++commits);
    engine->SendAppFocus(true);
    EXPECT_EQ(Prefs().SaveCount(), commits);
    engine->SendAppPause(true);
    EXPECT_EQ(Prefs().SaveCount(), ++commits);
    EXPECT_TRUE(Prefs().HasKey("World_1Probe"));

    ChangeWorld(3);
    EXPECT_GT(Prefs().SaveCount(), commits);
    // Read afresh, because the world change is checked for growth alone and may have committed
    // more than once.
    commits = Prefs().SaveCount();

    // Moved away from the boot time so that the stamp can be told apart from one taken at launch.
    Clock().Set(eng::DateTime::FromCivil(2026, 3, 2, 18, 30, 15));
    engine->SendAppQuit();
    EXPECT_GT(Prefs().SaveCount(), commits);
    EXPECT_EQ(Prefs().GetString("QuitTime_"), "2026-03-02T18:30:15.000");
    EXPECT_TRUE(Prefs().HasKey("World_2Probe"));
}

TEST_F(HubTest, QuitTimeReadsBackAndUnreadableTextMeansNow) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetString("QuitTime_", "2026-02-27T07:05:00.000");
    Boot(std::move(prefs));
    engine->Step(kFrame);
    EXPECT_EQ(LevelLoad::QuitTime(), eng::DateTime::FromCivil(2026, 2, 27, 7, 5));
    engine.reset();

    // The texts fail in different ways: 27 in the month's place and no seconds, nothing at all, no
    // date, and the right shape with month 13 and hour 99.
    for (const char* text : {"27/02/2026 07:05", "", "garbage", "2026-13-40T99:00:00"}) {
        SCOPED_TRACE(text);
        auto bad = std::make_unique<eng::MemoryPrefs>();
        bad->SetString("QuitTime_", text);
        Boot(std::move(bad));
        engine->Step(kFrame);
        EXPECT_EQ(LevelLoad::QuitTime(), Clock().Now());
        engine.reset();
    }
}

TEST_F(HubTest, SceneResetsRunAtEveryChangeAndAreNeverCleared) {
    Boot();
    EnterFirstWorld();
    int classWide = 0, replaced = 0, owned = 0;
    LevelLoad::RegisterSceneReset("flag", [&] { ++replaced; });
    // Registering the same name again replaces the earlier reset, so the first callback never
    // runs. This lets code register repeatedly without piling up calls.
    LevelLoad::RegisterSceneReset("flag", [&] { ++classWide; });
    auto* owner = engine->CreateObject("Owner");
    // A reset with an owner ends with that owner. Of the three changes below it sees the first,
    // while the one without an owner runs at all three.
    LevelLoad::RegisterSceneReset(
        "owned", [&] { ++owned; }, owner);

    ChangeWorld(8);
    EXPECT_EQ(owned, 1); // its owner still lives while world 1 is being left, then goes with it
    ChangeWorld(3);
    ChangeWorld(4);
    EXPECT_EQ(classWide, 3);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(owned, 1);
}

TEST_F(HubTest, OldSceneCannotWriteUnderTheNextWorldsKey) {
    Boot();
    EnterFirstWorld();
    engine->CreateObject("Busy")->AddComponent<LateWriter>();
    // Lets the component start, so its two half-second waits are already running when the change
    // is requested.
    engine->Step(kFrame);
    scenes->framesToLoad = 60; // the old scene stays until about 1.35 s
    LevelLoad::LoadLevel(3);   // the key switches at 0.35 s, the writes are due at 0.5 s
    Seconds(2.0f);

    EXPECT_EQ(LevelLoad::WorldKey(), "World_2");
    // The old scene is still loaded at 0.5 s, so its unloading can't be what keeps these keys
    // absent. The routine and the timed call have to be stopped before the key switches.
    EXPECT_FALSE(Prefs().HasKey("World_2LateRoutine"));
    EXPECT_FALSE(Prefs().HasKey("World_2LateCall"));
}

TEST_F(HubTest, HostRoutinesOutliveTheirStarterButNeverWriteIntoTheNextWorld) {
    Boot();
    EnterFirstWorld();
    auto* starter = engine->CreateObject("Starter");
    game::RoutineHost::RunRoutine(*engine, HostPayout("Kept", 0.2f));
    // The starter was never handed to RunRoutine, so nothing ties the routine to it and destroying
    // it must not cut the wait short.
    engine->Destroy(starter);
    Seconds(0.3f);
    EXPECT_TRUE(Prefs().HasKey("World_1Kept")) << "the host's work outlives whoever started it";

    game::RoutineHost::RunRoutine(*engine, HostPayout("Payout", 0.5f)); // due after the key switch at 0.35 s
    LevelLoad::LoadLevel(3);
    Seconds(2.0f);
    EXPECT_EQ(LevelLoad::WorldKey(), "World_2");
    // The host survives the change, but work it took on in the old world must end there, or the
    // payout would be credited to World_2.
    EXPECT_FALSE(Prefs().HasKey("World_2Payout"));

    // The host still serves the new world.
    game::RoutineHost::RunRoutine(*engine, HostPayout("Next", 0.1f));
    Seconds(0.2f);
    EXPECT_TRUE(Prefs().HasKey("World_2Next"));
}

TEST_F(HubTest, OnlyWorldIndicesAreLoadedOrRemembered) {
    // Each of these falls back to scene 2. Index 8 is listed here but not among the refused loads
    // below, because that scene can be entered but is not one to reopen at launch.
    for (int stored : {0, 1, 8, 9, 99, -5}) {
        SCOPED_TRACE(stored);
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt("Level_", stored);
        Boot(std::move(prefs));
        EXPECT_EQ(LevelLoad::WorldKey(), "World_0");
        EnterFirstWorld();
        EXPECT_EQ(scenes->syncLoads, std::vector<int>{2});
        engine.reset();
    }
    Boot();
    EnterFirstWorld();
    for (int index : {-1, 0, 1, 9, 42})
        LevelLoad::LoadLevel(index);
    // Long enough for a wrongly accepted request to have passed its fade and begun loading.
    Seconds(1.0f);
    EXPECT_TRUE(scenes->asyncLoads.empty());
    EXPECT_FALSE(LevelLoad::IsChangingWorld());
}

TEST(HubWithoutInstance, LoadLevelDoesNothing) {
    eng::Engine engine;
    LevelLoad::LoadLevel(3);
    engine.Run(60, kFrame);
    // With no hub in the engine these read as scene 2 and World_1, unlike a booted hub before its
    // first load, which reports World_0.
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 2);
    EXPECT_EQ(LevelLoad::WorldKey(), "World_1");
}

TEST_F(HubTest, HubInitialisesAnalytics) {
    Boot();
    EXPECT_TRUE(eng::Engine::Get().State<eng::Analytics>().IsInitialised());
}
