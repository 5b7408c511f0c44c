// Small helpers over typed references to the engine's UI components: each sets one property of
// the element when it is there and answers whether it was. Game code holds `eng::Ref<eng::Text>`,
// `eng::Ref<eng::Image>` or `eng::Ref<eng::Graphic>` fields set by content.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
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

// A linear fade of a cover's alpha to `maxAlpha` (activate) or to 0 over `duration` seconds of
// game time, or of unscaled time when the cover must also run while the game is paused or slowed;
// `write` receives each frame's value, the last one exact. A duration of 0 or less writes at once.
eng::Routine Fade(eng::Engine& engine, bool activate, float duration, float maxAlpha, bool unscaled,
                  std::function<void(float)> write);

} // namespace game::ui
