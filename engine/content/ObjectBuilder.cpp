/*
 * Builds detached game objects from content JSON, either plain entries or instances of a template,
 * and returns null for an entry that cannot be built. Build picks the kind; each object then takes
 * its common keys, its components, any overrides and last its children, which come back through
 * Build. An instance first has its template built and finished by an inner builder and then
 * changes that copy. Bad content is reported under the object's name path and skipped while the
 * rest goes on. References share one resolver per builder, so Finish belongs after the objects are
 * built.
 */
#include "engine/content/ObjectBuilder.h"

#include <set>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentReport.h"
#include "engine/content/JsonValues.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace eng {

namespace {

// Each nested instance is built by a builder one level deeper, so this ends the recursion of a
// template that contains itself. Starting from depth 0, sixteen levels are built and the
// seventeenth is refused.
constexpr int kMaxTemplateDepth = 16;
// Levels of children below a top object, template copies included. Building is recursive, so this
// bounds the stack a content file can take; no scene needs anywhere near as many.
constexpr int kMaxObjectDepth = 64;

using KeySet = std::set<std::string, std::less<>>;

const KeySet kComponentKeys = {"type", "enabled", "fields"};
const KeySet kOverrideKeys = {"path", "type", "fields"};
// "template" and "overrides" are missing here on purpose of the split: Build sends entries with a
// "template" elsewhere, and "overrides" on a plain object is reported as unknown.
const KeySet kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                            "rotation", "scale", "components", "children"};
const KeySet kInstanceKeys = {"template", "name",  "tag",        "layer",     "active",  "position",
                              "rotation", "scale", "components", "overrides", "children"};

} // namespace

// context_ is built from library_ and file_, so the class must declare both before it: members are
// initialised in declaration order, whatever the order written here.
ObjectBuilder::ObjectBuilder(Engine& engine, std::string file, bool allowHandles, int depth)
    : engine_(engine), library_(engine.State<ContentLibrary>()), file_(std::move(file)),
      depth_(depth), context_{library_.Report(), file_, &engine.State<AssetStore>(), &resolver_,
                              allowHandles} {}

void ObjectBuilder::Report(const std::string& path, std::string_view message) {
    library_.Report().Add(file_, path, message);
}

// An unknown key is only reported; the known keys of the entry are still applied. Callers make
// sure that `entry` is an object first.
void ObjectBuilder::ReportUnknownKeys(const Json& entry, const std::string& path, const KeySet& known) {
    for (const auto& [key, value] : entry.items())
        if (!known.count(key)) Report(JsonPathMember(path, key), "unknown key");
}

// The presence of "template" alone decides, so a "template" of the wrong kind is reported by
// BuildInstance rather than built as a plain object.
GameObject* ObjectBuilder::Build(const Json& entry, const std::string& path) {
    if (!entry.is_object()) {
        Report(path, "expected an object");
        return nullptr;
    }
    return entry.contains("template") ? BuildInstance(entry, path) : BuildPlain(entry, path);
}

namespace {
// The object part of "<object path>.<key>".
std::string OwnerOf(const std::string& path, std::string_view key) {
    // "Canvas/Cover.children" with the key "children" gives "Canvas/Cover". The strict size test
    // keeps the index of the dot in range; a path that is just "children" gives an empty text.
    if (path.size() > key.size() && path.ends_with(key) && path[path.size() - key.size() - 1] == '.')
        return path.substr(0, path.size() - key.size() - 1);
    return {};
}
} // namespace

// Names an entry as its object will be called: its own "name", else the root name of its template,
// else the "GameObject" that BuildPlain starts with. An unknown template lends its own name, so
// the message about it still has a place. `seen` belongs to one list of siblings.
std::string ObjectBuilder::EntryPath(const std::string& parentPath, const Json& entry,
                                     std::map<std::string, int>& seen, const std::string& jsonPath) const {
    if (!entry.is_object()) return parentPath.empty() ? jsonPath : parentPath + "/" + jsonPath;
    std::string name = "GameObject";
    if (auto n = entry.find("name"); n != entry.end() && n->is_string()) {
        name = n->get<std::string>();
    } else if (auto t = entry.find("template"); t != entry.end() && t->is_string()) {
        const Template* tmpl = library_.FindTemplate(t->get_ref<const std::string&>());
        name = tmpl ? tmpl->RootName() : t->get<std::string>();
    }
    // The counter is read before it grows, so two siblings called "Lamp" get the indices 0 and 1.
    ObjectPath step{{{name, seen[name]++}}, std::nullopt};
    const std::string own = FormatObjectPath(step);
    return parentPath.empty() ? own : parentPath + "/" + own;
}

