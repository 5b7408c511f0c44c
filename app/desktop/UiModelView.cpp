#include "app/desktop/UiModelView.h"

namespace app::desktop {

void DrawUiModel(eng::Engine&, ImDrawList&, const Fonts&, glm::vec2) {}

} // namespace app::desktop
