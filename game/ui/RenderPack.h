// The 3D previews of item kinds shown in panels, as data: one render target name per kind (the
// picture the front end shows for it) and optionally a preview object to show while that kind is
// selected. Show(kind) selects a kind and shows only its preview; Hide() shows none.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/economy/ItemType.h"

namespace game {

struct RenderPackItem {
    ItemType Type = ItemType::Cash;
    std::string RenderTarget;
    eng::Ref<eng::GameObject> Preview;
    void Fields(eng::FieldVisitor& v);
};

class RenderPack : public eng::Component {
public:
    static void Bind(eng::TypeBinder<RenderPack>& b);
    std::vector<RenderPackItem> Packs;

    // The render target of a kind; "" when the kind has none.
    const std::string& RenderTargetOf(ItemType type) const;
    bool Has(ItemType type) const;
    // Selects `type` (nothing shown when it has no entry).
    void Show(ItemType type);
    void Hide();
    std::optional<ItemType> Current() const { return current_; }
    // The render target of the selected kind; "" when none is selected.
    const std::string& CurrentRenderTarget() const;

    void Fields(eng::FieldVisitor& v) override;

private:
    const RenderPackItem* Find(ItemType type) const;
    std::optional<ItemType> current_;
};

} // namespace game
