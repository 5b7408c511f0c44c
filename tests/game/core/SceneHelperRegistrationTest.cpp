/*
 * Creates the helper components by type name through the registry, the way content refers to them,
 * so a helper missing from RegisterCore fails here by name.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/Registration.h"

TEST(SceneHelperRegistration, ContentFindsEveryHelperByItsName) {
    eng::Engine engine;
    game::RegisterCore(engine.State<eng::Registry>());
    const auto& components = engine.State<eng::Registry>();
    eng::GameObject* o = engine.CreateDetached("Holder");
    for (const char* type :
         {"HysteresisTrigger", "HysteresisTriggerChild", "CreateForwarder", "StartForwarder",
          "EnableForwarder", "DisableForwarder", "DestroyForwarder", "TapForwarder",
          "AnimationEventForwarder", "TriggerEnterForwarder", "TriggerStayForwarder", "TriggerExitForwarder",
          "TriggerEnterWithSelfForwarder", "CollisionStayForwarder", "CollisionExitForwarder"}) {
        // Going by name in both directions catches a type registered under another one's name: it
        // would be created, but report a different TypeName.
        eng::Component* c = components.Add(*o, type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->TypeName(), type);
    }
    EXPECT_TRUE(engine.State<eng::Registry>().HasBehaviour("EventCall"));
}
