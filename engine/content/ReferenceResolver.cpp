/*
 * Holds path references and checks until Resolve is called. Each pending path is split into its
 * relative steps and a parsed rest, followed to an object and, if named, to a component on it, and
 * the resulting handle is stored in the slot. A failure is reported under the file and field path
 * given to Defer, and the loop goes on to the next reference. All tops must be added before
 * Resolve, since absolute paths start from them and relative ones may not climb past them.
 */
#include "engine/content/ReferenceResolver.h"

#include <algorithm>
#include <optional>

#include "engine/content/ContentReport.h"
#include "engine/core/GameObject.h"

namespace eng {

void ReferenceResolver::Defer(RefSlot slot, std::string text, std::string file, std::string path,
                              GameObject* referrer) {
    pending_.push_back({std::move(slot), std::move(text), std::move(file), std::move(path), referrer});
}

namespace {

// Takes the leading "." and ".." steps of a relative path off `text`; how many levels up they go,
// or nothing when the path is not relative.
std::optional<int> TakeRelativeSteps(std::string_view& text) {
    // For "../../Icon" this ends at 2 with "Icon" left over; "." adds no level, so ".#Image" gives
    // 0 and leaves "#Image".
    int up = 0;
    bool relative = false;
    while (true) {
        size_t n = 0;
        if (text.substr(0, 2) == "..")
            n = 2;
        else if (text.substr(0, 1) == ".")
            n = 1;
        // A step ends the text, or is followed by '/' or '#'; "..x" or ".x" is a name.
        if (n == 0 || (text.size() > n && text[n] != '/' && text[n] != '#')) break;
        relative = true;
        up += n == 2 ? 1 : 0;
        text.remove_prefix(n);
        // Only a '/' is dropped. A '#' stays, so that the rest parses as a path with just a
        // component.
        if (!text.empty() && text[0] == '/') text.remove_prefix(1);
    }
    return relative ? std::optional<int>(up) : std::nullopt;
}

} // namespace

void ReferenceResolver::AddCheck(std::string file, std::string path, Check check) {
    checks_.push_back({std::move(file), std::move(path), std::move(check)});
}

void ReferenceResolver::Resolve(Engine& engine, ContentReport& report) {
    std::vector<Pending> pending;
    // Empties the queue first, so a later Resolve does not handle these entries again.
    pending.swap(pending_);
    for (Pending& p : pending) {
        auto fail = [&](const std::string& why) { report.Add(p.file, p.path, why); };
        std::string error;
        std::string_view rest = p.text;
        const std::optional<int> up = TakeRelativeSteps(rest);
        // ParseObjectPath refuses empty text, but "." and ".." leave nothing behind and mean the
        // starting object, so they get an empty path instead. Text that was empty from the start
        // also comes this way and is refused below for lack of an object.
        auto path = rest.empty() ? std::optional<ObjectPath>(ObjectPath{}) : ParseObjectPath(rest, &error);
        if (!path) {
            fail("bad object path '" + p.text + "': " + error);
            continue;
        }
        // "#Image" parses, but without a relative step nothing says which object it belongs to.
        if (!up && path->objects.empty()) {
            fail("bad object path '" + p.text + "': no object named before '#'");
            continue;
        }
        GameObject* object = nullptr;
        std::string objectText = p.text.substr(0, p.text.find('#'));
        if (up) {
            object = p.referrer;
            if (!object) {
                fail("a relative path ('" + p.text + "') has nothing to start from here");
                continue;
            }
            // Climbing out of a top object yields null even if that object has a parent in the
            // world, which keeps references within the file.
            for (int i = 0; object && i < *up; ++i) {
                const bool top = std::any_of(tops_.begin(), tops_.end(),
                                             [&](const NamedTop& t) { return t.object == object; });
                object = top ? nullptr : object->Parent();
            }
            if (!object) {
                fail("'" + p.text + "' leads above the top of the file");
                continue;
            }
            if (!path->objects.empty()) object = FindBelow(*object, path->objects);
        } else {
            objectText = FormatObjectPath({path->objects, std::nullopt});
            object = FindByPath(tops_, path->objects);
        }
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
            // Formatting only a component gives "#Image[1]"; the messages below cut off the
            // leading '#'.
            const std::string typeText = FormatObjectPath({{}, path->component});
            if (!target) {
                fail("no component '" + typeText.substr(1) + "' on '" + objectText + "'");
                continue;
            }
            // Where the slot has no `accepts`, the named component fits only if it is the very one
            // `pick` would choose on that object.
            const bool fits = p.slot.accepts ? p.slot.accepts(*target) : p.slot.pick(*object) == target;
            if (!fits) {
                fail("component '" + typeText.substr(1) + "' on '" + objectText + "' is not a " +
                     std::string(p.slot.wantedType));
                continue;
            }
        } else {
            // No component was named, so the slot picks a fitting one from the object; a slot
            // without `pick` takes the object itself.
            target = p.slot.pick ? p.slot.pick(*object) : object;
            if (!target) {
                fail("'" + objectText + "' has no " + std::string(p.slot.wantedType));
                continue;
            }
        }
        // Reached only on success: after a failure the slot's handle is left as it was.
        p.slot.handle = target->GetHandle();
    }
    std::vector<PendingCheck> checks;
    // Checks start only when the loop over all references is done, so one may rely on slots
    // deferred after it was added.
    checks.swap(checks_);
    for (PendingCheck& c : checks) {
        std::string error = c.check(engine);
        if (!error.empty()) report.Add(c.file, c.path, error);
    }
}

} // namespace eng
