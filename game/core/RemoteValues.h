// The game's view of the publisher's remote configuration: integers by key with a default, an
// initialised flag and a once-ready callback list. The program binds the engine's service behind it
// (game::Remote::Bind); with nothing bound every lookup gives its default and nothing ever becomes
// ready.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace game {

class RemoteValues {
public:
    virtual ~RemoteValues() = default;
    // 64 bits: the service may deliver any integer; callers saturate and clamp.
    virtual int64_t GetInt(const std::string& key, int64_t def) const = 0;
    virtual bool IsInitialised() const = 0;
    virtual void OnReady(std::function<void()> fn) = 0;
};

class Remote {
public:
    // The bound service, or nullptr when the run has no remote configuration.
    static RemoteValues* Get();
    static void Bind(std::unique_ptr<RemoteValues> values);

private:
    std::unique_ptr<RemoteValues> values_;
};

} // namespace game
