/*
 * Covers shared values that announce their changes, the component that passes a shared bool's
 * changes on to wired calls, and the address filter of the URL value. Writing the value field
 * directly sets a starting state without a notification, while SetValue and Toggle notify the
 * subscribers.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/services/UrlOpener.h"
#include "game/core/ScriptableBoolListener.h"
#include "game/core/ScriptableValue.h"

using namespace game;

TEST(ScriptableValues, SettingAlwaysNotifiesEvenWithTheSameValue) {
    ScriptableInt shared;
    shared.value = 5;
    std::vector<int> seen;
    shared.ValueChanged.Add([&](int v) { seen.push_back(v); });
    // The value is 5 already, yet the subscriber must hear of it: a SetValue that skipped equal
    // values would leave just {6} in the list.
    shared.SetValue(5);
    shared.SetValue(6);
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
    EXPECT_EQ(static_cast<int32_t>(shared), 6);

    ScriptableBool flag;
    std::vector<bool> flags;
    flag.ValueChanged.Add([&](bool v) { flags.push_back(v); });
    flag.Toggle();
    flag.Toggle();
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

namespace {
struct Switchable : eng::Component {
    std::vector<bool> received;
};
} // namespace

TEST(ScriptableValues, BoolListenerForwardsChangesUntilDestroyed) {
    eng::Engine engine;
    auto& registry = engine.State<eng::Registry>();
    registry.RegisterOp<Switchable>(
        "Set", [](Switchable& s, const eng::CallArg& a) { s.received.push_back(a.AsBool()); });
    ScriptableBool flag;
    flag.value = true;

    auto* target = engine.CreateObject("Target")->AddComponent<Switchable>();
    // Created detached so that the flag and the call are wired before Spawn brings the listener to
    // life.
    auto* o = engine.CreateDetached("Listener");
    auto* listener = o->AddComponent<ScriptableBoolListener>();
    listener->scriptableBool = &flag;
    // The final true passes the event's own value on in place of the empty argument, which is why
    // the target receives false and then true.
    listener->onValueChanged.calls.push_back({target, "Set", {}, true});
    engine.Spawn(o);
    EXPECT_TRUE(target->received.empty()); // the current value is not reported

    flag.SetValue(false);
    flag.Toggle();
    EXPECT_EQ(target->received, (std::vector<bool>{false, true}));

    engine.Destroy(o);
    engine.Step(1.0f / 60.0f);
    flag.SetValue(false);
    EXPECT_EQ(target->received.size(), 2u);
    // The flag outlives the listener, so a handler left behind would be called for a destroyed
    // component.
    EXPECT_TRUE(flag.ValueChanged.Empty());
}

TEST(ScriptableValues, UrlOpensOnlyWebAndStoreAddresses) {
    eng::Engine engine;
    ScriptableURL url;
    for (const char* ok :
         {"https://example.org/page?x=1", "HTTPS://EXAMPLE.ORG", "market://details?id=a.b"}) {
        url.value = ok;
        EXPECT_TRUE(url.Open(engine)) << ok;
    }
    // Refused are plain http and other schemes, https with no host after it, and addresses
    // containing a space or a semicolon.
    for (const char* bad : {"http://example.org", "file:///etc/passwd", "javascript:alert(1)", "https://",
                            "https://a.org/x y", "https://a.org/;rm -rf ~", "", "mailto:a@b.c"}) {
        url.value = bad;
        EXPECT_FALSE(url.Open(engine)) << bad;
    }
    // Three openings match the three accepted addresses, so a refused one did not reach the
    // opener.
    EXPECT_EQ(engine.State<eng::UrlOpener>().Opened().size(), 3u);
}
