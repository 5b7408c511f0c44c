/*
 * Turns the customer record into JSON text and back. ToJson writes the values as they stand, while
 * FromJson trusts none of them: each number passes through WholeNumber for its kind, and counts
 * then go through Clamped for their range. Bad entries are dropped one by one, so the rest of the
 * record survives. Notes gather in the caller's list, and a null list makes reading silent.
 */
#include "game/customers/CustomerData.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

namespace {
using Json = nlohmann::ordered_json;

void Note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// A whole number member, or `fallback` when absent or not a whole number.
int64_t WholeNumber(const Json& object, const char* name, int64_t fallback, std::vector<std::string>* problems) {
    const auto it = object.find(name);
    // An absent member is normal and leaves no note, unlike one of the wrong kind. A value written
    // as 2.0 is a floating-point number in JSON terms here, so it also gives the fallback.
    if (it == object.end()) return fallback;
    if (it->is_number_integer()) return it->get<int64_t>();
    Note(problems, std::string(name) + " is not a whole number; read as " + std::to_string(fallback));
    return fallback;
}

int32_t Clamped(int64_t value, int32_t lo, int32_t hi, const char* name, std::vector<std::string>* problems) {
    // The value is compared in 64 bits before it is narrowed, so a huge number cannot wrap into
    // range. Raising hi to at least lo matters because std::clamp is undefined for reversed
    // bounds: limits 1 and 0 act as 1 to 1.
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(value, lo, std::max(lo, hi)));
    if (clamped != value)
        Note(problems, std::string(name) + " " + std::to_string(value) + " read as " + std::to_string(clamped));
    return clamped;
}
} // namespace

// The ordered JSON type keeps members in the order they are added here, so reordering these lines
// changes the stored text. One buyer gives
// {"CashierCustomers":[{"type":2,"Count":3,"IsVIP":true}],"BuyerInWay":1,"WatcherCount":0}.
std::string CustomerData::ToJson() const {
    Json out = Json::object();
    Json list = Json::array();
    for (const CustomerSaveData& c : CashierCustomers) {
        Json entry = Json::object();
        entry["type"] = static_cast<int32_t>(c.type);
        entry["Count"] = c.Count;
        entry["IsVIP"] = c.IsVIP;
        list.push_back(std::move(entry));
    }
    out["CashierCustomers"] = std::move(list);
    out["BuyerInWay"] = BuyerInWay;
    out["WatcherCount"] = WatcherCount;
    return out.dump();
}

CustomerData CustomerData::FromJson(const std::string& text, const ReadLimits& limits,
                                    std::vector<std::string>* problems) {
    CustomerData data;
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Note(problems, "not a JSON object; no saved customers");
        return data;
    }
    if (const auto it = root.find("CashierCustomers"); it != root.end()) {
        if (!it->is_array()) {
            Note(problems, "CashierCustomers is not a list; no buyers at the cashier");
        } else {
            for (const Json& entry : *it) {
                if (!entry.is_object()) {
                    Note(problems, "a cashier entry is not an object; skipped");
                    continue;
                }
                // A missing kind reads as -1 and so fails the range check below.
                const int64_t kind = WholeNumber(entry, "type", -1, problems);
                // Checked before the cast: 4294967298 narrowed to 32 bits would become 2 and pass
                // for a real kind.
                const bool inRange = kind >= 0 && kind <= std::numeric_limits<int32_t>::max();
                const auto type = static_cast<ItemType>(inRange ? kind : 0);
                // Without a knownFish check, any kind in range other than Cash is accepted.
                if (!inRange || type == ItemType::Cash || (limits.knownFish && !limits.knownFish(type))) {
                    Note(problems, "a cashier entry of kind " + std::to_string(kind) + " has no fish; skipped");
                    continue;
                }
                const int64_t count = WholeNumber(entry, "Count", 0, problems);
                // Too few fish drops the entry, while too many only lowers it: with a limit of 3,
                // a count of 0 is skipped and 5 becomes 3.
                if (count <= 0) {
                    Note(problems, "a cashier entry holds " + std::to_string(count) + " fish; skipped");
                    continue;
                }
                CustomerSaveData c;
                c.type = type;
                c.Count = Clamped(count, 1, limits.maxHolders, "Count", problems);
                const auto vip = entry.find("IsVIP");
                c.IsVIP = vip != entry.end() && vip->is_boolean() && vip->get<bool>();
                if (vip != entry.end() && !vip->is_boolean()) Note(problems, "IsVIP is not true/false; read as false");
                data.CashierCustomers.push_back(c);
            }
        }
    }
    // The default limit is 0, so a caller that sets no buyer limit gets no buyers on their way,
    // whatever was stored.
    data.BuyerInWay = Clamped(WholeNumber(root, "BuyerInWay", 0, problems), 0, limits.maxBuyersInWay,
                              "BuyerInWay", problems);
    data.WatcherCount = Clamped(WholeNumber(root, "WatcherCount", 0, problems), 0, limits.maxWatchers,
                                "WatcherCount", problems);
    return data;
}

} // namespace game
