// The line ends that copies and editors leave in INI files, for the tests of every reader of them: a
// file's text written with CR LF is made into each variant, which must read as that CR LF twin.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace profile::testing {

struct LineEndVariant {
    std::string name;
    std::vector<std::string_view> ends; // taken in turn, line by line
    bool byteOrderMark = false;
};

// Tests name a case by the variant's name.
inline void PrintTo(const LineEndVariant& variant, std::ostream* os) {
    *os << variant.name;
}

// CR LF, LF, CR, CR CR LF (a CR LF file through one more text-mode copy), LF CR and a file mixing those
// that hold an LF, each without and with a UTF-8 byte-order mark.
inline std::vector<LineEndVariant> lineEndVariants() {
    const std::vector<LineEndVariant> ends{{"CrLf", {"\r\n"}}, {"Lf", {"\n"}},
                                           {"Cr", {"\r"}},     {"CrCrLf", {"\r\r\n"}},
                                           {"LfCr", {"\n\r"}}, {"Mixed", {"\r\n", "\r\r\n", "\n\r", "\n"}}};
    std::vector<LineEndVariant> variants;
    for (const bool mark : {false, true}) {
        for (LineEndVariant v : ends) {
            v.byteOrderMark = mark;
            if (mark) v.name += "WithByteOrderMark";
            variants.push_back(std::move(v));
        }
    }
    return variants;
}

// The text, whose lines end in CR LF, with the variant's line ends.
inline std::string withLineEnds(std::string_view crlfText, const LineEndVariant& variant) {
    std::string out = variant.byteOrderMark ? "\xEF\xBB\xBF" : "";
    std::size_t line = 0;
    for (std::size_t pos = 0; pos < crlfText.size();) {
        const auto end = crlfText.find("\r\n", pos);
        if (end == std::string_view::npos) {
            out += crlfText.substr(pos);
            break;
        }
        out += crlfText.substr(pos, end - pos);
        out += variant.ends[line++ % variant.ends.size()];
        pos = end + 2;
    }
    return out;
}

// The text with the first occurrence of one part replaced: one value changed in a file.
inline std::string replacedFirst(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace profile::testing
