/*
 * Translates pointer and key events into pushes on the engine's input, remembering what is down.
 * That record drops repeated downs and unmatched ups, and lets everything held be released in one
 * call.
 */
#include "app/desktop/EngineInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace app::desktop {

// A held finger keeps its number. A new one gets the lowest gap: with 0 and 2 taken it becomes 1.
int EngineInputSink::EngineIdFor(int64_t desktopId) const {
    if (desktopId == 0) return eng::kMousePointerId;
    if (auto it = held_.find(desktopId); it != held_.end()) return it->second.engineId;
    std::set<int> used;
    for (const auto& [id, h] : held_)
        used.insert(h.engineId);
    int next = 0;
    while (used.count(next))
        ++next;
    return next;
}

void EngineInputSink::OnPointer(const PointerEvent& e) {
    eng::Input& input = engine_.State<eng::Input>();
    // Looked up before the switch because Up erases the entry. If finger 0 has left and finger 1
    // lifts, a lookup after the erase would give 0 instead of 1.
    const int id = EngineIdFor(e.id);
    switch (e.phase) {
    case PointerPhase::Down:
        if (held_.count(e.id)) return;
        held_[e.id] = {id, e.position};
        input.PushPointerDown(id, e.position);
        return;
    case PointerPhase::Move:
        if (auto it = held_.find(e.id); it != held_.end())
            it->second.position = e.position;
        else if (e.id != 0)
            return; // a finger that is not down has nothing to move; the mouse hovers
        input.PushPointerMove(id, e.position);
        return;
    case PointerPhase::Up:
        if (!held_.erase(e.id)) return;
        input.PushPointerUp(id, e.position);
        return;
    }
}

void EngineInputSink::OnKey(std::string_view key, bool down) {
    eng::Input& input = engine_.State<eng::Input>();
    const std::string name(key);
    if (down) {
        // Key repeat sends further downs for a held key; the failed insert filters them out.
        if (!keys_.insert(name).second) return;
        input.PushKeyDown(name);
    } else {
        if (!keys_.erase(name)) return;
        input.PushKeyUp(name);
    }
}

void EngineInputSink::OnReleaseAll() {
    eng::Input& input = engine_.State<eng::Input>();
    for (const auto& [id, h] : held_)
        input.PushPointerUp(h.engineId, h.position);
    // A real release arriving later finds no entry and is dropped, so the engine does not see a
    // second up.
    held_.clear();
    for (const std::string& k : keys_)
        input.PushKeyUp(k);
    keys_.clear();
}

void ApplyScreenSize(eng::Engine& engine, glm::ivec2 drawable) {
    // A drawable of 0 x 0 becomes 1 x 1, so dividing by either side stays defined.
    const glm::ivec2 size = glm::max(drawable, glm::ivec2(1));
    engine.State<eng::Screen>() = eng::Screen{size.x, size.y};
    engine.State<eng::Input>().SetScreenSize(size);
}

} // namespace app::desktop
