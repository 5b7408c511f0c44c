/*
 * Walks, drops and dives a physics-driven figure around a small shore and checks footing, speed,
 * heading, wet tint and dive events. Steering goes in through Move once per frame, engine steps
 * move the body and update the footing, and the results are read from the character, its renderers
 * and the recorded events. One fixture uses a plain platform, where walking off the edge is a
 * fall, and the other a platform tagged as dive-able, where it starts a dive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/services/Haptics.h"
#include "game/player/CharacterFixture.h"

namespace {

using game::FootingState;
using test::CharacterFixture;
using test::kFrame;

class CharacterTest : public CharacterFixture {
protected:
    CharacterTest() {
        // The base fixture has already run 0.2 s when these handlers are added, so the figure's
        // first settling on the ground is not among the recorded states.
        character->OnStateChange.Add([this](FootingState s) { states.push_back(s); });
        character->OnDive.Add([this] { ++dives; });
        character->OnDiveEnd.Add([this] { ++diveEnds; });
    }
    std::vector<FootingState> states;
    int dives = 0, diveEnds = 0;
};

struct DiveableFixture : CharacterFixture {
    DiveableFixture() : CharacterFixture("Diveable") {}
};

TEST_F(CharacterTest, SettlesOnGroundAtTheFirstCheck) {
    EXPECT_EQ(character->CurrentState, FootingState::Ground);
    EXPECT_NEAR(figure->Position().y, 0.0f, 0.05f);
}

// Base speed 5: the footing picks walking or swimming, the modes add their factors.
TEST_F(CharacterTest, SpeedByFootingAndModes) {
    // On the ground the bike gives 5 x 1.5 = 7.5, and frenzy and a full pack change nothing. Any
    // other footing in the table uses the swim multiplier and ignores the bike: 5 x 0.5 = 2.5,
    // with frenzy 2.5 x 1.3 = 3.25, and with the full pack's 0.65 as well 5 x 0.65 x 1.3 = 4.225.
    struct Case {
        FootingState state;
        bool bike, frenzy, full;
        float speed;
    } cases[] = {
        {FootingState::Ground, false, false, false, 5.0f}, {FootingState::Ground, true, false, false, 7.5f},
        {FootingState::Ground, true, true, true, 7.5f},    {FootingState::Water, true, false, false, 2.5f},
        {FootingState::Water, false, true, false, 3.25f},  {FootingState::Water, false, true, true, 4.225f},
        {FootingState::Air, false, false, false, 2.5f},    {FootingState::Void, false, false, true, 3.25f},
    };
    character->MoveSpeed = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        character->CurrentState = c.state;
        character->Bike(c.bike);
        character->Frenzy(c.frenzy);
        character->SwimSpeedMultiplier = c.full ? 0.65f : 0.5f;
        EXPECT_NEAR(character->StateSpeed(), c.speed, 1e-5f);
    }
}

TEST_F(CharacterTest, WalksRelativeToTheCameraAndTurnsOnlyTheModel) {
    eng::GameObject* camObject = engine.CreateObject("Camera");
    camObject->SetLocalRotation(eng::EulerDegrees({40, 90, 0})); // looking down and to +x
    camObject->AddComponent<eng::Camera>()->isMain = true;
    figure->SetActive(false);
    figure->SetActive(true); // the figure looks the camera up when shown

    Walk({0, 0, 1}, 1.0f);
    // Stick forward becomes the camera's forward flattened to the ground. If the 40 degree pitch
    // were left in, x would be about 0.77 and the figure would fall short of 5 units in the
    // second.
    EXPECT_NEAR(character->MoveDirection.x, 1.0f, 1e-4f);
    EXPECT_NEAR(figure->Position().x, 5.0f, 0.1f);
    EXPECT_NEAR(figure->Position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(model->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f) << "the model faces the heading";
    EXPECT_EQ(figure->Rotation(), glm::quat(1, 0, 0, 0)) << "the root never turns";
    EXPECT_NEAR(glm::length(character->RawMovementDir), 1.0f, 1e-5f);

    character->SetMove(false);
    EXPECT_EQ(character->Speed, 0.0f);
    EXPECT_EQ(character->RawMovementDir, glm::vec3(0.0f));
}

TEST_F(CharacterTest, ZeroSteeringStandsStillWithoutLosingTheHeading) {
    Walk({1, 0, 0}, 0.2f);
    Walk({0, 0, 0}, 0.2f);
    EXPECT_EQ(character->Speed, 0.0f);
    EXPECT_NEAR(character->MoveDirection.x, 1.0f, 1e-5f);
}

TEST_F(CharacterTest, InputIsIgnoredWhileNotAcceptedButCodeStillSteers) {
    // The first flag allows movement and the second accepts input, so Move is refused here while
    // ForceMove still works.
    character->SetCanMove(true, false);
    character->Move({1, 0, 0}, 1.0f);
    EXPECT_EQ(character->Speed, 0.0f);
    character->ForceMove({1, 0, 0}, 1.0f);
    EXPECT_NEAR(character->Speed, 5.0f, 1e-5f);
    EXPECT_EQ(character->RawMovementDir, glm::vec3(0.0f)) << "code walks are not camera lead";
}

// A plain "Ground" edge over water: no dive, a fall, and swimming on the surface with the wet tint.
TEST_F(CharacterTest, WalkingOffAPlainEdgeFallsAndSwims) {
    figure->SetPosition({0, 0, 9});
    Seconds(0.1f);
    // Drops any change caused by the placement, so the list holds just the walk off the edge: one
    // entry per change of footing, not one per frame.
    states.clear();
    Walk({0, 0, 1}, 3.0f);
    EXPECT_EQ(dives, 0);
    EXPECT_EQ(states, (std::vector<FootingState>{FootingState::Air, FootingState::Water}));
    EXPECT_EQ(character->CurrentState, FootingState::Water);
    EXPECT_NEAR(figure->Position().y, -3.0f, 0.05f) << "standing on the water surface";
    EXPECT_NEAR(character->Speed, 2.5f, 1e-5f) << "swimming speed";
    EXPECT_EQ(packRenderer->GetColor("_Color"), character->BackPackWetColor) << "wet after 0.5 s";
    EXPECT_EQ(bodyRenderer->GetColor("_SpecColor"), character->CharWetColor);
}

TEST_F(CharacterTest, LeavingTheWaterDriesOverThreeSeconds) {
    figure->SetPosition({0, 0, 9});
    Walk({0, 0, 1}, 2.0f);
    ASSERT_EQ(character->CurrentState, FootingState::Water);
    // Back on land by a placement: the next check finds ground.
    figure->SetPosition({0, 0, 0});
    body->velocity = glm::vec3(0.0f);
    // Half of the three drying seconds, so the green channel lies between wet and dry. At speed 5
    // the walk covers 7.5 units, which keeps the figure on the platform, whose edge is 10 units
    // away. The 2 s after it bring the total to 3.5 s, past the end of the fade.
    Walk({0, 0, -1}, 1.5f);
    ASSERT_EQ(character->CurrentState, FootingState::Ground);
    const glm::vec4 halfway = packRenderer->GetColor("_Color");
    EXPECT_GT(halfway.y, character->BackPackWetColor.y);
    EXPECT_LT(halfway.y, eng::ColorFromHex("#F9AC02")->y);
    Seconds(2.0f);
    EXPECT_EQ(packRenderer->GetColor("_Color"), *eng::ColorFromHex("#F9AC02"));
    EXPECT_EQ(bodyRenderer->GetColor("_SpecColor"), glm::vec4(0, 0, 0, 1));
}

TEST_F(CharacterTest, FallingThroughTheWorldIsPutBackAtHeightEight) {
    figure->SetPosition({3, -25, 4});
    engine.Step(kFrame);
    EXPECT_NEAR(figure->Position().y, 8.0f, 0.2f);
    EXPECT_NEAR(figure->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(figure->Position().z, 4.0f, 1e-4f);
    EXPECT_LE(body->velocity.y, 0.0f);
}

class DiveTest : public DiveableFixture {
protected:
    DiveTest() {
        character->OnDive.Add([this] {
            ++dives;
            // Read inside the event, to show that input is already off when listeners hear of the
            // dive.
            inputDuringDive = character->CanGetInput;
        });
        character->OnDiveEnd.Add([this] { ++diveEnds; });
        // Two units before the edge: at speed 5 that is 0.4 s of walking, so the walks of 0.5 s
        // and more in these tests reach it.
        figure->SetPosition({0, 0, 8});
        Seconds(0.1f);
    }
    int dives = 0, diveEnds = 0;
    bool inputDuringDive = true;
    // The vibration lengths asked of the device so far.
    std::vector<int> Pulses() {
        std::vector<int> out;
        for (const auto& p : engine.State<eng::Haptics>().Pulses())
            out.push_back(p.milliseconds);
        return out;
    }
};

TEST_F(DiveTest, RunningOffADiveableEdgeDivesAndEndsInTheWater) {
    // Forgets earlier vibrations, so the single 30 ms pulse checked at the end belongs to this run
    // and dive.
    engine.State<eng::Haptics>().ClearPulses();
    Walk({0, 0, 1}, 0.6f);
    ASSERT_EQ(dives, 1);
    EXPECT_FALSE(inputDuringDive);
    EXPECT_TRUE(character->IsDiving());
    EXPECT_GT(figure->Position().y, 0.0f) << "the dive springs up first";
    character->Move({1, 0, 0}, 1.0f);
    EXPECT_NEAR(character->MoveDirection.z, 1.0f, 1e-4f) << "steering is ignored in the dive";

    Seconds(2.0f);
    EXPECT_EQ(character->CurrentState, FootingState::Water);
    EXPECT_EQ(diveEnds, 1);
    EXPECT_FALSE(character->IsDiving());
    EXPECT_TRUE(character->CanGetInput);
    EXPECT_EQ(character->Speed, 0.0f);
    EXPECT_EQ(Pulses(), (std::vector<int>{30}));
}

TEST_F(DiveTest, NoDiveWhenDivingIsOffOrNoWaterLiesAhead) {
    character->CanDive = false;
    Walk({0, 0, 1}, 1.0f);
    EXPECT_EQ(dives, 0);

    // The water spans x from -10 to 10 and starts at z = 10, so past the west edge there is none
    // below. Diving is switched on again here, which leaves the missing water as the reason for
    // not diving. The velocity is cleared so that the first part's motion does not carry over.
    figure->SetPosition({-9, 0, 0});
    body->velocity = glm::vec3(0.0f);
    character->CanDive = true;
    Walk({-1, 0, 0}, 1.0f); // off the west edge: nothing below within reach
    EXPECT_EQ(dives, 0);
}

// A dive whose arc lands on a rock gives the controls back on landing.
TEST_F(DiveTest, ADiveThatLandsOnGroundGivesInputBack) {
    eng::GameObject* rock = engine.CreateObject("Rock");
    rock->SetLocalPosition({0, -2.0f, 14.0f}); // top 1.5 below the edge, out of the first probe's reach
    rock->SetLocalScale({20, 1, 8});
    rock->SetTag("Ground");
    rock->AddComponent<eng::BoxCollider>();
    Walk({0, 0, 1}, 0.5f);
    ASSERT_EQ(dives, 1);
    Seconds(1.5f);
    EXPECT_EQ(character->CurrentState, FootingState::Ground);
    EXPECT_EQ(diveEnds, 1);
    EXPECT_TRUE(character->CanGetInput);
    EXPECT_FALSE(character->IsDiving());
}

TEST_F(DiveTest, ForcedStyleOnceThenRandomLearnedStyles) {
    // A newly learned style is used for the next dive, whatever the random pick would give. Later
    // dives draw from DiveTypes, here 0 and 2, so index 1 must never come up. Adding a known style
    // again must not store it twice, as the last check shows.
    character->AddDiveStyle(2);
    EXPECT_EQ(character->DiveIndex(), 2);
    character->AddDiveStyle(2); // re-applied upgrades do not force it again
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 200; ++i)
        ++seen[static_cast<size_t>(character->DiveIndex())];
    EXPECT_GT(seen[0], 0);
    EXPECT_EQ(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(character->DiveTypes, (std::vector<int32_t>{0, 2}));
}

} // namespace
