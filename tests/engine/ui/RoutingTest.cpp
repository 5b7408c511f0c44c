/*
 * Checks which element receives a press, release, click or drag, and in what order the handlers
 * run. The tests lay out overlapping elements, feed pointer input in canvas coordinates through
 * the fixture's helpers, and compare what was recorded. A raycast finds the topmost graphic that
 * takes the pointer, and the events then go to a handler on it or on an object above it. Input is
 * handled during engine.Step(), so what is pushed between two steps counts as one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/ui/PointerArea.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::kDt;
using uitest::UiFixture;

namespace {

// Logs every pointer event it gets, to check who received what and in which order.
struct Probe : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler, DragHandler {
    // Points at the fixture's shared log, so events of several probes stay in one sequence. While
    // it is null, named events are dropped.
    std::vector<std::string>* log = nullptr;
    std::vector<glm::vec2> drags;
    void Add(const std::string& s) {
        if (log) log->push_back(Object().Name() + ":" + s);
    }
    void OnPointerDown(const PointerEvent&) override { Add("down"); }
    void OnPointerUp(const PointerEvent&) override { Add("up"); }
    void OnPointerClick(const PointerEvent&) override { Add("click"); }
    void OnBeginDrag(const PointerEvent&) override { Add("begin"); }
    // Positions are kept apart from the log, so the expected logs list the start and end of a drag
    // but not each movement.
    void OnDrag(const PointerEvent& e) override { drags.push_back(e.position); }
    void OnEndDrag(const PointerEvent&) override { Add("end"); }
};

class RoutingTest : public UiFixture {
protected:
    // The Image gives the raycast something to hit; the probe by itself has no graphic. Without a
    // parent argument the element lands on the fixture's canvas.
    Probe* AddProbe(const std::string& name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
        RectTransform* rt = AddRect(name, centre, size, parent);
        rt->Object().AddComponent<Image>();
        auto* p = rt->Object().AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(RoutingTest, PressGoesToTheTopmostOfOverlappingElements) {
    Probe* a = AddProbe("A", {0, 0}, {200, 200});
    Probe* b = AddProbe("B", {50, 0}, {200, 200});
    // A covers x -100 to 100 and B covers -50 to 150, so x 20 lies in both.
    Click({20, 0});
    EXPECT_EQ(log, (Log{"B:down", "B:up", "B:click"})) << "the later sibling is drawn on top";

    log.clear();
    // Index 0 makes B the first child and so the one drawn furthest back.
    b->Object().SetSiblingIndex(0);
    Click({20, 0});
    EXPECT_EQ(log, (Log{"A:down", "A:up", "A:click"}));

    log.clear();
    Click({130, 0}); // only B is there
    EXPECT_EQ(log, (Log{"B:down", "B:up", "B:click"}));
    (void)a;
}

TEST_F(RoutingTest, HigherSortingOrderCanvasIsOnTopWhateverItsAge) {
    GameObject* overlay = engine.CreateObject("Overlay");
    auto* top = overlay->AddComponent<Canvas>();
    AddProbe("Low", {0, 0}, {100, 100});
    AddProbe("High", {0, 0}, {100, 100}, overlay);
    Click({0, 0});
    EXPECT_EQ(log.front(), "High:down") << "equal orders: the later canvas is on top";

    log.clear();
    // The overlay still has its default order, so 5 puts the older canvas on top. An explicit
    // order outweighs creation order.
    canvas->sortingOrder = 5;
    Click({0, 0});
    EXPECT_EQ(log.front(), "Low:down");

    log.clear();
    top->sortingOrder = 6;
    Click({0, 0});
    EXPECT_EQ(log.front(), "High:down");
}

TEST_F(RoutingTest, NestedCanvasWithItsOwnOrderRisesAboveLaterSiblings) {
    Probe* cell = AddProbe("Cell", {0, 0}, {100, 100});
    AddProbe("Next", {50, 0}, {100, 100});
    // Cell covers x -50 to 50 and Next 0 to 100, so both lie under x 25.
    Click({25, 0});
    EXPECT_EQ(log.front(), "Next:down");

    log.clear();
    auto* raised = cell->Object().AddComponent<Canvas>();
    raised->overrideSorting = true;
    raised->sortingOrder = 10;
    Click({25, 0});
    EXPECT_EQ(log.front(), "Cell:down");
    // At x -40 there is only Cell, so a hit there shows that the added canvas changed the sorting
    // but not the position.
    EXPECT_EQ(ui.Raycast(Screen({-40, 0})), &cell->Object()) << "still placed inside its parent canvas";

    log.clear();
    // The order of 10 remains set but no longer counts, so Cell sorts as an ordinary sibling below
    // Next again.
    raised->overrideSorting = false;
    Click({25, 0});
    EXPECT_EQ(log.front(), "Next:down");
}

TEST_F(RoutingTest, NonInteractableButtonSwallowsThePressAndDoesNothing) {
    Probe* under = AddProbe("Under", {0, 0}, {300, 300});
    Button* buy = AddButton("Buy", {0, 0}, {100, 100});
    uitest::ClickCounter counter;
    counter.Watch(buy);
    Click({0, 0});
    // This first click proves that the counter is wired up; without it the unchanged count below
    // would mean nothing.
    EXPECT_EQ(counter.clicks, 1);

    buy->interactable = false;
    Click({0, 0});
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_TRUE(log.empty()) << "the disabled button still covers what is under it";
    buy->Click();
    EXPECT_EQ(counter.clicks, 1) << "not even a click from code";
    (void)under;
}

TEST_F(RoutingTest, CanvasGroupsThatDoNotTakeThePointerLetItThrough) {
    AddProbe("Back", {0, 0}, {400, 400});
    // Created after Back, so the menu and its children lie above it and would normally get the
    // press.
    RectTransform* menu = AddRect("Menu", {0, 0}, {400, 400});
    auto* group = menu->Object().AddComponent<CanvasGroup>();
    AddProbe("Hud", {0, 0}, {100, 100}, &menu->Object());

    struct Case {
        const char* name;
        bool blocks, interactable;
        const char* expected;
    };
    // Either flag alone is enough to let the press through to Back. That differs from a single
    // button with interactable off, which still swallows it.
    const Case cases[] = {
        {"taking the pointer", true, true, "Hud:down"},
        {"not blocking", false, true, "Back:down"},
        {"not interactable", true, false, "Back:down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        group->blocksPointer = c.blocks;
        group->interactable = c.interactable;
        Click({0, 0});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.expected);
    }

    // A group that ignores its parents takes the pointer again below a non-blocking one.
    log.clear();
    // The outer group keeps the values of the last row, blocking but not interactable, so its
    // children would still be passed over.
    GameObject* inner = engine.CreateObject("Inner", &menu->Object());
    inner->AddComponent<RectTransform>()->Stretch();
    inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    AddProbe("Popup", {0, 0}, {50, 50}, inner);
    Click({0, 0});
    EXPECT_EQ(log.front(), "Popup:down");
}

TEST_F(RoutingTest, ClickNeedsTheReleaseOverThePressedElement) {
    AddProbe("A", {-100, 0}, {100, 100});
    AddProbe("B", {100, 0}, {100, 100});

    Down({-100, 0});
    engine.Step(kDt);
    // The pointer ends over B, but the press belongs to A, so A gets the release and the end of
    // the drag. There is no click, since the release was not over A.
    Move({100, 0});
    engine.Step(kDt);
    Up({100, 0});
    engine.Step(kDt);
    EXPECT_EQ(log, (Log{"A:down", "A:begin", "A:up", "A:end"})) << "B never sees a press it did not get";

    log.clear();
    Down({-100, 0});
    engine.Step(kDt);
    Move({300, 300}); // off every element and back
    engine.Step(kDt);
    // Back over A before the release, so the click counts despite the detour and the drag that
    // began.
    Move({-90, 10});
    Up({-90, 10});
    engine.Step(kDt);
    EXPECT_EQ(log, (Log{"A:down", "A:begin", "A:up", "A:click", "A:end"}));

    log.clear();
    Down({-100, 0});
    engine.Step(kDt);
    // No move comes before this release, yet its distance from the press starts a drag: "begin" is
    // expected even here, so that it pairs with "end".
    Up({0, 300}); // over nothing at all
    engine.Step(kDt);
    EXPECT_EQ(log, (Log{"A:down", "A:begin", "A:up", "A:end"}));
}

TEST_F(RoutingTest, PressOnAChildGraphicReachesTheButtonAbove) {
    Button* buy = AddButton("Buy", {0, 0}, {200, 100});
    RectTransform* icon = AddRect("Icon", {-60, 0}, {40, 40}, &buy->Object());
    icon->Object().AddComponent<Image>();
    RectTransform* label = AddRect("Label", {0, 0}, {200, 100}, &buy->Object());
    label->Object().AddComponent<Text>()->text = "Buy";
    uitest::ClickCounter counter;
    counter.Watch(buy);
    // The icon is hit first but has no handler of its own, so the press travels up to the button
    // that holds it.
    Click({-60, 0});
    Click({50, 0}); // over the label, which takes no pointer
    EXPECT_EQ(counter.clicks, 2);
    // Raycast() returns the graphic that was hit, not the object that handles the press: the icon
    // here, and the button itself below, because the text lets the pointer through.
    EXPECT_EQ(ui.Raycast(Screen({-60, 0})), &icon->Object());
    EXPECT_EQ(ui.Raycast(Screen({50, 0})), &buy->Object());
}

TEST_F(RoutingTest, HiddenOrDisabledElementsAreNotHit) {
    Probe* a = AddProbe("A", {0, 0}, {100, 100});
    // Three switches are tried one at a time and each is turned back on before the next, so every
    // miss has a single cause.
    a->Object().SetActive(false);
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), nullptr);
    a->Object().SetActive(true);
    a->Object().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), nullptr);
    a->Object().GetComponent<Image>()->raycastTarget = true;
    canvas->SetEnabled(false);
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), nullptr);
    canvas->SetEnabled(true);
    // A hit with everything on again shows that the misses came from the switches and left nothing
    // behind.
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), &a->Object());
}

TEST_F(RoutingTest, ElementDestroyedDuringAPressGetsNothingMore) {
    Probe* a = AddProbe("A", {0, 0}, {100, 100});
    Down({0, 0});
    engine.Step(kDt);
    // The pointer is still down on this object. Neither the move nor the release may reach it, and
    // no closing "up" or "end" is sent.
    engine.Destroy(&a->Object());
    Move({30, 0});
    engine.Step(kDt);
    Up({30, 0});
    engine.Step(kDt);
    EXPECT_EQ(log, (Log{"A:down"}));
}

TEST_F(RoutingTest, DragsArriveOncePerFrameAfterTheThreshold) {
    Probe* pad = AddProbe("Pad", {0, 0}, {1000, 1000});
    // Set here so that the moves of 5 and 20 below lie clearly on either side of it.
    ui.dragThreshold = 10.0f;
    Down({0, 0});
    engine.Step(kDt);
    Move({5, 0}); // below the threshold
    engine.Step(kDt);
    // Crossing the threshold gives the begin and the first drag in the same frame, so (20, 0) is
    // the first recorded position.
    Move({20, 0});
    engine.Step(kDt);
    Move({25, 0});
    Move({40, 5}); // two moves in one frame: one drag with the last position
    engine.Step(kDt);
    engine.Step(kDt); // no movement, no drag
    // Released where the last drag left it, so no further drag is recorded. The click still comes,
    // since the pointer is over the pad.
    Up({40, 5});
    engine.Step(kDt);
    EXPECT_EQ(pad->drags, (std::vector<glm::vec2>{Screen({20, 0}), Screen({40, 5})}));
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:up", "Pad:click", "Pad:end"}));
}

namespace {
// It implements no pointer handler, so it can be reached only through operations registered by
// name.
struct Joystick : Component {
    int downs = 0, ups = 0;
};
} // namespace

TEST_F(RoutingTest, FullScreenTouchAreaTakesPressesNothingElseTakes) {
    auto& registry = engine.State<Registry>();
    // The wired calls further down refer to these operations by name, and the registry ties each
    // name to the component type.
    registry.RegisterOp<Joystick>("TouchDown", [](Joystick& j, const CallArg&) { ++j.downs; });
    registry.RegisterOp<Joystick>("TouchUp", [](Joystick& j, const CallArg&) { ++j.ups; });
    auto* stick = engine.CreateObject("Player")->AddComponent<Joystick>();

    GameObject* areaObject = engine.CreateObject("TouchArea", canvasObject);
    areaObject->AddComponent<RectTransform>()->Stretch();
    // Fully transparent, yet still a graphic and so still hit by the raycast.
    areaObject->AddComponent<Image>()->color = glm::vec4(0.0f);
    auto* area = areaObject->AddComponent<PointerArea>();
    area->pointerDownCalls.calls.push_back({stick, "TouchDown", {}, false});
    area->pointerUpCalls.calls.push_back({stick, "TouchUp", {}, false});
    // Added after the touch area, which makes it the later sibling and puts it on top.
    Button* shop = AddButton("Shop", {400, 400}, {100, 100});
    uitest::ClickCounter counter;
    counter.Watch(shop);

    Click({-300, -200});
    EXPECT_EQ(stick->downs, 1);
    EXPECT_EQ(stick->ups, 1);
    Click({400, 400});
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(stick->downs, 1) << "the button on top keeps the press from the touch area";
    EXPECT_TRUE(ui.IsPointerOverUi(Screen({-300, -200})));

    // The area is invisible but still takes presses at the very corners of the screen.
    input.PushPointerDown(1, {0, 0});
    // The press at pixel (0, 0) is pushed straight to the input without the canvas helpers. It
    // stays down, so only the press count is checked.
    engine.Step(kDt);
    EXPECT_EQ(stick->downs, 2);
}

TEST_F(RoutingTest, WiredClickCallsRunAfterListeners) {
    std::vector<std::string> order;
    auto& registry = engine.State<Registry>();
    registry.RegisterOp<Joystick>("Note",
                                  [&](Joystick&, const CallArg& a) { order.push_back(a.AsString()); });
    auto* target = engine.CreateObject("Target")->AddComponent<Joystick>();
    Button* b = AddButton("B", {0, 0}, {100, 100});
    // Wired before the listener is added, so the expected order follows from the rule and not from
    // which was set up first.
    b->onClickCalls.calls.push_back({target, "Note", CallArg{std::string("wired")}, false});
    b->onClick.Add([&] { order.push_back("listener"); });
    Click({0, 0});
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "wired"}));
}

// Every handler on the pressed object hears the press, in the order the object lists them, however
// many there are; one that a handler before it disables hears nothing.
TEST_F(RoutingTest, EveryHandlerOnTheObjectHearsThePressInOrder) {
    GameObject* o = &AddRect("Pad", {0, 0}, {100, 100})->Object();
    o->AddComponent<Image>();
    std::vector<int> heard;
    std::vector<PointerArea*> areas;
    for (int i = 0; i < 7; ++i) {
        areas.push_back(o->AddComponent<PointerArea>());
        // The index is captured by value because i changes and ends with the loop, while the
        // lambdas run later, when the press arrives.
        areas.back()->onPointerDown.Add([&heard, i](const PointerEvent&) { heard.push_back(i); });
    }
    // A second listener on area 1 switches off area 5 while the press is being delivered. Area 5
    // was enabled when the press began, so each handler's state has to be checked right before its
    // turn.
    areas[1]->onPointerDown.Add([&](const PointerEvent&) { areas[5]->SetEnabled(false); });
    Down({0, 0});
    engine.Step(kDt);
    // Index 5 is missing, and 6 shows that delivery goes on past the disabled handler.
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 3, 4, 6}));
}