// Once the object exists it is returned even if some of its keys, components or children were bad;
// those are reported and left out.
GameObject* ObjectBuilder::BuildPlain(const Json& entry, const std::string& path) {
    ReportUnknownKeys(entry, path, kObjectKeys);
    GameObject* object = engine_.CreateDetached("GameObject");
    ApplyCommonKeys(*object, entry, path);
    if (auto it = entry.find("components"); it != entry.end())
        AddComponents(*object, *it, JsonPathMember(path, "components"));
    if (auto it = entry.find("children"); it != entry.end())
        AddChildren(*object, *it, JsonPathMember(path, "children"));
    return object;
}

GameObject* ObjectBuilder::BuildInstance(const Json& entry, const std::string& path) {
    ReportUnknownKeys(entry, path, kInstanceKeys);
    // A const lookup with [] requires the key to exist, which holds because Build comes here only
    // for entries that contain "template".
    const Json& nameJson = entry["template"];
    const std::string templatePath = JsonPathMember(path, "template");
    if (!nameJson.is_string()) {
        Report(templatePath, "expected a template name");
        return nullptr;
    }
    const std::string& name = nameJson.get_ref<const std::string&>();
    const Template* tmpl = library_.FindTemplate(name);
    if (!tmpl) {
        Report(templatePath, "unknown template '" + name + "'");
        return nullptr;
    }
    if (depth_ >= kMaxTemplateDepth) {
        Report(templatePath, "templates nest too deeply (does '" + name + "' contain itself?)");
        return nullptr;
    }
    // The template's own references resolve inside the copy, under the names its file uses.
    ObjectBuilder inner(engine_, tmpl->File(), false, depth_ + 1);
    // Carries the current level into the copy. Otherwise each template would start again from zero
    // and kMaxObjectDepth would not bound the whole recursion.
    inner.objectDepth_ = objectDepth_;
    // The path starts at the template's root name, not at the instance, because the inner builder
    // reports under the template's file.
    GameObject* root = inner.Build(tmpl->Source(), FormatObjectPath({{{tmpl->RootName(), 0}}, std::nullopt}));
    if (!root) return nullptr;
    // The copy is registered and its references resolved before the instance's keys are applied,
    // since those may rename the root and add further objects.
    inner.AddTop(tmpl->RootName(), root);
    inner.Finish();

    // The instance's keys replace what the template set, and keys it does not give leave the
    // template's values. Overrides run after the added components, so they can reach those too,
    // but before the children, so an override path finds only objects from the template.
    ApplyCommonKeys(*root, entry, path);
    if (auto it = entry.find("components"); it != entry.end())
        AddComponents(*root, *it, JsonPathMember(path, "components"));
    if (auto it = entry.find("overrides"); it != entry.end())
        ApplyOverrides(*root, *it, JsonPathMember(path, "overrides"));
    if (auto it = entry.find("children"); it != entry.end())
        AddChildren(*root, *it, JsonPathMember(path, "children"));
    return root;
}

