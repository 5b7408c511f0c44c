/*
 * Checks three services that stand in for device features by recording what they are asked to do:
 * notifications, haptic pulses and the privacy settings. Each can pass accepted requests on to a
 * callback, and the tests compare the record with what the callback received. The engine is
 * stepped before some calls so that the recorded frames and times differ from zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/Notifications.h"
#include "engine/services/PrivacyConsent.h"
#include "engine/services/ServiceLog.h"

using namespace eng;

namespace {

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override { engine.State<ServiceLog>().SetEcho(false); }
    Engine engine;
};

// Fills in every field the tests look at. The channel is not checked here; Send decides whether it
// is known.
Notification Reminder(const std::string& channel, const std::string& title, DateTime at) {
    Notification n;
    n.channelId = channel;
    n.title = title;
    n.text = "Your fish miss you";
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.fireTime = at;
    n.accentColour = {0.1f, 0.6f, 0.9f, 1.0f};
    n.bigTextStyle = true;
    return n;
}

} // namespace

TEST_F(DeviceServicesTest, NotificationsKeepChannelsAndTheScheduleAndRefuseUnknownChannels) {
    auto& n = engine.State<Notifications>();
    std::vector<std::string> printed;
    // Runs for accepted notifications alone: three are sent below, but two lines are printed.
    n.SetPrinter([&](const ScheduledNotification& s) { printed.push_back(Notifications::Describe(s)); });
    const DateTime at = DateTime::FromCivil(2026, 1, 2, 19, 7);

    n.DeleteChannel("reef_channel"); // unknown: no error
    n.RegisterChannel({"reef_channel", "reef Channel", "Local notifications", NotificationImportance::Low});
    // Registering an id again replaces the channel instead of adding a second one, so the count
    // stays at 1 and the importance becomes Default.
    n.RegisterChannel(
        {"reef_channel", "reef Channel", "Local notifications", NotificationImportance::Default});
    ASSERT_EQ(n.Channels().size(), 1u);
    EXPECT_EQ(n.FindChannel("reef_channel")->importance, NotificationImportance::Default);
    n.CancelAll();
    engine.Step(1 / 60.f);

    EXPECT_EQ(n.Send(Reminder("reef_channel", "Come back", at)), 1);
    // Refusal returns 0 and uses up no number, so the next accepted notification is 2, not 3. The
    // channel's name goes into the service log.
    EXPECT_EQ(n.Send(Reminder("other_channel", "Lost", at)), 0);
    EXPECT_EQ(n.Send(Reminder("reef_channel", "Again", at.AddSeconds(3600))), 2);
    ASSERT_EQ(n.Scheduled().size(), 2u);
    // A reference into the schedule, good until CancelAll empties it below.
    const auto& first = n.Scheduled()[0];
    EXPECT_EQ(first.notification.title, "Come back");
    EXPECT_EQ(first.notification.fireTime, at);
    EXPECT_TRUE(first.notification.bigTextStyle);
    EXPECT_EQ(first.sentAt, engine.GetClock().Now());
    EXPECT_EQ(first.frame, 1u);
    EXPECT_TRUE(engine.State<ServiceLog>().Contains("other_channel"));
    EXPECT_EQ(
        printed,
        (std::vector<std::string>{
            R"(notification #1 at 2026-01-02T19:07:00.000 on reef_channel: "Come back" - "Your fish miss you")",
            R"(notification #2 at 2026-01-02T20:07:00.000 on reef_channel: "Again" - "Your fish miss you")",
        }));

    // Cancelling clears the schedule and leaves the channels alone, as the earlier CancelAll did:
    // the sends after it still found reef_channel. Channels have to be deleted by name.
    n.CancelAll();
    EXPECT_TRUE(n.Scheduled().empty());
    n.DeleteChannel("reef_channel");
    EXPECT_TRUE(n.Channels().empty());
    // The list records requests, not results, so it includes the refused send and the deletion of
    // a channel that did not exist yet.
    EXPECT_EQ(n.Calls(),
              (std::vector<std::string>{"DeleteChannel reef_channel", "RegisterChannel reef_channel",
                                        "RegisterChannel reef_channel", "CancelAll", "Send reef_channel",
                                        "Send other_channel", "Send reef_channel", "CancelAll",
                                        "DeleteChannel reef_channel"}));
}

// Pulses of zero or negative length are neither recorded nor forwarded, and each costs one report,
// hence two log lines. The pulse of 30 comes after one step of 0.25 s and so carries frame 1 and
// time 0.25.
TEST_F(DeviceServicesTest, HapticPulsesAreRecordedAndForwarded) {
    auto& h = engine.State<Haptics>();
    std::vector<int> forwarded;
    h.SetSink([&](int ms) { forwarded.push_back(ms); });
    h.Pulse(7);
    engine.Step(0.25f);
    h.Pulse(30);
    h.Pulse(0);
    h.Pulse(-12);
    ASSERT_EQ(h.Pulses().size(), 2u);
    EXPECT_EQ(h.Pulses()[1].milliseconds, 30);
    EXPECT_EQ(h.Pulses()[1].frame, 1u);
    EXPECT_DOUBLE_EQ(h.Pulses()[1].time, 0.25);
    EXPECT_EQ(forwarded, (std::vector<int>{7, 30}));
    EXPECT_EQ(engine.State<ServiceLog>().Lines().size(), 2u);
}

// The region starts as false and has to be set. ShowSettings stores the number of the frame it was
// called in, which is 2 after two steps, and calls the handler once.
TEST_F(DeviceServicesTest, PrivacyConsentRegionAndSettingsRequests) {
    auto& p = engine.State<PrivacyConsent>();
    EXPECT_FALSE(p.IsInConsentRegion());
    p.SetInConsentRegion(true);
    EXPECT_TRUE(p.IsInConsentRegion());
    int shown = 0;
    p.SetSettingsHandler([&] { ++shown; });
    engine.Run(2, 1 / 60.f);
    p.ShowSettings();
    EXPECT_EQ(p.SettingsShown(), (std::vector<uint64_t>{2}));
    EXPECT_EQ(shown, 1);
}
