/*
 * Checks the fading of a full-screen cover image: the alpha it ends at, instant changes, and its
 * lifetime beyond a scene. Tests start a fade through the static Cover() and step the engine, then
 * compare the cover's Alpha with the image's colour.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/ui/ScreenCover.h"

using game::ScreenCover;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class ScreenCoverTest : public ::testing::Test {
protected:
    ScreenCoverTest() {
        auto* canvas = engine.CreateObject("CoverCanvas");
        image = engine.CreateObject("Image", canvas)->AddComponent<eng::Image>();
        cover = canvas->AddComponent<ScreenCover>();
        cover->Cover_img = image;
    }
    eng::Engine engine;
    eng::Image* image = nullptr;
    ScreenCover* cover = nullptr;
};
} // namespace

TEST_F(ScreenCoverTest, FadesEndExactlyAtTheirTarget) {
    ScreenCover::Cover(engine, true, 0.3f, 0.4f);
    engine.Run(30, kFrame);
    EXPECT_FLOAT_EQ(cover->Alpha, 0.4f);
    EXPECT_FLOAT_EQ(image->color.w, 0.4f);

    // Fading out ends at 0 although 0.4 is passed here too. After one frame of the 0.2 s the alpha
    // must lie strictly between, so the fade neither jumps nor restarts from zero.
    ScreenCover::Cover(engine, false, 0.2f, 0.4f);
    engine.Step(kFrame);
    EXPECT_GT(cover->Alpha, 0.0f);
    EXPECT_LT(cover->Alpha, 0.4f);
    engine.Run(30, kFrame);
    EXPECT_FLOAT_EQ(cover->Alpha, 0.0f);
    image->color.w = 0.7f; // a mark: nothing may write the image once the fade has ended
    engine.Run(10, kFrame);
    EXPECT_FLOAT_EQ(image->color.w, 0.7f);
}

// No frame is stepped: with a duration of zero or less the alpha is set inside the call.
TEST_F(ScreenCoverTest, ZeroDurationJumpsToTheTarget) {
    ScreenCover::Cover(engine, true, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(cover->Alpha, 1.0f);
    ScreenCover::Cover(engine, false, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(cover->Alpha, 0.0f);
}

TEST_F(ScreenCoverTest, SurvivesSceneUnloadAndIsForgottenWhenDestroyed) {
    engine.UnloadSceneObjects(engine.ActiveScene());
    ASSERT_EQ(ScreenCover::Instance(engine), cover);
    engine.Destroy(&cover->Object());
    // The destroyed cover is looked up again only after a step.
    engine.Step(kFrame);
    EXPECT_EQ(ScreenCover::Instance(engine), nullptr);
    ScreenCover::Cover(engine, true, 0.35f, 1.0f); // no cover: nothing happens
    engine.Step(kFrame);
}
