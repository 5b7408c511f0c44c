/*
 * Checks how a fish swims, takes fright, is hooked and jumps, with the fish, carriers and swim
 * area built by FishFixture. Time passes only when a test runs frames. GotInRadious and
 * OutofRadious tell the fish alone that a carrier is near, while OnFishTriggerEnter and
 * OnFishTriggerExit go through the carrier, which may then hook or release it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/fishing/FishFixture.h"

using namespace game;
using namespace fishtest;

namespace {
class FishTest : public ::testing::Test, public FishFixture {};

// Heading around the up axis in degrees: 0 along +z, 90 along +x. The height of the direction is
// ignored.
float Yaw(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
} // namespace

TEST_F(FishTest, SwimsInsideItsAreaAndTurnsBackFromTheEdge) {
    Fish* f = NewFish();
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        engine.Step(kFrame);
        const glm::vec3 p = f->Object().Position();
        farthest = std::max({farthest, std::abs(p.x), std::abs(p.z)});
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    EXPECT_GT(farthest, 3.0f);  // it moved around
    EXPECT_LT(farthest, 13.0f); // and never strayed far past the 10-unit edge
}

TEST_F(FishTest, HeadingSpreadFollowsTheAreasSuggestion) {
    Fish* f = NewFish();
    struct Case {
        glm::vec3 pos;
        float maxAngle;
        float centre, spread;
    };
    // At the box edge 150 - 120 leaves a spread of 30, and 100 - 120 is held at 0. The corner
    // takes off more: 170 leaves only 5, around the diagonal pointing inward.
    const Case cases[] = {
        {{0, 0, 0}, 180, 0, 180},                               // calm inside: any heading
        {{0, 0, 0}, 30, 0, 30},                                 // calm inside: around world forward
        {{10, 0, 0}, 150, -90, 30},                             // box edge: inward within the spread less 120
        {{10, 0, 10}, 170, -135, 5}, {{10, 0, 0}, 100, -90, 0}, // never below 0
    };
    for (const Case& c : cases) {
        f->Object().SetPosition(c.pos);
        f->XMaxAngle = c.maxAngle;
        // The heading is drawn at random, so one draw proves little; all forty must stay within
        // the spread.
        for (int i = 0; i < 40; ++i) {
            f->ForceRandomise();
            float d = Yaw(f->TargetMoveDirection) - c.centre;
            // Folds the difference into -180 to 180, so that a yaw of 170 against a centre of -135
            // counts as 55 apart and not 305.
            d = std::remainder(d, 360.0f);
            EXPECT_LE(std::abs(d), c.spread + 0.01f) << c.pos.x << " " << c.maxAngle;
        }
    }
}

TEST_F(FishTest, AFrightenedFishInsideFleesStraightAwayFromTheFirstCarrier) {
    Fish* f = NewFish("TestFishA", {2, 0, 0});
    // A wide spread on purpose: fleeing inside the area must ignore it. From the carrier at 0 to
    // the fish at x = 2 is straight along +x, a yaw of 90.
    f->XMaxAngle = 140;
    TestCarrier* c = Carrier({0, 0, 0});
    f->GotInRadious(*c);
    EXPECT_NEAR(Yaw(f->TargetMoveDirection), 90.0f, 0.01f);
    // Standing exactly on the fish gives no direction to flee: the heading stays finite.
    c->Object().SetPosition(f->Object().Position());
    f->ForceRandomise();
    EXPECT_TRUE(std::isfinite(f->TargetMoveDirection.x));
}

TEST_F(FishTest, TwoCarriersFrightenUntilHalfASecondAfterTheLastLeaves) {
    Fish* f = NewFish();
    TestCarrier* a = Carrier({3, 0, 0});
    TestCarrier* b = Carrier({-3, 0, 0});
    f->GotInRadious(*a);
    f->GotInRadious(*b);
    EXPECT_EQ(f->FearShip, a);
    f->OutofRadious(*a);
    EXPECT_EQ(f->FearShip, a); // the first stays while any carrier is near
    Frames(60);
    EXPECT_FLOAT_EQ(f->_SpeedMultiplier, 3.0f);
    f->OutofRadious(*b);
    EXPECT_FALSE(f->FearShip);
    // Half a second is 30 frames; checking after 29 and after 31 keeps rounding on the frame
    // itself out of the result.
    Frames(29);
    EXPECT_FLOAT_EQ(f->_SpeedMultiplier, 3.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(f->_SpeedMultiplier, 1.0f);
    f->OutofRadious(*b); // a stray exit never takes the count below 0
    EXPECT_EQ(f->CarrierCount, 0);
}

TEST_F(FishTest, FleeSpeedRampsInWhenFearReturnsSoonAfterCalmingDown) {
    Fish* f = NewFish();
    TestCarrier* c = Carrier({3, 0, 0});
    // Fear long after any calm-down applies at once.
    f->GotInRadious(*c);
    EXPECT_FLOAT_EQ(f->SpeedFactor(), 3.0f);
    f->OutofRadious(*c);
    Frames(31); // calmed down now
    EXPECT_FLOAT_EQ(f->SpeedFactor(), 1.0f);
    // PreFleeTime holds the moment of calming down, from which the ramp of 1.5 s is measured.
    const float calm = f->PreFleeTime;
    Frames(30); // 0.5 s after the calm-down
    f->GotInRadious(*c);
    struct Step {
        int frames;
        float factor;
    };
    // Half a second after calming down gives 1 + 2 * 0.5 / 1.5 = 1.67, then 2.33 at one second,
    // and the full 3 from 1.5 s on.
    const Step steps[] = {
        {0, 1.0f + 2.0f * (0.5f / 1.5f)}, {30, 1.0f + 2.0f * (1.0f / 1.5f)}, {30, 3.0f}, {60, 3.0f}};
    for (const Step& s : steps) {
        Frames(s.frames);
        const float t = std::clamp(static_cast<float>(engine.GetTime().time - calm) / 1.5f, 0.0f, 1.0f);
        EXPECT_NEAR(f->SpeedFactor(), 1.0f + 2.0f * t, 1e-4f);
        // Looser than the check above, because the calm-down does not fall exactly on the assumed
        // frame; one frame is worth about 0.022 here.
        EXPECT_NEAR(f->SpeedFactor(), s.factor, 0.03f);
    }
}

TEST_F(FishTest, LevelAboveTheCarrierShowsFearButNeverHooks) {
    Fish* high = NewFish("TestFishHigh", {1, 0, 0});
    TestCarrier* low = Carrier({0, 0, 0}, 3);
    low->OnFishTriggerEnter(Col(high));
    EXPECT_TRUE(high->IsAfraid());
    EXPECT_FALSE(high->IsHooked);
    // Leaves first, so that the second carrier is the only one near the fish.
    low->OnFishTriggerExit(Col(high));
    TestCarrier* equal = Carrier({0, 0, 0}, 7);
    equal->OnFishTriggerEnter(Col(high));
    EXPECT_TRUE(high->IsHooked);
}

TEST_F(FishTest, HealthIsPerSecondAndFullAgainAtEveryHook) {
    Fish* f = NewFish();
    TestCarrier* c = Carrier({0, 0, 0});
    c->FishingPower = 1.0f;
    // Hook refuses a carrier that has not yet been announced to the fish as near.
    EXPECT_FALSE(f->Hook(*c)); // not near any carrier
    c->OnFishTriggerEnter(Col(f));
    ASSERT_TRUE(f->IsHooked);
    Frames(60);
    EXPECT_NEAR(f->CurrentHealth, 1.0f, 1e-3f);
    c->OnFishTriggerExit(Col(f));
    EXPECT_FALSE(f->IsHooked);
    c->OnFishTriggerEnter(Col(f));
    // Half of the 2 health was gone, but a new hook starts from full, so the catch below takes two
    // whole seconds and not one.
    EXPECT_FLOAT_EQ(f->CurrentHealth, 2.0f);
    int frames = 0;
    // The frame limit ends the loop for a fish that is never caught, and the checks below then
    // fail.
    while (f->IsHooked && frames < 1000) {
        engine.Step(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 2.0f, 2 * kFrame);
    EXPECT_FALSE(f->CanMove);
    EXPECT_FALSE(f->Col->Enabled());
    EXPECT_EQ(c->ItemCount(ItemType::ClownFish), 1);
}

TEST_F(FishTest, ARefusedCatchLeavesTheFishSwimmingAndUnhooked) {
    Fish* f = NewFish();
    TestCarrier* c = Carrier({0, 0, 0});
    c->FishingPower = 10.0f;
    c->OnFishTriggerEnter(Col(f));
    // Filled after the hook, so the refusal comes at the catch itself. With power 10 the 2 health
    // last 0.2 s, well within the 20 frames.
    c->AddToInventory(ItemType::Prawn, 5);
    Frames(20);
    EXPECT_TRUE(f->CanMove);
    EXPECT_FALSE(f->IsHooked);
    EXPECT_TRUE(f->Col->Enabled());
}

TEST_F(FishTest, JumpsOnlyWhenCalmAllowedAndLandingInside) {
    area->IsJumpAllowed = true;
    Fish* f = NewFish();
    f->_CanJump = true;
    f->SetTank(area);
    f->Duration = 0.5f;
    f->JumpTime = 0.0f;
    f->Range = 50.0f; // the look-ahead point lies outside
    f->Jump(false);
    EXPECT_FALSE(f->IsJumping());
    // Now the landing point lies inside, which leaves fear as the only reason to refuse the next
    // jump.
    f->Range = 1.0f;
    TestCarrier* c = Carrier({3, 0, 0});
    f->GotInRadious(*c);
    f->Jump(true);
    EXPECT_FALSE(f->IsJumping());
    // The jump is allowed as soon as the last carrier has gone; it need not wait for the flee
    // speed to wear off.
    f->OutofRadious(*c);
    const float speed = f->MoveSpeed;
    f->Jump(false);
    ASSERT_TRUE(f->IsJumping());
    EXPECT_FLOAT_EQ(f->RotateSpeedMultiplier, 0.0f);
    EXPECT_FLOAT_EQ(f->MoveSpeed, speed * f->JumpSpeedMultiplier);
    // One frame more than the jump's half second, so the fish has landed and must have its old
    // speed back.
    Frames(31);
    EXPECT_FALSE(f->IsJumping());
    EXPECT_FLOAT_EQ(f->MoveSpeed, speed);
}

TEST_F(FishTest, DeactivatingAListedFishIsForgottenByCarriers) {
    Fish* f = NewFish();
    TestCarrier* c = Carrier({0, 0, 0});
    Fish* other = NewFish();
    c->OnFishTriggerEnter(Col(other)); // hooks this one
    c->OnFishTriggerEnter(Col(f));     // lists this one
    ASSERT_TRUE(c->IsInRange(*f));
    f->Deactive();
    EXPECT_FALSE(c->IsInRange(*f));
    other->Deactive();
    EXPECT_TRUE(c->HookedFishes.empty());
}
