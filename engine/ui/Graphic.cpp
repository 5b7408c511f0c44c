/*
 * Holds the field lists and scene-wired operations of the graphic base, images and labels
 * together. Images and labels visit the shared graphic fields first and then their own, and the
 * operations bound here change the same members that those fields expose.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
constexpr std::array<std::string_view, 4> kFillMethods{"None", "Horizontal", "Vertical", "Radial"};
constexpr std::array<std::string_view, 9> kAlignments{
    "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"};
} // namespace

void Graphic::GraphicFields(FieldVisitor& v) {
    v.Value("Color", color);
    v.Value("RaycastTarget", raycastTarget);
}

void Image::SetFillAmount(float amount) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Fields(FieldVisitor& v) {
    GraphicFields(v);
    v.Value("Sprite", sprite);
    v.Enum("FillMethod", fillMethod, kFillMethods);
    // The visitor works on a copy, so a value it writes still passes through the clamp: 1.5 is
    // stored as 1.
    float amount = fillAmount_;
    v.Value("FillAmount", amount);
    SetFillAmount(amount);
    v.Value("FillOrigin", fillOrigin);
    v.Value("FillClockwise", fillClockwise);
}

void Text::Fields(FieldVisitor& v) {
    GraphicFields(v);
    v.Value("Text", text);
    v.Value("Font", font);
    v.Value("FontSize", fontSize);
    v.Enum("Alignment", alignment, kAlignments);
}

void Graphic::Bind(TypeBinder<Graphic>& b) {
    b.Op("SetAlpha", [](Graphic& g, const CallArg& a) { g.color.w = a.AsFloat(1.0f); });
}

void Image::Bind(TypeBinder<Image>& b) {
    // Goes through the setter so that wired calls keep the amount within [0, 1] too.
    b.Op("SetFill", [](Image& i, const CallArg& a) { i.SetFillAmount(a.AsFloat()); });
    b.Op("SetSprite", [](Image& i, const CallArg& a) { i.sprite = a.AsString(); });
}

void Text::Bind(TypeBinder<Text>& b) {
    b.Op("SetText", [](Text& t, const CallArg& a) { t.text = a.AsString(); });
}

} // namespace eng
