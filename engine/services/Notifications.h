// The device's local notifications, as a stand-in: channels and a recorded schedule. Nothing is
// delivered; a printer callback lets the desktop print what would be. Like the device service, a
// notification on a channel that is not registered is refused, and deleting an unknown channel
// is no error.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/time/Clock.h"

namespace eng {

class Engine;

// The device's scale.
enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;
    glm::vec4 accentColour{1.0f};
    bool bigTextStyle = false;
};

struct ScheduledNotification {
    int id = 0;
    Notification notification;
    DateTime sentAt;    // the engine clock's local time when it was scheduled
    uint64_t frame = 0; // the engine frame
};

class Notifications {
public:
    explicit Notifications(Engine& engine) : engine_(engine) {}

    void DeleteChannel(const std::string& id);
    // Registering an id again replaces that channel's settings.
    void RegisterChannel(const NotificationChannel& channel);
    void CancelAll();
    // The new notification's id (from 1), or 0 when refused.
    int Send(const Notification& notification);

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const NotificationChannel* FindChannel(const std::string& id) const;
    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
    // Every call in order ("DeleteChannel <id>", "RegisterChannel <id>", "CancelAll", "Send <id>"),
    // for tests of the order the game calls them in.
    const std::vector<std::string>& Calls() const { return calls_; }
    void SetPrinter(std::function<void(const ScheduledNotification&)> printer) {
        printer_ = std::move(printer);
    }
    // A one-line description, what the desktop printer shows.
    static std::string Describe(const ScheduledNotification& n);

private:
    Engine& engine_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<std::string> calls_;
    std::function<void(const ScheduledNotification&)> printer_;
    int nextId_ = 1;
};

} // namespace eng
