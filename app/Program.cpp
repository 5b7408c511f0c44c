#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/Identity.h"
#include "app/Options.h"
#include "app/Printable.h"
#include "app/Session.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/services/QuitSignal.h"

namespace app {

namespace {

int DumpPrefs(const eng::Prefs& prefs) {
    for (const auto& e : prefs.Entries()) {
        nlohmann::json line;
        line["key"] = e.key;
        switch (e.Kind()) {
        case eng::PrefKind::Int:
            line["kind"] = "int";
            line["value"] = std::get<int32_t>(e.value);
            break;
        case eng::PrefKind::Float:
            line["kind"] = "float";
            line["value"] = std::get<float>(e.value);
            break;
        case eng::PrefKind::String:
            line["kind"] = "string";
            line["value"] = std::get<std::string>(e.value);
            break;
        }
        std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
    return 0;
}

std::optional<std::filesystem::path> ResolveDataDir(const Options& o, std::string& error) {
    if (o.dataDir.empty()) return eng::OpenDataDir(ThisProgram().id, error);
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec || !std::filesystem::is_directory(o.dataDir)) {
        error = "cannot use data directory " + o.dataDir + ": " + (ec ? ec.message() : "not a directory");
        return std::nullopt;
    }
    return std::filesystem::path(o.dataDir);
}

} // namespace

int RunProgram(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "reefkeeper: %s\n", parsed.error.c_str());
        return 2;
    }
    Options options = *parsed.options;
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", ThisProgram().id.c_str(), ProgramVersion());
        return 0;
    }

    std::string error;
    auto dataDir = ResolveDataDir(options, error);
    if (!dataDir) {
        std::fprintf(stderr, "reefkeeper: %s\n", Printable(error).c_str());
        return 1;
    }
    eng::DataDirLock lock(*dataDir, ThisProgram());
    if (!lock.Held()) {
        std::fprintf(stderr, "reefkeeper: %s\n", Printable(lock.Message()).c_str());
        return 3;
    }
    auto prefs = std::make_unique<eng::SqlitePrefs>((*dataDir / "prefs.db").string());
    if (options.dumpPrefs) return DumpPrefs(*prefs);

    eng::QuitSignal::Install();
    return RunSession(options, *dataDir, std::move(prefs));
}

} // namespace app
