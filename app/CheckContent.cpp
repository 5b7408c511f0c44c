/*
 * Loads the whole content folder into a throwaway engine and turns the report lines into output
 * and an exit status; a build-time switch beside it decides whether content failures end a run.
 */
#include "app/CheckContent.h"

#include <cstdio>

#include "app/Identity.h"
#include "app/Options.h"
#include "app/Printable.h"
#include "app/Registrations.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/Engine.h"

namespace app {

int CheckContent(const Options& options) {
    std::string error;
    const auto dir = FindContentDir(options.contentDir, ProgramDir(), error);
    if (!dir) {
        std::fprintf(stderr, "reefkeeper: %s\n", error.c_str());
        return 1;
    }
    eng::Engine scratch;
    // Registration comes before the load, because content refers to components, assets and
    // operations by their registered names.
    RegisterAll(scratch);
    const auto lines = eng::LoadAllContent(scratch, *dir);
    for (const auto& line : lines)
        std::printf("%s\n", line.c_str());
    if (lines.empty())
        std::printf("content in %s: no problems\n", Printable(dir->string()).c_str());
    else
        std::fprintf(stderr, "reefkeeper: %zu problems in the content in %s\n", lines.size(),
                     Printable(dir->string()).c_str());
    return lines.empty() ? 0 : 1;
}

bool ContentErrorsStopTheRun() {
#ifdef RK_CONTENT_ERRORS_FATAL
    return true;
#else
    return false;
#endif
}

} // namespace app
