// Turns SDL mouse, touch and key events into pointer and key events for an InputSink (the
// engine's input, EngineInput.h, unless the program passes another). Positions are screen pixels
// with the origin bottom-left, as the engine's cameras and UI use them.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

union SDL_Event;

namespace app::desktop {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    int64_t id; // 0 the mouse, otherwise a finger
    glm::vec2 position;
};

class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void OnPointer(const PointerEvent& e) = 0;
    virtual void OnKey(std::string_view key, bool down) = 0; // SDL key names: "Y", "Space", "F"
    // Everything held is let go, as when the window loses focus.
    virtual void OnReleaseAll() = 0;
};

// Window coordinates (origin top-left, window points) to screen pixels (origin bottom-left).
glm::vec2 WindowToScreen(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawableSize);
// A finger's normalised window position to screen pixels.
glm::vec2 FingerToScreen(glm::vec2 normalised, glm::ivec2 drawableSize);

// One input event as the bridge sees it, already in screen pixels.
struct RawInput {
    enum Kind { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, KeyDown, KeyUp } kind;
    int64_t finger = 0;
    glm::vec2 position{0.0f};
    std::string key;
    bool repeat = false;
};

class InputBridge {
public:
    explicit InputBridge(InputSink& sink) : sink_(&sink) {}
    // The mouse plays a finger: SDL's touch copies of mouse events are used and the mouse events
    // dropped, so the touch path can be tried without a touch screen. Off: the copies are dropped.
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    // Decodes one SDL event and applies it.
    void Handle(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize, bool mouseTaken,
                bool keyboardTaken);
    // Passes an event on unless the inspector holds the mouse or keyboard; a press that began in
    // the game always gets its release, so the joystick never sticks.
    void Apply(const RawInput& e, bool mouseTaken, bool keyboardTaken);
    void ReleaseAll();

private:
    InputSink* sink_;
    bool mouseDown_ = false;
    bool mouseAsTouch_ = false;
    std::set<int64_t> fingers_; // fingers down in the game
    std::set<std::string> keys_;
};

} // namespace app::desktop
