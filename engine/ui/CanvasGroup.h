// Alpha and pointer settings for a whole subtree. Settings combine down the tree (alpha multiplies,
// the flags must all allow) until a group that ignores its parents.
#pragma once
#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;
};

// Combined settings of the groups over an object (its own included).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;
};
GroupState GroupStateOf(const GameObject& o);
// One level down: the state below `o` given the state above it.
GroupState CombineGroups(const GameObject& o, const GroupState& above);

} // namespace eng
