/*
 * Forwards vibration and address requests to the engine's services after small checks on the
 * input.
 */
#include "game/core/DeviceServices.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/UrlOpener.h"

namespace game::device {

void Vibrate(eng::Engine& engine, int milliseconds) {
    if (milliseconds > 0) engine.State<eng::Haptics>().Pulse(milliseconds);
}

bool OpenUrl(eng::Engine& engine, const std::string& address) {
    if (address.size() > 2048) return false;
    std::string normal = address;
    const size_t scheme = normal.find("://");
    if (scheme != std::string::npos)
        for (size_t i = 0; i < scheme; ++i)
            normal[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(normal[i])));
    return engine.State<eng::UrlOpener>().Open(normal);
}

} // namespace game::device
