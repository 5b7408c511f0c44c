/*
 * In the input phase the canvases are laid out first, then the pointer records sampled by Input
 * are routed. Registered canvases are sorted into layers, and Walk flattens a layer into nodes in
 * drawing order; CollectDrawItems reads them forwards and Raycast backwards, so what is drawn last
 * is hit first. A press lives in presses_ from its down to its up, holding its targets as Refs
 * that are resolved again at each use because handlers may destroy objects.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConversions.h"

namespace eng {

namespace {

// Scaling an element to zero on one axis makes the determinant 0. Raycast skips such an element
// because it needs the inverse.
bool Invertible(const Affine2& m) {
    return std::abs(glm::determinant(m)) > 1e-12f;
}

bool TakesPointer(const GameObject& o) {
    for (const auto& c : o.Components())
        if (const auto* g = detail::CastComponent<const Graphic>(c.get());
            g && g->raycastTarget && g->IsActiveAndEnabled())
            return true;
    return false;
}

template <class H> bool HasHandler(const GameObject& o) {
    for (const auto& c : o.Components())
        if (detail::CastComponent<H>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The nearest object from `hit` upwards, up to its root canvas, with an enabled handler of kind H.
template <class H> GameObject* NearestWith(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->Parent()) {
        if (HasHandler<H>(*o)) return o;
        // Tested after the handler check, so a handler on the canvas object itself still counts,
        // while objects above it do not.
        if (IsRootCanvasObject(*o)) break;
    }
    return nullptr;
}

// Calls `f` on every enabled handler of kind H on `o`; handlers may destroy or hide anything, so
// the handlers are listed first. An object has few of them: the list lives on the stack unless it
// is long.
template <class H, class F> void ForHandlers(GameObject* o, F&& f) {
    if (!o || o->IsDestroyed()) return;
    constexpr size_t kOnStack = 4;
    std::array<Ref<Component>, kOnStack> first;
    std::vector<Ref<Component>> rest;
    size_t count = 0;
    for (const auto& c : o->Components()) {
        if (!detail::CastComponent<H>(c.get()) || !c->IsActiveAndEnabled()) continue;
        if (count < kOnStack)
            first[count] = Ref<Component>(c.get());
        else
            rest.emplace_back(c.get());
        ++count;
    }
    // Resolves and checks each handler again just before its call, as an earlier one may have
    // destroyed or disabled it.
    auto call = [&](const Ref<Component>& r) {
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) f(*detail::CastComponent<H>(c));
    };
    // Component order is kept: of six handlers, the first four come from the array and the last
    // two from the vector.
    for (size_t i = 0; i < std::min(count, kOnStack); ++i)
        call(first[i]);
    for (const Ref<Component>& r : rest)
        call(r);
}

// Goes top-down so that each child gets its parent's rectangle ready-made instead of climbing the
// tree for it. A child without a RectTransform hands an empty rectangle to its own children.
void LayoutBelow(const GameObject& o, const Rect& rect) {
    for (const GameObject* child : o.Children()) {
        if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
        const auto* rt = child->GetComponent<RectTransform>();
        if (rt) rt->ApplyToTransform(rect);
        LayoutBelow(*child, rt ? rt->LocalRectIn(rect) : Rect{});
    }
}

// `parent` is taken by value: the walk appends to `out`, which may move its elements.
void WalkBelow(const UiNode parent, std::vector<UiNode>& out) {
    for (GameObject* child : parent.object->Children()) {
        if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
        if (const auto* c = child->GetComponent<Canvas>(); c && (!c->Enabled() || c->overrideSorting))
            continue; // hidden, or drawn as a layer of its own
        const auto* rt = child->GetComponent<RectTransform>();
        UiNode node;
        node.object = child;
        node.canvasFromLocal = parent.canvasFromLocal * LocalAffineOf(*child, parent.localRect);
        node.localRect = rt ? rt->LocalRectIn(parent.localRect) : Rect{};
        // Group state is combined on the way down, so a group affects its whole subtree within the
        // layer.
        node.group = CombineGroups(*child, parent.group);
        out.push_back(node);
        WalkBelow(node, out);
    }
}

} // namespace

UiSystem::UiSystem(Engine& engine) : input_(engine.State<Input>()) {
    // Input registered its hook when it was created above, so sampling always runs first.
    engine.AddPhaseHook(Phase::Input, "ui.layout-and-routing", hook_order::kUiLayoutAndRouting,
                        [this](float) {
                            UpdateLayout();
                            Route();
                        });
}

void UiSystem::Register(Canvas& canvas) {
    // Keeps one entry per canvas. Registering again also takes a new sequence number: if A has 0
    // and B has 1, A comes back with 2 and now wins ties against B.
    Unregister(canvas);
    canvases_.push_back({&canvas, nextSeq_++});
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Entry& e) { return e.canvas == &canvas; });
}

void UiSystem::UpdateLayout() {
    // A copy, as the walk may enable or disable canvases; kept between frames to spare the allocation.
    std::vector<Entry>& entries = layoutScratch_;
    entries = canvases_;
    for (const Entry& e : entries) {
        Canvas& canvas = *e.canvas;
        if (!canvas.IsRoot()) continue;
        const GameObject& o = canvas.Object();
        const glm::vec2 size = canvas.DriveRootTransform();
        // The canvas's rectangle as LocalRectOf gives it, taken from the size worked out above
        // when this canvas is the one its object shows.
        const Rect rect = o.GetComponent<Canvas>() == &canvas ? Rect{-0.5f * size, size} : LocalRectOf(o);
        // For a size of 800 x 600 the rectangle built above starts at (-400, -300), which puts the
        // origin at the canvas centre.
        LayoutBelow(o, rect);
    }
    entries.clear();
}

std::vector<Canvas*> UiSystem::Layers() const {
    struct Key {
        Canvas* canvas;
        bool screen;
        int32_t order;
        uint64_t seq;
    };
    std::vector<Key> keys;
    for (const Entry& e : canvases_) {
        Canvas* c = e.canvas;
        if (!c->IsActiveAndEnabled()) continue;
        const bool root = c->IsRoot();
        // A nested canvas that does not override sorting is drawn within the walk of the layer
        // around it, so listing it here would draw it twice.
        if (!root && !c->overrideSorting) continue;
        Canvas* r = root ? c : c->RootCanvas();
        // A nested canvas takes screen or world from its root but sorts by its own order, so it
        // can land above other root canvases or below its own.
        keys.push_back({c, r->IsScreenSpace(), c->sortingOrder, e.seq});
    }
    // Screen-space canvases cover the world; then the sorting order; ties go to the later canvas.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        // World canvases come first, which is the bottom: one with order 50 still lies under a
        // screen canvas with order 0.
        if (a.screen != b.screen) return !a.screen;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    std::vector<Canvas*> out;
    for (const Key& k : keys)
        out.push_back(k.canvas);
    return out;
}

void UiSystem::Walk(Canvas& layer, std::vector<UiNode>& out) const {
    GameObject& root = layer.Object();
    UiNode node;
    node.object = &root;
    // A nested layer starts in the middle of a tree, so its transform and group state must be
    // worked out from everything above it, not from defaults.
    node.canvasFromLocal = CanvasFromLocal(root);
    node.localRect = LocalRectOf(root);
    node.group = GroupStateOf(root);
    out.push_back(node);
    WalkBelow(node, out);
}

GameObject* UiSystem::Raycast(glm::vec2 screen) const {
    const std::vector<Canvas*> layers = Layers();
    std::vector<UiNode> nodes;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        // Done per layer, since each root canvas has its own space. A layer the point cannot be
        // mapped to is skipped, and the search goes on below it.
        const std::optional<glm::vec2> p = ScreenToCanvas(*(*it)->RootCanvas(), screen);
        if (!p) continue;
        nodes.clear();
        Walk(**it, nodes);
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            // An element in a group that is not interactable or does not block is passed over, so
            // the pointer can reach whatever lies beneath.
            if (!n->group.blocksPointer || !n->group.interactable) continue;
            if (!TakesPointer(*n->object) || !Invertible(n->canvasFromLocal)) continue;
            // The point is brought into local space so that rotation and scale need no special
            // case. For a 50 x 50 element with a central pivot at (100, 0) and scale 2, the point
            // (140, 0) becomes (20, 0), inside the range of -25 to 25.
            if (n->localRect.Contains(Apply(glm::inverse(n->canvasFromLocal), *p))) return n->object;
        }
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi() const {
    return IsPointerOverUi(input_.PointerPosition());
}

void UiSystem::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    std::vector<UiNode> nodes;
    for (Canvas* layer : Layers()) {
        nodes.clear();
        Walk(*layer, nodes);
        Canvas* root = layer->RootCanvas();
        // An object with several enabled graphics gives one item for each, in component order.
        // Alpha multiplies: a group at 0.5 and a colour alpha of 0.5 give 0.25.
        for (const UiNode& n : nodes)
            for (const auto& c : n.object->Components())
                if (auto* g = detail::CastComponent<Graphic>(c.get()); g && g->IsActiveAndEnabled())
                    out.push_back({g, root, n.canvasFromLocal, n.localRect, n.group.alpha * g->color.w});
    }
}

std::optional<glm::vec2> UiSystem::ScreenToCanvas(const Canvas& root, glm::vec2 screen) const {
    if (root.IsScreenSpace()) return root.ScreenToCanvas(screen);
    if (!eventCamera_) return std::nullopt;
    // Cast the screen ray into the canvas object's local space and meet its z = 0 plane.
    const glm::vec2 ndc = ScreenToViewport(screen, glm::vec2(input_.ScreenSize())) * 2.0f - 1.0f;
    // Joins two steps, clip to world and world to canvas local, so the plane test below is simply
    // z = 0.
    const glm::mat4 localFromClip = root.Object().WorldToLocal() * glm::inverse(*eventCamera_);
    glm::vec4 nearPoint = localFromClip * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = localFromClip * glm::vec4(ndc, 1.0f, 1.0f);
    if (std::abs(nearPoint.w) < 1e-12f || std::abs(farPoint.w) < 1e-12f) return std::nullopt;
    const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 d = glm::vec3(farPoint) / farPoint.w - a;
    // A ray parallel to the canvas plane never meets it at a single point.
    if (std::abs(d.z) < 1e-9f) return std::nullopt;
    // Solves a.z + t * d.z = 0. With a.z = 4 and d.z = -8, t is 0.5, halfway between the near and
    // far points. A negative t means the plane is crossed before the near point.
    const float t = -a.z / d.z;
    if (t < 0.0f) return std::nullopt;
    return glm::vec2(a + d * t);
}

std::optional<glm::vec2> UiSystem::CanvasToScreen(const Canvas& root, glm::vec2 canvasPoint) const {
    if (root.IsScreenSpace()) return root.CanvasToScreen(canvasPoint);
    if (!eventCamera_) return std::nullopt;
    const glm::vec3 world = root.Object().TransformPoint(glm::vec3(canvasPoint, 0.0f));
    return WorldToScreen(*eventCamera_, glm::vec2(input_.ScreenSize()), world);
}

void UiSystem::Route() {
    // A copy, as handlers run in between; its storage is kept between frames (and a nested call
    // finds none to share).
    std::vector<PointerRecord> events = std::move(routeEvents_);
    events = input_.FrameEvents();
    for (const PointerRecord& e : events) {
        switch (e.kind) {
        case PointerRecord::Kind::Down:
            PointerDown(e.id, e.position);
            break;
        case PointerRecord::Kind::Move:
            // Only the position is noted here, so several moves in one frame end in at most one
            // OnDrag carrying their total travel.
            for (Press& p : presses_)
                if (p.id == e.id) p.position = e.position;
            break;
        case PointerRecord::Kind::Up:
            PointerUp(e.id, e.position);
            break;
        }
    }
    // Drags are delivered once per frame with the frame's last position.
    // Handlers never reach back into the press list, so it can be walked directly.
    for (Press& p : presses_)
        FlushDrag(p);
    events.clear();
    routeEvents_ = std::move(events);
}

void UiSystem::PointerDown(int id, glm::vec2 position) {
    // A second down with the same id replaces the old press, which then gets neither an up nor an
    // end of drag.
    std::erase_if(presses_, [&](const Press& p) { return p.id == id; });
    Press p;
    p.id = id;
    p.pressPosition = p.position = p.lastDragPosition = position;
    GameObject* hit = Raycast(position);
    GameObject* down = nullptr;
    if (hit) {
        down = NearestWith<PointerDownHandler>(hit);
        GameObject* click = NearestWith<PointerClickHandler>(hit);
        p.hit = hit;
        p.downTarget = down;
        p.clickTarget = click;
        p.dragTarget = NearestWith<DragHandler>(hit);
        // The object that gets OnPointerUp: the nearest down handler if there is one, else the
        // nearest click handler.
        p.pressTarget = down ? down : click;
    }
    // Stored even when nothing was hit. Its targets are then empty, and the later drag and up find
    // no one to call.
    presses_.push_back(p);
    const PointerEvent e{id, position, position, {}, hit};
    ForHandlers<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::PointerUp(int id, glm::vec2 position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
    if (it == presses_.end()) return;
    // Copied and removed before any handler runs, so the drag loop at the end of Route does not
    // deliver this press again.
    Press p = *it;
    presses_.erase(it);
    p.position = position;
    // Brings the drag up to the release point before the up is sent. A down at (0, 0) and an up at
    // (30, 0) in one frame still produce OnBeginDrag and OnDrag, given a drag target and the
    // default threshold.
    FlushDrag(p);

    GameObject* hit = Raycast(position);
    GameObject* clickNow = hit ? NearestWith<PointerClickHandler>(hit) : nullptr;
    const PointerEvent e{id, position, p.pressPosition, {}, hit};
    ForHandlers<PointerUpHandler>(p.pressTarget.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    // Compares the click handlers' objects, not the graphics hit, so pressing a button's icon and
    // releasing on its edge is still a click. Having dragged does not cancel it; the drag's end is
    // sent last.
    if (clickNow && p.clickTarget.Get() == clickNow)
        ForHandlers<PointerClickHandler>(clickNow, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging) ForHandlers<DragHandler>(p.dragTarget.Get(), [&](DragHandler& h) { h.OnEndDrag(e); });
}

void UiSystem::FlushDrag(Press& p) {
    GameObject* target = p.dragTarget.Get();
    if (!target) return;
    PointerEvent e{p.id, p.position, p.pressPosition, {}, p.hit.Get()};
    if (!p.dragging) {
        // Measured from the press point, so slow travel adds up over frames. Exactly dragThreshold
        // pixels is enough.
        if (glm::distance(p.position, p.pressPosition) < dragThreshold) return;
        p.dragging = true;
        ForHandlers<DragHandler>(target, [&](DragHandler& h) { h.OnBeginDrag(e); });
    }
    if (p.position == p.lastDragPosition) return;
    // lastDragPosition starts at the press point, so the first delta includes the travel spent
    // reaching the threshold. With a threshold of 10, a press at x = 0 that moves to 6, 12 and 15
    // in successive frames gives no drag, then a delta of 12, then 3.
    e.delta = p.position - p.lastDragPosition;
    p.lastDragPosition = p.position;
    // Resolved again instead of using `target`, because OnBeginDrag may have destroyed it.
    ForHandlers<DragHandler>(p.dragTarget.Get(), [&](DragHandler& h) { h.OnDrag(e); });
}

} // namespace eng
