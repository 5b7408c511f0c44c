// Encodings the game layers on top of the preference store: booleans as 1/0, integer arrays and
// date-times as text. Everything read back is checked: a value of the wrong kind, text that does
// not parse or a number out of range reads as the caller's default.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace game {

class SaveData {
public:
    // Plain reads. Every read of this class tells the service log when the key is undeclared or
    // holds another kind (SaveKeys.h); the value read is the caller's default then.
    static int32_t GetInt(const eng::Prefs& prefs, const std::string& key, int32_t def);
    static float GetFloat(const eng::Prefs& prefs, const std::string& key, float def);
    static std::string GetString(const eng::Prefs& prefs, const std::string& key, const std::string& def);

    // True exactly when the stored integer is 1; the default is passed to the store as 1 or 0.
    static bool GetBool(const eng::Prefs& prefs, const std::string& key, bool def);
    static void SetBool(eng::Prefs& prefs, const std::string& key, bool value);

    // A whole array under one key, as JSON text ("[1,2,3]"). A missing or unreadable key gives
    // `length` copies of `fill`.
    static std::vector<int32_t> GetIntArray(const eng::Prefs& prefs, const std::string& key, size_t length,
                                            int32_t fill);
    static void SetIntArray(eng::Prefs& prefs, const std::string& key, const std::vector<int32_t>& values);

    // Local date-times as ISO 8601 text. Reading also accepts the month/day/year form older stores
    // used; anything else reads as absent.
    static std::optional<eng::DateTime> GetDateTime(const eng::Prefs& prefs, const std::string& key);
    static void SetDateTime(eng::Prefs& prefs, const std::string& key, eng::DateTime value);
    static std::string FormatDateTime(eng::DateTime value);
    static std::optional<eng::DateTime> ParseDateTime(const std::string& text);

    // A stored float that must be finite and inside [min, max); anything else gives `def`.
    static float GetCheckedFloat(const eng::Prefs& prefs, const std::string& key, float min, float max,
                                 float def);
};

} // namespace game
