// A UI label. Tests and tools read `text` as a plain string. Labels do not catch the pointer unless
// asked to, so a label over a button or over the touch area never swallows a press.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAlign : int32_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font; // empty: the default font
    float fontSize = 32.0f;
    TextAlign alignment = TextAlign::Center;

    void Fields(FieldVisitor& v) override;
    static void Bind(TypeBinder<Text>& b); // "SetText", for scene-wired calls
};

} // namespace eng
