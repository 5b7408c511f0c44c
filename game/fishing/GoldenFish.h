// Golden fish: used up on arrival at a carrier and paid out at once as cash. A quick run of them
// shows one money pop-up whose amount grows.
#pragma once
#include <string>

#include "game/fishing/Fish.h"

namespace game {

class GoldenFish : public Fish {
public:
    int32_t BaseValue = 20;
    int32_t ValuePerWorld = 10;
    std::string PopUp_pref; // money pop-up template (a 3D label)

    // The pop-up now showing for all golden fish, and what it shows.
    struct PopupState {
        eng::Ref<eng::GameObject> Popup;
        int32_t Amount = 0;
    };
    static PopupState& Popup(eng::Engine& engine);

    int32_t Value() const;
    void Consume(Carrier& Consumer) override;
    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
