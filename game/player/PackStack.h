// The catch shown on the player's back: one slice per fish held, up to as many slices as the
// object has children. The bag itself keeps only counts, so without this the backpack would look
// the same full or empty.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class PackStack : public eng::Component {
public:
    int32_t Shown = 0;

    void Refresh();

    void OnStart() override;
    void OnDestroy() override;

private:
    eng::ListenerId listener_ = 0;
};

} // namespace game
