/*
 * Looks up item kinds in Packs and switches their preview objects. Selection is stored as a kind,
 * not as a pointer to its entry, so the current render target is found afresh on each request.
 * Show, Has and RenderTargetOf share the linear search in Find.
 */
#include "game/ui/RenderPack.h"

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "engine/content/Registry.h"

namespace game {

namespace {
// The lookups return references, so the empty result needs an object that outlives the call; a
// local string would dangle.
const std::string kNone;
}

void RenderPackItem::Fields(eng::FieldVisitor& v) {
    v.Enum("Type", Type, std::span<const std::string_view>(ItemTypeNames()));
    v.Value("RenderTarget", RenderTarget);
    eng::FieldRef(v, "Preview", Preview);
}

void RenderPack::Fields(eng::FieldVisitor& v) {
    v.List("Packs", Packs);
}

// With duplicate entries for a kind the first one wins. The pointer aims into Packs and is good
// only until that list changes.
const RenderPackItem* RenderPack::Find(ItemType type) const {
    for (const RenderPackItem& item : Packs)
        if (item.Type == type) return &item;
    return nullptr;
}

bool RenderPack::Has(ItemType type) const {
    return Find(type) != nullptr;
}

const std::string& RenderPack::RenderTargetOf(ItemType type) const {
    const RenderPackItem* item = Find(type);
    return item ? item->RenderTarget : kNone;
}

const std::string& RenderPack::CurrentRenderTarget() const {
    return current_ ? RenderTargetOf(*current_) : kNone;
}

void RenderPack::Show(ItemType type) {
    const RenderPackItem* selected = Find(type);
    // A kind without an entry clears the selection, and the loop below then hides every preview.
    current_ = selected ? std::optional<ItemType>(type) : std::nullopt;
    // Hiding first lets kinds share a preview object.
    for (const RenderPackItem& item : Packs)
        if (eng::GameObject* preview = item.Preview.Get(); preview && &item != selected)
            preview->SetActive(false);
    if (eng::GameObject* preview = selected ? selected->Preview.Get() : nullptr) preview->SetActive(true);
}

void RenderPack::Hide() {
    current_.reset();
    for (const RenderPackItem& item : Packs)
        if (eng::GameObject* preview = item.Preview.Get()) preview->SetActive(false);
}

void RenderPack::Bind(eng::TypeBinder<RenderPack>& b) {
    // A kind given by its name or its number; none (or an unknown one) hides the pack.
    b.Op("Show", [](RenderPack& c, const eng::CallArg& a) {
        std::optional<ItemType> kind;
        // A string is parsed as a kind's name; any other value except none is read as a number.
        if (const auto* name = std::get_if<std::string>(&a.value))
            kind = ParseItemType(*name);
        else if (!a.IsNone())
            kind = ItemTypeFromNumber(a.AsInt(-1));
        if (kind)
            c.Show(*kind);
        else
            c.Hide();
    });
    b.Op("Hide", &RenderPack::Hide);
}

} // namespace game
