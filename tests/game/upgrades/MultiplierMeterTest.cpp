/*
 * Checks a swinging needle that picks a multiplier by its angle. The fixture builds a meter with
 * three nested zones and a there-and-back curve; one test sets the angle by hand and reads the
 * zone, the other lets the engine swing the needle and then stops it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/upgrades/MultiplierMeter.h"

using game::MultiplierMeter;

namespace {

class Meter : public ::testing::Test {
protected:
    Meter() {
        eng::GameObject* o = engine.CreateObject("Meter");
        o->SetActive(false);
        meter = o->AddComponent<MultiplierMeter>();
        // +-60 degrees over 1.5 s, there and back.
        meter->RotateCurve = eng::Curve({{0, -60, 0, 0}, {0.75f, 60, 0, 0}, {1.5f, -60, 0, 0}});
        // Listed from narrow to wide because the first match wins: with the 60 degree zone first,
        // an angle of 0 would give 2 instead of 5.
        for (auto [angle, mult] : {std::pair{15.0f, 5}, {35.0f, 3}, {60.0f, 2}}) {
            game::MultiplierData zone;
            zone.Angle = angle;
            zone.Multiplier = mult;
            zone.LeftAnim = engine.CreateObject("L" + std::to_string(mult))->AddComponent<eng::ClipPlayer>();
            zone.RightAnim = engine.CreateObject("R" + std::to_string(mult))->AddComponent<eng::ClipPlayer>();
            meter->Multipliers.push_back(zone);
        }
        o->SetActive(true);
    }
    eng::Engine engine;
    MultiplierMeter* meter = nullptr;
};

TEST_F(Meter, TheFirstZoneCoveringTheNeedleGivesMultiplierAndSide) {
    struct Case {
        float angle;
        int multiplier;
        const char* label; // object of the label animation, "" for none
    } cases[] = {{0, 5, "L5"}, {-10, 5, "R5"}, {15, 5, "L5"}, {20, 3, "L3"}, {-50, 2, "R2"}, {70, 1, ""}};
    for (const Case& c : cases) {
        meter->CurrentAngle = c.angle;
        const auto [m, anim] = meter->GetCurrentMultiplier();
        EXPECT_EQ(m, c.multiplier) << c.angle;
        EXPECT_EQ(anim ? anim->Object().Name() : std::string(), c.label) << c.angle;
    }
    EXPECT_EQ(MultiplierMeter::Label(3), "ADD 3 FISH!");
}

TEST_F(Meter, SwingsAlongItsCurveUntilStopped) {
    EXPECT_FLOAT_EQ(meter->Duration, 1.5f);
    EXPECT_TRUE(meter->IsSwinging());
    engine.Run(10, 1.0f / 60.0f);
    const float a = meter->CurrentAngle;
    // Fifteen frames (0.25 s) are still on the rising half of the curve, which peaks at 0.75 s, so
    // the two angles must differ.
    engine.Run(5, 1.0f / 60.0f);
    EXPECT_NE(meter->CurrentAngle, a);
    const int result = meter->StopMeter();
    const float stopped = meter->CurrentAngle;
    EXPECT_EQ(result, meter->GetCurrentMultiplier().first);
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_EQ(meter->CurrentAngle, stopped);
}

} // namespace
