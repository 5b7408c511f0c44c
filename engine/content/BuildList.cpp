/*
 * Turns the scene list in build.json into paths indexed by build position. Problems go to the
 * library's report; a missing folder, an unreadable file or a wrong overall shape yields an empty
 * list, while a bad entry costs only its own slot.
 */
#include "engine/content/BuildList.h"

#include "engine/content/ContentLibrary.h"

namespace eng {

namespace fs = std::filesystem;

std::vector<std::string> ReadBuildList(ContentLibrary& library) {
    ContentReport& report = library.Report();
    const fs::path file = library.Dir() / "build.json";
    const std::string shown = library.DisplayName(file);
    if (!library.IsMounted()) {
        report.Add("build.json", {}, "no content folder is mounted");
        return {};
    }
    auto json = ReadJsonFile(file, shown, report);
    if (!json) return {};
    if (!json->is_object()) {
        report.Add(shown, {}, "expected {\"scenes\": [...]}");
        return {};
    }
    // Unknown keys are reported but do not stop the read.
    for (const auto& [key, value] : json->items())
        if (key != "scenes") report.Add(shown, key, "unknown key");
    auto scenes = json->find("scenes");
    if (scenes == json->end() || !scenes->is_array()) {
        report.Add(shown, "scenes", "expected a list of scene files");
        return {};
    }
    if (scenes->empty()) report.Add(shown, "scenes", "the build has no scenes");
    std::vector<std::string> out;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        const std::string path = JsonPathIndex("scenes", i);
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
            report.Add(shown, path, "scene " + std::to_string(i) + " is missing: expected a scene file path");
            // Keeps later indices in place: with a number as the second of three entries, the
            // third is still index 2.
            out.emplace_back();
            continue;
        }
        const std::string& scene = entry.get_ref<const std::string&>();
        std::error_code ec;
        // Joining an absolute path to the folder would discard the folder, so it is ruled out
        // first. Passing ec makes the file test return false instead of throwing.
        if (fs::path(scene).is_absolute() || !fs::is_regular_file(library.Dir() / scene, ec)) {
            report.Add(shown, path, "no scene file '" + scene + "' in the content folder");
            out.emplace_back();
            continue;
        }
        out.push_back(scene);
    }
    return out;
}

} // namespace eng
