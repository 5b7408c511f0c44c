/*
 * Answers who and where the program is: its name, its build version, its own folder and the
 * content folder to read.
 */
#include "app/Identity.h"

#include <system_error>

#include "app/Printable.h"
#include "game/ui/Setting.h"

namespace app {

namespace fs = std::filesystem;

const eng::ProgramName& ThisProgram() {
    static const eng::ProgramName name{"reefkeeper", "Reefkeeper"};
    return name;
}

const char* ProgramVersion() {
    return RK_PROGRAM_VERSION;
}

void TellGameAboutProgram(eng::Engine&) {
    game::Setting::ApplicationVersion() = ProgramVersion();
}

fs::path ProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::optional<fs::path> FindContentDir(const std::string& option, const fs::path& programDir,
                                       std::string& error) {
    std::error_code ec;
    if (!option.empty()) {
        // A folder named on the command line is final: when it is not a folder the call fails and
        // does not fall back to the one beside the program.
        if (fs::is_directory(option, ec)) return fs::path(option);
        error = "the content folder " + Printable(option) + " given by --content is not a folder";
        return std::nullopt;
    }
    const fs::path beside = programDir / "content";
    // An empty programDir would turn `beside` into the relative path "content", which would then
    // be looked up in the current directory, so it is ruled out first.
    if (!programDir.empty() && fs::is_directory(beside, ec)) return beside;
    error = "no content folder next to the program (looked for " + Printable(beside.string()) +
            "); name one with --content DIR";
    return std::nullopt;
}

} // namespace app
