#include "engine/core/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    if (live_) return activeInHierarchy_;
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->OnActiveChanged(*this);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return; // no cycles
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    GameObject* old = parent_;
    if (old)
        old->children_.erase(std::remove(old->children_.begin(), old->children_.end(), this),
                             old->children_.end());
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        localScale = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    engine_->OnParentChanged(*this, old);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : cur->children_)
            if (!c->IsDestroyed() && c->name_ == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

glm::mat4 GameObject::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 GameObject::LocalToWorld() const {
    return parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}
glm::mat4 GameObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 GameObject::Position() const {
    return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

glm::quat GameObject::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

glm::vec3 GameObject::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale : localScale;
}

void GameObject::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f)) : world;
}

void GameObject::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

glm::vec3 GameObject::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 GameObject::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 GameObject::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 GameObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 GameObject::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}
glm::vec3 GameObject::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, uint8_t hooks, std::string_view typeName) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->hooks_ = hooks;
    raw->typeName_ = typeName;
    components_.push_back(std::move(c));
    engine_->OnComponentAdded(*raw);
    return raw;
}

} // namespace eng
