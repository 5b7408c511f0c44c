// Base of every pooled component. Disabling an instance (or hiding its object) hides the object
// and tells its pool that it is free again.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace game {

class Pool;

class PooledComponent : public eng::Component {
public:
    static void Bind(eng::TypeBinder<PooledComponent>& b);
    int32_t initialPoolSize = 1;
    bool OneTimeUse = false;
    std::function<void()> OnDestroyEvent; // set by the pool: the instance is free again

    // Called once when the pool creates the instance.
    virtual void ObjectInitiated() {}
    // Warm this instance's pool with initialPoolSize, or Count, instances.
    void PreLoad();
    void PreLoad(int32_t Count);
    Pool* GetPool() const { return pool_; }

    void Fields(eng::FieldVisitor& v) override;
    void OnDisable() override;

protected:
    // What a new instance does right after the pool made it: hiding it returns it to the pool.
    virtual void Park();
    void NotifyFree();

private:
    friend class Pool;
    Pool* pool_ = nullptr; // pools live as long as the engine
    bool waiting_ = false; // in its pool's free list
};

} // namespace game
