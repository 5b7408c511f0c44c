/*
 * Builds an engine around the given content, loads its first scene and plays it in equal steps on
 * request. Trouble reported by the content gathers in one error text, which, like a failure noted
 * by the ledger, ends play early. Quitting is a separate call, which the destructor does not make.
 */
#include "app/autoplay/PlaySession.h"

#include <cmath>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LevelLoad.h"

namespace app::autoplay {

PlaySession::PlaySession(PlaySessionConfig config) {
    // A zero, negative, infinite or NaN frame length is ignored and the default stays, so Play can
    // divide by it.
    if (config.frame > 0.0f && std::isfinite(config.frame)) frame_ = config.frame;
    eng::EngineConfig ec;
    ec.seed = config.seed;
    ec.fixedStep = kFrame; // physics keeps a phone's step whatever the frame
    ec.prefs = std::move(config.prefs);
    ec.clock = std::move(config.clock);
    engine_ = std::make_unique<eng::Engine>(std::move(ec));
    RegisterAll(*engine_);
    BindScenes(*engine_);
    auto& scenes = engine_->State<eng::SceneManager>();
    auto& library = engine_->State<eng::ContentLibrary>();
    if (!scenes.Mount(config.contentDir))
        error_ = "the content folder " + config.contentDir.string() + " cannot be mounted";
    // What the content reports, now and while worlds load, is the session's error.
    auto note = [this](const std::string& line) { error_ += (error_.empty() ? "" : "\n") + line; };
    for (const std::string& line : library.Report().Lines())
        note(line);
    // Hooked up only after the lines already reported are copied, so none is noted twice.
    library.Report().onLine = note;
    ledger_ = std::make_unique<RunLedger>(*engine_);
    if (config.steer) player_ = std::make_unique<AutoPlayer>(*engine_);
    if (ok()) scenes.LoadScene(game::LevelLoad::LoaderSceneIndex);
}

PlaySession::~PlaySession() {
    // The autoplayer's destructor removes its hook from the engine, so it must go while the engine
    // still exists.
    player_.reset();
    ledger_.reset();
    if (engine_) engine_->State<eng::ContentLibrary>().Report().onLine = nullptr;
}

uint64_t PlaySession::Play(double seconds) {
    // Rounds to the nearest whole frame: 10 seconds at 0.02 a frame is 500 steps.
    const auto frames = static_cast<uint64_t>(seconds / frame_ + 0.5);
    uint64_t played = 0;
    for (; played < frames && ledger_->Failure().empty() && ok(); ++played)
        engine_->Step(frame_);
    return played;
}

bool PlaySession::Quit() {
    engine_->SendAppQuit();
    return engine_->GetPrefs().Save();
}

} // namespace app::autoplay