// Each key is optional and handled alone: a missing one leaves the object's current value, which
// matters for template copies, and a bad one is reported without stopping the others.
void ObjectBuilder::ApplyCommonKeys(GameObject& object, const Json& entry, const std::string& path) {
    auto member = [&](const char* key) -> const Json* {
        auto it = entry.find(key);
        return it == entry.end() ? nullptr : &*it;
    };
    if (const Json* j = member("name")) {
        if (j->is_string())
            object.SetName(j->get<std::string>());
        else
            Report(JsonPathMember(path, "name"), "expected text");
    }
    if (const Json* j = member("tag")) {
        if (j->is_string())
            object.SetTag(j->get<std::string>());
        else
            Report(JsonPathMember(path, "tag"), "expected text");
    }
    if (const Json* j = member("layer")) {
        auto layer = IntFromJson(*j);
        // A failed conversion and a number out of range share one message; 31 is accepted, 32 and
        // -1 are not.
        if (layer && *layer >= 0 && *layer < 32)
            object.SetLayer(*layer);
        else
            Report(JsonPathMember(path, "layer"), "expected a layer number 0..31");
    }
    if (const Json* j = member("active")) {
        if (auto active = BoolFromJson(*j))
            object.SetActive(*active);
        else
            Report(JsonPathMember(path, "active"), "expected true or false");
    }
    if (const Json* j = member("position")) {
        if (auto p = Vec3FromJson(*j))
            object.SetLocalPosition(*p);
        else
            Report(JsonPathMember(path, "position"), "expected [x, y, z]");
    }
    if (const Json* j = member("rotation")) {
        if (auto r = RotationFromJson(*j))
            object.SetLocalRotation(*r);
        else
            Report(JsonPathMember(path, "rotation"), "expected Euler angles in degrees [x, y, z]");
    }
    if (const Json* j = member("scale")) {
        // The list form is tried first, then a single number for a uniform scale: 2 becomes (2, 2,
        // 2).
        if (auto s = Vec3FromJson(*j))
            object.SetLocalScale(*s);
        else if (auto u = FloatFromJson(*j))
            object.SetLocalScale(glm::vec3(*u));
        else
            Report(JsonPathMember(path, "scale"), "expected [x, y, z] or a number");
    }
}

void ObjectBuilder::AddComponents(GameObject& object, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        Report(path, "expected a list");
        return;
    }
    const auto& registry = engine_.State<Registry>();
    // `path` is the object's name path with ".components" after it; a component is called by its
    // type on that object ("Canvas/Cover#Image"), or by its place in the list when it has none.
    const std::string objectPath = OwnerOf(path, "components");
    // Counts the entries of each type in this list, so two "Image" entries are reported under
    // different paths. An entry counts even if its type turns out to be unknown.
    std::map<std::string, int> seenTypes;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        std::string entryPath = JsonPathIndex(path, i);
        if (entry.is_object())
            if (auto t = entry.find("type"); t != entry.end() && t->is_string())
                entryPath = FormatObjectPath(
                    {{}, PathStep{t->get<std::string>(), seenTypes[t->get<std::string>()]++}});
        // A leading '#' marks the form made from the type, as no object steps were passed. It
        // needs the object's path in front; without one, the place in the list is used instead.
        if (entryPath[0] == '#' && objectPath.empty())
            entryPath = JsonPathIndex(path, i);
        else if (entryPath[0] == '#')
            entryPath = objectPath + entryPath;
        // Tested only after the path is made, so that the message can say which entry is meant.
        if (!entry.is_object()) {
            Report(entryPath, "expected an object");
            continue;
        }
        ReportUnknownKeys(entry, entryPath, kComponentKeys);
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            Report(JsonPathMember(entryPath, "type"), "expected a component type name");
            continue;
        }
        // The component is created before its settings are read, so a bad "enabled" or a bad field
        // leaves it on the object. Only an unknown type skips the entry.
        Component* component = registry.Add(object, type->get_ref<const std::string&>());
        if (!component) {
            Report(entryPath, "unknown component type '" + type->get<std::string>() + "'");
            continue;
        }
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (auto e = BoolFromJson(*enabled))
                component->SetEnabled(*e);
            else
                Report(JsonPathMember(entryPath, "enabled"), "expected true or false");
        }
        if (auto fields = entry.find("fields"); fields != entry.end())
            ReadFields(*component, *fields, JsonPathMember(entryPath, "fields"));
    }
}

