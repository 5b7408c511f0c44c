// Driving the UI from tests and the headless runner: press what a player would press, read what a
// player would read. Every press goes through the real input and routing of a stepped frame.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace eng {

class Engine;
class GameObject;

inline constexpr float kDriverFrame = 1.0f / 60.0f;

// Presses and releases pointer `pointerId` at `screen` within one frame, and steps that frame.
void ClickAt(Engine& engine, glm::vec2 screen, int pointerId = 0, float dt = kDriverFrame);
// The screen point of the centre of an element's rectangle; nothing when it is hidden, on no
// canvas, or on a world-space canvas without an event camera.
std::optional<glm::vec2> ScreenCentreOf(Engine& engine, const GameObject& element);
// Clicks the centre of the element at `path` ("Canvas/Panel/Buy") when a press there reaches it
// (the press lands on it or inside it and no other click handler is in the way). Returns false
// and does nothing when the element is missing, hidden, off the screen or covered.
bool PressButton(Engine& engine, std::string_view path, float dt = kDriverFrame);
// The text of the label at `path`; nothing when there is no such label.
std::optional<std::string> LabelText(Engine& engine, std::string_view path);

} // namespace eng
