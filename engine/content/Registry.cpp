#include "engine/content/Registry.h"

#include "engine/content/JsonFieldReader.h"

namespace eng {

bool CallArg::AsBool(bool def) const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int32_t>(&value)) return *i != 0;
    return def;
}

int32_t CallArg::AsInt(int32_t def) const {
    if (auto* i = std::get_if<int32_t>(&value)) return *i;
    if (auto* f = std::get_if<float>(&value)) return static_cast<int32_t>(*f);
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return def;
}

float CallArg::AsFloat(float def) const {
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* i = std::get_if<int32_t>(&value)) return static_cast<float>(*i);
    return def;
}

std::string CallArg::AsString() const {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return {};
}

Component* ComponentRegistry::Add(GameObject& object, std::string_view type) const {
    auto it = factories_.find(std::string(type));
    return it == factories_.end() ? nullptr : it->second(object);
}

bool ComponentRegistry::Call(Component& target, std::string_view op, const CallArg& arg) const {
    auto it = ops_.find(std::string(op));
    if (it == ops_.end()) return false;
    for (const auto& entry : it->second)
        if (entry.accepts(target)) {
            entry.call(target, arg);
            return true;
        }
    return false;
}

bool ComponentRegistry::CanCall(Component& target, std::string_view op) const {
    auto it = ops_.find(std::string(op));
    if (it == ops_.end()) return false;
    for (const auto& entry : it->second)
        if (entry.accepts(target)) return true;
    return false;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : factories_)
        out.push_back(n);
    return out;
}

Asset* AssetRegistry::Create(const std::string& typeName, const std::string& name) {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) return nullptr;
    return Add(it->second(), typeName, name);
}

Asset* AssetRegistry::Add(std::unique_ptr<Asset> asset, const std::string& typeName,
                          const std::string& name) {
    if (!asset || assets_.count(name)) return nullptr;
    asset->name_ = name;
    asset->typeName_ = typeName;
    Asset* raw = asset.get();
    assets_.emplace(name, std::move(asset));
    return raw;
}

std::unique_ptr<Asset> AssetRegistry::MakeDefault(std::string_view typeName) const {
    auto it = factories_.find(std::string(typeName));
    return it == factories_.end() ? nullptr : it->second();
}

Asset* AssetRegistry::Find(std::string_view name) const {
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
        reader->AddCheck("Op", [this](Engine& engine) -> std::string {
            auto* c = static_cast<Component*>(engine.Resolve(target.GetHandle()));
            if (!c) return {};
            const auto& registry = engine.State<ComponentRegistry>();
            if (!registry.HasOp(op)) return "unknown operation '" + op + "'";
            if (!registry.CanCall(*c, op))
                return "'" + std::string(c->TypeName()) + "' has no operation '" + op + "'";
            return {};
        });
    }
}

void WiredCallList::Invoke(const CallArg& passed) const {
    Engine* engine = Engine::Current();
    if (!engine) return;
    const auto& registry = engine->State<ComponentRegistry>();
    const std::vector<WiredCall> snapshot = calls;
    for (const WiredCall& c : snapshot) {
        Component* target = c.target.Get();
        if (!target) continue;
        registry.Call(*target, c.op, c.passArgument ? passed : c.arg);
    }
}

void WiredCallList::Fields(FieldVisitor& v, std::string_view name) {
    v.List(name, calls);
}

} // namespace eng
