#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

Canvas* EnabledCanvasOn(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->Enabled() ? c : nullptr;
}

Rect ParentRectOf(const GameObject& o) {
    return o.Parent() ? LocalRectOf(*o.Parent()) : Rect{};
}

// The linear part of the object's rotation and scale, seen in the x/y plane.
Affine2 LinearOf(const GameObject& o) {
    const glm::mat3 m = glm::mat3_cast(o.LocalRotation());
    Affine2 a(1.0f);
    a[0] = glm::vec3(m[0].x * o.LocalScale().x, m[0].y * o.LocalScale().x, 0.0f);
    a[1] = glm::vec3(m[1].x * o.LocalScale().y, m[1].y * o.LocalScale().y, 0.0f);
    return a;
}

} // namespace

bool IsRootCanvasObject(const GameObject& o) {
    if (!EnabledCanvasOn(o)) return false;
    for (const GameObject* p = o.Parent(); p; p = p->Parent())
        if (EnabledCanvasOn(*p)) return false;
    return true;
}

namespace {

// The root canvas object above `o` (or `o` itself): the topmost one with an enabled canvas, or
// nullptr outside any canvas. Taken once so that a walk up the tree does not ask every level again.
const GameObject* RootCanvasObjectOf(const GameObject& o) {
    const GameObject* root = nullptr;
    for (const GameObject* p = &o; p; p = p->Parent())
        if (EnabledCanvasOn(*p)) root = p;
    return root;
}

Rect RootCanvasRect(const GameObject& root) {
    const glm::vec2 size = root.GetComponent<Canvas>()->Size();
    return {-0.5f * size, size};
}

// LocalRectOf for an object of the tree of `root` (the result of RootCanvasObjectOf).
Rect LocalRectUnder(const GameObject& o, const GameObject* root) {
    if (&o == root) return RootCanvasRect(o);
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return {};
    return rt->LocalRectIn(o.Parent() ? LocalRectUnder(*o.Parent(), root) : Rect{});
}

Affine2 LocalAffineWith(const GameObject& o, const RectTransform* rt, const Rect& parentRect) {
    Affine2 a = LinearOf(o);
    const glm::vec2 t = rt ? rt->PivotPositionIn(parentRect) : glm::vec2(o.LocalPosition());
    a[2] = glm::vec3(t, 1.0f);
    return a;
}

// CanvasFromLocal for an object of the tree of `root`; also gives the object's LocalRectOf, which
// its children's step needs, so each level is visited once.
Affine2 CanvasFromLocalUnder(const GameObject& o, const GameObject* root, Rect& rect) {
    if (&o == root) {
        rect = RootCanvasRect(o);
        return Affine2(1.0f);
    }
    const auto* rt = o.GetComponent<RectTransform>();
    const GameObject* parent = o.Parent();
    if (!parent) {
        rect = rt ? rt->LocalRectIn({}) : Rect{};
        return LocalAffineWith(o, rt, {});
    }
    Rect parentRect;
    const Affine2 above = CanvasFromLocalUnder(*parent, root, parentRect);
    rect = rt ? rt->LocalRectIn(parentRect) : Rect{};
    return above * LocalAffineWith(o, rt, parentRect);
}

// For an element that is not a root canvas object, its parent's rectangle (from one walk up the
// tree that also tells which it is); false for a root canvas object, which places itself.
bool ParentRectBelowRoot(const GameObject& o, Rect& parentRect) {
    const GameObject* root = RootCanvasObjectOf(o);
    if (root == &o) return false;
    parentRect = o.Parent() ? LocalRectUnder(*o.Parent(), root) : Rect{};
    return true;
}

} // namespace

Rect LocalRectOf(const GameObject& o) {
    return LocalRectUnder(o, RootCanvasObjectOf(o));
}

Affine2 LocalAffineOf(const GameObject& o, const Rect& parentRect) {
    return LocalAffineWith(o, o.GetComponent<RectTransform>(), parentRect);
}

Affine2 CanvasFromLocal(const GameObject& o) {
    Rect rect;
    return CanvasFromLocalUnder(o, RootCanvasObjectOf(o), rect);
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return parentRect.PointAt(glm::mix(anchorMin, anchorMax, pivot));
}

void RectTransform::Sync(const Rect& parentRect) const {
    if (!IsRootCanvasObject(Object())) SyncBelow(parentRect);
}

void RectTransform::SyncBelow(const Rect& parentRect) const {
    const GameObject& o = Object();
    const glm::vec2 local(o.LocalPosition());
    if (!synced_) {
        synced_ = true;
        syncedParent_ = o.Parent();
        // An anchored position given by content or code wins over whatever the transform held;
        // otherwise the element stays where its transform put it. An element whose transform was
        // never moved sits at its anchors: content that writes an anchored position of zero reads
        // the same as content that leaves it out, and both mean "at the anchors".
        if (!anchoredSet_ && local != glm::vec2(0.0f)) anchored_ = local - AnchorReference(parentRect);
        WriteMirror(parentRect);
        return;
    }
    if (local != written_ || syncedParent_ != o.Parent()) {
        anchored_ = local - AnchorReference(parentRect);
        written_ = local;
        syncedParent_ = o.Parent();
    }
}

void RectTransform::WriteMirror(const Rect& parentRect) const {
    const glm::vec2 p = AnchorReference(parentRect) + anchored_;
    GameObject& o = Object();
    o.SetLocalPosition({p.x, p.y, o.LocalPosition().z});
    written_ = p;
}

