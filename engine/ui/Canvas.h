// A canvas is the root of a UI tree. A screen-space canvas covers the screen: its size is the
// screen size divided by its scale factor, and the engine keeps its object's transform at the
// screen centre with that scale, so world positions of its elements are screen pixels. A
// world-space canvas is a rectangle of `referenceSize` units placed by its object's transform.
// A canvas nested in another is part of it, unless `overrideSorting` gives it its own order.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Input;

enum class CanvasRenderMode : int32_t { ScreenSpace, WorldSpace };
enum class CanvasScaleMode : int32_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    glm::vec2 referenceSize{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f; // 0 follows the width, 1 the height (ScaleWithScreenSize)
    float scaleFactor = 1.0f;        // ConstantPixelSize
    int32_t sortingOrder = 0;        // higher draws on top and is hit first
    bool overrideSorting = false;    // a nested canvas with its own sorting order

    bool IsRoot() const;
    Canvas* RootCanvas(); // this when root
    bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
    // Pixels per canvas unit for a screen-space canvas (1 for world space).
    float ScaleFactor() const;
    // Width and height in canvas units.
    glm::vec2 Size() const;
    // Screen pixels (origin bottom left) <-> canvas points (origin at the canvas centre), for a
    // screen-space root canvas.
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    // Keeps a screen-space canvas's transform on the screen (called by the UI layout pass).
    void DriveTransform();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    glm::vec2 ScreenSize() const;
    mutable const Input* input_ = nullptr; // the engine's input, found once (it lives as long as the engine)
    // DriveTransform for a canvas the caller knows to be a root; gives the canvas's Size().
    glm::vec2 DriveRootTransform();

    // The last scale worked out from the screen, kept while its inputs stay the same (the layout
    // asks for it several times a frame, and the blend of logarithms is not cheap).
    struct ScaleMemo {
        bool valid = false;
        glm::vec2 screen{0.0f}, reference{0.0f};
        float match = 0.0f, result = 1.0f;
    };
    mutable ScaleMemo scaleMemo_;
    // What the last drive left: while the object's transform version, the screen and the scale
    // stay the same, driving again would write the very values the transform already holds.
    struct DriveMemo {
        bool valid = false;
        uint64_t version = 0;
        glm::vec2 screen{0.0f};
        float scale = 0.0f;
    };
    DriveMemo driveMemo_;
};

} // namespace eng
