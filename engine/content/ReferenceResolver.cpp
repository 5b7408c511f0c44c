#include "engine/content/ReferenceResolver.h"

#include "engine/content/ContentReport.h"
#include "engine/core/GameObject.h"

namespace eng {

void ReferenceResolver::Defer(RefSlot slot, std::string text, std::string file, std::string path) {
    pending_.push_back({std::move(slot), std::move(text), std::move(file), std::move(path)});
}

void ReferenceResolver::AddCheck(std::string file, std::string path, Check check) {
    checks_.push_back({std::move(file), std::move(path), std::move(check)});
}

void ReferenceResolver::Resolve(Engine& engine, ContentReport& report) {
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (Pending& p : pending) {
        auto fail = [&](const std::string& why) { report.Add(p.file, p.path, why); };
        std::string error;
        auto path = ParseObjectPath(p.text, &error);
        if (!path) {
            fail("bad object path '" + p.text + "': " + error);
            continue;
        }
        if (path->objects.empty()) {
            fail("bad object path '" + p.text + "': no object named before '#'");
            continue;
        }
        ObjectPath objectOnly{path->objects, std::nullopt};
        const std::string objectText = FormatObjectPath(objectOnly);
        GameObject* object = FindByPath(tops_, path->objects);
        if (!object) {
            fail("no object at '" + objectText + "'");
            continue;
        }
        Handleable* target = nullptr;
        if (path->component) {
            int seen = 0;
            for (const auto& c : object->Components()) {
                if (c->IsDestroyed() || c->TypeName() != path->component->name) continue;
                if (seen++ == path->component->occurrence) {
                    target = c.get();
                    break;
                }
            }
            const std::string typeText = FormatObjectPath({{}, path->component});
            if (!target) {
                fail("no component '" + typeText.substr(1) + "' on '" + objectText + "'");
                continue;
            }
            const bool fits = p.slot.accepts ? p.slot.accepts(*target) : p.slot.pick(*object) == target;
            if (!fits) {
                fail("component '" + typeText.substr(1) + "' on '" + objectText + "' is not a " +
                     std::string(p.slot.wantedType));
                continue;
            }
        } else {
            target = p.slot.pick ? p.slot.pick(*object) : object;
            if (!target) {
                fail("'" + objectText + "' has no " + std::string(p.slot.wantedType));
                continue;
            }
        }
        p.slot.handle = target->GetHandle();
    }
    std::vector<PendingCheck> checks;
    checks.swap(checks_);
    for (PendingCheck& c : checks) {
        std::string error = c.check(engine);
        if (!error.empty()) report.Add(c.file, c.path, error);
    }
}

} // namespace eng
