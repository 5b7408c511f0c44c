/*
 * Escapes text byte by byte so that it can be shown on one line. Printable handles ASCII itself
 * and asks Utf8Sequence about the rest; the length it returns decides whether a sequence is copied
 * whole or written out through Hex. Each turn of the loop consumes at least one byte, so it ends
 * on any input.
 */
#include "app/Printable.h"

#include <cstdint>

namespace app {

namespace {

void Hex(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Length of the well-formed UTF-8 sequence at `s` (its code point in `cp`), 0 when ill-formed.
size_t Utf8Sequence(std::string_view s, uint32_t& cp) {
    // Needs a non-empty view; the caller's loop condition guarantees at least one byte.
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t n = 0;
    uint32_t min = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences start at 0xC2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
        // 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            // Doubled so that a real backslash followed by 'n' cannot be mistaken for an escaped
            // newline.
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7F)
                    Hex(out, c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t n = Utf8Sequence(text.substr(i), cp);
        if (n == 0 || cp < 0xA0) {
            // An invalid byte, or a C1 control (U+0080..U+009F, which terminals may obey).
            for (size_t k = 0; k < (n ? n : 1); ++k)
                Hex(out, static_cast<unsigned char>(text[i + k]));
            // A C1 control is skipped whole, so C2 85 becomes \xc2\x85; after an invalid byte only
            // that byte is skipped, and decoding resumes at the next one.
            i += n ? n : 1;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace app
