#include "app/Session.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/services/QuitSignal.h"

namespace app {

int RunSession(const Options& options, const std::filesystem::path&, std::unique_ptr<eng::Prefs> prefs) {
    eng::EngineConfig config;
    config.seed = options.seed;
    config.prefs = std::move(prefs);
    config.clock = std::make_unique<eng::SystemClock>();
    eng::Engine engine(std::move(config));
    const double seconds = options.seconds > 0 ? options.seconds : 30.0;
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames && !eng::QuitSignal::Requested(); ++i) engine.Step(1.0f / 60.0f);
    engine.SendAppQuit();
    engine.GetPrefs().Save();
    return 0;
}

} // namespace app
