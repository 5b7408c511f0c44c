// A typed reference to a data asset, as a component or asset field. The loader fills the untyped
// slot (possibly after the field walk); readers get the asset as T, or nullptr.
#pragma once
#include <string_view>

#include "engine/content/Registry.h"
#include "engine/core/Fields.h"

namespace game {

template <class T> struct AssetRef {
    eng::Asset* slot = nullptr;

    AssetRef() = default;
    AssetRef(T* asset) : slot(asset) {}
    T* Get() const { return dynamic_cast<T*>(slot); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
};

template <class T>
void FieldAsset(eng::FieldVisitor& v, std::string_view name, AssetRef<T>& ref, std::string_view wantedType) {
    v.AssetReference(
        name,
        eng::AssetSlot{ref.slot, [](eng::Asset& a) { return dynamic_cast<T*>(&a) != nullptr; }, wantedType});
}

} // namespace game
