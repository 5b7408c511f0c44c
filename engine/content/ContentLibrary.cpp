/*
 * Turns the JSON files of one content folder into templates, data assets and game objects. Mount
 * fixes the folder, then loads templates before data assets, because asset fields look up other
 * assets by name as they are read. Building always takes the same path: an ObjectBuilder builds
 * from JSON, gets each root through AddTop and is finished once; Instantiate and Clone then spawn
 * the result, while BuildDetached and BuildScene hand it back unspawned. Problems collect in
 * report_, and the JSON of each data asset stays in assetSources_ so that ResetAsset can read it
 * again.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>

#include "engine/content/JsonFieldReader.h"
#include "engine/content/JsonFieldWriter.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/ObjectDump.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// JSON files below `dir`, in a fixed order so runs do not depend on the file system.
std::vector<fs::path> JsonFilesBelow(const fs::path& dir) {
    // A missing folder gives an empty list and no report, so content may leave out "templates" or
    // "data". An error during the walk ends it, and the files found up to then are still returned.
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

ContentLibrary::ContentLibrary(Engine& engine) : engine_(engine) {}

// Compares paths by their text only, so the file need not exist. With dir_ "/game/content", the
// file "/game/content/data/a.json" becomes "content/data/a.json". A path that leaves the folder
// starts with ".." and is shown in full instead, as is any path before mounting.
std::string ContentLibrary::DisplayName(const fs::path& file) const {
    if (mounted_) {
        const fs::path rel = file.lexically_normal().lexically_relative(dir_);
        if (!rel.empty() && *rel.begin() != "..") return (dir_.filename() / rel).generic_string();
    }
    return file.generic_string();
}

bool ContentLibrary::Mount(const fs::path& dir) {
    std::error_code ec;
    fs::path normal = fs::absolute(dir, ec).lexically_normal();
    // A trailing slash leaves the last path part empty, so "/game/content/" becomes
    // "/game/content". Without this step the two spellings would count as different folders, and
    // dir_.filename() would be empty in every displayed name.
    if (normal.has_filename() == false) normal = normal.parent_path();
    if (mounted_) {
        if (normal == dir_) return true;
        report_.Add(normal.generic_string(), {}, "content is already mounted from " + dir_.generic_string());
        return false;
    }
    if (!fs::is_directory(normal, ec)) {
        report_.Add(normal.generic_string(), {}, "content folder not found");
        return false;
    }
    // Both members must be set before loading: the loaders search below dir_, and DisplayName
    // shortens paths only once mounted_ is true.
    dir_ = normal;
    mounted_ = true;
    LoadTemplates();
    LoadDataAssets();
    return true;
}

// A broken file is reported and skipped, and the others still load.
void ContentLibrary::LoadTemplates() {
    auto& assets = engine_.State<AssetStore>();
    for (const fs::path& file : JsonFilesBelow(dir_ / "templates")) {
        const std::string shown = DisplayName(file);
        auto json = ReadJsonFile(file, shown, report_);
        if (!json) continue;
        if (!json->is_object()) {
            report_.Add(shown, {}, "a template file holds one object");
            continue;
        }
        // Subfolders do not count in the name: "templates/doors/Gate.json" is "Gate", and so is
        // "templates/walls/Gate.json". The files come in sorted order, so it is always the same
        // one that gets the name first.
        const std::string name = file.stem().string();
        if (!assets.Add(std::make_unique<Template>(std::move(*json), shown), "Template", name))
            report_.Add(shown, {}, "an asset named '" + name + "' already exists");
    }
}

// Works in two passes: the first creates the assets and stores their JSON, the second reads the
// fields. An asset reference is looked up at the moment it is read, so a single pass would reject
// names from later files.
void ContentLibrary::LoadDataAssets() {
    auto& assets = engine_.State<AssetStore>();
    struct Created {
        Asset* asset;
        const AssetSource* source;
    };
    // The source pointers lead into assetSources_, a std::map, whose elements stay where they are
    // when more are added.
    std::vector<Created> created;
    // First every asset exists, then fields are read, so assets may name each other in any order.
    for (const fs::path& file : JsonFilesBelow(dir_ / "data")) {
        const std::string shown = DisplayName(file);
        auto json = ReadJsonFile(file, shown, report_);
        if (!json) continue;
        // A file holds either one asset or a list of them. The paths follow suit: the third entry
        // of a list reports its type as "[2].type", a single asset just as "type". The pointers
        // refer into `json`, which lives until the end of this file's turn.
        std::vector<std::pair<const Json*, std::string>> entries;
        if (json->is_array()) {
            for (size_t i = 0; i < json->size(); ++i)
                entries.emplace_back(&(*json)[i], JsonPathIndex("", i));
        } else {
            entries.emplace_back(&*json, "");
        }
        for (const auto& [entry, path] : entries) {
            if (!entry->is_object()) {
                report_.Add(shown, path, "expected an asset {\"type\", \"name\", \"fields\"}");
                continue;
            }
            // An unknown key is only reported; the asset is still created from the other keys.
            for (const auto& [key, value] : entry->items())
                if (key != "type" && key != "name" && key != "fields")
                    report_.Add(shown, JsonPathMember(path, key), "unknown key");
            auto type = entry->find("type");
            auto name = entry->find("name");
            if (type == entry->end() || !type->is_string()) {
                report_.Add(shown, JsonPathMember(path, "type"), "expected an asset type name");
                continue;
            }
            if (name == entry->end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
                report_.Add(shown, JsonPathMember(path, "name"), "expected an asset name");
                continue;
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            const std::string& assetName = name->get_ref<const std::string&>();
            if (!assets.HasType(typeName)) {
                report_.Add(shown, JsonPathMember(path, "type"), "unknown asset type '" + typeName + "'");
                continue;
            }
            Asset* asset = assets.Create(typeName, assetName);
            if (!asset) {
                report_.Add(shown, JsonPathMember(path, "name"),
                            "an asset named '" + assetName + "' already exists");
                continue;
            }
            // The fields are copied because the parsed file is gone by the second pass. Missing
            // fields, or fields that are not an object, leave this empty object, so the asset
            // still exists and keeps its defaults.
            AssetSource source{shown, JsonPathMember(path, "fields"), Json::object()};
            if (auto fields = entry->find("fields"); fields != entry->end()) {
                if (fields->is_object())
                    source.fields = *fields;
                else
                    report_.Add(shown, source.path, "expected an object");
            }
            auto [it, inserted] = assetSources_.emplace(assetName, std::move(source));
            created.push_back({asset, &it->second});
        }
    }
    for (const Created& c : created) {
        // There is no resolver here, so a data asset cannot refer to scene objects; trying to is
        // reported by the reader.
        ReadContext context{report_, c.source->file, &assets, nullptr, false};
        JsonFieldReader reader(context, c.source->fields, c.source->path);
        c.asset->Fields(reader);
        reader.ReportUnknown();
    }
}

// Uses FindState, which may find no asset store, so a lookup before any store exists gives
// nullptr.
const Template* ContentLibrary::FindTemplate(std::string_view name) const {
    const auto* registry = engine_.FindState<AssetStore>();
    return registry ? registry->Find<Template>(name) : nullptr;
}

std::vector<std::string> ContentLibrary::TemplateNames() const {
    std::vector<std::string> out;
    if (const auto* registry = engine_.FindState<AssetStore>())
        for (const Template* t : registry->All<Template>())
            out.push_back(t->Name());
    return out;
}

// AddTop needs the root that Build returns, and Finish comes last, when the tree is complete. If
// Build yields nothing, both are skipped and the caller gets nullptr.
GameObject* ContentLibrary::BuildDetached(const Template& tmpl) {
    ObjectBuilder builder(engine_, tmpl.File());
    GameObject* root = builder.Build(tmpl.Source(), FormatObjectPath({{{tmpl.RootName(), 0}}, std::nullopt}));
    if (!root) return nullptr;
    builder.AddTop(tmpl.RootName(), root);
    builder.Finish();
    return root;
}

GameObject* ContentLibrary::Instantiate(std::string_view templateName, GameObject* parent) {
    const Template* tmpl = FindTemplate(templateName);
    if (!tmpl) {
        // No file or path is known here, so the reported line consists of the message alone.
        report_.Add({}, {}, "unknown template '" + std::string(templateName) + "'");
        return nullptr;
    }
    return Instantiate(*tmpl, parent);
}

GameObject* ContentLibrary::Instantiate(const Template& tmpl, GameObject* parent) {
    // Checked before building, so that a destroyed parent does not leave a detached tree behind
    // that nobody spawns. Nothing is reported in this case.
    if (parent && parent->IsDestroyed()) return nullptr;
    GameObject* root = BuildDetached(tmpl);
    if (root) engine_.Spawn(root, parent);
    return root;
}

// Copies by way of JSON: the tree is dumped, then built like a template. The dump is complete
// before anything new is built or spawned, so the copy cannot end up containing itself when
// `parent` lies inside `original`.
GameObject* ContentLibrary::Clone(GameObject& original, GameObject* parent) {
    if (original.IsDestroyed() || (parent && parent->IsDestroyed())) return nullptr;
    const Json copy =
        DumpObject(original, EncodeReferencesWithin(engine_, {{original.Name(), &original}}, true));
    // The display name makes problems with the copy show up under the original's object path, as
    // no file is involved.
    ObjectBuilder builder(engine_, "copy of '" + original.Path() + "'", true);
    GameObject* root = builder.Build(copy, FormatObjectPath({{{original.Name(), 0}}, std::nullopt}));
    if (!root) return nullptr;
    builder.AddTop(original.Name(), root);
    builder.Finish();
    engine_.Spawn(root, parent);
    return root;
}

// Changes the existing asset in place, so pointers to it stay valid. Returns false only when no
// asset has this name.
bool ContentLibrary::ResetAsset(std::string_view name) {
    auto& assets = engine_.State<AssetStore>();
    Asset* asset = assets.Find(name);
    if (!asset) return false;
    // A template takes no field values from assetSources_, so there is nothing to restore and it
    // counts as reset.
    if (dynamic_cast<Template*>(asset)) return true;
    // Defaults first, so a field that the content leaves out goes back to its default as well.
    if (auto fresh = assets.MakeDefault(asset->TypeName())) {
        // The defaults travel from a fresh asset to this one as JSON, written by one field visitor
        // and read by another. This works for any asset type that lists its fields in Fields().
        Json defaults = Json::object();
        JsonFieldWriter writer(defaults);
        fresh->Fields(writer);
        // Complaints about the defaults are not content problems, so they go to a throwaway
        // report.
        ContentReport ignored;
        ReadContext context{ignored, {}, &assets, nullptr, false};
        JsonFieldReader reader(context, defaults, {});
        asset->Fields(reader);
    }
    // An asset that was not created from a data file has no entry here and keeps just its
    // defaults. Problems found in this second reading give the same lines as at mounting, which
    // the report drops as repeats.
    if (auto it = assetSources_.find(name); it != assetSources_.end()) {
        ReadContext context{report_, it->second.file, &assets, nullptr, false};
        JsonFieldReader reader(context, it->second.fields, it->second.path);
        asset->Fields(reader);
    }
    // Runs last, so the asset sees its final field values.
    asset->OnReset();
    return true;
}

std::vector<GameObject*> ContentLibrary::BuildScene(const std::string& relativePath) {
    const fs::path file = dir_ / relativePath;
    const std::string shown = DisplayName(file);
    auto json = ReadJsonFile(file, shown, report_);
    if (!json) return {};
    return BuildScene(*json, shown);
}

std::vector<GameObject*> ContentLibrary::BuildScene(const Json& scene, const std::string& shown) {
    if (!scene.is_object()) {
        report_.Add(shown, {}, "expected a scene {\"objects\": [...]}");
        return {};
    }
    for (const auto& [key, value] : scene.items())
        if (key != "objects") report_.Add(shown, key, "unknown key");
    auto objects = scene.find("objects");
    // A scene without "objects" is simply empty, which is not reported.
    if (objects == scene.end()) return {};
    if (!objects->is_array()) {
        report_.Add(shown, "objects", "expected a list");
        return {};
    }
    // One builder serves the whole scene and is finished once, after the last root, so a reference
    // in the first object can name a root that comes later in the file.
    ObjectBuilder builder(engine_, shown);
    std::vector<GameObject*> roots;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < objects->size(); ++i) {
        const Json& entry = (*objects)[i];
        GameObject* root =
            builder.Build(entry, builder.EntryPath("", entry, seen, JsonPathIndex("objects", i)));
        // A root that fails to build is left out and the rest go on, so `roots` can be shorter
        // than the list and its indexes need not match those in the file.
        if (!root) continue;
        builder.AddTop(root->Name(), root);
        roots.push_back(root);
    }
    builder.Finish();
    return roots;
}

} // namespace eng
