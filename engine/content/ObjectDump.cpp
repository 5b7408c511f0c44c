/*
 * Turns live objects into the JSON of scene files. The object walk goes depth first: each
 * component writes its fields through a JsonFieldWriter, which is given an encoder to turn handles
 * into paths. That encoder needs the complete list of top objects before the first object is
 * written, because a field may refer to a root that comes later in the output.
 */
#include "engine/content/ObjectDump.h"

#include "engine/content/JsonFormat.h"
#include "engine/content/JsonValues.h"
#include "engine/core/Engine.h"

namespace eng {

JsonFieldWriter::RefEncoder EncodeReferencesWithin(Engine& engine, std::vector<NamedTop> tops,
                                                   bool keepOutside) {
    // The encoder owns its list of tops but borrows the engine and the objects listed, so it must
    // not outlive them.
    return [&engine, tops = std::move(tops), keepOutside](Handle h) -> Json {
        Handleable* target = engine.Resolve(h);
        if (!target) return nullptr;
        // Tried before keepOutside, so that a reference inside the written tree becomes a path in
        // either mode.
        if (auto path = PathWithin(tops, *target)) return FormatObjectPath(*path);
        if (keepOutside) return Json{{"handle", Json::array({h.index, h.generation, h.engine})}};
        // The target lies outside the tops, so its path is sought among all roots of the engine;
        // "?" stands for a target under none of them.
        std::vector<NamedTop> all;
        for (GameObject* r : engine.Roots())
            all.push_back({r->Name(), r});
        auto path = PathWithin(all, *target);
        return Json{{"outside", path ? FormatObjectPath(*path) : std::string("?")}};
    };
}

Json DumpObject(GameObject& object, const JsonFieldWriter::RefEncoder& encoder) {
    Json out = Json::object();
    out["name"] = object.Name();
    out["tag"] = object.Tag();
    out["layer"] = object.Layer();
    out["active"] = object.ActiveSelf();
    out["position"] = Vec3ToJson(object.LocalPosition());
    out["rotation"] = RotationToJson(object.LocalRotation());
    out["scale"] = Vec3ToJson(object.LocalScale());
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        // Path occurrence numbers skip destroyed components too, so a "[k]" still counts correctly
        // over what is written here.
        if (c->IsDestroyed()) continue;
        Json entry = Json::object();
        entry["type"] = std::string(c->TypeName());
        if (!c->Enabled()) entry["enabled"] = false;
        Json fields = Json::object();
        JsonFieldWriter writer(fields, encoder);
        c->Fields(writer);
        if (!fields.empty()) entry["fields"] = std::move(fields);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (GameObject* child : object.Children())
        if (!child->IsDestroyed()) children.push_back(DumpObject(*child, encoder));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

Json DumpScene(Engine& engine, int scene) {
    std::vector<NamedTop> tops;
    for (GameObject* r : engine.Roots())
        if (r->Scene() == scene && !r->IsDestroyed()) tops.push_back({r->Name(), r});
    // Passes a copy of the list, since the loop below still walks it.
    auto encoder = EncodeReferencesWithin(engine, tops, false);
    Json objects = Json::array();
    for (const NamedTop& t : tops)
        objects.push_back(DumpObject(*t.object, encoder));
    return Json{{"objects", std::move(objects)}};
}

std::string DumpSceneText(Engine& engine, int scene) {
    return FormatJson(DumpScene(engine, scene));
}

} // namespace eng
