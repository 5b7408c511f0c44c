/*
 * Turns the arguments into a list of files, lays out each one's JSON in memory and writes back
 * only text that changed. Options are parsed first, then CollectFiles expands the paths, and each
 * file goes through ReadWhole, eng::FormatJsonText and, without --check, ReplaceFile. The text
 * first read is handed on to ReplaceFile, which compares it with the disk again before the rename.
 * A failure on one file sets the status and the loop goes on to the next.
 */
#include "app/tools/FormatContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "app/Printable.h"
#include "engine/content/ContentReport.h"
#include "engine/content/JsonFormat.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: rk-format-content [--check] FILE|DIR...\n"
    "Lays out content JSON files as the content folder is written; a folder stands for every\n"
    ".json file below it.\n"
    "  --check   change nothing; list the files that are not formatted and exit 1 if any\n"
    "  --help    show this text\n";

// Ordered by severity, since FormatContent combines results with std::max; the values are also the
// process exit codes.
enum Status { kFormatted = 0, kNotFormatted = 1, kFailed = 2 };

// File names can hold control bytes, so paths pass through Printable before they reach a message
// or the listing.
std::string Shown(const fs::path& p) {
    return Printable(p.string());
}

std::optional<std::string> ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file inserts nothing, which sets failbit on `text` but not on `in`; the result is
    // then an empty string, not nullopt.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// Writes `text` next to `file` and renames it over the file, keeping the file's permissions; a
