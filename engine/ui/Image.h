// A coloured rectangle, optionally showing a sprite, optionally filled only up to `FillAmount`
// (progress bars, radial timers). A fully transparent image still catches the pointer, which is how
// a full-screen touch area is made.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class FillMethod : int32_t { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    int32_t fillOrigin = 0;    // which edge or angle the fill starts from (drawing only)
    bool fillClockwise = true; // radial fills

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount); // clamped to [0, 1]; NaN reads as 0

    void Fields(FieldVisitor& v) override;
    static void Bind(TypeBinder<Image>& b); // "SetFill", "SetSprite", for scene-wired calls

private:
    float fillAmount_ = 1.0f;
};

} // namespace eng
