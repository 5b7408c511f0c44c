/*
 * Stamps each accepted pulse with the current frame and game time and adds it to the bounded list,
 * then passes its length to the sink if one is set; a refused pulse reaches neither.
 */
#include "engine/services/Haptics.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"

namespace eng {

void Haptics::Pulse(int milliseconds) {
    if (milliseconds <= 0) {
        engine_.State<ServiceLog>().Report("haptics",
                                           "a pulse of " + std::to_string(milliseconds) + " ms was refused");
        return;
    }
    pulses_.Push({milliseconds, engine_.GetTime().frame, engine_.GetTime().time});
    if (sink_) sink_(milliseconds);
}

} // namespace eng
