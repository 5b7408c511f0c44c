// The wallet: the player's global balances of cash and gems, each shown in a tab, and the single
// place money is gained or spent. Gains are collects: an icon flies from where the money was
// earned to the tab and the balance grows when it lands; what is still flying is already counted
// in every save, so a world change or a kill loses nothing. Spending is immediate and all or
// nothing. The wallet also tops a world up to 100 cash on its first entry, batches money movements
// into analytics events and carries the class-wide cash multiplier of percentage boosts.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/economy/Currency.h"
#include "game/economy/Hoarder.h"
#include "game/economy/ItemTypeData.h"

namespace game {

class CurrencyManager : public eng::Component {
public:
    static constexpr int32_t MinimumWorldCash = 100;
    static constexpr int CollectHapticMs = 7;
    static constexpr const char* CashCheckSuffix = "CashCheck";

    static CurrencyManager* Instance(eng::Engine& engine);
    static float CashMultiplier(eng::Engine& engine);
    static void SetCashMultiplier(eng::Engine& engine, float value);
    static void AddCashMultiplier(eng::Engine& engine, int Percentage);
    // A cash amount from a source that applies the multiplier, the fraction dropped.
    static int32_t ApplyCashMultiplier(eng::Engine& engine, int32_t amount);

    std::vector<Currency> Datas;
    std::string Currencies_UI; // template of the flying icon
    ItemTypeData* ItemData = nullptr;
    float MaxInterval = 1.0f;

    bool Has(ItemType type, int32_t Amount) const;
    int32_t GetAmount(ItemType type) const;
    bool Spend(ItemType type, int32_t Amount, const std::string& Name);
    void CollectCurrency(ItemType type, const glm::vec3& pos, int32_t Amount, const std::string& Name);
    void AddForUpdate(ItemType type, std::function<void()> action, const eng::Handleable* owner = nullptr);
    void RemoveFromUpdate(ItemType type, const eng::Handleable* owner);

    bool CashCheck() const;
    void SetCashCheck(bool value);
    Currency* Find(ItemType type);
    const Currency* Find(ItemType type) const;
    Hoarder CashSpendEvent, CashPickUpEvent, GemSpendEvent, GemPickupEvent;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Load(Currency& c);
    void CreateTab(Currency& c);
    void Add(Currency& c, int32_t n);
    void Save(Currency& c);
    void SaveAll();
    void OnCollected(ItemType type, int32_t amount);
    glm::vec3 CollectPointOf(Currency& c);
    double Now() const;

    std::map<ItemType, size_t> currencies_; // index into Datas
};

} // namespace game
