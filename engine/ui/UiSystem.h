// The engine-wide UI module (engine.State<UiSystem>()): keeps the canvases, refreshes the layout,
// finds what the pointer is over and routes this frame's pointer events to UI handlers. It runs in
// the input phase right after the input is sampled. Routing order: docs/ui-model.md.
// Depends on: engine/core, engine/input, the UI components of this folder.
#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace eng {

class Engine;
class Canvas;
class Graphic;
class GameObject;

// One element of a draw layer as the walk sees it.
struct UiNode {
    GameObject* object = nullptr;
    Affine2 canvasFromLocal{1.0f}; // into the space of the layer's root canvas
    Rect localRect;
    GroupState group;
};

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* rootCanvas = nullptr; // whose space canvasFromLocal maps into
    Affine2 canvasFromLocal{1.0f};
    Rect localRect;
    float alpha = 1.0f; // canvas groups times the graphic's own alpha
};

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    float dragThreshold = 10.0f; // pixels of travel before a press becomes a drag

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // Keeps screen-space canvases on the screen and the transform mirrors of the rectangles current.
    void UpdateLayout();
    // Routes the pointer events of this frame's input (the phase hook runs both).
    void Route();

    // The topmost graphic under a screen point that takes the pointer, or nullptr.
    GameObject* Raycast(glm::vec2 screen) const;
    bool IsPointerOverUi(glm::vec2 screen) const { return Raycast(screen) != nullptr; }
    bool IsPointerOverUi() const; // the primary pointer

    // Draw layers from bottom to top: root canvases and nested canvases that override sorting.
    std::vector<Canvas*> Layers() const;
    // The elements of one layer in drawing order (parents first, earlier siblings first).
    void Walk(Canvas& layer, std::vector<UiNode>& out) const;
    void CollectDrawItems(std::vector<UiDrawItem>& out) const;

    // World-space canvases are reached through the view-projection of the camera that sees them.
    void SetEventCamera(const glm::mat4& viewProjection) { eventCamera_ = viewProjection; }
    void ClearEventCamera() { eventCamera_.reset(); }
    std::optional<glm::vec2> ScreenToCanvas(const Canvas& root, glm::vec2 screen) const;
    std::optional<glm::vec2> CanvasToScreen(const Canvas& root, glm::vec2 canvasPoint) const;

private:
    struct Press {
        int id = 0;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 position{0.0f};
        glm::vec2 lastDragPosition{0.0f};
        Ref<GameObject> hit, downTarget, clickTarget, dragTarget, pressTarget;
        bool dragging = false;
    };
    struct Entry {
        Canvas* canvas;
        uint64_t seq;
    };
    void PointerDown(int id, glm::vec2 position);
    void PointerUp(int id, glm::vec2 position);
    void FlushDrag(Press& p);

    Input& input_;
    std::vector<Entry> canvases_;
    std::vector<Entry> layoutScratch_;
    std::vector<Press> presses_;
    std::vector<PointerRecord> routeEvents_; // Route's copy of the frame's events, kept for its storage
    std::optional<glm::mat4> eventCamera_;
    uint64_t nextSeq_ = 0;
};

} // namespace eng