void RectTransform::ApplyToTransform(const Rect& parentRect) const {
    SyncBelow(parentRect);
    WriteMirror(parentRect);
}

bool RectTransform::ReadAnchored(Rect& parentRect) const {
    if (!ParentRectBelowRoot(Object(), parentRect)) return false;
    SyncBelow(parentRect);
    return true;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Rect parent;
    ReadAnchored(parent);
    return anchored_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    anchoredSet_ = true; // before the sync: a first sync then keeps no earlier place
    Rect parent;
    if (ParentRectBelowRoot(Object(), parent)) return PlaceIn(parent, p);
    anchored_ = p; // a root canvas keeps it for when it is nested again; it places itself
}

void RectTransform::PlaceIn(const Rect& parentRect, glm::vec2 anchored) {
    SyncBelow(parentRect);
    anchored_ = anchored;
    WriteMirror(parentRect);
}

// Called with the element synced against `parentRect` when `placed`.
void RectTransform::SetAnchoredPosition(glm::vec2 p, bool placed, const Rect& parentRect) {
    anchoredSet_ = true;
    anchored_ = p; // a root canvas keeps it for when it is nested again; it places itself
    if (placed) WriteMirror(parentRect);
}

glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta * pivot;
}
glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 d = v - OffsetMin();
    sizeDelta -= d;
    SetAnchoredPosition(AnchoredPosition() + d * (glm::vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 d = v - OffsetMax();
    sizeDelta += d;
    SetAnchoredPosition(AnchoredPosition() + d * pivot);
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    SetAnchoredPosition(glm::vec2(0.0f));
}

Rect RectTransform::LocalRectIn(const Rect& parentRect) const {
    const glm::vec2 size = (anchorMax - anchorMin) * parentRect.size + sizeDelta;
    return {-pivot * size, size};
}

glm::vec2 RectTransform::PivotPositionIn(const Rect& parentRect) const {
    SyncBelow(parentRect);
    return AnchorReference(parentRect) + anchored_;
}

Rect RectTransform::ParentRect() const {
    return ParentRectOf(Object());
}
glm::vec2 RectTransform::Size() const {
    return LocalRectOf(Object()).size;
}
Rect RectTransform::LocalRect() const {
    return LocalRectOf(Object());
}

void RectTransform::SetSize(glm::vec2 size) {
    sizeDelta = size - (anchorMax - anchorMin) * ParentRect().size;
}

glm::vec2 RectTransform::LocalPivotPosition() const {
    Rect parent;
    if (!ParentRectBelowRoot(Object(), parent)) return glm::vec2(Object().LocalPosition());
    return PivotPositionIn(parent);
}

void RectTransform::SetLocalPivotPosition(glm::vec2 p) {
    anchoredSet_ = true;
    Rect parent;
    if (!ParentRectBelowRoot(Object(), parent)) {
        anchored_ = p - AnchorReference(ParentRect()); // kept as SetAnchoredPosition keeps it
        return;
    }
    PlaceIn(parent, p - AnchorReference(parent));
}

Rect RectTransform::CanvasRect() const {
    const Affine2 m = CanvasFromLocal(Object());
    const Rect r = LocalRect();
    glm::vec2 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 corner = Apply(m, r.PointAt(glm::vec2(i & 1, i >> 1)));
        lo = i == 0 ? corner : glm::min(lo, corner);
        hi = i == 0 ? corner : glm::max(hi, corner);
    }
    return {lo, hi - lo};
}

glm::vec2 RectTransform::CanvasPosition() const {
    return Apply(CanvasFromLocal(Object()), glm::vec2(0.0f));
}

void RectTransform::SetCanvasPosition(glm::vec2 canvasPoint) {
    const GameObject& o = Object();
    const GameObject* parent = o.Parent();
    if (!parent) return SetLocalPivotPosition(canvasPoint);
    // The walk to the parent's mapping also gives the parent's rectangle and the tree's root.
    const GameObject* root = RootCanvasObjectOf(*parent);
    Rect parentRect;
    const Affine2 m = CanvasFromLocalUnder(*parent, root, parentRect);
    if (std::abs(glm::determinant(m)) < 1e-12f) return; // a collapsed parent has no inverse
    const glm::vec2 p = Apply(glm::inverse(m), canvasPoint);
    if (!root && EnabledCanvasOn(o)) return SetLocalPivotPosition(p); // a root canvas places itself
    anchoredSet_ = true;
    PlaceIn(parentRect, p - AnchorReference(parentRect));
}

bool RectTransform::RectContains(glm::vec2 canvasPoint) const {
    const Affine2 m = CanvasFromLocal(Object());
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    return LocalRect().Contains(Apply(glm::inverse(m), canvasPoint));
}

Canvas* RectTransform::RootCanvas() const {
    const GameObject* root = RootCanvasObjectOf(Object());
    return root ? EnabledCanvasOn(*root) : nullptr;
}

void RectTransform::Fields(FieldVisitor& v) {
    v.Value("AnchorMin", anchorMin);
    v.Value("AnchorMax", anchorMax);
    v.Value("Pivot", pivot);
    v.Value("SizeDelta", sizeDelta);
    // A live element reports its current place; a value written here replaces it.
    if (synced_) Sync(ParentRect());
    const glm::vec2 before = anchored_;
    v.Value("AnchoredPosition", anchored_);
    if (anchored_ != before) {
        anchoredSet_ = true;
        if (synced_ && !IsRootCanvasObject(Object())) WriteMirror(ParentRect());
    }
}

void RectTransform::OnCreate() {
    Sync(ParentRect());
}

} // namespace eng
