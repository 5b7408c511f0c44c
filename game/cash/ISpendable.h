// What a pay-to-unlock spot unlocks (a tank, a building, a segment, a worker stand, a gate), and
// the spot as price tests and save migrations see it.
#pragma once
#include <cstdint>

namespace game {

class SaveKey;

class ISpendable {
public:
    virtual ~ISpendable() = default;
    // Shown in its bought (true) or not-bought state; called when the world loads.
    virtual void Unlock(bool Active) = 0;
    // Bought just now: run the opening effects.
    virtual void JustUnlocked() = 0;
    virtual void Upgrade(bool /*Active*/) {}
};

class ICashArea {
public:
    virtual ~ICashArea() = default;
    virtual int32_t CashAmount() const = 0;
    virtual void ForceValue(int32_t amount) = 0;
    virtual bool IsTouched() const = 0;
    virtual const SaveKey* KeyMaker() const = 0;
};

} // namespace game
