// Scene objects: a name, tag, layer, active flag, a transform in a parent/child tree, and components.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

// Scene ids: the build index of the scene an object belongs to, or kPersistentScene.
inline constexpr int kPersistentScene = -1;

std::string_view DemangledName(const std::type_info& t);

namespace detail {
// Component lookups by type test every component of an object, often every frame. A dynamic_cast
// walks the class tree and compares type names; its answer depends only on the component's
// dynamic class, so it is worked out once per (class, T) and kept as the offset from the
// component to its T part.
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MAX;
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MIN;

template <class T> T* CastComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        thread_local std::vector<std::ptrdiff_t> offsets;
        const uint32_t index = c->ClassIndex();
        if (index == 0) return dynamic_cast<T*>(c);
        if (index >= offsets.size()) offsets.resize(index + 1, kCastUnknown);
        std::ptrdiff_t& offset = offsets[index];
        if (offset == kCastUnknown) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kCastNone;
            return t;
        }
        if (offset == kCastNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}
} // namespace detail

class GameObject : public Handleable {
public:
    explicit GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& GetEngine() const { return *engine_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int Layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }
    int Scene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy. Children are kept in sibling order.
    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    GameObject* FindChild(std::string_view path) const; // "a/b/c", direct names per level
    std::string Path() const;                           // "root/child/leaf"

    // Transform: local values behind setters; world values are cached and recomputed on the first
    // read after this object's local values, an ancestor's, or the parent changed.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    void SetLocalPose(const glm::vec3& position, const glm::quat& rotation);

    // Moves on whenever the world transform may have changed (own local values, an ancestor's, a
    // new parent); never moves otherwise. Reading it brings the cached world values up to date, so
    // a reader that keeps the last version it saw recomputes only for objects that moved since.
    uint64_t TransformVersion() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::vec3 Forward() const; // +z
    glm::vec3 Right() const;   // +x
    glm::vec3 Up() const;      // +y
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Components.
    template <class T> T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> c, uint8_t hooks, std::string_view typeName);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInParent() const;                               // self first, then up
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const; // self first
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    void TransformChanged();  // marks this subtree's world values stale
    void UpdateWorld() const; // brings this object's (and its ancestors') world values up to date

    Engine* engine_;
    // What the physics step reads of every collider's object and parent comes first (the transform
    // version, the flags, the layer, the parent, the local values), so it touches one or two cache
    // lines of each object. A stale object's descendants are all stale, and a fresh object's
    // ancestors are all fresh, so marking stops at the first stale object.
    uint64_t transformVersion_ = 1;
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // kept up to date by the engine
    bool constructing_ = false;      // built by a loader; hooks wait until it is spawned
    bool live_ = false;              // part of the world (spawned)
    bool inRoots_ = false;           // listed in the engine's roots
    int layer_ = 0;
    int scene_ = 0;
    GameObject* parent_ = nullptr;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
};

template <class T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>(), HookMaskOf<T>(), DemangledName(typeid(T))));
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = detail::CastComponent<T>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy() && live_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const GameObject* c : children_) {
        if (!includeInactive && !c->activeSelf_) continue;
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    for (const GameObject* c : children_)
        c->GetComponentsInChildren(out, includeInactive);
}

// Reference fields: a Ref to an object or to a component of type T on the named object.
template <class T> RefSlot RefSlotFor(Handle& handle) {
    return RefSlot{handle,
                   [](GameObject& o) -> Handleable* {
                       if constexpr (std::is_same_v<T, GameObject>)
                           return &o;
                       else
                           return o.GetComponent<T>();
                   },
                   DemangledName(typeid(T)), [](Handleable& h) { return dynamic_cast<T*>(&h) != nullptr; }};
}

template <class T> void FieldRef(FieldVisitor& v, std::string_view name, Ref<T>& ref) {
    v.Reference(name, RefSlotFor<T>(ref.HandleSlot()));
}

template <class T> void FieldRefList(FieldVisitor& v, std::string_view name, std::vector<Ref<T>>& refs) {
    v.ReferenceList(
        name, refs.size(), [&](size_t n) { refs.resize(n); },
        [&](size_t i) { return RefSlotFor<T>(refs[i].HandleSlot()); });
}

} // namespace eng
