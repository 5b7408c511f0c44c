// Game code reaches labels and images of the UI model through the operations each UI element
// registers by name, so nothing here depends on the widget classes: "SetText" (text), "SetAlpha"
// (float), "SetFill" (float 0..1) and "SetSprite" (picture name). A missing target, or one that
// does not answer the operation, is skipped quietly.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game::ui {

inline constexpr const char* kSetText = "SetText";
inline constexpr const char* kSetAlpha = "SetAlpha";
inline constexpr const char* kSetFill = "SetFill";
inline constexpr const char* kSetSprite = "SetSprite";

bool SetText(const eng::Ref<eng::Component>& target, const std::string& text);
bool SetAlpha(const eng::Ref<eng::Component>& target, float alpha);
bool SetFill(const eng::Ref<eng::Component>& target, float fill);
bool SetSprite(const eng::Ref<eng::Component>& target, const std::string& sprite);

} // namespace game::ui
