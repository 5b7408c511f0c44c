// Asset reference fields: a pointer to a data asset (or a template) named in content.
#pragma once
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"

namespace eng {

template <class T> void FieldAsset(FieldVisitor& v, std::string_view name, T*& asset) {
    static_assert(std::is_base_of_v<Asset, T>);
    Asset* any = asset;
    v.AssetReference(name, AssetSlot{any, [](Asset& a) { return dynamic_cast<T*>(&a) != nullptr; },
                                     DemangledName(typeid(T))});
    asset = dynamic_cast<T*>(any);
}

// Written in content as a plain list of asset names.
template <class T> void FieldAssetList(FieldVisitor& v, std::string_view name, std::vector<T*>& assets) {
    v.RecordList(
        name, assets.size(), [&](size_t n) { assets.resize(n, nullptr); },
        [&](size_t i, FieldVisitor& element) { FieldAsset(element, "", assets[i]); });
}

} // namespace eng
