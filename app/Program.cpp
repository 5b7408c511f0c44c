/*
 * Takes the program from its arguments to an exit status. RunProgram works in a fixed order:
 * parse, answer the options that need no data folder, find and lock that folder, open the store,
 * then dump it or hand it to RunSession. A step that fails gives its reason on stderr and returns
 * at once, so the later steps never run.
 */
#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/CheckContent.h"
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
            // std::get throws when the variant holds another type, so each case must ask for the
            // type that its kind stands for.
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
        // An indent of -1 keeps each object on one line. The replace handler puts U+FFFD in place
        // of invalid UTF-8; the default handler would throw and cut the dump short at that entry.
        std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
    return 0;
}

std::optional<std::filesystem::path> ResolveDataDir(const Options& o, std::string& error) {
    if (o.dataDir.empty()) return eng::OpenDataDir(ThisProgram().id, error);
    std::error_code ec;
    // A folder that already exists is not an error here, so the same --data-dir can be used again
    // and again.
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec || !std::filesystem::is_directory(o.dataDir)) {
        // The path goes in unescaped; RunProgram passes the whole message through Printable when
        // it prints it.
        error = "cannot use data directory " + o.dataDir + ": " + (ec ? ec.message() : "not a directory");
        return std::nullopt;
    }
    return std::filesystem::path(o.dataDir);
}

} // namespace

const char* ExitStatusText() {
    return "exit status:\n"
           "  0  played and saved, or the dump is complete\n"
           "  1  the content folder has problems (listed on stderr)\n"
           "  2  a command-line argument is wrong\n"
           "  3  another Reefkeeper is already running on the data folder\n"
           "  4  the data folder cannot be used (cannot be made, is not a folder, cannot be written)\n"
           "  5  the save store cannot be read; it is left untouched and the game does not start\n"
           "  6  played, but the progress could not be saved (a full disk?); the store keeps the\n"
           "     previous save\n"
           "  7  --autoplay or --report: a check of the run failed (the message names it), or the\n"
           "     report could not be written\n";
}

int RunProgram(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "reefkeeper: %s\n", parsed.error.c_str());
        return kExitUsage;
    }
    Options options = *parsed.options;
    // Parsing has already finished, so a bad argument anywhere on the line wins over --help, and
    // --help wins over --version.
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        std::fputs(ExitStatusText(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("%s %s\n", ThisProgram().id.c_str(), ProgramVersion());
        return 0;
    }

    // Returns before the data folder is touched, so a content check creates no folder, takes no
    // lock and opens no store.
    if (options.checkContent) return CheckContent(options);

    std::string error;
    auto dataDir = ResolveDataDir(options, error);
    if (!dataDir) {
        std::fprintf(stderr, "reefkeeper: %s\n", Printable(error).c_str());
        return kExitDataDir;
    }
    // A local of this function, so it outlives both the store and the whole of RunSession.
    eng::DataDirLock lock(*dataDir, ThisProgram());
    // This stops a dump as well, unlike a lock that fails for another reason, which the next check
    // lets a dump pass.
    if (lock.GetStatus() == eng::DataDirLock::Status::Busy) {
        std::fprintf(stderr, "reefkeeper: %s\n", Printable(lock.Message()).c_str());
        return kExitRunning;
    }
    // A dump only reads, so a folder it cannot write (no lock file there) does not stop it.
    if (!lock.Held() && !options.dumpPrefs) {
        std::fprintf(stderr, "reefkeeper: cannot use the data folder %s: %s\n",
                     Printable(dataDir->string()).c_str(), Printable(lock.Message()).c_str());
        return kExitDataDir;
    }
    eng::SqlitePrefsOptions storeOptions;
    storeOptions.readOnly = options.dumpPrefs; // a read command never moves or changes the store
    auto prefs =
        std::make_unique<eng::SqlitePrefs>((*dataDir / "prefs.db").string(), std::move(storeOptions));
    if (prefs->GetOpenResult() == eng::SqlitePrefs::OpenResult::Unreadable) {
        // Playing on an empty store would look like a fresh start and could save over the player's
        // progress once the store is readable again.
        std::fprintf(stderr, "reefkeeper: the save store %s cannot be read (%s); it is left untouched\n",
                     Printable(prefs->Path()).c_str(), Printable(prefs->Problem()).c_str());
        return kExitStoreUnreadable;
    }
    if (options.dumpPrefs) return DumpPrefs(*prefs);

    // Set up before RunSession, whose loops ask QuitSignal whether to stop.
    eng::QuitSignal::Install();
    // Ownership of the store moves into the session; prefs is null here afterwards.
    return RunSession(options, *dataDir, std::move(prefs));
}

} // namespace app
