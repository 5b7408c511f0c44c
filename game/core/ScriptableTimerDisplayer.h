// Shows a timer asset's remaining time on a label each frame, as "HH:MM:SS" with the hours taken
// within the day.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/core/AssetRef.h"
#include "game/core/ScriptableTimer.h"

namespace game {

class ScriptableTimerDisplayer : public eng::Component {
public:
    eng::Ref<eng::Text> text;
    AssetRef<ScriptableTimer> timer;
    std::string shown; // what the label was last given

    // A time that is over shows as 00:00:00 rather than as negative parts.
    static std::string Format(double remainingSeconds);

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;
};

} // namespace game
