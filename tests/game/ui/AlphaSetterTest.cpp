/*
 * Measures fades in whole frames, on world sprites and UI images alike. MakeMarker builds an
 * object with the chosen graphic and start state, and FramesToTarget steps the engine until the
 * alpha arrives, so speed, resting value and reversal can be checked as frame counts.
 */
#include "game/ui/AlphaSetter.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

class AlphaSetterTest : public test::VisualFixture {
protected:
    template <class Graphic> game::AlphaSetter* MakeMarker(bool visible, float speed, float maxAlpha) {
        eng::GameObject* o = engine.CreateObject("marker");
        o->AddComponent<Graphic>();
        auto* a = o->AddComponent<game::AlphaSetter>();
        a->Speed = speed;
        a->MaxAlpha = maxAlpha;
        a->SetVisibleNow(visible); // what creation does with content settings
        return a;
    }
    // Steps until the alpha rests on its target; the frame it got there, 0 when it never did.
    int FramesToTarget(game::AlphaSetter& a, int limit = 600) {
        // The comparison is exact, so a fade has to land on its target value; one that merely came
        // close would run to the limit and return 0.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(kFrame);
            if (a.Alpha() == a.TargetAlpha()) return frame;
        }
        return 0;
    }
};

TEST_F(AlphaSetterTest, ReachesItsTargetOnTheExpectedFrameAndStops) {
    struct Case {
        const char* name;
        bool sprite; // a world sprite, or else a UI image
        bool startVisible;
        float speed, maxAlpha;
        int frames;
    };
    // Frames are the alpha distance divided by speed, at 60 frames a second, rounded up: 0.5 at
    // 4/s takes 0.125 s, or 7.5 frames, hence 8.
    const Case cases[] = {
        {"fade in at 2/s", true, false, 2.0f, 1.0f, 30},
        {"fade in to a half at 4/s", true, false, 4.0f, 0.5f, 8},
        {"fade out at 3/s", true, true, 3.0f, 1.0f, 20},
        {"UI image fade in at 6/s", false, false, 6.0f, 1.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::AlphaSetter* a = c.sprite ? MakeMarker<eng::SpriteRenderer>(c.startVisible, c.speed, c.maxAlpha)
                                        : MakeMarker<eng::Image>(c.startVisible, c.speed, c.maxAlpha);
        engine.Step(kFrame); // created with the start state applied at once
        ASSERT_FLOAT_EQ(a->Alpha(), c.startVisible ? c.maxAlpha : 0.0f);

        a->SetVisible(!c.startVisible);
        EXPECT_EQ(FramesToTarget(*a), c.frames);
        const float rest = a->Alpha();
        EXPECT_FLOAT_EQ(rest, c.startVisible ? 0.0f : c.maxAlpha);
        // Ten more frames show that the fade neither overshoots nor drifts once it has arrived.
        engine.Run(10, kFrame);
        EXPECT_EQ(a->Alpha(), rest);
        EXPECT_FALSE(a->IsFading());
    }
}

TEST_F(AlphaSetterTest, TurningBackMidFadeReturnsFromWhereItIs) {
    game::AlphaSetter* a = MakeMarker<eng::SpriteRenderer>(false, 2.0f, 1.0f);
    engine.Step(kFrame);
    a->Show();
    engine.Run(15, kFrame);
    EXPECT_NEAR(a->Alpha(), 0.5f, 1e-5f);
    // After 15 frames at 2/s the alpha is 0.5, so the way back also takes 15 frames. A fade
    // restarted from full alpha would need 30.
    a->Hide();
    EXPECT_EQ(FramesToTarget(*a), 15);
    EXPECT_EQ(a->Alpha(), 0.0f);

    a->SetVisibleNow(true);
    EXPECT_EQ(a->Alpha(), 1.0f);
}

} // namespace
