/*
 * Keeps a tree of objects whose world transforms are computed lazily. Setters store local values
 * and mark the object and its descendants stale; a world read pulls fresh values down from the
 * root and caches them. World setters convert into the parent's space and then go through the
 * local setters, so each change takes the same marking path. Changes to the active flag, parent or
 * components are stored first and then reported to the engine, which therefore sees the new state.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
// Frees the components through their unique_ptrs; children are plain pointers and are not deleted
// here.
GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    // The cached flag counts only once the object is live; before that the answer comes from
    // walking up the parents.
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
    // The world pose must be read before the links change, since afterwards it would be computed
    // under the new parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    GameObject* old = parent_;
    if (old)
        old->children_.erase(std::remove(old->children_.begin(), old->children_.end(), this),
                             old->children_.end());
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    // The new parent may itself be stale, and a fresh object below a stale one would break the
    // rule that lets marking stop early.
    TransformChanged();
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Scale is divided per axis: world scale 6 under a parent scale of 3 gives local 2. A zero
        // parent axis gives 0 instead of a division by zero.
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0));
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
    // Clamped after the removal, so the index counts the other siblings: in [A, B, C], moving A to
    // 2, or to 9, gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Takes the first live match at each level and never backtracks: with two children named "a",
// "a/b" looks only under the first. An empty path returns this object.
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

void GameObject::SetLocalPosition(const glm::vec3& position) {
    if (position == localPosition_) return;
    localPosition_ = position;
    TransformChanged();
}

void GameObject::SetLocalRotation(const glm::quat& rotation) {
    // The comparison is exact per component, so q and -q count as a change though they are the
    // same rotation.
    if (rotation == localRotation_) return;
    localRotation_ = rotation;
    TransformChanged();
}

void GameObject::SetLocalScale(const glm::vec3& scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    TransformChanged();
}

void GameObject::SetLocalPose(const glm::vec3& position, const glm::quat& rotation) {
    if (position == localPosition_ && rotation == localRotation_) return;
    localPosition_ = position;
    localRotation_ = rotation;
    TransformChanged();
}

void GameObject::TransformChanged() {
    // Descendants of a stale object are already stale, so several changes between two reads cost
    // one walk and raise the version once.
    if (worldStale_) return;
    worldStale_ = true;
    ++transformVersion_;
    for (GameObject* c : children_)
        c->TransformChanged();
}

uint64_t GameObject::TransformVersion() const {
    // Clears the stale mark; without this the next change would stop early in TransformChanged and
    // leave the version unmoved.
    UpdateWorld();
    return transformVersion_;
}

namespace {
// parent * local for two affine matrices (bottom row 0 0 0 1): the terms a full product would add
// are exact zeros, so the result is the same, at a third of the work.
glm::mat4 AffineProduct(const glm::mat4& p, const glm::mat4& l) {
    glm::mat4 out;
    for (int i = 0; i < 3; ++i)
        out[i] = p[0] * l[i].x + p[1] * l[i].y + p[2] * l[i].z;
    // Only this column adds p[3], because a position has w = 1 and the axes have w = 0. A parent
    // at x = 10 with scale 2 puts local x = 3 at 16.
    out[3] = p[0] * l[3].x + p[1] * l[3].y + p[2] * l[3].z + p[3];
    return out;
}
} // namespace

void GameObject::UpdateWorld() const {
    if (!worldStale_) return;
    if (parent_) {
        parent_->UpdateWorld();
        world_ = AffineProduct(parent_->world_, LocalMatrix());
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = LocalMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
    // The inverse is only marked here and computed on the first WorldToLocal, so objects that
    // never need it don't pay for it.
    inverseStale_ = true;
}

glm::mat4 GameObject::LocalMatrix() const {
    // translate * rotate * scale, written out.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 m;
    m[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    m[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    m[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::mat4 GameObject::LocalToWorld() const {
    UpdateWorld();
    return world_;
}

glm::mat4 GameObject::WorldToLocal() const {
    UpdateWorld();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

glm::vec3 GameObject::Position() const {
    UpdateWorld();
    return glm::vec3(world_[3]);
}

glm::quat GameObject::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

glm::vec3 GameObject::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void GameObject::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f)) : world);
}

void GameObject::SetRotation(const glm::quat& world) {
    // World is parent * local, so local is inverse(parent) * world; normalizing keeps rounding
    // errors from building up in the stored rotation.
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world);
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
// Applies rotation only: unlike TransformPoint, position and scale have no effect, so the length
// is kept.
glm::vec3 GameObject::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}
glm::vec3 GameObject::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, uint8_t hooks, std::string_view typeName) {
    // `c` must not be null. The raw pointer stays valid after the move below, which passes on
    // ownership but leaves the component where it is.
    Component* raw = c.get();
    raw->object_ = this;
    raw->hooks_ = hooks;
    raw->typeName_ = typeName;
    // typeid of the dereferenced pointer gives the dynamic class, which CastComponent uses to
    // index its cached offsets.
    raw->classIndex_ = detail::ClassIndexOf(typeid(*raw));
    components_.push_back(std::move(c));
    engine_->OnComponentAdded(*raw);
    return raw;
}

} // namespace eng
