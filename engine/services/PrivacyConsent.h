// The publisher's privacy consent, as a stand-in: whether the device is in a region that needs
// data-protection consent (settable; false by default), and a record of each request to show the
// consent settings, with an optional handler so the desktop can show something for it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Engine;

class PrivacyConsent {
public:
    explicit PrivacyConsent(Engine& engine) : engine_(engine) {}

    void SetInConsentRegion(bool inRegion) { inRegion_ = inRegion; }
    bool IsInConsentRegion() const { return inRegion_; }

    void ShowSettings();
    // Engine frames at which the settings were asked for.
    const std::vector<uint64_t>& SettingsShown() const { return shown_; }
    void SetSettingsHandler(std::function<void()> handler) { handler_ = std::move(handler); }

private:
    Engine& engine_;
    bool inRegion_ = false;
    std::vector<uint64_t> shown_;
    std::function<void()> handler_;
};

} // namespace eng
