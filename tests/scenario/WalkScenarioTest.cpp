#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "app/Registrations.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"

namespace {

// Counts the figure's trigger contacts with the pad.
struct PadCounter : eng::Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(eng::Collider&) override { ++enters; }
    void OnTriggerExit(eng::Collider&) override { ++exits; }
};

class WalkScenario : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAll(engine);
        auto& scenes = engine.State<eng::SceneManager>();
        ASSERT_TRUE(scenes.Mount(std::string(RK_TEST_SOURCE_DIR) + "/scenario/fixtures/walk"));
        scenes.LoadScene(1);
        figure = engine.Find("Figure");
        customer = engine.Find("Customer");
        ASSERT_TRUE(figure && customer);
        body = figure->GetComponent<eng::Rigidbody>();
        agent = customer->GetComponent<eng::NavAgent>();
        pad = engine.Find("Pad")->AddComponent<PadCounter>();
    }
    void Seconds(float s) { engine.Run(static_cast<int>(s * 60.0f), 1.0f / 60.0f); }

    eng::Engine engine;
    eng::GameObject* figure = nullptr;
    eng::GameObject* customer = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::NavAgent* agent = nullptr;
    PadCounter* pad = nullptr;
};

} // namespace

// A figure steered by velocity walks on the beach, is stopped by a wall, crosses a pad trigger and
// walks off the edge onto the water surface; a customer walks to its spot around the wall.
TEST_F(WalkScenario, FigureAndAgentMoveThroughTheScene) {
    Seconds(0.5f);
    EXPECT_NEAR(figure->Position().y, 0.0f, 0.1f) << "the figure settles on the ground";

    // Walk into the wall along +z: blocked before it.
    for (int i = 0; i < 120; ++i) {
        body->velocity = {0, body->velocity.y, 4};
        engine.Step(1 / 60.f);
    }
    EXPECT_LT(figure->Position().z, 3.5f - 0.39f) << "the wall stops the figure";

    // Around the wall and over the pad.
    figure->SetPosition({4, 0, 8});
    for (int i = 0; i < 120; ++i) {
        body->velocity = {-4, body->velocity.y, 0};
        engine.Step(1 / 60.f);
    }
    EXPECT_EQ(pad->enters, 1);
    EXPECT_EQ(pad->exits, 1);

    // Off the east edge of the beach (x = 10) onto the water surface one unit lower.
    figure->SetPosition({8, 0, 0});
    for (int i = 0; i < 90; ++i) {
        body->velocity = {4, body->velocity.y, 0};
        engine.Step(1 / 60.f);
    }
    EXPECT_GT(figure->Position().x, 10.5f);
    EXPECT_NEAR(figure->Position().y, -1.0f, 0.1f) << "the figure stands on the water surface";

    // The customer walks to a spot behind the wall and stops within its stopping distance.
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    Seconds(8.0f);
    const glm::vec3 p = customer->Position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 6)), agent->stoppingDistance + 0.1f);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-3f);
}
