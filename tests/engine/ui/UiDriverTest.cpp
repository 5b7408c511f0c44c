/*
 * Drives the UI by object path and checks that a press lands just where a pointer could reach the
 * button. The fixture's constructor builds a panel, a button and a label, and hooks a counter to
 * the click event, so a test sees real clicks as well as return values. The last case repeats this
 * on a canvas placed in the world.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/UiConversions.h"
#include "engine/ui/UiDriver.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::kDt;
using uitest::UiFixture;

namespace {

class UiDriverTest : public UiFixture {
protected:
    UiDriverTest() {
        panel = AddRect("Panel", {200, -100}, {300, 300});
        buy = AddButton("Buy", {50, 50}, {80, 40}, &panel->Object());
        counter.Watch(buy);
        RectTransform* label = AddRect("Label", {0, 0}, {80, 40}, &buy->Object());
        label->Object().AddComponent<Text>()->text = "1,200";
    }
    RectTransform* panel = nullptr;
    Button* buy = nullptr;
    uitest::ClickCounter counter;
};

} // namespace

TEST_F(UiDriverTest, PressButtonClicksTheElementAtItsPath) {
    EXPECT_TRUE(PressButton(engine, "Canvas/Panel/Buy"));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(LabelText(engine, "Canvas/Panel/Buy/Label"), "1,200");
    // The panel has no Text of its own, and the label deeper in its tree does not count.
    EXPECT_EQ(LabelText(engine, "Canvas/Panel"), std::nullopt);
    // Offsets add up through the parents: (200, -100) + (50, 50) is canvas (250, -50), or pixel
    // (750, 450).
    EXPECT_EQ(ScreenCentreOf(engine, buy->Object()), glm::vec2(500 + 250, 500 - 50));
}

TEST_F(UiDriverTest, PressButtonRefusesWhatAPlayerCouldNotPress) {
    EXPECT_FALSE(PressButton(engine, "Canvas/Panel/Sell")) << "missing";

    buy->Object().SetActive(false);
    EXPECT_FALSE(PressButton(engine, "Canvas/Panel/Buy")) << "hidden";
    buy->Object().SetActive(true);

    // This carries the button to canvas x 950, pixel 1450 on a screen 1000 wide.
    panel->SetAnchoredPosition({900, 0});
    EXPECT_FALSE(PressButton(engine, "Canvas/Panel/Buy")) << "off the screen";
    panel->SetAnchoredPosition({200, -100});

    Button* cover = AddButton("Cover", {0, 0}, {1000, 1000});
    EXPECT_FALSE(PressButton(engine, "Canvas/Panel/Buy")) << "covered";
    engine.Destroy(&cover->Object());
    engine.Step(kDt);

    // A refusal must also leave the click event unfired, not just return false.
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_TRUE(PressButton(engine, "Canvas/Panel/Buy"));
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiDriverTest, WorldSpaceCanvasIsPressedThroughTheEventCamera) {
    // A 2 x 1 unit panel standing at the origin, seen from 10 units in front.
    GameObject* worldObject = engine.CreateObject("Mini");
    auto* world = worldObject->AddComponent<Canvas>();
    world->renderMode = CanvasRenderMode::WorldSpace;
    world->referenceSize = {200, 100};
    worldObject->SetLocalScale(glm::vec3(0.01f));
    Button* gem = AddButton("Gem", {50, 0}, {60, 60}, worldObject);
    uitest::ClickCounter gems;
    gems.Watch(gem);

    EXPECT_FALSE(PressButton(engine, "Mini/Gem")) << "no event camera yet";
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) * view;
    ui.SetEventCamera(viewProjection);

    const std::optional<glm::vec2> centre = ScreenCentreOf(engine, gem->Object());
    ASSERT_TRUE(centre);
    // At scale 0.01 the gem's x of 50 is 0.5 units, which this camera shows near pixel 543.
    const std::optional<glm::vec2> expected = WorldToScreen(viewProjection, {1000, 1000}, {0.5f, 0, 0});
    EXPECT_NEAR(centre->x, expected->x, 1e-2f);
    EXPECT_NEAR(centre->y, expected->y, 1e-2f);
    EXPECT_TRUE(PressButton(engine, "Mini/Gem"));
    EXPECT_EQ(gems.clicks, 1);
    // World x -0.5 is on the panel but outside the gem, which spans 0.2 to 0.8.
    EXPECT_EQ(ui.Raycast(*WorldToScreen(viewProjection, {1000, 1000}, {-0.5f, 0, 0})), nullptr);
}
