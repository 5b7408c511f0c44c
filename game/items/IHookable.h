// What a carrier hooks: fish. Lists of hookables keep a handle next to the pointer so a fish that
// was destroyed reads as gone instead of dangling.
#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "game/economy/ItemType.h"

namespace eng {
class Component;
class GameObject;
} // namespace eng

namespace game {

class Carrier;

class IHookable {
public:
    virtual ~IHookable() = default;
    virtual eng::GameObject& GetTransform() = 0;
    virtual int32_t Level() const = 0;
    virtual ItemType itemType() const = 0;
    // `Damage` is per second; the hookable scales it by its frame time.
    virtual void TakeDamage(Carrier& dealer, float Damage) = 0;
    virtual void GotInRadious(Carrier& ship) = 0;
    virtual void OutofRadious(Carrier& ship) = 0;
    // False when it cannot be hooked now (hooked by another carrier, caught, inert).
    virtual bool Hook(Carrier& ship) = 0;
    virtual void UnHook() = 0;
    // The component behind this hookable, for liveness checks.
    virtual eng::Component& HookableComponent() = 0;
};

// A hookable held across frames.
class HookableRef {
public:
    HookableRef() = default;
    explicit HookableRef(IHookable& h);
    IHookable* Get() const;
    IHookable* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Is(const IHookable* h) const { return ptr_ == h; }
    bool operator==(const HookableRef& o) const { return handle_ == o.handle_; }

private:
    eng::Handle handle_{};
    IHookable* ptr_ = nullptr;
};

} // namespace game
