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

constexpr int kMaxTemplateDepth = 16;
// Levels of children below a top object, template copies included. Building is recursive, so this
// bounds the stack a content file can take; no scene needs anywhere near as many.
constexpr int kMaxObjectDepth = 64;

using KeySet = std::set<std::string, std::less<>>;

const KeySet kComponentKeys = {"type", "enabled", "fields"};
const KeySet kOverrideKeys = {"path", "type", "fields"};
const KeySet kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                            "rotation", "scale", "components", "children"};
const KeySet kInstanceKeys = {"template", "name",  "tag",        "layer",     "active",  "position",
                              "rotation", "scale", "components", "overrides", "children"};

} // namespace

ObjectBuilder::ObjectBuilder(Engine& engine, std::string file, bool allowHandles, int depth)
    : engine_(engine), library_(engine.State<ContentLibrary>()), file_(std::move(file)),
      depth_(depth), context_{library_.Report(), file_, &engine.State<AssetRegistry>(), &resolver_,
                              allowHandles} {}

void ObjectBuilder::Report(const std::string& path, std::string_view message) {
    library_.Report().Add(file_, path, message);
}

void ObjectBuilder::ReportUnknownKeys(const Json& entry, const std::string& path, const KeySet& known) {
    for (const auto& [key, value] : entry.items())
        if (!known.count(key)) Report(JsonPathMember(path, key), "unknown key");
}

GameObject* ObjectBuilder::Build(const Json& entry, const std::string& path) {
    if (!entry.is_object()) {
        Report(path, "expected an object");
        return nullptr;
    }
    return entry.contains("template") ? BuildInstance(entry, path) : BuildPlain(entry, path);
}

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
    inner.objectDepth_ = objectDepth_;
    GameObject* root = inner.Build(tmpl->Source(), "");
    if (!root) return nullptr;
    inner.AddTop(tmpl->RootName(), root);
    inner.Finish();

    ApplyCommonKeys(*root, entry, path);
    if (auto it = entry.find("components"); it != entry.end())
        AddComponents(*root, *it, JsonPathMember(path, "components"));
    if (auto it = entry.find("overrides"); it != entry.end())
        ApplyOverrides(*root, *it, JsonPathMember(path, "overrides"));
    if (auto it = entry.find("children"); it != entry.end())
        AddChildren(*root, *it, JsonPathMember(path, "children"));
    return root;
}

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
    const auto& registry = engine_.State<ComponentRegistry>();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string entryPath = JsonPathIndex(path, i);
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
    if (list.empty()) return;
    if (objectDepth_ >= kMaxObjectDepth) {
        Report(path, "objects nest too deeply (more than " + std::to_string(kMaxObjectDepth) +
                         " levels); these children are left out");
        return;
    }
    ++objectDepth_;
    for (size_t i = 0; i < list.size(); ++i)
        if (GameObject* child = Build(list[i], JsonPathIndex(path, i))) child->SetParent(&object, false);
    --objectDepth_;
}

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
    JsonFieldReader reader(context_, fields, path);
    component.Fields(reader);
    reader.ReportUnknown();
}

void ObjectBuilder::Finish() {
    resolver_.Resolve(engine_, library_.Report());
}

} // namespace eng
