// The one registry content is resolved through, per engine (engine.State<Registry>()): component
// types, data asset types and state behaviour types by name, and the operations scenes wire to
// (buttons, animation events, trigger forwarders), plain or with a contact. A type is registered
// under its C++ name without namespaces (TypeNameOf) and declares its own operations in a static
// `Bind(eng::TypeBinder<T>&)` next to `Fields`; docs/components.md shows what an author writes.
// The data assets that content creates live in the AssetStore beside it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace eng {

class Collider;

// A constant or passed argument of a wired call.
struct CallArg {
    FieldScalar value; // content writes it as a plain JSON value under "Arg"

    bool AsBool(bool def = false) const;
    int32_t AsInt(int32_t def = 0) const;
    float AsFloat(float def = 0.0f) const;
    std::string AsString() const;
    bool IsNone() const { return std::holds_alternative<std::monostate>(value); }
};

// What a contact operation receives from a trigger or collision forwarder. Valid for the
// duration of the call only.
struct ContactArg {
    Collider& other;  // the collider met
    GameObject& self; // the object that heard it (the forwarder's own)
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
    friend class AssetStore;
    std::string name_;
    std::string typeName_;
};

template <class T> class TypeBinder;

class Registry {
public:
    using Op = std::function<void(Component&, const CallArg&)>;
    using ContactOp = std::function<void(Component&, const ContactArg&)>;
    using AssetFactory = std::function<std::unique_ptr<Asset>()>;
    using BehaviourFactory = std::function<std::unique_ptr<StateBehaviour>(const StateBehaviour* settings)>;

    // Makes T known under TypeNameOf<T>(): a component, a data asset or a state behaviour (which
    // must be copyable: instances start as copies of the settings a controller holds). Then runs
    // T::Bind when T declares one of its own. An abstract type gets no factory, only its
    // operations, which its derived types share. Registering a type again changes nothing; a
    // second type under a name already taken is a programming error (std::logic_error).
    template <class T> void Register();
    // Makes a base class known without a factory: content cannot add it, its derived types share
    // its operations. Abstract types need no more than Register.
    template <class T> void RegisterBase();

    // Whether the name belongs to any registered type, abstract ones included.
    bool Knows(std::string_view name) const { return kinds_.count(name) != 0; }

    // Components.
    bool Has(std::string_view type) const { return components_.count(type) != 0; }
    // Adds a component of the named type; nullptr when the type is unknown.
    Component* Add(GameObject& object, std::string_view type) const;
    std::vector<std::string> TypeNames() const;

    // Operations scenes may call by name on components of type T (or derived from it). Prefer
    // TypeBinder::Op inside T::Bind; these are for code that wires a type it does not own.
    template <class T> void RegisterOp(const std::string& op, std::function<void(T&, const CallArg&)> fn);
    template <class T>
    void RegisterContactOp(const std::string& op, std::function<void(T&, const ContactArg&)> fn);
    // Calls an operation on one component; false when it has no such operation. A contact
    // operation called this way gets nothing to hold and is not run.
    bool Call(Component& target, std::string_view op, const CallArg& arg = {}) const;
    // Calls a contact operation; false when the component has none of that name.
    bool CallContact(Component& target, std::string_view op, const ContactArg& contact) const;
    // Whether `target` has the operation, plain or contact (checked by the loader before
    // anything runs).
    bool CanCall(Component& target, std::string_view op) const;
    bool HasOp(std::string_view op) const { return ops_.count(op) != 0 || contactOps_.count(op) != 0; }

    // Data asset types.
    bool HasAssetType(std::string_view type) const { return assets_.count(type) != 0; }
    // A fresh, unnamed asset of a registered type with its default values; nullptr when unknown.
    std::unique_ptr<Asset> MakeAsset(std::string_view type) const;

