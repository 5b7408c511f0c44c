// The program's command line: the input is the argument list, arguments separated by NUL bytes as
// the system hands them over. Parsing never crashes; what it takes lies in the documented ranges,
// and a refusal is one printable line, whatever bytes the arguments held.
#include <cmath>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Printable.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

// True when `text` holds no control character and is valid UTF-8: safe to print on a terminal.
bool SafeToPrint(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + len > text.size()) return false;
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp >= 0x80 && cp < 0xa0) return false; // C1 controls
        i += len;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() || args.empty()) args.push_back(current);

    for (const std::string& a : args) {
        const std::string shown = app::Printable(a);
        RK_FUZZ_CHECK(SafeToPrint(shown),
                      "Printable lets a control or invalid byte through: '" + shown + "'");
        double real = -1;
        if (app::ParseDecimal(a, 0.0, 1e7, real))
            RK_FUZZ_CHECK(std::isfinite(real) && real >= 0.0 && real <= 1e7,
                          "'" + shown + "' read as a number out of range");
        uint64_t whole = 0;
        if (app::ParseWholeNumber(a, 0, UINT64_MAX, whole)) {
            // A whole number is its digits: read back, it prints as them (without leading zeros).
            const size_t first = a.find_first_not_of('0');
            const std::string digits = first == std::string::npos ? "0" : a.substr(first);
            RK_FUZZ_CHECK(std::to_string(whole) == digits,
                          "'" + shown + "' read as " + std::to_string(whole));
        }
    }

    const app::ParseResult r = app::ParseOptions(args);
    if (!r.options) {
        RK_FUZZ_CHECK(!r.error.empty(), "a refused command line gives no message");
        RK_FUZZ_CHECK(SafeToPrint(r.error),
                      "the message is not one printable line: " + app::Printable(r.error));
        return 0;
    }
    const app::Options& o = *r.options;
    RK_FUZZ_CHECK(r.error.empty(), "an accepted command line has a message: " + r.error);
    RK_FUZZ_CHECK(o.seconds == 0.0 || (o.seconds >= 0.01 && o.seconds <= 1e7),
                  "--seconds taken as " + std::to_string(o.seconds));
    RK_FUZZ_CHECK(o.frames >= 1 && o.frames <= 100000, "--frames taken as " + std::to_string(o.frames));
    RK_FUZZ_CHECK((o.width == 0 && o.height == 0) ||
                      (o.width >= 16 && o.width <= 8192 && o.height >= 16 && o.height <= 8192),
                  "--size taken as " + std::to_string(o.width) + "x" + std::to_string(o.height));
    (void)app::UsageText();
    return 0;
}
