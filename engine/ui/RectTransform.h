// The rectangle of a UI element, on top of its object's transform. The element's pivot sits at
// `anchoredPosition` from the anchor reference point (the point between the anchors picked by the
// pivot) inside the parent's rectangle; its size is the anchors' span of the parent plus
// `sizeDelta`. Rotation and scale come from the object's transform. The object's LocalPosition()
// (x, y) mirrors the pivot position in the parent's space: writing it moves the element, and the
// mirror is refreshed by the setters here and by the UI layout pass. Rules: docs/ui-model.md.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    // SetAnchoredPosition(next(AnchoredPosition())) with one walk up the tree instead of two.
    template <class F> void UpdateAnchoredPosition(F&& next) {
        Rect parent;
        const bool placed = ReadAnchored(parent);
        SetAnchoredPosition(next(anchored_), placed, parent);
    }
    // Edges relative to the anchor corners (both zero: the rectangle is exactly the anchors' span).
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }
    // Stretches over the whole parent rectangle with zero offsets.
    void Stretch();

    glm::vec2 Size() const;
    void SetSize(glm::vec2 size); // adjusts sizeDelta for the current parent
    Rect LocalRect() const;       // relative to the pivot, in the element's own units
    Rect ParentRect() const;      // the parent's LocalRect (zero for a parent without a rectangle)

    // The pivot in the parent's space (what the transform's LocalPosition() mirrors).
    glm::vec2 LocalPivotPosition() const;
    void SetLocalPivotPosition(glm::vec2 p);

    // Canvas space: the local space of the root canvas object, origin at the canvas centre.
    Rect CanvasRect() const; // bounds of the (possibly rotated) rectangle
    glm::vec2 CanvasPosition() const;
    void SetCanvasPosition(glm::vec2 canvasPoint);
    bool RectContains(glm::vec2 canvasPoint) const;
    Canvas* RootCanvas() const;

    // The same for a known parent rectangle, for walks that go top-down and pass it in; these
    // assume the element is not a root canvas (a root canvas places itself).
    glm::vec2 PivotPositionIn(const Rect& parentRect) const;
    Rect LocalRectIn(const Rect& parentRect) const;
    // Writes the pivot position into the transform mirror.
    void ApplyToTransform(const Rect& parentRect) const;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

private:
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    // AnchoredPosition() that also gives what SetAnchoredPosition needs: false for a root canvas
    // object, else true and the parent's rectangle.
    bool ReadAnchored(Rect& parentRect) const;
    void SetAnchoredPosition(glm::vec2 p, bool placed, const Rect& parentRect);
    // Synced against `parentRect`, then placed at `anchored` within it.
    void PlaceIn(const Rect& parentRect, glm::vec2 anchored);
    // Adopts an outside write of the transform's local position (or a new parent) as the new
    // anchored position.
    void Sync(const Rect& parentRect) const;
    void SyncBelow(const Rect& parentRect) const; // Sync for an element known not to be a root canvas
    void WriteMirror(const Rect& parentRect) const;

    mutable glm::vec2 anchored_{0.0f};
    mutable glm::vec2 written_{0.0f};
    mutable const GameObject* syncedParent_ = nullptr;
    mutable bool synced_ = false;
    bool anchoredSet_ = false; // set explicitly (content or code) before the first sync
};

// Rectangle maths over any object of a UI tree, with or without a RectTransform: an object without
// one is a plain transform node with an empty rectangle at its position.
bool IsRootCanvasObject(const GameObject& o);
Rect LocalRectOf(const GameObject& o);
// Maps the object's local space into its parent's space (not for a root canvas object).
Affine2 LocalAffineOf(const GameObject& o, const Rect& parentRect);
// Maps the object's local space into its root canvas's space (world space without a canvas).
Affine2 CanvasFromLocal(const GameObject& o);

} // namespace eng
