/*
 * Subscribes to a shared boolean on creation and passes its notifications to the wired calls until
 * destruction.
 */
#include "game/core/ScriptableBoolListener.h"

namespace game {

void ScriptableBoolListener::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "scriptableBool", scriptableBool, "ScriptableBool");
    onValueChanged.Fields(v, "onValueChanged");
}

void ScriptableBoolListener::OnCreate() {
    // Remembers the asset itself, so OnDestroy unsubscribes from the same one even if
    // scriptableBool has changed.
    listening_ = scriptableBool.Get();
    if (!listening_) return;
    listener_ =
        listening_->ValueChanged.Add(this, [this](bool v) { onValueChanged.Invoke(eng::CallArg{v}); });
}

void ScriptableBoolListener::OnDestroy() {
    if (listening_) listening_->ValueChanged.Remove(listener_);
    listening_ = nullptr;
}

} // namespace game
