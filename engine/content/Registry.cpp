/*
 * Connects names in content to code: the registry maps names to factories for components, assets
 * and behaviours and to operations on components, and the asset store keeps assets under unique
 * names. A wired call brings these together: its fields are read from content, its operation is
 * checked once the target is known, and Invoke later looks the operation up by name and runs it on
 * the target. Lookups of unknown names return null or false, whereas registering two types under
 * one name throws.
 */
#include "engine/content/Registry.h"

#include <stdexcept>

#include "engine/content/JsonFieldReader.h"

namespace eng {

// Only a bool or an integer converts; a float or a string gives the default.
bool CallArg::AsBool(bool def) const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int32_t>(&value)) return *i != 0;
    return def;
}

int32_t CallArg::AsInt(int32_t def) const {
    if (auto* i = std::get_if<int32_t>(&value)) return *i;
    // The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2. The value must fit an
    // int32_t, as the cast is undefined otherwise.
    if (auto* f = std::get_if<float>(&value)) return static_cast<int32_t>(*f);
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return def;
}

// Unlike AsInt, a bool is not converted here and gives the default.
float CallArg::AsFloat(float def) const {
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* i = std::get_if<int32_t>(&value)) return static_cast<float>(*i);
    return def;
}

std::string CallArg::AsString() const {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    // std::to_string writes six decimals, so 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return {};
}

// The first claim of a name returns true, and a repeat with the same type returns false and
// changes nothing. Types are compared by value, because one type may have several type_info
// objects; keeping the pointer is fine, as those live until the program ends.
bool Registry::Claim(std::string_view name, const std::type_info& type) {
    auto [it, added] = kinds_.emplace(std::string(name), &type);
    if (!added && *it->second != type)
        throw std::logic_error("two types registered under the content name '" + std::string(name) + "'");
    return added;
}

Component* Registry::Add(GameObject& object, std::string_view type) const {
    auto it = components_.find(type);
    return it == components_.end() ? nullptr : it->second(object);
}

std::vector<std::string> Registry::TypeNames() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : components_)
        out.push_back(n);
    return out;
}

bool Registry::Call(Component& target, std::string_view op, const CallArg& arg) const {
    auto it = ops_.find(op);
    if (it == ops_.end()) return false;
    // One operation name can serve several component types, so the name alone is not enough: null
    // here means that none of its entries suits this target.
    const Op* call = Pick(it->second, target);
    if (!call) return false;
    (*call)(target, arg);
    return true;
}

// Contact operations have a table of their own, so a name registered only there is not found by
// Call, nor the other way round.
bool Registry::CallContact(Component& target, std::string_view op, const ContactArg& contact) const {
    auto it = contactOps_.find(op);
    if (it == contactOps_.end()) return false;
    const ContactOp* call = Pick(it->second, target);
    if (!call) return false;
    (*call)(target, contact);
    return true;
}

bool Registry::CanCall(Component& target, std::string_view op) const {
    if (auto it = ops_.find(op); it != ops_.end() && Pick(it->second, target)) return true;
    if (auto it = contactOps_.find(op); it != contactOps_.end() && Pick(it->second, target)) return true;
    return false;
}

std::unique_ptr<Asset> Registry::MakeAsset(std::string_view type) const {
    auto it = assets_.find(type);
    return it == assets_.end() ? nullptr : it->second();
}

std::unique_ptr<StateBehaviour> Registry::CreateBehaviour(std::string_view type,
                                                          const StateBehaviour* settings) const {
    auto it = behaviours_.find(type);
    return it == behaviours_.end() ? nullptr : it->second(settings);
}

bool AssetStore::HasType(std::string_view type) const {
    // An engine without a registry simply has no asset types. FindState is used so that this can
    // be tested for null.
    const auto* registry = engine_.FindState<Registry>();
    return registry && registry->HasAssetType(type);
}

Asset* AssetStore::Create(const std::string& type, const std::string& name) {
    auto asset = MakeDefault(type);
    return asset ? Add(std::move(asset), type, name) : nullptr;
}

Asset* AssetStore::Add(std::unique_ptr<Asset> asset, const std::string& type, const std::string& name) {
    // Names are unique across all asset types. On a duplicate the stored asset stays, and the new
    // one is destroyed with the parameter that owns it.
    if (!asset || assets_.count(name)) return nullptr;
    asset->name_ = name;
    asset->typeName_ = type;
    // Taken before the move below empties `asset`. The store keeps ownership, so callers must not
    // delete the result.
    Asset* raw = asset.get();
    assets_.emplace(name, std::move(asset));
    return raw;
}

std::unique_ptr<Asset> AssetStore::MakeDefault(std::string_view type) const {
    const auto* registry = engine_.FindState<Registry>();
    return registry ? registry->MakeAsset(type) : nullptr;
}

Asset* AssetStore::Find(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.get();
}

void WiredCall::Fields(FieldVisitor& v) {
    FieldRef(v, "Target", target);
    v.Value("Op", op);
    v.Scalar("Arg", arg.value);
    v.Value("PassArgument", passArgument);
    // The loader checks the operation once the target is known, so a misspelt name is reported
    // with the file instead of doing nothing when the call is made.
    if (auto* reader = dynamic_cast<JsonFieldReader*>(&v)) {
        // The check captures `this`, so the call must stay at the same address until the check has
        // run.
        reader->AddCheck("Op", [this](Engine& engine) -> std::string {
            auto* c = static_cast<Component*>(engine.Resolve(target.GetHandle()));
            // Without a target there is nothing to check the operation against; an empty text
            // means no complaint. A path that could not be resolved has its own report.
            if (!c) return {};
            const auto& registry = engine.State<Registry>();
            // Tells a name no component knows from one that exists but does not suit this target,
            // which gives the clearer message below.
            if (!registry.HasOp(op)) return "unknown operation '" + op + "'";
            if (!registry.CanCall(*c, op))
                return "'" + std::string(c->TypeName()) + "' has no operation '" + op + "'";
            return {};
        });
    }
}

void WiredCallList::Invoke(const CallArg& passed) const {
    // Iterates over a copy, because an operation may change `calls` and so invalidate the
    // iterators. Calls added meanwhile wait for the next Invoke, and calls removed meanwhile still
    // run in this one.
    const std::vector<WiredCall> snapshot = calls;
    for (const WiredCall& c : snapshot) {
        Component* target = c.target.Get();
        // Looked up just before each call, so a target that no longer resolves, perhaps due to an
        // earlier call in the list, is skipped.
        if (!target) continue;
        // The target's own engine knows its operations, whichever engine is current.
        const auto& registry = target->GetEngine().State<Registry>();
        // PassArgument selects the caller's argument over the one stored in content. The result is
        // ignored, so an operation that is not found has no effect and the remaining calls still
        // run.
        registry.Call(*target, c.op, c.passArgument ? passed : c.arg);
    }
}

void WiredCallList::Fields(FieldVisitor& v, std::string_view name) {
    v.List(name, calls);
}

} // namespace eng
