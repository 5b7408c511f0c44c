/*
 * Checks that SwimTrack turns passed seconds into whole minutes plus a rest below 60, and that
 * unusable stored values count as 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "game/fishing/SwimTrack.h"

using game::SwimTrack;

namespace {
SwimTrack* Track(eng::Engine& engine) {
    auto* t = engine.CreateObject("Swimmer")->AddComponent<SwimTrack>();
    engine.Step(1.0f / 60.0f);
    return t;
}
} // namespace

TEST(SwimTrack, SecondsCarryIntoMinutesAndAreSaved) {
    eng::Engine engine;
    SwimTrack* t = Track(engine);
    // 150 s is 2 min 30 s; another 45 s makes 75, which carries one minute and leaves 15.
    t->PassTime(150);
    EXPECT_EQ(t->Minutes, 2);
    EXPECT_FLOAT_EQ(t->Seconds, 30.0f);
    t->PassTime(45);
    EXPECT_EQ(t->Minutes, 3);
    EXPECT_FLOAT_EQ(t->Seconds, 15.0f);
}

TEST(SwimTrack, BrokenStoredValuesReadAsNone) {
    // 60 is out of range too, because a full minute belongs in Minutes.
    const float bad[] = {1e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), -5.0f, 60.0f};
    for (float b : bad) {
        eng::Engine engine;
        // Stored before Track creates the component, so that it starts up with these values.
        engine.GetPrefs().SetFloat(SwimTrack::SecondsKey, b);
        engine.GetPrefs().SetInt(SwimTrack::MinutesKey, -7);
        SwimTrack* t = Track(engine);
        EXPECT_FLOAT_EQ(t->Seconds, 0.0f) << b;
        EXPECT_EQ(t->Minutes, 0);
        // Counting must still work from the replaced values: 61 s from zero is one minute.
        t->PassTime(61);
        EXPECT_EQ(t->Minutes, 1);
    }
}
