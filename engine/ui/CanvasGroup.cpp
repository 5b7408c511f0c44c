/*
 * Folds the enabled groups on an object into the state handed down from its ancestors, starting at
 * the root.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace eng {

void CanvasGroup::Fields(FieldVisitor& v) {
    v.Value("Alpha", alpha);
    v.Value("Interactable", interactable);
    v.Value("BlocksPointer", blocksPointer);
    v.Value("IgnoreParentGroups", ignoreParentGroups);
}

GroupState CombineGroups(const GameObject& o, const GroupState& above) {
    GroupState s = above;
    for (const auto& c : o.Components()) {
        const auto* g = detail::CastComponent<const CanvasGroup>(c.get());
        if (!g || !g->Enabled() || g->IsDestroyed()) continue;
        const float a = std::clamp(g->alpha, 0.0f, 1.0f);
        if (g->ignoreParentGroups) {
            // Drops everything gathered so far, earlier groups on this same object included, while
            // later ones still combine. With 0.5 above and 0.8 here, alpha becomes 0.8, not 0.4.
            s = {a, g->interactable, g->blocksPointer};
        } else {
            s.alpha *= a;
            s.interactable = s.interactable && g->interactable;
            s.blocksPointer = s.blocksPointer && g->blocksPointer;
        }
    }
    return s;
}

GroupState GroupStateOf(const GameObject& o) {
    // Recursion reaches the root first, which starts from an opaque state that allows everything.
    return CombineGroups(o, o.Parent() ? GroupStateOf(*o.Parent()) : GroupState{});
}

} // namespace eng
