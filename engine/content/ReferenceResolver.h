// Reference fields of one content file wait here until the file's whole object tree exists; then
// each path is looked up among the file's top objects, or from the referring object when it starts
// with "./" or "../" ("../Icon#Image": the sibling Icon's image; ".." alone is the parent, "." or
// ".#Type" the object itself). Checks that need resolved references (a wired call's operation) run
// after that.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ObjectPath.h"
#include "engine/core/Fields.h"

namespace eng {

class ContentReport;
class Engine;

class ReferenceResolver {
public:
    // Returns an error message, or an empty text when all is well.
    using Check = std::function<std::string(Engine&)>;

    void AddTop(std::string name, GameObject* object) { tops_.push_back({std::move(name), object}); }
    const std::vector<NamedTop>& Tops() const { return tops_; }

    void Defer(RefSlot slot, std::string text, std::string file, std::string path,
               GameObject* referrer = nullptr);
    void AddCheck(std::string file, std::string path, Check check);

    // Fills every deferred slot (reporting what is not found), then runs the checks.
    void Resolve(Engine& engine, ContentReport& report);

private:
    struct Pending {
        RefSlot slot;
        std::string text, file, path;
        GameObject* referrer;
    };
    struct PendingCheck {
        std::string file, path;
        Check check;
    };
    std::vector<NamedTop> tops_;
    std::vector<Pending> pending_;
    std::vector<PendingCheck> checks_;
};

} // namespace eng
