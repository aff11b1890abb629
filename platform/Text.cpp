/*
 * Checks, escapes and converts text into UTF-8. sequenceAt measures the UTF-8 sequence at a
 * position, and controlAt uses that length to tell whether the sequence stands for a control
 * character. isValidUtf8, hasControlCharacter and visibleText walk the text with these two,
 * stepping one byte over anything that is not UTF-8. foreignToUtf8 and utf16ToUtf8 build their
 * output through appendUtf8.
 */
#include "Text.h"

#include <cctype>
#include <cstdint>

namespace platform {

namespace {

// Length of the UTF-8 sequence starting at i, 0 when none starts there.
std::size_t sequenceAt(const std::string& text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte sets the count of continuation bytes. A continuation byte or a byte from F8 up
    // gets 4, meaning no sequence starts here. C0 and C1 are also rejected, since as leads they
    // could only encode ASCII overlong.
    std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    if (extra == 4 || (extra == 1 && c < 0xC2))
        return 0;
    // Each continuation byte must exist and have the form 10xxxxxx: C3 A9 gives 2, and a lone C3
    // at the end gives 0.
    for (std::size_t k = 1; k <= extra; ++k)
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return extra + 1;
}

// The control character a sequence of length stands for at i (C0, DEL, or C1
// as two bytes), or -1; a byte outside UTF-8 counts as the C1 byte it would
// be on an 8-bit terminal.
int controlAt(const std::string& text, std::size_t i, std::size_t length) {
    auto c = static_cast<unsigned char>(text[i]);
    if (length <= 1)
        return (c < 0x20 || c == 0x7F || (length == 0 && c >= 0x80 && c < 0xA0)) ? c : -1;
    auto next = static_cast<unsigned char>(text[i + 1]);
    // U+0080 to U+009F are encoded as C2 followed by 80 to 9F, so the second byte is the C1 code
    // itself.
    return (length == 2 && c == 0xC2 && next < 0xA0) ? next : -1;
}

} // namespace

bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool hasControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i);
        if (controlAt(text, i, length) >= 0)
            return true;
        i += length == 0 ? 1 : length;
    }
    return false;
}

std::string visibleText(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i);
        const int control = controlAt(text, i, length);
        // An invalid byte is always escaped as its raw value. A control sequence is escaped as one
        // code, so C2 85 becomes \x85 and ESC becomes \x1b.
        const int shown = length == 0 ? static_cast<unsigned char>(text[i]) : control;
        if (shown >= 0) {
            out += "\\x";
            out += kDigits[shown >> 4];
            out += kDigits[shown & 15];
        } else {
            out.append(text, i, length);
        }
        i += length == 0 ? 1 : length;
    }
    return out;
}

namespace {

// Windows-1252 code points for 0x80..0x9F; the rest of the page is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // E.g. 0x20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string foreignToUtf8(const std::string& text) {
    // Valid UTF-8 is returned as it is. Otherwise every byte is mapped on its own, so any UTF-8
    // sequences in mixed text are read byte by byte too.
    if (isValidUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Bytes 0x80 to 0x9F go through kHigh; every other byte is its own code point.
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    }
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // A high surrogate joins the next unit only when both of that unit's bytes exist and it is
        // a low surrogate. E.g. D83D DE00 gives 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

std::string trimmed(std::string_view text) {
    // Only space, tab, CR and LF are trimmed, so text made of nothing else gives an empty string.
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char keeps bytes from 0x80 up out of the negative values that tolower
    // does not accept.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace platform
