// A remote configuration for tests: configured keys answer, everything else gives its default.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/RemoteValues.h"

namespace test {

class FakeRemote : public game::RemoteValues {
public:
    std::map<std::string, int64_t> values;
    bool initialised = true;
    mutable std::vector<std::string> lookups;

    int64_t GetInt(const std::string& key, int64_t def) const override {
        lookups.push_back(key);
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    bool IsInitialised() const override { return initialised; }
    void OnReady(std::function<void()> fn) override { ready.push_back(std::move(fn)); }
    std::vector<std::function<void()>> ready;

    // Binds a fake to the running engine and returns it.
    static FakeRemote& Install(std::map<std::string, int64_t> values = {}) {
        auto fake = std::make_unique<FakeRemote>();
        fake->values = std::move(values);
        FakeRemote& ref = *fake;
        game::Remote::Bind(std::move(fake));
        return ref;
    }
};

} // namespace test
