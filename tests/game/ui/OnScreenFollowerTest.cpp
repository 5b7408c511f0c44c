/*
 * Checks that a canvas element lands on the screen point of a world object, including world and
 * viewport offsets. The fixture builds the camera, canvas, panel, follower and target; tests move
 * the target, step the engine and compare the element's canvas position. When the target can't be
 * shown, the element must keep its last place.
 */
#include "game/ui/OnScreenFollower.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

// A 1080 x 1920 screen-space canvas with a shifted, scaled panel holding the follower, and a
// camera 10 units behind the origin looking along +z.
class OnScreenFollowerTest : public test::VisualFixture {
protected:
    // The panel's shift and scale are there on purpose: a follower that wrote the canvas point
    // straight into its local position would miss the expected points.
    OnScreenFollowerTest() {
        camera = MakeCamera({0, 0, -10});
        eng::GameObject* canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<eng::Canvas>();
        canvasObject->AddComponent<eng::RectTransform>();
        eng::GameObject* panel = engine.CreateObject("Panel", canvasObject);
        panel->AddComponent<eng::RectTransform>()->SetAnchoredPosition({200, -300});
        panel->SetLocalScale(glm::vec3(2.0f));
        eng::GameObject* hand = engine.CreateObject("Hand", panel);
        element = hand->AddComponent<eng::RectTransform>();
        follower = hand->AddComponent<game::OnScreenFollower>();
        target = engine.CreateObject("Building");
        follower->Target = target;
    }

    // Half the view height at the target's depth, in world units.
    float HalfHeight() const { return 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f)); }

    eng::Camera* camera = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::RectTransform* element = nullptr;
    game::OnScreenFollower* follower = nullptr;
    eng::GameObject* target = nullptr;
};

TEST_F(OnScreenFollowerTest, LandsOnTheTargetsCanvasPoint) {
    // The expected points below are worked out for this size.
    ASSERT_EQ(canvas->Size(), glm::vec2(1080, 1920));
    const float h = HalfHeight();
    const float w = h * camera->Aspect();
    struct Case {
        glm::vec3 targetPosition;
        glm::vec3 worldOffset;
        glm::vec2 viewportOffset;
        glm::vec2 expected; // canvas point, origin at the centre
    };
    // h and w are half the view, so h * 0.5 is a quarter of its height: 1920 / 4 = 480. Viewport
    // offsets are fractions of the whole canvas: 0.1 * 1080 = 108 and -0.05 * 1920 = -96. In the
    // last case -h + h / 2 leaves -h / 2, hence -480.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0}, {0, 0}},
        {{0, 0, 0}, {0, h * 0.5f, 0}, {0, 0}, {0, 480}},         // a quarter of the view up
        {{w * 0.5f, 0, 0}, {0, 0, 0}, {0, 0}, {270, 0}},         // a quarter to the right
        {{0, 0, 0}, {0, 0, 0}, {0.1f, -0.05f}, {108, -96}},      // viewport offset only
        {{0, -h, 0}, {0, h * 0.5f, 0}, {0.25f, 0}, {270, -480}}, // all three together
    };
    for (const Case& c : cases) {
        target->SetLocalPosition(c.targetPosition);
        follower->WorldOffset = c.worldOffset;
        follower->ViewportOffset = c.viewportOffset;
        engine.Step(kFrame);
        const glm::vec2 at = element->CanvasPosition();
        EXPECT_NEAR(at.x, c.expected.x, 0.05f) << c.expected.x << ", " << c.expected.y;
        EXPECT_NEAR(at.y, c.expected.y, 0.05f) << c.expected.x << ", " << c.expected.y;
    }
}

TEST_F(OnScreenFollowerTest, FollowsATargetThatMovesInTheSameFrame) {
    const float w = HalfHeight() * camera->Aspect();
    OnUpdate([&] {
        target->SetLocalPosition(target->LocalPosition() + glm::vec3(w * 0.1f, 0.0f, 0.0f));
    }); // 5% of the view width per frame
    for (int frame = 1; frame <= 4; ++frame) {
        engine.Step(kFrame);
        // 5% of 1080 is 54 per frame. A follower that read the target before its move would be 54
        // short.
        EXPECT_NEAR(element->CanvasPosition().x, 54.0f * static_cast<float>(frame), 0.05f) << frame;
    }
}

TEST_F(OnScreenFollowerTest, StaysPutWhileTheTargetIsBehindTheCameraOrGone) {
    target->SetLocalPosition({0, 0, 0});
    // The offset puts the element away from the centre, so a fallback to zero would show up below.
    follower->ViewportOffset = {0.1f, 0.1f};
    engine.Step(kFrame);
    const glm::vec2 placed = element->CanvasPosition();

    // The camera stands at z = -10 and looks along +z, so -20 is behind it.
    target->SetLocalPosition({0, 0, -20});
    engine.Step(kFrame);
    EXPECT_FALSE(follower->Follow());
    EXPECT_EQ(element->CanvasPosition(), placed);

    engine.Destroy(target);
    engine.Step(kFrame);
    EXPECT_FALSE(follower->Follow());
    EXPECT_EQ(element->CanvasPosition(), placed);
}

} // namespace
