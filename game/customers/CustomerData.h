// The record of the customers a world keeps across sessions: the buyers standing at the cashier
// with what they hold, how many were still on their way, and how many watchers queued. Stored as
// JSON text with its members in a fixed order; reading checks every member and keeps what is
// sound, so a damaged record never stops a world from starting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/economy/ItemType.h"

namespace game {

struct CustomerSaveData {
    ItemType type = ItemType::Cash; // kind of the fish the buyer picked
    int32_t Count = 0;              // fish the buyer holds
    bool IsVIP = false;
};

struct CustomerData {
    std::vector<CustomerSaveData> CashierCustomers;
    int32_t BuyerInWay = 0;
    int32_t WatcherCount = 0;

    std::string ToJson() const;

    struct ReadLimits {
        int32_t maxHolders = 3;                                 // fish one buyer can hold
        int32_t maxBuyersInWay = 0;                             // the buyer limit of the world
        int32_t maxWatchers = 4;                                // the writer stores at most 4
        std::function<bool(ItemType)> knownFish = nullptr;      // kinds that have a template
    };
    // Parses `text`. Entries with an unknown kind or no fish are skipped, counts are clamped to
    // `limits`; what was changed is appended to `problems`. Malformed text reads as no customers.
    static CustomerData FromJson(const std::string& text, const ReadLimits& limits,
                                 std::vector<std::string>* problems = nullptr);
};

} // namespace game
