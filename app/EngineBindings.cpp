/*
 * Lets the game's pools make instances by template name; the stored lambda refers to the engine's
 * library, so the engine must outlive its use.
 */
#include "app/EngineBindings.h"

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "game/core/Pool.h"

namespace app {

void BindScenes(eng::Engine& engine) {
    auto& library = engine.State<eng::ContentLibrary>();
    game::Pool::SetInstantiator([&library](const std::string& name) { return library.Instantiate(name); });
}

} // namespace app
