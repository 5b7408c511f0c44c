#include <gtest/gtest.h>

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/SceneHelperRegistration.h"

TEST(SceneHelperRegistration, ContentFindsEveryHelperByItsName) {
    eng::Engine engine;
    game::RegisterSceneHelpers(engine);
    const auto& components = engine.State<eng::ComponentRegistry>();
    eng::GameObject* o = engine.CreateDetached("Holder");
    for (const char* type :
         {"HysteresisTrigger", "HysteresisTriggerChild", "CreateForwarder", "StartForwarder",
          "EnableForwarder", "DisableForwarder", "DestroyForwarder", "TapForwarder",
          "AnimationEventForwarder", "TriggerEnterForwarder", "TriggerStayForwarder", "TriggerExitForwarder",
          "TriggerEnterWithSelfForwarder", "CollisionStayForwarder", "CollisionExitForwarder"}) {
        eng::Component* c = components.Add(*o, type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->TypeName(), type);
    }
    EXPECT_TRUE(engine.State<eng::StateBehaviourRegistry>().Has("EventCall"));
}
