/*
 * Keeps the registered channels and the notifications accepted on them in memory. Each call that
 * changes them first adds its text to the call record, so a refused send shows there too. Send
 * looks the channel up by id; only an accepted notification takes an id, is stamped with clock
 * time and frame, and goes to the printer.
 */
#include "engine/services/Notifications.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"

namespace eng {

// The pointer leads into channels_, so it may dangle after the next RegisterChannel or
// DeleteChannel.
const NotificationChannel* Notifications::FindChannel(const std::string& id) const {
    for (const auto& c : channels_)
        if (c.id == id) return &c;
    return nullptr;
}

// Notifications already scheduled on the channel stay in the schedule.
void Notifications::DeleteChannel(const std::string& id) {
    calls_.push_back("DeleteChannel " + id);
    channels_.erase(
        std::remove_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == id; }),
        channels_.end());
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    calls_.push_back("RegisterChannel " + channel.id);
    for (auto& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

// nextId_ is left as it is, so an id from before the cancel is not given out again.
void Notifications::CancelAll() {
    calls_.push_back("CancelAll");
    scheduled_.clear();
}

int Notifications::Send(const Notification& notification) {
    calls_.push_back("Send " + notification.channelId);
    if (!FindChannel(notification.channelId)) {
        engine_.State<ServiceLog>().Report(
            "notifications", "\"" + notification.title + "\" was sent on channel \"" +
                                 notification.channelId + "\", which is not registered; refused");
        return 0;
    }
    ScheduledNotification s;
    s.id = nextId_++;
    s.notification = notification;
    s.sentAt = engine_.GetClock().Now();
    s.frame = engine_.GetTime().frame;
    scheduled_.push_back(s);
    if (printer_) printer_(scheduled_.back());
    return s.id;
}

std::string Notifications::Describe(const ScheduledNotification& s) {
    const Notification& n = s.notification;
    return "notification #" + std::to_string(s.id) + " at " + n.fireTime.ToText() + " on " + n.channelId +
           ": \"" + n.title + "\" - \"" + n.text + "\"";
}

} // namespace eng
