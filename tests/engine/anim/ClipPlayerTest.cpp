/*
 * Checks ClipPlayer, which plays one named clip at a time and has no states or transitions. Tests
 * add clips with a length, a wrap mode and timed events, drive the player by engine steps, and
 * read its playing flag, its time and the events heard. Event frames are counted as for the
 * Animator: an event at 0 belongs to the first frame played, and one at the end to the frame that
 * reaches it. Hidden frames advance the engine's frame number but not the clip, so expected frames
 * are sums over the whole test.
 */
#include "AnimTestKit.h"

#include "engine/core/GameObject.h"

using namespace animtest;

namespace {

// Leaves the clip's own name unset, since AddClip is given the name to play it by. Length and
// event times are in seconds.
AnimationClipData Clip(float length, WrapMode wrap, std::vector<AnimationEventData> events = {}) {
    AnimationClipData c;
    c.length = length;
    c.wrap = wrap;
    c.events = std::move(events);
    return c;
}

// Puts a Recorder on the same object as the player, which is how the clip's events reach it. The
// object is kept so that tests can hide it or add components; it is null until MakePlayer has run.
class ClipPlayerTest : public AnimFixture {
protected:
    ClipPlayer* MakePlayer() {
        object = engine.CreateObject("panel");
        recorder = object->AddComponent<Recorder>();
        return object->AddComponent<ClipPlayer>();
    }
    GameObject* object = nullptr;
};

} // namespace

TEST_F(ClipPlayerTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        WrapMode wrap;
        bool playingAfterEnd;
        float timeAfterEnd;
        std::vector<uint64_t> endEvents; // an event at the clip's end, over 70 frames
    };
    // Once stops and goes back to 0. Loop and ClampForever keep playing and both read 0.5 on the
    // frame that reaches the end, but ClampForever fires the end event a single time while Loop
    // fires it again 30 frames later.
    for (const Case& c : {Case{WrapMode::Once, false, 0.0f, {30}}, Case{WrapMode::Loop, true, 0.5f, {30, 60}},
                          Case{WrapMode::ClampForever, true, 0.5f, {30}}}) {
        Engine fresh;
        // Starts as true, so the Once case passes only if the handler really ran and saw the
        // player stopped.
        bool playingInHandler = true;
        GameObject* o = fresh.CreateObject("panel");
        auto* player = o->AddComponent<ClipPlayer>();
        std::vector<uint64_t> ends;
        // Asks the player from inside the event, because a listener may want to start the next
        // clip and must find the finished one already stopped. For clip events, source is the
        // clip's name and layer is -1.
        player->onEvent.Add([&](const AnimationEvent& e) {
            ends.push_back(fresh.GetTime().frame);
            playingInHandler = player->IsPlaying();
            EXPECT_EQ(e.source, "Pop");
            EXPECT_EQ(e.layer, -1);
        });
        player->AddClip("Pop", Clip(0.5f, c.wrap, {Ev(0.5f, "Finish")}));
        ASSERT_TRUE(player->Play("Pop"));
        // One frame short of the end: 29/60 s of a 0.5 s clip.
        fresh.Run(29, 1 / 60.0f);
        EXPECT_TRUE(player->IsPlaying());
        fresh.Step(1 / 60.0f);
        EXPECT_EQ(player->IsPlaying(), c.playingAfterEnd) << "decided on the frame the clip ends";
        EXPECT_EQ(player->IsPlaying("Pop"), c.playingAfterEnd);
        EXPECT_EQ(playingInHandler, c.playingAfterEnd) << "and already so when its end event is heard";
        EXPECT_FLOAT_EQ(player->Time(), c.timeAfterEnd);
        fresh.Run(40, 1 / 60.0f);
        EXPECT_EQ(ends, c.endEvents);
    }
}

TEST_F(ClipPlayerTest, LoopingClipFiresItsEventsOncePerCycle) {
    auto* player = MakePlayer();
    player->AddClip("Glow", Clip(0.25f, WrapMode::Loop, {Ev(0.0f, "Begin"), Ev(0.1f, "Hit")}));
    player->Play("Glow");
    engine.Run(60, 1 / 60.0f);
    // A cycle is 15 frames. The end of one cycle is the start of the next, so after frame 1 Begin
    // falls on multiples of 15, while Hit at 0.1 s is frame 6 and then 15 later each time.
    EXPECT_EQ(recorder->FramesOf("Begin"), (std::vector<uint64_t>{1, 15, 30, 45, 60}));
    EXPECT_EQ(recorder->FramesOf("Hit"), (std::vector<uint64_t>{6, 21, 36, 51}));
}

