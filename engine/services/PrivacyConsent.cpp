/*
 * Records the frame of each request, then runs the handler if set.
 */
#include "engine/services/PrivacyConsent.h"

#include "engine/core/Engine.h"

namespace eng {

void PrivacyConsent::ShowSettings() {
    shown_.push_back(engine_.GetTime().frame);
    if (handler_) handler_();
}

} // namespace eng
