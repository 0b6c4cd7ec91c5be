// How the INI engine matches names: blanks and tabs trimmed, letter case folded, and the hash its index
// files a name under. Only the engine's own sources include it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile/IniText.h"
#include "platform/runtime/Text.h"

namespace profile {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks and tabs are few where there are any: a walk finds them, for every name looked up.
inline std::string_view trimBlanks(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return std::string_view(text.data() + first, last - first);
}

inline std::string_view trimLeadingBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    return std::string_view(text.data() + first, text.size() - first);
}

// Each byte with ASCII letters lowered.
inline constexpr std::array<char, 256> kLowerAscii = [] {
    std::array<char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    return table;
}();

inline constexpr uint64_t kEachByte = 0x0101010101010101u;
inline constexpr uint64_t kHighBits = kEachByte * 0x80;

// Eight ASCII bytes with their letters lowered at once: a byte from "A" to "Z" is one that reaches the high
// bit when 0x80 - "A" is added but not when 0x80 - "Z" - 1 is; no sum carries into the next byte.
inline uint64_t lowerAsciiWord(uint64_t word) {
    const uint64_t fromA = word + kEachByte * (0x80 - 'A');
    const uint64_t pastZ = word + kEachByte * (0x80 - 'Z' - 1);
    return word | (((fromA & ~pastZ) & kHighBits) >> 2);
}

// The bytes as UTF-8, copied only when they are not UTF-8 already.
inline std::string_view asUtf8(std::string_view bytes, std::string& store) {
    if (runtime::isValidUtf8(bytes)) return bytes;
    store = repairUtf8(bytes);
    return store;
}

// A name as the index holds it: UTF-8 with letter case folded. Short ASCII names, the names programs use,
// are folded on the stack, and other short ones in the string's own room, so that a lookup allocates
// nothing.
class FoldedName {
public:
    explicit FoldedName(std::string_view name) {
        if (name.size() <= small_.size()) {
            // Every lookup and every name a read indexes passes here: eight bytes at a time.
            uint64_t bytes = 0;
            std::size_t i = 0;
            for (; i + sizeof(uint64_t) <= name.size(); i += sizeof(uint64_t)) {
                uint64_t word = 0;
                std::memcpy(&word, name.data() + i, sizeof word);
                bytes |= word;
                word = lowerAsciiWord(word);
                std::memcpy(small_.data() + i, &word, sizeof word);
            }
            for (; i < name.size(); ++i) {
                const auto byte = static_cast<unsigned char>(name[i]);
                bytes |= byte;
                small_[i] = kLowerAscii[byte];
            }
            if ((bytes & kHighBits) == 0) {
                view_ = std::string_view(small_.data(), name.size());
                return;
            }
        }
        std::string store;
        runtime::appendFolded(asUtf8(name, store), big_.emplace());
        view_ = *big_;
    }
    FoldedName(const FoldedName&) = delete;
    FoldedName& operator=(const FoldedName&) = delete;

    std::string_view view() const noexcept { return view_; }

private:
    std::array<char, 64> small_; // only the name's length is written and read
    std::optional<std::string> big_;
    std::string_view view_;
};

// Spreads the bits, so that names of one section, and one name in many sections, land in slots far apart.
inline uint64_t hashOf(std::string_view folded, std::size_t section) {
    uint64_t h = std::hash<std::string_view>{}(folded) ^ (uint64_t{section} * 0x9E3779B97F4A7C15u);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBu;
    return h ^ (h >> 31);
}

} // namespace profile
