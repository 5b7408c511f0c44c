// An item-count map stored as one JSON text: {"m_keys":[kind numbers],"m_values":[counts]}, the
// two arrays parallel and in enumeration order. Reading accepts only that shape: both arrays
// present, of equal length, whole numbers only, kinds of the enumeration and counts above 0.
// Anything else reads as an empty map.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "game/economy/ItemType.h"

namespace game {

class SaveDic {
public:
    std::map<ItemType, int32_t> counts; // ordered by enumeration number

    std::string ToJson() const;
    static SaveDic FromJson(const std::string& text);
    // False when the text was present but not a valid map (it still reads as empty).
    static bool IsValidJson(const std::string& text);
};

} // namespace game
