// Small helpers over typed references to the engine's UI components: each sets one property of
// the element when it is there and answers whether it was. Game code holds `eng::Ref<eng::Text>`,
// `eng::Ref<eng::Image>` or `eng::Ref<eng::Graphic>` fields set by content.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game::ui {

bool SetText(const eng::Ref<eng::Text>& target, const std::string& text);
// A label placed in the world (a price over a pad, a level over a fish).
bool SetText(const eng::Ref<eng::TextLabel3D>& target, const std::string& text);
bool SetAlpha(const eng::Ref<eng::Graphic>& target, float alpha);
bool SetFill(const eng::Ref<eng::Image>& target, float fill);
bool SetSprite(const eng::Ref<eng::Image>& target, const std::string& sprite);

} // namespace game::ui
