// Registries that content is resolved through: component types by name, operations that scenes
// wire to (buttons, animation events, trigger forwarders), and data asset types and instances.
// Each lives per engine: engine.State<ComponentRegistry>(), engine.State<AssetRegistry>().
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace eng {

// A constant or passed argument of a wired call.
struct CallArg {
    FieldScalar value; // content writes it as a plain JSON value under "Arg"

    bool AsBool(bool def = false) const;
    int32_t AsInt(int32_t def = 0) const;
    float AsFloat(float def = 0.0f) const;
    std::string AsString() const;
};

// Shared data objects that live outside scenes (catalogues, shared values, sound events).
class Asset {
public:
    virtual ~Asset() = default;
    virtual void Fields(FieldVisitor&) {}
    // Called when the asset is released: it starts from its content values again.
    virtual void OnReset() {}
    const std::string& Name() const { return name_; }
    const std::string& TypeName() const { return typeName_; }

private:
    friend class AssetRegistry;
    std::string name_;
    std::string typeName_;
};

class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject&)>;
    using Op = std::function<void(Component&, const CallArg&)>;

    template <class T> void Register(const std::string& name) {
        const std::string* stored = &*names_.insert(name).first;
        factories_[name] = [stored](GameObject& o) -> Component* {
            return o.AddComponent(std::make_unique<T>(), HookMaskOf<T>(), *stored);
        };
    }
    // An operation scenes may call by name on components of type T (or derived from it).
    template <class T> void RegisterOp(const std::string& op, std::function<void(T&, const CallArg&)> fn) {
        ops_[op].push_back(
            {[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
             [fn = std::move(fn)](Component& c, const CallArg& a) { fn(*dynamic_cast<T*>(&c), a); }});
    }

    bool Has(std::string_view type) const { return factories_.count(std::string(type)) != 0; }
    // Adds a component of the named type; nullptr when the type is unknown.
    Component* Add(GameObject& object, std::string_view type) const;
    // Calls an operation on one component; false when it has no such operation.
    bool Call(Component& target, std::string_view op, const CallArg& arg = {}) const;
    // Whether `target` has the operation (checked by the loader before anything runs).
    bool CanCall(Component& target, std::string_view op) const;
    bool HasOp(std::string_view op) const { return ops_.count(std::string(op)) != 0; }
    std::vector<std::string> TypeNames() const;

private:
    struct OpEntry {
        std::function<bool(Component&)> accepts;
        Op call;
    };
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<OpEntry>> ops_;
    std::set<std::string> names_;
};

class AssetRegistry {
public:
    using Factory = std::function<std::unique_ptr<Asset>()>;

    template <class T> void RegisterType(const std::string& typeName) {
        factories_[typeName] = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
    }
    bool HasType(std::string_view typeName) const { return factories_.count(std::string(typeName)) != 0; }
    // Creates and keeps an asset of a registered type under a unique name; nullptr when the type is
    // unknown or the name is taken.
    Asset* Create(const std::string& typeName, const std::string& name);
    // Keeps an asset made elsewhere (templates); nullptr when the name is taken.
    Asset* Add(std::unique_ptr<Asset> asset, const std::string& typeName, const std::string& name);
    // A fresh, unnamed asset of a registered type with its default values; nullptr when unknown.
    std::unique_ptr<Asset> MakeDefault(std::string_view typeName) const;
    Asset* Find(std::string_view name) const;
    template <class T> T* Find(std::string_view name) const { return dynamic_cast<T*>(Find(name)); }
    template <class T> std::vector<T*> All() const {
        std::vector<T*> out;
        for (const auto& [n, a] : assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
};

// A list of (target component, operation, argument) that scene content wires to an event.
struct WiredCall {
    Ref<Component> target;
    std::string op;
    CallArg arg;
    bool passArgument = false; // when set, the invoker's argument replaces `arg`

    void Fields(FieldVisitor& v);
};

class WiredCallList {
public:
    std::vector<WiredCall> calls;
    void Invoke(const CallArg& passed = {}) const;
    void Fields(FieldVisitor& v, std::string_view name);
};

} // namespace eng