    // State behaviour types.
    bool HasBehaviour(std::string_view type) const { return behaviours_.count(type) != 0; }
    // A new instance of the named type, copied from `settings` when it is of that type; nullptr
    // when the type is unknown.
    std::unique_ptr<StateBehaviour> CreateBehaviour(std::string_view type,
                                                    const StateBehaviour* settings = nullptr) const;

private:
    template <class E> struct Entry {
        std::string_view type; // the registering type's name, preferred on an exact match
        std::function<bool(Component&)> accepts;
        E call;
    };
    template <class E> static const E* Pick(const std::vector<Entry<E>>& entries, Component& target);
    // False when T was registered already.
    bool Claim(std::string_view name, const std::type_info& type);
    template <class T> void Bind();

    std::map<std::string, const std::type_info*, std::less<>> kinds_;
    std::map<std::string, std::function<Component*(GameObject&)>, std::less<>> components_;
    std::map<std::string, AssetFactory, std::less<>> assets_;
    std::map<std::string, BehaviourFactory, std::less<>> behaviours_;
    std::map<std::string, std::vector<Entry<Op>>, std::less<>> ops_;
    std::map<std::string, std::vector<Entry<ContactOp>>, std::less<>> contactOps_;
};

// What T::Bind receives: declares T's operations once, next to its fields.
//
//   static void Bind(eng::TypeBinder<Timer>& b) {
//       b.Op("ClearData", &Timer::ClearData);        // a member taking nothing
//       b.Op("Activate", &AnimationPlayer::Activate); // ... or one bool, number or text
//       b.Op("PreLoad", [](PooledComponent& c, const eng::CallArg& a) { ... }); // anything else
//       b.ContactOp("Enter", &Gate::Enter);           // a member taking const eng::ContactArg&
//   }
template <class T> class TypeBinder {
public:
    explicit TypeBinder(Registry& registry) : registry_(registry) {}

    template <class F> TypeBinder& Op(const std::string& name, F fn);
    template <class F> TypeBinder& ContactOp(const std::string& name, F fn);
    Registry& GetRegistry() { return registry_; }

private:
    Registry& registry_;
};

// The data assets content created, by name, per engine: engine.State<AssetStore>(). Types come
// from the Registry.
class AssetStore {
public:
    explicit AssetStore(Engine& engine) : engine_(engine) {}

    bool HasType(std::string_view type) const;
    // Creates and keeps an asset of a registered type under a unique name; nullptr when the type is
    // unknown or the name is taken.
    Asset* Create(const std::string& type, const std::string& name);
    // Keeps an asset made elsewhere (templates); nullptr when the name is taken.
    Asset* Add(std::unique_ptr<Asset> asset, const std::string& type, const std::string& name);
    // A fresh, unnamed asset of a registered type with its default values; nullptr when unknown.
    std::unique_ptr<Asset> MakeDefault(std::string_view type) const;
    Asset* Find(std::string_view name) const;
    template <class T> T* Find(std::string_view name) const { return dynamic_cast<T*>(Find(name)); }
    template <class T> std::vector<T*> All() const {
        std::vector<T*> out;
        for (const auto& [n, a] : assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }

private:
    Engine& engine_;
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

// ---- templates ----

namespace detail {

template <class P> auto ArgAs(const CallArg& a) {
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<V, bool>)
        return a.AsBool();
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>)
        return a.AsString();
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(a.AsFloat());
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return static_cast<V>(a.AsInt());
    else
        static_assert(sizeof(V) == 0, "an operation takes nothing, a bool, a number or text");
}

// The one parameter of a member operation (void when it takes none).
template <class M> struct MemberParam;
template <class R, class C> struct MemberParam<R (C::*)()> { using type = void; };
template <class R, class C> struct MemberParam<R (C::*)() const> { using type = void; };
template <class R, class C, class P> struct MemberParam<R (C::*)(P)> { using type = P; };
template <class R, class C, class P> struct MemberParam<R (C::*)(P) const> { using type = P; };

template <class T, class F> std::function<void(T&, const CallArg&)> PlainOp(F fn) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        using P = typename MemberParam<F>::type;
        return [fn](T& t, const CallArg& a) {
            if constexpr (std::is_void_v<P>) {
                (void)a;
                (t.*fn)();
            } else {
                (t.*fn)(ArgAs<P>(a));
            }
        };
    } else if constexpr (std::is_invocable_v<F, T&, const CallArg&>) {
        return [fn = std::move(fn)](T& t, const CallArg& a) { fn(t, a); };
    } else {
        static_assert(std::is_invocable_v<F, T&>, "an operation is a member or a callable (T&[, CallArg])");
        return [fn = std::move(fn)](T& t, const CallArg&) { fn(t); };
    }
}

