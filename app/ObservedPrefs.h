// A preference store that tells the program each time it was saved, for the progress lines.
#pragma once
#include <functional>
#include <memory>

#include "engine/prefs/Prefs.h"

namespace app {

// Wraps another preference store and forwards each call to it, so it holds no values of its own;
// Save alone adds a step, passing the result to a callback. It owns the inner store, which must
// not be null, because the methods use it unchecked.
class ObservedPrefs : public eng::Prefs {
public:
    ObservedPrefs(std::unique_ptr<eng::Prefs> inner, std::function<void(bool ok)> onSave)
        : inner_(std::move(inner)), onSave_(std::move(onSave)) {}

    int32_t GetInt(const std::string& k, int32_t d = 0) const override { return inner_->GetInt(k, d); }
    float GetFloat(const std::string& k, float d = 0.0f) const override { return inner_->GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d = "") const override {
        return inner_->GetString(k, d);
    }
    void SetInt(const std::string& k, int32_t v) override { inner_->SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v); }
    bool HasKey(const std::string& k) const override { return inner_->HasKey(k); }
    void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
    void DeleteAll() override { inner_->DeleteAll(); }
    bool Save() override {
        const bool ok = inner_->Save();
        // Called once the inner save has returned, and on failure too, with ok false. An empty
        // function is skipped, and the caller gets the inner result either way.
        if (onSave_) onSave_(ok);
        return ok;
    }
    std::vector<eng::PrefEntry> Entries() const override { return inner_->Entries(); }

private:
    std::unique_ptr<eng::Prefs> inner_;
    std::function<void(bool)> onSave_;
};

} // namespace app
