/*
 * Turns raw pointer and key events into one consistent state per frame. The Push calls only append
 * to a pending list; Sample, hooked into the engine's input phase, first ages last frame's state
 * and then applies the events in order. Queries read the result, which stays the same until the
 * next Sample, except for the screen size, which is set directly.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"

namespace eng {

// "  Left Shift " becomes "left shift": blanks inside the name stay, and a name of blanks alone
// becomes empty. The casts to unsigned char are needed because the character functions are
// undefined for negative values.
std::string NormaliseKeyName(std::string_view key) {
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front())))
        key.remove_prefix(1);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
        key.remove_suffix(1);
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Input::Input(Engine& engine) {
    // The hook captures this object's address, so the object must exist for as long as the engine
    // may run the hook.
    engine.AddPhaseHook(Phase::Input, "input.sample", hook_order::kInputSample, [this](float) { Sample(); });
}

void Input::PushPointerDown(int id, glm::vec2 position) {
    pending_.push_back({Pending::Kind::PointerDown, id, position, {}});
}
void Input::PushPointerMove(int id, glm::vec2 position) {
    pending_.push_back({Pending::Kind::PointerMove, id, position, {}});
}
void Input::PushPointerUp(int id, glm::vec2 position) {
    pending_.push_back({Pending::Kind::PointerUp, id, position, {}});
}
void Input::PushKeyDown(std::string_view key) {
    // Normalised on the way in, so ApplyKey can compare names directly.
    pending_.push_back({Pending::Kind::KeyDown, 0, {}, NormaliseKeyName(key)});
}
void Input::PushKeyUp(std::string_view key) {
    pending_.push_back({Pending::Kind::KeyUp, 0, {}, NormaliseKeyName(key)});
}

void Input::SetScreenSize(glm::ivec2 size) {
    // A zero or negative size would make every conversion divide by zero.
    screenSize_ = glm::max(size, glm::ivec2(1));
}

float Input::ShorterSide() const {
    return static_cast<float>(std::min(screenSize_.x, screenSize_.y));
}

// Also finds a touch released this frame, so check its phase. The pointer is good only until the
// next Sample, which may erase or move touches.
const Touch* Input::FindTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* Input::FindTouchMutable(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// Expects a name already normalised; FindKeyConst does that itself for names from callers.
Input::KeyState* Input::FindKey(std::string_view normalised) {
    for (KeyState& k : keys_)
        if (k.name == normalised) return &k;
    return nullptr;
}

const Input::KeyState* Input::FindKeyConst(std::string_view key) const {
    const std::string name = NormaliseKeyName(key);
    for (const KeyState& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

// A key with no entry reads as not held, since Sample forgets released keys.
bool Input::KeyHeld(std::string_view key) const {
    const KeyState* k = FindKeyConst(key);
    return k && k->held;
}
bool Input::KeyPressedThisFrame(std::string_view key) const {
    const KeyState* k = FindKeyConst(key);
    return k && k->pressed;
}
bool Input::KeyReleasedThisFrame(std::string_view key) const {
    const KeyState* k = FindKeyConst(key);
    return k && k->released;
}

void Input::Sample() {
    frameEvents_.clear();
    // A released touch stays readable for the frame of its release and is dropped here, at the
    // start of the next one.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
        t.pressedThisFrame = t.releasedThisFrame = false;
    }
    // Must come before the flags are cleared and events applied, so that a key released in this
    // frame keeps its entry until the next Sample.
    std::erase_if(keys_, [](const KeyState& k) { return !k.held; });
    for (KeyState& k : keys_)
        k.pressed = k.released = false;
    primaryPressed_ = primaryReleased_ = false;
    const glm::vec2 before = pointerPosition_;

    std::vector<Pending> events;
    events.swap(pending_);
    for (const Pending& e : events) {
        if (e.kind == Pending::Kind::KeyDown || e.kind == Pending::Kind::KeyUp)
            ApplyKey(e);
        else
            ApplyPointer(e);
    }
    // Net movement over the frame: going from 10 to 30 and back to 20 gives 10. A new primary
    // press elsewhere counts as movement too.
    pointerDelta_ = pointerPosition_ - before;
}

void Input::ApplyPointer(const Pending& e) {
    Touch* t = FindTouchMutable(e.id);
    // An ended touch still has an entry but counts as up, so later moves and ups for it in the
    // same frame are ignored.
    const bool down = t && t->phase != TouchPhase::Ended;
    switch (e.kind) {
    case Pending::Kind::PointerDown: {
        if (down) return;
        // Keeps at most one touch per id. The erase leaves t dangling, so this case does not use
        // it again.
        if (t) // released earlier in this same frame: the new press replaces it
            std::erase_if(touches_, [&](const Touch& x) { return x.id == e.id; });
        Touch fresh;
        fresh.id = e.id;
        fresh.position = fresh.startPosition = e.position;
        fresh.phase = TouchPhase::Began;
        fresh.pressedThisFrame = true;
        touches_.push_back(fresh);
        // Only a press can make a pointer primary. A second finger already down does not take over
        // when the primary lifts.
        if (!primaryHeld_) {
            primaryId_ = e.id;
            primaryHeld_ = primaryPressed_ = true;
            pointerPosition_ = e.position;
        }
        break;
    }
    case Pending::Kind::PointerMove:
        if (!down) {
            // A mouse moves without a button held; touches cannot.
            if (e.id == kMousePointerId && !primaryHeld_) pointerPosition_ = e.position;
            // Returns before the record is added, so hover moves change the pointer position but
            // do not appear in FrameEvents.
            return;
        }
        // Added up before the position is overwritten: moves from 10 to 14 to 20 give 4 + 6 = 10.
        t->delta += e.position - t->position;
        t->position = e.position;
        // A touch that began this frame keeps that phase even if it also moved, so the press is
        // not lost to readers of the phase.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        if (primaryHeld_ && e.id == primaryId_) pointerPosition_ = e.position;
        break;
    case Pending::Kind::PointerUp:
        if (!down) return;
        t->delta += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
        t->releasedThisFrame = true;
        if (primaryHeld_ && e.id == primaryId_) {
            primaryHeld_ = false;
            primaryReleased_ = true;
            pointerPosition_ = e.position;
        }
        break;
    default:
        return;
    }
    // Reached only by events that took effect; the ignored ones returned above.
    frameEvents_.push_back({e.kind == Pending::Kind::PointerDown   ? PointerRecord::Kind::Down
                            : e.kind == Pending::Kind::PointerMove ? PointerRecord::Kind::Move
                                                                   : PointerRecord::Kind::Up,
                            e.id, e.position});
}

// A key tapped between two samples ends up pressed and released but not held, so a short tap still
// shows for one frame.
void Input::ApplyKey(const Pending& e) {
    KeyState* k = FindKey(e.key);
    if (e.kind == Pending::Kind::KeyDown) {
        if (k && k->held) return; // auto-repeat is not a new press
        if (!k) {
            keys_.push_back({e.key});
            // Taken after the push, which may have moved the entries.
            k = &keys_.back();
        }
        k->held = k->pressed = true;
    } else {
        if (!k || !k->held) return;
        k->held = false;
        k->released = true;
    }
}

} // namespace eng
