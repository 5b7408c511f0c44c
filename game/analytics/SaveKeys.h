// The keys of analytics: the first day and the retention days already reported.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kAnalyticsSaveKeys[] = {
    {"Retention_FirstDay", SaveKind::DateTime},
    {"RetentionSent", SaveKind::IntArray}, // the default of RetentionEvent.SentDaysKey
};

} // namespace game
