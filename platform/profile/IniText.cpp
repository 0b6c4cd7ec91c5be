// The INI engine's text encodings: Windows-1252 decoded and encoded, UTF-8 repaired, files refused.
#include "platform/profile/IniText.h"

#include <array>

#include "platform/runtime/Text.h"

namespace profile {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined stand for the C1 control of their
// value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A Windows-1252 byte as the UTF-8 of its character, appended.
void appendCp1252(unsigned char byte, std::string& out) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    char bytes[4];
    out.append(bytes,
               runtime::encodeUtf8(byte < 0xA0 ? char32_t{kCp1252High[byte - 0x80]} : char32_t{byte}, bytes));
}

// The length of the valid UTF-8 sequence that starts the text, 0 when none does.
std::size_t utf8SequenceAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > text.size()) return 0;
    return runtime::isValidUtf8(text.substr(0, length)) ? length : 0;
}

} // namespace

void appendDecoded(std::string_view bytes, IniEncoding encoding, std::string& out) {
    if (encoding == IniEncoding::Utf8 || runtime::isAscii(bytes)) {
        out += bytes;
        return;
    }
    for (const char b : bytes)
        appendCp1252(static_cast<unsigned char>(b), out);
}

IniEncoding detectEncoding(std::string_view bytes) noexcept {
    return runtime::isValidUtf8(bytes) ? IniEncoding::Utf8 : IniEncoding::Windows1252;
}

std::string decodeText(std::string_view bytes, IniEncoding encoding) {
    std::string out;
    out.reserve(bytes.size());
    appendDecoded(bytes, encoding, out);
    return out;
}

std::string encodeText(std::string_view utf8, IniEncoding encoding) {
    if (encoding == IniEncoding::Utf8 || runtime::isAscii(utf8)) return std::string(utf8);
    std::string out;
    for (const char32_t c : runtime::toU32(utf8)) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char replacement = '?';
        for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
            if (kCp1252High[i] == c) replacement = static_cast<char>(0x80 + i);
        }
        out.push_back(replacement);
    }
    return out;
}

bool fitsWindows1252(std::string_view utf8) {
    if (runtime::isAscii(utf8)) return true;
    for (const char32_t c : runtime::toU32(utf8)) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) continue;
        bool found = false;
        for (const char16_t high : kCp1252High)
            found = found || high == c;
        if (!found) return false;
    }
    return true;
}

std::string repairUtf8(std::string_view bytes) {
    if (runtime::isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    while (!bytes.empty()) {
        const std::size_t length = utf8SequenceAt(bytes);
        if (length > 0) {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            appendCp1252(static_cast<unsigned char>(bytes.front()), out);
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::optional<TextRefusal> refuseText(std::string_view bytes) noexcept {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return TextRefusal::Utf16;
    // UTF-16 without a mark shows as NUL bytes at every other place, the high byte of every ASCII
    // character: at least half the places of one parity in a file whose brackets, "=" and line ends are
    // ASCII. A few NUL bytes in 8-bit text, or NUL bytes at both parities, are binary.
    std::size_t even = 0, odd = 0;
    for (auto i = bytes.find('\0'); i != std::string_view::npos; i = bytes.find('\0', i + 1))
        ++(i % 2 == 0 ? even : odd);
    if (even == 0 && odd == 0) return std::nullopt;
    if ((even == 0 || odd == 0) && (even + odd) * 4 >= bytes.size()) return TextRefusal::Utf16;
    return TextRefusal::NotText;
}

} // namespace profile
