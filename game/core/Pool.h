// Object pools, one per template: every frequently spawned object (items, cash notes, customers,
// UI icons, particle effects) comes from one and goes back by being hidden, never destroyed by game
// code. Instances are made by a factory, so pools work over content templates (the loader's
// instantiate, bound once with SetInstantiator) and over templates built in code alike.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
}

namespace game {

class PooledComponent;

class Pool {
public:
    using Factory = std::function<eng::GameObject*()>;

    explicit Pool(std::string templateName) : name_(std::move(templateName)) {}

    // Class-wide: the pool of a template, made on the first request.
    static Pool& Of(const std::string& templateName);
    // How instances of content templates are made (the content loader's instantiate).
    static void SetInstantiator(std::function<eng::GameObject*(const std::string&)> instantiate);
    // A template built in code; takes precedence over the instantiator for that name.
    static void RegisterTemplate(const std::string& templateName, Factory factory);

    // A free instance, growing the pool when none is free; nullptr only when the template cannot
    // be made at all. `enable` shows it.
    PooledComponent* Get(bool enable = true);
    // Shown, under `parent` with its local values kept; `resetTransform` zeroes its local
    // position and rotation.
    PooledComponent* Get(eng::GameObject* parent, bool resetTransform);
    PooledComponent* Get(eng::GameObject* parent, const glm::vec3& relativePosition,
                         const glm::quat& relativeRotation, bool enable);
    template <class T> T* GetAs(bool enable = true) { return dynamic_cast<T*>(Get(enable)); }

    // Makes sure at least `count` instances exist (the first request warms the template's
    // initialPoolSize instead).
    void PreLoad(int count);

    const std::string& TemplateName() const { return name_; }
    size_t Size() const;      // live instances
    size_t FreeCount() const; // live instances waiting to be handed out

private:
    friend class PooledComponent;
    void Return(PooledComponent& instance);
    PooledComponent* Create();
    PooledComponent* TakeFree();
    void Prune();
    void Warm(int count);

    std::string name_;
    bool warmed_ = false;
    std::vector<eng::Ref<PooledComponent>> all_;
    size_t prunedSize_ = 0; // all_ after its last pruning: stale entries are dropped as it doubles
    std::deque<eng::Ref<PooledComponent>> free_; // handed out from the front, oldest first
};

} // namespace game
