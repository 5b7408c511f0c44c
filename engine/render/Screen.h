// The size of the screen the game is shown on, in pixels. Headless runs keep a phone-sized
// portrait screen; the desktop front end writes the window's drawable size here every frame.
// Class-wide per engine: engine.State<Screen>().
#pragma once
#include <algorithm>

namespace eng {

struct Screen {
    int width = 1080;
    int height = 1920;

    float Width() const { return static_cast<float>(width); }
    float Height() const { return static_cast<float>(height); }
    float ShorterSide() const { return static_cast<float>(std::min(width, height)); }
    float Aspect() const { return height > 0 ? Width() / Height() : 1.0f; }
};

} // namespace eng
