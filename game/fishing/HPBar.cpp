/*
 * Shows a fraction on a fill image and switches the bar's object on and off.
 */
#include "game/fishing/HPBar.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void HPBar::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "FillBar", FillBar);
    eng::FieldRef(v, "Text", Text);
}

void HPBar::Activate(bool Active) {
    // Skips the call when the state already matches.
    if (Object().ActiveSelf() != Active) Object().SetActive(Active);
}

void HPBar::SetValue(float Amount) {
    if (eng::Image* fill = FillBar.Get()) fill->SetFillAmount(Amount);
}

float HPBar::Value() const {
    const eng::Image* fill = FillBar.Get();
    // Without a fill image the bar reads as empty.
    return fill ? fill->FillAmount() : 0.0f;
}

bool HPBar::IsShown() const {
    return Object().ActiveSelf();
}

} // namespace game
