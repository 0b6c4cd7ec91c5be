// UTF-8 decoding, encoding and case folding.
#include "platform/runtime/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace runtime {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& out) {
    // b(k) reads the byte at i + k as unsigned; it is used only after the length check, so it
    // never reads past the end.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = b(0);
    std::size_t len = 0;
    char32_t c = 0;
    // The lead byte gives the sequence's length and its payload bits: 110xxxxx for two bytes,
    // 1110xxxx for three, 11110xxx for four; a stray continuation byte or 0xF8 and above is no
    // lead.
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    // Overlong forms, values above 0x10FFFF and surrogates are refused: 0xC0 0x80 decodes to 0,
    // below the two-byte minimum of 0x80, so it gets 0.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return len;
}

} // namespace

std::u32string toU32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t len = sequenceAt(utf8, i, c);
        if (len == 0) {
            // A byte that starts no valid sequence becomes the code point of the same number, so
            // single-byte text survives as its Latin-1 reading.
            out.push_back(static_cast<unsigned char>(utf8[i]));
            ++i;
        } else {
            out.push_back(c);
            i += len;
        }
    }
    return out;
}

// out must have room for four bytes; for example 0xE9 gives the two bytes 0xC3 0xA9.
std::size_t encodeUtf8(char32_t c, char* out) noexcept {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::string toUtf8(char32_t c) {
    char bytes[4];
    return std::string(bytes, encodeUtf8(c, bytes));
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    // One byte per character is the least the result can take, so this reserve is a lower bound.
    out.reserve(text.size());
    char bytes[4];
    for (char32_t c : text)
        out.append(bytes, encodeUtf8(c, bytes));
    return out;
}

namespace {

// The top bit of each of the eight bytes in a word; any byte at or above 0x80 sets one of them.
constexpr uint64_t kHighBits = 0x8080808080808080u;

// memcpy reads eight bytes at any alignment; the caller ensures i + 8 fits.
uint64_t wordAt(std::string_view bytes, std::size_t i) noexcept {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    return word;
}

} // namespace

// Eight bytes are checked per step, then the tail of fewer than eight one by one.
bool isAscii(std::string_view bytes) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        if ((wordAt(bytes, i) & kHighBits) != 0) return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

bool isValidUtf8(std::string_view bytes) noexcept {
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, most of any text the program reads, need no decoding: a line's worth or eight bytes
        // at a time.
        if (i + 32 <= bytes.size() &&
            ((wordAt(bytes, i) | wordAt(bytes, i + 8) | wordAt(bytes, i + 16) | wordAt(bytes, i + 24)) &
             kHighBits) == 0) {
            i += 32;
            continue;
        }
        // Fewer than 32 bytes left, or non-ASCII among them: try eight, then fall back to one
        // byte.
        if (i + 8 <= bytes.size() && (wordAt(bytes, i) & kHighBits) == 0) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = sequenceAt(bytes, i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// An invalid byte counts as one character, the same as toU32 reads it, so counts match the decoded
// length.
std::size_t charLength(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count) {
        char32_t c = 0;
        const std::size_t len = sequenceAt(utf8, i, c);
        i += len == 0 ? 1 : len;
    }
    return count;
}

// Upper case maps to lower case for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; anything
// else is returned as is.
char32_t foldCase(char32_t c) noexcept {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c < 0xC0) return c;
    // 0xD7, the multiplication sign, sits among the Latin-1 capitals but has no lower case.
    if (c <= 0xDE && c != 0xD7) return c + 0x20;              // Latin-1
    // In these Extended-A ranges capitals and small letters alternate, so a capital folds to the
    // next code point: 0x100 becomes 0x101.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1; // Latin Extended-A
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    // 0x178 is the only capital whose small form lies in Latin-1, at 0xFF.
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    // 0x3A2 is unassigned, so it is skipped.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20; // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;               // Cyrillic
    // These Cyrillic capitals sit 0x50 below their small forms, not 0x20.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::u32string foldCase(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out)
        c = foldCase(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // No letter outside ASCII folds into ASCII or out of it, so where one side is ASCII the bytes decide,
    // without a copy of either.
    if (isAscii(a) || isAscii(b)) {
        // Only ASCII letters fold here; bytes at or above 0x80 are compared as they are, and the
        // sizes must match first.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [&](char x, char y) { return lower(x) == lower(y); });
    }
    // Both sides are decoded and folded in full, so strings of different byte lengths can still
    // match.
    return foldCase(toU32(a)) == foldCase(toU32(b));
}

// Folded text is appended to out; nothing in out is cleared.
void appendFolded(std::string_view utf8, std::string& out) {
    char bytes[4];
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a') : static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = sequenceAt(utf8, i, c);
        // A lone byte such as 0x80 is taken as that code point and written as two bytes, so the
        // output can be longer than the input.
        if (len == 0) c = lead; // as toU32 reads it
        out.append(bytes, encodeUtf8(foldCase(c), bytes));
        i += len == 0 ? 1 : len;
    }
}

// Only spaces are trimmed, not tabs: "  v w  " gives "v w", and all blanks give an empty view.
std::string_view trimSpaces(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace runtime