TEST_F(ClipPlayerTest, PlayDoesNotRestartAPlayingClipRewindDoes) {
    auto* player = MakePlayer();
    player->AddClip("Open", Clip(1.0f, WrapMode::Once, {Ev(0.0f, "Begin")}));
    player->AddClip("Close", Clip(0.5f, WrapMode::Once, {Ev(0.5f, "Finish")}));
    player->Play("Open");
    engine.Run(30, 1 / 60.0f);
    // Playing the clip that is already running is a no-op; the time stays at 30/60 s.
    player->Play("Open");
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    // Rewind moves the time back without stopping, so the next step plays from 0 and fires Begin
    // again on frame 31.
    player->Rewind();
    EXPECT_FLOAT_EQ(player->Time(), 0.0f);
    engine.Step(1 / 60.0f);
    EXPECT_EQ(recorder->FramesOf("Begin"), (std::vector<uint64_t>{1, 31}))
        << "rewound: its start plays again";

    EXPECT_FALSE(player->Play("Missing")) << "an unknown clip changes nothing";
    EXPECT_TRUE(player->IsPlaying("Open"));
    player->Play("Close");
    EXPECT_FALSE(player->IsPlaying("Open")) << "one clip at a time";
    EXPECT_EQ(player->CurrentClip(), "Close");
    engine.Run(30, 1 / 60.0f);
    EXPECT_FALSE(player->IsPlaying());
    // Close starts after frame 31 and needs 30 frames, so its end event comes on frame 61.
    EXPECT_EQ(recorder->FramesOf("Finish"), std::vector<uint64_t>{61});

    // Rewind, play, sample, stop: the clip rests at its first frame and nothing is heard.
    player->Rewind("Open");
    player->Play("Open");
    // Sampling at time 0 does not fire Begin, although a step from there would.
    player->Sample();
    player->Stop();
    engine.Run(70, 1 / 60.0f);
    EXPECT_FALSE(player->IsPlaying());
    // Begin twice and Finish once, all from before; the 70 silent frames outlast the 1 s clip.
    EXPECT_EQ(recorder->calls.size(), 3u);
}

TEST_F(ClipPlayerTest, StopRewindsAndSetTimeSkipsEarlierEvents) {
    auto* player = MakePlayer();
    player->AddClip("Score", Clip(1.0f, WrapMode::ClampForever, {Ev(0.25f, "Hit"), Ev(0.75f, "Finish")}));
    player->Play("Score");
    // 20 frames are 0.33 s, past Hit at 0.25 s and before Finish.
    engine.Run(20, 1 / 60.0f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->Time(), 0.0f);
    player->Play("Score");
    // Jumps over Hit at 0.25 s without firing it, so the single Hit in the list below comes from
    // the first playback.
    player->SetTime(0.5f);
    EXPECT_FLOAT_EQ(player->NormalisedTime(), 0.5f);
    engine.Run(20, 1 / 60.0f);
    EXPECT_EQ(recorder->Ops(), (std::vector<std::string>{"Hit", "Finish"}));
    // From 0.5 s to 0.75 s takes 15 frames, counted on from frame 20.
    EXPECT_EQ(recorder->FramesOf("Finish"), std::vector<uint64_t>{35});
}

TEST_F(ClipPlayerTest, HiddenPlayerWaitsAndPlayAutomaticallyStartsTheDefaultClipWhenShown) {
    auto* player = MakePlayer();
    player->AddClip("Idle", Clip(1.0f, WrapMode::Loop));
    player->AddClip("Show", Clip(0.5f, WrapMode::Once, {Ev(0.5f, "Finish")}));
    player->SetDefaultClip("Show");
    player->SetPlayAutomatically(true);
    // The object was already shown when automatic play was switched on, so it is hidden and shown
    // again to set it off.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(player->IsPlaying("Show"));
    engine.Run(15, 1 / 60.0f);
    object->SetActive(false);
    engine.Run(60, 1 / 60.0f);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_FLOAT_EQ(player->Time(), 0.25f) << "hidden, the clip did not move";
    object->SetActive(true); // still playing, so it goes on rather than starting over
    engine.Run(15, 1 / 60.0f);
    // 15 frames of play, 60 hidden and 15 more: the clip has run 0.5 s on frame 90. Starting over
    // on show would give 105.
    EXPECT_EQ(recorder->FramesOf("Finish"), std::vector<uint64_t>{90});
}

TEST_F(ClipPlayerTest, ClipEventsReachComponentsWithTheOperationOnly) {
    auto* player = MakePlayer();
    // A second Recorder on the same object shows that an event goes to each component that has the
    // operation, not just the first one found.
    auto* second = object->AddComponent<Recorder>();
    player->AddClip("Pop", Clip(0.2f, WrapMode::Once, {Ev(0.1f, "Hit"), Ev(0.2f, "NoSuchOp")}));
    // Without a name the default clip is played, and here that is the only one added.
    player->Play();
    engine.Run(20, 1 / 60.0f);
    // NoSuchOp is passed over quietly and does not disturb the delivery of Hit.
    EXPECT_EQ(recorder->Ops(), std::vector<std::string>{"Hit"});
    EXPECT_EQ(second->Ops(), std::vector<std::string>{"Hit"});
}
