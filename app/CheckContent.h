// `reefkeeper --check-content`: loads every scene and template of the content folder without
// playing, prints every report line, and exits non-zero when there is any.
#pragma once

namespace app {

struct Options;

// 0 when the content loads without a single report, 1 otherwise (or when it cannot be found).
int CheckContent(const Options& options);

// Whether content that fails to load during a run stops the run (development and sanitizer
// builds) or is reported and played around (release builds).
bool ContentErrorsStopTheRun();

} // namespace app