// link is followed so the file it names is replaced, not the link. The file must still hold
// `was`: an edit saved while the tool ran is kept, not overwritten. On failure the original is
// untouched and `why` says what went wrong.
bool ReplaceFile(const fs::path& file, const std::string& was, const std::string& text, std::string& why) {
    std::error_code ec;
    const fs::path target = fs::canonical(file, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    struct stat original {};
    if (::stat(target.c_str(), &original) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // Hidden, beside the file (a rename stays within one file system), and unique to this run.
    std::string tempName = ".";
    // For a.json and process 412 this gives .a.json.412.tmp, in the folder of the link's target
    // rather than of the link.
    tempName += target.filename().string();
    tempName += '.';
    tempName += std::to_string(::getpid());
    tempName += ".tmp";
    fs::path temp = target;
    temp.replace_filename(tempName);
    // O_EXCL refuses a name that already exists, even as a link, and 0600 keeps the copy private
    // until fchmod gives it the original's mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot create " + Shown(temp) + ": " + std::strerror(errno);
        return false;
    }
    // Reads errno before close and unlink can overwrite it. Usable only while fd is open, so the
    // steps from close onwards clean up by hand.
    auto fail = [&](const std::string& what) {
        why = what + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    // write may take only part of the text: if 4096 of 10000 bytes go out, the next call starts at
    // 4096. A signal before any byte is written means a retry, while a return of 0 counts as
    // failure, so the loop cannot spin.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write failed");
        done += static_cast<size_t>(n);
    }
    // The mask drops the file type bits: 0100644 becomes 0644. Unlike the mode given to open,
    // fchmod's is not cut down by the umask.
    if (::fchmod(fd, original.st_mode & 07777) != 0) return fail("cannot keep the file's permissions");
    // Must come before the rename, or a crash could leave the file's name on data that never
    // reached the disk.
    if (::fsync(fd) != 0) return fail("cannot flush to disk");
    // close can report a late write error. The descriptor must not be closed twice, so `fail` is
    // not used here.
    if (::close(fd) != 0) {
        why = std::string("write failed: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // A nullopt from ReadWhole differs from every string, so a file deleted or made unreadable
    // meanwhile also ends here.
    if (ReadWhole(target) != was) {
        why = "it changed while it was being formatted; run again";
        ::unlink(temp.c_str());
        return false;
    }
    // rename swaps the name in one step: a reader opens either the old text or the new, never a
    // mixture.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        why = std::string("cannot replace the file: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// The files named by the arguments, each once, folders expanded to their .json files in sorted
// order; false when an argument names nothing usable.
bool CollectFiles(const std::vector<fs::path>& args, std::vector<fs::path>& files, std::ostream& err) {
    // A bad argument clears this but does not stop the others; the files found are still
    // formatted, and the run ends with kFailed.
    bool ok = true;
    std::set<fs::path> seen;
    auto add = [&](const fs::path& p) {
        std::error_code ec;
        // The resolved path serves only to spot duplicates, so a.json and ./a.json count once. The
        // path as given is what gets stored and shown in messages.
        const fs::path key = fs::weakly_canonical(p, ec);
        if (seen.insert(ec ? p : key).second) files.push_back(p);
    };
    for (const fs::path& arg : args) {
        std::error_code ec;
        const fs::file_status st = fs::status(arg, ec);
        if (fs::is_directory(st)) {
            std::vector<fs::path> found;
            // Subfolders without read permission are skipped silently, and linked folders below
            // `arg` are not entered, so links cannot make the walk circle.
            fs::recursive_directory_iterator it(arg, fs::directory_options::skip_permission_denied, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                std::error_code typeEc;
                // The match is case-sensitive, so A.JSON is passed over. The separate error code
                // keeps one entry's failed type check from ending the walk.
                if (it->path().extension() == ".json" && it->is_regular_file(typeEc))
                    found.push_back(it->path());
            }
            if (ec) {
                err << Shown(arg) << ": cannot list the folder: " << ec.message() << "\n";
                ok = false;
            }
            // Directory order is unspecified; sorting makes runs repeatable. It applies within one
            // folder, while the arguments keep their own order.
            std::sort(found.begin(), found.end());
            for (const fs::path& f : found)
                add(f);
        } else if (fs::is_regular_file(st)) {
            add(arg);
        } else {
            err << Shown(arg) << (fs::exists(st) ? ": not a file or folder" : ": no such file or folder")
                << "\n";
            ok = false;
        }
    }
    return ok;
}

} // namespace

int FormatContent(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool check = false, optionsDone = false;
    std::vector<fs::path> paths;
    for (const std::string& a : args) {
        if (!optionsDone && a == "--check") {
            check = true;
        } else if (!optionsDone && (a == "--help" || a == "-h")) {
            out << kUsage;
            return kFormatted;
        } else if (!optionsDone && a == "--") {
            // After "--" even a name such as -x.json is a path. A lone "-" is one too, because an
            // option needs at least two characters.
            optionsDone = true;
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            err << "rk-format-content: unknown option '" << Printable(a) << "'\n" << kUsage;
            return kFailed;
        } else {
            paths.emplace_back(a);
        }
    }
    if (paths.empty()) {
        err << "rk-format-content: name at least one file or folder\n" << kUsage;
        return kFailed;
    }

    std::vector<fs::path> files;
    int status = CollectFiles(paths, files, err) ? kFormatted : kFailed;
    eng::ContentReport report;
    // Lines quote the file's text, which may hold any bytes.
    report.onLine = [&err](const std::string& line) { err << Printable(line) << "\n"; };
    for (const fs::path& file : files) {
        auto text = ReadWhole(file);
        if (!text) {
            err << Shown(file) << ": cannot be read\n";
            status = kFailed;
            continue;
        }
        auto formatted = eng::FormatJsonText(*text, Shown(file), report);
        if (!formatted) {
            err << Shown(file) << ": left unchanged\n";
            status = kFailed;
            continue;
        }
        // Formatted files are not rewritten, so their modification time stays as it was.
        if (*formatted == *text) continue;
        if (check) {
            out << Shown(file) << "\n";
            // max keeps an earlier kFailed (2) from being lowered to 1.
            status = std::max<int>(status, kNotFormatted);
            continue;
        }
        std::string why;
        if (!ReplaceFile(file, *text, *formatted, why)) {
            err << Shown(file) << ": not rewritten: " << why << "\n";
            status = kFailed;
            continue;
        }
        out << "formatted " << Shown(file) << "\n";
    }
    return status;
}

} // namespace app
