/*
 * Checks the show, close and nudge cycle of an element whose visibility follows its clips. Every
 * test starts from the hidden lock built by the fixture and steps exact frame counts, reading the
 * clip player for what is running and the object's active flag for what is visible. Most cases
 * interrupt one stage with another.
 */
#include "game/ui/AnimationPlayer.h"

#include "engine/anim/ClipPlayer.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

// A hidden lock indicator with a 0.25 s pop-in, a 0.5 s close (30 frames) and a 0.3 s nudge.
class AnimationPlayerTest : public test::VisualFixture {
protected:
    AnimationPlayerTest() {
        lock = engine.CreateObject("Lock");
        clips = lock->AddComponent<eng::ClipPlayer>();
        // This clip must be added first: the default clip is the first one, and the test with an
        // unmatched prefix relies on that.
        AddClip("Lock_Open", 0.25f);
        AddClip("Lock_Close", 0.5f);
        AddClip("Lock_notif", 0.3f);
        player = lock->AddComponent<game::AnimationPlayer>();
        player->AnimPrefix = "Lock";
        // Hidden only after the components are in place, so each test begins with an element that
        // has yet to be shown.
        lock->SetActive(false);
    }
    void AddClip(std::string name, float length) {
        eng::ClipPlayer::ClipEntry e;
        e.name = std::move(name);
        e.length = length;
        clips->AddClip(std::move(e));
    }
    void Run(int frames) { engine.Run(frames, kFrame); }

    eng::GameObject* lock = nullptr;
    eng::ClipPlayer* clips = nullptr;
    game::AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, ShowPopsTheElementIn) {
    player->Show();
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_TRUE(player->IsShowing());
    EXPECT_TRUE(clips->IsPlaying("Lock_Open"));
    // Five frames are about 0.08 s, well inside the 0.25 s pop-in, so a restart would show up as a
    // time of 0.
    Run(5);
    player->Show(); // already shown: the pop-in is not restarted
    EXPECT_NEAR(clips->Time(), 5 * kFrame, 1e-5f);
}

TEST_F(AnimationPlayerTest, CloseHidesOnTheFrameTheCloseClipEnds) {
    player->Show();
    // Twenty frames outlast the pop-in, so the close starts from an element at rest.
    Run(20);
    player->Close();
    EXPECT_TRUE(clips->IsPlaying("Lock_Close"));
    EXPECT_FALSE(player->IsShowing());
    Run(29);
    EXPECT_TRUE(lock->ActiveSelf()) << "still closing after 29 of 30 frames";
    Run(1);
    EXPECT_FALSE(lock->ActiveSelf());
    EXPECT_FALSE(player->IsClosing());
}

TEST_F(AnimationPlayerTest, ShowingWhileClosingKeepsTheElement) {
    player->Show();
    Run(20);
    player->Close();
    Run(10);
    player->Show();
    EXPECT_TRUE(clips->IsPlaying("Lock_Open"));
    // The interrupted close had 20 frames left. Running 60 makes sure that a hide still pending
    // from it would have struck by now.
    Run(60);
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_TRUE(player->IsShowing());
}

TEST_F(AnimationPlayerTest, AnElementHiddenMidCloseIsNotHiddenAgainWhenShownLater) {
    player->Show();
    player->Close();
    Run(5);
    lock->SetActive(false); // a pool takes it back
    lock->SetActive(true);
    // Longer than the whole close clip, so a hide left over from before the pool took the element
    // would be noticed.
    Run(60);
    EXPECT_TRUE(lock->ActiveSelf());
}

TEST_F(AnimationPlayerTest, WithoutACloseClipCloseHidesAtOnce) {
    // With this prefix there is no close clip to wait for, which is why the object must be
    // inactive right after Close, without a frame in between.
    player->AnimPrefix = "Warning"; // no clip of that prefix: shows with the default clip
    player->Show();
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_TRUE(clips->IsPlaying("Lock_Open")) << "the default clip is the first";
    player->Close();
    EXPECT_FALSE(lock->ActiveSelf());
    player->Close(); // hidden already: nothing
    EXPECT_FALSE(lock->ActiveSelf());
}

TEST_F(AnimationPlayerTest, NotifReplaysTheNudgeOnlyWhileShown) {
    player->Notif();
    EXPECT_FALSE(lock->ActiveSelf());
    EXPECT_FALSE(clips->IsPlaying());

    player->Show();
    Run(30);
    player->Notif();
    EXPECT_TRUE(clips->IsPlaying("Lock_notif"));
    // Moves the nudge 0.1 s along, so that the time of 0 below can only come from a replay.
    Run(6);
    player->Notif(); // from the start again
    EXPECT_FLOAT_EQ(clips->Time(), 0.0f);
    // 18 frames are the full 0.3 s counted from the second nudge; counted from the first, the clip
    // would have ended 6 frames earlier.
    Run(18);
    EXPECT_FALSE(clips->IsPlaying()) << "0.3 s after the last nudge";
    EXPECT_TRUE(lock->ActiveSelf());

    player->Close();
    player->Notif(); // closing: the close clip goes on
    EXPECT_TRUE(clips->IsPlaying("Lock_Close"));
}

} // namespace
