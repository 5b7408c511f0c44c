// A fresh directory under /tmp for one test, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace test {

struct TempDir {
    TempDir() {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rk-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // A failed mkdtemp leaves path empty, which the destructor takes as nothing to remove.
        path = made ? made : "";
    }
    ~TempDir() {
        // With an error code, a failed removal can't throw out of the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would delete the directory while the other still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// A file that can't be opened reads as an empty string, just like an empty one.
inline std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace test