template <class T> constexpr bool kDeclaresBind = requires(TypeBinder<T>& b) {
    T::Bind(b);
};

} // namespace detail

template <class T> void Registry::Register() {
    static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<Asset, T> ||
                      std::is_base_of_v<StateBehaviour, T>,
                  "only components, data assets and state behaviours are registered");
    if (!Claim(TypeNameOf<T>(), typeid(T))) return;
    const std::string key(TypeNameOf<T>());
    if constexpr (!std::is_abstract_v<T>) {
        if constexpr (std::is_base_of_v<Component, T>) {
            components_[key] = [](GameObject& o) -> Component* {
                return o.AddComponent(std::make_unique<T>(), HookMaskOf<T>(), TypeNameOf<T>());
            };
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            assets_[key] = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
        } else {
            static_assert(std::is_copy_constructible_v<T>, "state behaviours are copied per animator");
            behaviours_[key] = [](const StateBehaviour* settings) -> std::unique_ptr<StateBehaviour> {
                if (auto* t = dynamic_cast<const T*>(settings)) return std::make_unique<T>(*t);
                return std::make_unique<T>();
            };
        }
    }
    Bind<T>();
}

template <class T> void Registry::RegisterBase() {
    if (Claim(TypeNameOf<T>(), typeid(T))) Bind<T>();
}

template <class T> void Registry::Bind() {
    if constexpr (detail::kDeclaresBind<T>) {
        TypeBinder<T> binder(*this);
        T::Bind(binder);
    }
}

template <class T>
void Registry::RegisterOp(const std::string& op, std::function<void(T&, const CallArg&)> fn) {
    ops_[op].push_back(
        {TypeNameOf<T>(), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
         [fn = std::move(fn)](Component& c, const CallArg& a) { fn(*dynamic_cast<T*>(&c), a); }});
}

template <class T>
void Registry::RegisterContactOp(const std::string& op, std::function<void(T&, const ContactArg&)> fn) {
    contactOps_[op].push_back(
        {TypeNameOf<T>(), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
         [fn = std::move(fn)](Component& c, const ContactArg& k) { fn(*dynamic_cast<T*>(&c), k); }});
}

template <class E> const E* Registry::Pick(const std::vector<Entry<E>>& entries, Component& target) {
    for (const auto& e : entries)
        if (e.type == target.TypeName() && e.accepts(target)) return &e.call;
    for (const auto& e : entries)
        if (e.accepts(target)) return &e.call;
    return nullptr;
}

template <class T> template <class F> TypeBinder<T>& TypeBinder<T>::Op(const std::string& name, F fn) {
    registry_.RegisterOp<T>(name, detail::PlainOp<T>(std::move(fn)));
    return *this;
}

template <class T> template <class F> TypeBinder<T>& TypeBinder<T>::ContactOp(const std::string& name, F fn) {
    if constexpr (std::is_member_function_pointer_v<F>)
        registry_.RegisterContactOp<T>(name, [fn](T& t, const ContactArg& k) { (t.*fn)(k); });
    else
        registry_.RegisterContactOp<T>(name, std::function<void(T&, const ContactArg&)>(std::move(fn)));
    return *this;
}

} // namespace eng
