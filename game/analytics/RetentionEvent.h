// Reports the first start (day 0) and the first start on each of the days 1 to 4 after it, each
// at most once per installation.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class RetentionEvent : public eng::Component {
public:
    static constexpr const char* Key = "Retention_FirstDay";
    std::string SentDaysKey = "RetentionSent";
    std::string EventPreName = "RetentionDay:";

    // Whole days (fraction cut off) since the first start; 0 when nothing is stored.
    static int DaysPassed(eng::Engine& engine);

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

} // namespace game
