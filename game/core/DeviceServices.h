// The game's view of the device services it uses directly: opening a web address and one-shot
// haptic pulses. The program binds the engine's services behind them (game::Device::Bind); until
// then requests are recorded, which is also what tests read.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace game {

class DeviceOutput {
public:
    virtual ~DeviceOutput() = default;
    virtual void OpenUrl(const std::string& address) = 0;
    virtual void Vibrate(int milliseconds) = 0;
};

class RecordingDevice : public DeviceOutput {
public:
    void OpenUrl(const std::string& address) override { openedUrls.push_back(address); }
    void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<std::string> openedUrls;
    std::vector<int> pulses;
};

class Device {
public:
    Device() : output_(std::make_unique<RecordingDevice>()) {}
    static DeviceOutput& Get();
    static void Bind(std::unique_ptr<DeviceOutput> output);
    static RecordingDevice* Recorder(); // while nothing else is bound

    // Only https addresses (and the app stores' own schemes) leave the game; anything else is
    // dropped. The text goes to the platform's opener as is, never through a shell.
    static bool IsOpenableUrl(const std::string& address);
    static bool OpenUrl(const std::string& address);

private:
    std::unique_ptr<DeviceOutput> output_;
};

} // namespace game
