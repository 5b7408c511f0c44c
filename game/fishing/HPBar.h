// The health bar over a hooked fish: a filled image on a small world-space canvas.
#pragma once
#include "engine/core/Component.h"

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

class HPBar : public eng::Component {
public:
    eng::Ref<eng::Image> FillBar;
    eng::Ref<eng::Text> Text; // left as the art has it

    void Activate(bool Active);
    void SetValue(float Amount); // fill fraction
    float Value() const;
    bool IsShown() const;

    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
