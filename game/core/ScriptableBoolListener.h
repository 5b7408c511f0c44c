// Forwards every change of a shared boolean to scene-wired calls (the new value as argument).
// It does not report the value it finds at creation.
#pragma once
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "game/core/AssetRef.h"
#include "game/core/ScriptableValue.h"

namespace game {

class ScriptableBoolListener : public eng::Component {
public:
    AssetRef<ScriptableBool> scriptableBool;
    eng::WiredCallList onValueChanged;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    ScriptableBool* listening_ = nullptr;
    eng::ListenerId listener_ = 0;
};

} // namespace game
