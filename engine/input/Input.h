// Pointer, touch and keyboard state for one frame. Front ends and tests push raw events between
// frames; the engine's input phase turns them into this frame's state, so a scripted drag lands
// exactly one position per frame. Pointer positions are pixels with the origin at the bottom left
// of the screen (y grows upwards). See docs/ui-model.md.
// Depends on: engine/core (Engine phase hooks), glm.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Engine;

// The mouse is one more pointer; touches use the ids their front end gives them.
inline constexpr int kMousePointerId = -1;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 startPosition{0.0f}; // where the pointer went down
    glm::vec2 delta{0.0f};         // movement during this frame
    TouchPhase phase = TouchPhase::Began;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

// One raw pointer event as applied in this frame's input phase, in the order it was pushed.
struct PointerRecord {
    enum class Kind : uint8_t { Down, Move, Up };
    Kind kind = Kind::Down;
    int id = 0;
    glm::vec2 position{0.0f};
};

class Input {
public:
    explicit Input(Engine& engine); // samples in Phase::Input
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Raw events, applied in order at the next input phase. A down for a pointer that is already
    // down, and a move or up for one that is not, are ignored (except mouse hover moves).
    void PushPointerDown(int id, glm::vec2 position);
    void PushPointerMove(int id, glm::vec2 position);
    void PushPointerUp(int id, glm::vec2 position);
    // Keys by name, case-insensitive ("space", "y", "f1", "left shift"); see docs/ui-model.md.
    void PushKeyDown(std::string_view key);
    void PushKeyUp(std::string_view key);
    // Takes effect at once: components read the screen size at creation, before any frame.
    void SetScreenSize(glm::ivec2 size);

    // The primary pointer: the first pointer pressed while no primary was held. It stays primary
    // until released; its last position stays readable after the release.
    glm::vec2 PointerPosition() const { return pointerPosition_; }
    glm::vec2 PointerDelta() const { return pointerDelta_; }
    bool PointerHeld() const { return primaryHeld_; }
    bool PointerPressedThisFrame() const { return primaryPressed_; }
    bool PointerReleasedThisFrame() const { return primaryReleased_; }
    int PrimaryPointerId() const { return primaryId_; }

    // Every pointer held this frame or released in it, in the order they went down.
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int id) const;
    const std::vector<PointerRecord>& FrameEvents() const { return frameEvents_; }

    bool KeyHeld(std::string_view key) const;
    bool KeyPressedThisFrame(std::string_view key) const;
    bool KeyReleasedThisFrame(std::string_view key) const;

    glm::ivec2 ScreenSize() const { return screenSize_; }
    float ShorterSide() const;

    // Applies the pending events as this frame's input (the phase hook calls it).
    void Sample();

private:
    struct Pending {
        enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
        Kind kind;
        int id = 0;
        glm::vec2 position{0.0f};
        std::string key;
    };
    struct KeyState {
        std::string name;
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    void ApplyPointer(const Pending& e);
    void ApplyKey(const Pending& e);
    Touch* FindTouchMutable(int id);
    KeyState* FindKey(std::string_view normalised);
    const KeyState* FindKeyConst(std::string_view key) const;

    std::vector<Pending> pending_;
    std::vector<PointerRecord> frameEvents_;
    std::vector<Touch> touches_;
    std::vector<KeyState> keys_;
    glm::ivec2 screenSize_{1080, 1920};
    glm::vec2 pointerPosition_{0.0f};
    glm::vec2 pointerDelta_{0.0f};
    int primaryId_ = kMousePointerId;
    bool primaryHeld_ = false;
    bool primaryPressed_ = false;
    bool primaryReleased_ = false;
};

// Key names are compared lowercased with surrounding blanks removed.
std::string NormaliseKeyName(std::string_view key);

} // namespace eng