void ObjectBuilder::AddChildren(GameObject& object, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        Report(path, "expected a list");
        return;
    }
    // Returns before the depth test, so an empty list at the deepest level is not reported.
    if (list.empty()) return;
    // objectDepth_ is the number of child lists open around this one. With 64 already open, the
    // list is reported and left out, but the object itself stays.
    if (objectDepth_ >= kMaxObjectDepth) {
        Report(path, "objects nest too deeply (more than " + std::to_string(kMaxObjectDepth) +
                         " levels); these children are left out");
        return;
    }
    ++objectDepth_;
    // `path` is the object's name path with ".children" after it.
    const std::string objectPath = OwnerOf(path, "children");
    std::map<std::string, int> seen;
    // A child is built with its whole subtree before it is attached. One that cannot be built is
    // skipped, though it has still used up its index in `seen`.
    for (size_t i = 0; i < list.size(); ++i)
        if (GameObject* child =
                Build(list[i], EntryPath(objectPath, list[i], seen, JsonPathIndex("children", i))))
            child->SetParent(&object, false);
    // Pairs with the increment above; a return added between the two would leave later siblings
    // counted too deep.
    --objectDepth_;
}

// Each entry picks an object by path and a component on it by type, then reads its fields into
// that existing component. A bad entry is reported and skipped, and the following ones still
// apply.
void ObjectBuilder::ApplyOverrides(GameObject& root, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        Report(path, "expected a list");
        return;
    }
    std::set<const Component*> overridden;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string entryPath = JsonPathIndex(path, i);
        if (!entry.is_object()) {
            Report(entryPath, "expected an object");
            continue;
        }
        ReportUnknownKeys(entry, entryPath, kOverrideKeys);
        // A missing or empty "path" means the instance root itself.
        GameObject* target = &root;
        std::string where = "the instance root";
        if (auto p = entry.find("path"); p != entry.end()) {
            if (!p->is_string()) {
                Report(JsonPathMember(entryPath, "path"), "expected an object path below the instance root");
                continue;
            }
            const auto& text = p->get_ref<const std::string&>();
            if (!text.empty()) {
                std::string error;
                auto parsed = ParseObjectPath(text, &error);
                // A path that parses but names a component with '#' is refused as well, since the
                // component is chosen by "type". `error` is used only when parsing failed.
                if (!parsed || parsed->component) {
                    Report(JsonPathMember(entryPath, "path"),
                           "bad object path '" + text + "'" + (parsed ? ": no '#' here" : ": " + error));
                    continue;
                }
                target = FindBelow(root, parsed->objects);
                where = "'" + text + "'";
                if (!target) {
                    Report(JsonPathMember(entryPath, "path"), "no object at '" + text + "' in the template");
                    continue;
                }
            }
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            Report(JsonPathMember(entryPath, "type"), "expected a component type name");
            continue;
        }
        Component* component = nullptr;
        // Takes the first component of the type, so with two of one type on an object, an override
        // applies to the earlier one.
        for (const auto& c : target->Components())
            if (c->TypeName() == type->get_ref<const std::string&>()) {
                component = c.get();
                break;
            }
        if (!component) {
            Report(JsonPathMember(entryPath, "type"),
                   "no component '" + type->get<std::string>() + "' on " + where);
            continue;
        }
        // Compared by component rather than by path text, so an entry without "path" and one with
        // an empty path count as the same target. The first entry wins and the later one is
        // reported.
        if (!overridden.insert(component).second) {
            Report(entryPath, "this component is already overridden above");
            continue;
        }
        if (auto fields = entry.find("fields"); fields != entry.end())
            ReadFields(*component, *fields, JsonPathMember(entryPath, "fields"));
    }
}

void ObjectBuilder::ReadFields(Component& component, const Json& fields, const std::string& path) {
    if (!fields.is_object()) {
        Report(path, "expected an object");
        return;
    }
    // The context is shared by all reads of this builder, so the referring object is set just for
    // this component and cleared afterwards. ReportUnknown comes after Fields because the
    // component names its fields only while it is being visited.
    context_.referrer = &component.Object();
    JsonFieldReader reader(context_, fields, path);
    component.Fields(reader);
    reader.ReportUnknown();
    context_.referrer = nullptr;
}

// Call this once the objects are built and the top ones added, so that a reference can point to an
// object that comes later in the content.
void ObjectBuilder::Finish() {
    resolver_.Resolve(engine_, library_.Report());
}

} // namespace eng
