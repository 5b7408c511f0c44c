#include "game/core/DeviceServices.h"

#include <algorithm>
#include <cctype>

namespace game {

DeviceOutput& Device::Get() {
    return *eng::Engine::Get().State<Device>().output_;
}

void Device::Bind(std::unique_ptr<DeviceOutput> output) {
    if (output) eng::Engine::Get().State<Device>().output_ = std::move(output);
}

RecordingDevice* Device::Recorder() {
    return dynamic_cast<RecordingDevice*>(eng::Engine::Get().State<Device>().output_.get());
}

bool Device::IsOpenableUrl(const std::string& address) {
    if (address.size() > 2048) return false;
    // No whitespace or control characters anywhere: the text is an address, not a command line.
    if (std::any_of(address.begin(), address.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    for (const char* scheme : {"https://", "market://", "itms-apps://"}) {
        const std::string s(scheme);
        if (address.size() > s.size() && std::equal(s.begin(), s.end(), address.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
    }
    return false;
}

bool Device::OpenUrl(const std::string& address) {
    if (!IsOpenableUrl(address)) return false;
    Get().OpenUrl(address);
    return true;
}

} // namespace game
