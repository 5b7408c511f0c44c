/*
 * Flies an item to points under a holder object and checks its path, its landing and its
 * callbacks, stepping a real engine at 1/60 s. The fixture places the holder at x = 10 and gives
 * the item simple curves, so expected positions can be worked out by hand. GoTo takes the first
 * step itself and engine frames take the rest; arrival then parents the item to the holder and
 * runs the callback that the tests count.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/items/Item.h"

using namespace game;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Records the hooks a flight calls. OnReach also notes whether the item has a parent at that
// moment, so a plain "reach" proves the hook ran before the parenting.
struct SplashItem : Item {
    std::vector<float> splashes;
    std::vector<std::string> order;
    void HitWaterSurface(float y) override { splashes.push_back(y); }
    void OnReach() override { order.push_back(Object().Parent() ? "reach-parented" : "reach"); }
};

class ItemFlightTest : public ::testing::Test {
protected:
    ItemFlightTest() {
        holder = engine.CreateObject("Holder");
        holder->SetLocalPosition({10, 0, 0});
        item = engine.CreateObject("Item")->AddComponent<SplashItem>();
        // Half a second at 60 frames a second makes 30 steps. The height curve peaks at 1 halfway
        // and is scaled by ArcAmount, a rise of 2 units; the size curve is linear, so a size
        // amount of 0.3 ends at scale 1.3.
        item->PickDuration = 0.5f;
        item->ArcAmount = 2.0f;
        item->SizeCurve = eng::Curve::Linear(0, 0, 1, 1);
        item->HeightCurve = eng::Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
        engine.Step(kFrame); // flights start inside a frame, so the frame time is known
    }
    eng::Engine engine;
    eng::GameObject* holder;
    SplashItem* item;
    int arrivals = 0;
    Item::Callback Count() {
        return [this](Item&) { ++arrivals; };
    }
};
} // namespace

TEST_F(ItemFlightTest, LevelFlightTakesItsStepsAndLandsExactlyOnThePoint) {
    const glm::vec3 pos(0, 1, 0);
    item->GoTo(holder, pos, Count(), 0.3f);
    int frames = 0;
    while (item->IsFlying() && frames < 100) {
        engine.Step(kFrame);
        ++frames;
    }
    // The first step runs at once and one more at the end of every frame: 30 steps in all.
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(item->Object().Parent(), holder);
    EXPECT_EQ(item->Object().LocalPosition(), pos);
    EXPECT_FLOAT_EQ(item->Object().LocalScale().x, 1.3f);
    EXPECT_FALSE(item->OnArrive);
}

TEST_F(ItemFlightTest, ArcHeightIsAddedOnTheLevelFlight) {
    item->GoTo(holder, glm::vec3(0.0f), Count(), 0.0f);
    engine.Run(14, kFrame); // 15 steps: u = 0.5
    // Halfway from x = 0 to the holder at x = 10 is 5; the height is the curve's 1 times ArcAmount
    // 2.
    EXPECT_NEAR(item->Object().Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(item->Object().Position().y, 2.0f, 1e-4f);
}

TEST_F(ItemFlightTest, ASecondFlightDropsTheFirstCallbackAndStartsFromHalfWay) {
    int first = 0;
    item->GoTo(
        holder, glm::vec3(0.0f), [&](Item&) { ++first; }, 1.0f);
    engine.Run(14, kFrame);
    const glm::vec3 half = item->Object().Position();
    const float swollen = item->Object().LocalScale().x;
    EXPECT_NEAR(swollen, 1.5f, 1e-4f);
    auto* other = engine.CreateObject("Other");
    other->SetLocalPosition({0, 0, 10});
    item->GoTo(other, glm::vec3(0.0f), Count(), 0.0f);
    // The new flight's first step is one frame along from where the first one left off.
    EXPECT_NEAR(glm::length(item->Object().Position() - half), glm::length(other->Position() - half) / 30.0f,
                0.05f);
    engine.Run(40, kFrame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(item->Object().Parent(), other);
    // A size amount of 0 keeps the scale the second flight started with, 1.5, instead of going
    // back to 1.
    EXPECT_FLOAT_EQ(item->Object().LocalScale().x, swollen);
}

TEST_F(ItemFlightTest, TheLandingPointFollowsAMovingHolder) {
    item->GoTo(holder, glm::vec3(0, 1, 0), Count(), 0.0f);
    for (int i = 0; i < 40; ++i) {
        // The holder keeps moving after the landing too, so first the flight and then the
        // parenting must hold the item on the point.
        holder->SetLocalPosition(holder->LocalPosition() + glm::vec3(0.0f, 0.0f, 0.1f));
        engine.Step(kFrame);
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(glm::length(item->Object().Position() - (holder->Position() + glm::vec3(0, 1, 0))), 0.0f,
                1e-4f);
}

TEST_F(ItemFlightTest, HighArcTopsOutAndSplashesOnceOnTheWayDown) {
    item->PickDuration = 1.0f;
    float top = 0.0f;
    bool splashedWhileRising = false;
    float lastY = 0.0f;
    item->GoTo(holder, glm::vec3(0.0f), Count(), 0.3f, 9.0f, true);
    for (int i = 0; i < 70 && item->IsFlying(); ++i) {
        const float y = item->Object().Position().y;
        // The arc tops out at 4.5, so it passes the splash height of 4.2 both going up and coming
        // down. A splash recorded while the highest sample is still under 4 came on the way up.
        if (y >= lastY && !item->splashes.empty() && top < 4.0f) splashedWhileRising = true;
        top = std::max(top, y);
        lastY = y;
        engine.Step(kFrame);
    }
    EXPECT_NEAR(top, 4.5f, 0.05f); // a quadratic blend reaches half its control height
    EXPECT_FALSE(splashedWhileRising);
    ASSERT_EQ(item->splashes.size(), 1u);
    EXPECT_FLOAT_EQ(item->splashes[0], 9.0f - 4.8f);
    EXPECT_EQ(item->order, (std::vector<std::string>{"reach"}));
    EXPECT_EQ(arrivals, 1);
}

TEST_F(ItemFlightTest, ATankFlightFromAboveSplashesBelowTheWaterLevelPlusATenth) {
    item->Object().SetLocalPosition({0, 12, 0});
    item->PickDuration = 1.0f;
    float splashAt = -1.0f;
    item->GoTo(holder, glm::vec3(0.0f), Count(), 0.3f, 9.0f, true);
    for (int i = 0; i < 70 && item->IsFlying(); ++i) {
        engine.Step(kFrame);
        if (splashAt < 0 && !item->splashes.empty()) splashAt = item->Object().Position().y;
    }
    ASSERT_EQ(item->splashes.size(), 1u);
    EXPECT_LT(splashAt, 4.3f);
    EXPECT_GT(splashAt, 4.0f);
}

TEST_F(ItemFlightTest, HidingAnItemMidFlightEndsItWithoutCallingBack) {
    item->GoTo(holder, glm::vec3(0.0f), Count(), 0.0f);
    engine.Run(5, kFrame);
    item->Deactive();
    // Shown again, the item gets 40 more frames, longer than the flight had left, so a flight that
    // was merely paused would land and be counted.
    item->Object().SetActive(true);
    engine.Run(40, kFrame);
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(item->IsFlying());
    EXPECT_EQ(item->Object().Parent(), nullptr);
}

TEST_F(ItemFlightTest, AFlightOfNoDurationArrivesAtOnce) {
    item->PickDuration = 0.0f;
    item->GoTo(holder, glm::vec3(0, 2, 0), Count(), 0.3f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(item->Object().Parent(), holder);
    EXPECT_FALSE(item->IsFlying());
}

TEST_F(ItemFlightTest, ACallbackThatSendsTheItemOnKeepsTheNewFlight) {
    auto* next = engine.CreateObject("Next");
    next->SetLocalPosition({0, 0, 20});
    item->GoTo(
        holder, glm::vec3(0.0f), [&](Item& it) { it.GoTo(next, glm::vec3(0.0f), Count(), 0.0f); }, 0.0f);
    // The first flight lands at frame 29 and its callback starts the second, which must survive
    // the end of the first. At frame 31 the item is therefore flying again; 29 frames after its
    // start the second lands, well before frame 62, and arrivals counts that landing alone.
    engine.Run(31, kFrame);
    EXPECT_TRUE(item->IsFlying());
    engine.Run(31, kFrame);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(item->Object().Parent(), next);
}
