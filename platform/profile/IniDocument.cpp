// Parsing, editing and writing back one INI file with its untouched lines kept byte for byte.
#include "platform/profile/IniDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace profile {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined stand for the C1 control of their
// value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks and tabs are few where there are any: a walk finds them, for every name looked up.
std::string_view trimBlanks(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return std::string_view(text.data() + first, last - first);
}

std::string_view trimLeadingBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    return std::string_view(text.data() + first, text.size() - first);
}

// A value as it reads back: blanks around it removed, then one pair of enclosing quotes dropped.
std::string_view readValue(std::string_view written) {
    std::string_view value = trimBlanks(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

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

void appendDecoded(std::string_view bytes, IniEncoding encoding, std::string& out) {
    if (encoding == IniEncoding::Utf8 || runtime::isAscii(bytes)) {
        out += bytes;
        return;
    }
    for (const char b : bytes)
        appendCp1252(static_cast<unsigned char>(b), out);
}

// The length of the valid UTF-8 sequence that starts the text, 0 when none does.
std::size_t utf8SequenceAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > text.size()) return 0;
    return runtime::isValidUtf8(text.substr(0, length)) ? length : 0;
}

// The name a header line gives: the text between its first "[" and the next "]". A header without the
// closing bracket answers to no name.
std::optional<std::string_view> headerName(std::string_view text) {
    const auto open = text.find('[');
    const auto close = text.find(']', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return trimBlanks(text.substr(open + 1, close - open - 1));
}

} // namespace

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
    // UTF-16 without a mark shows as NUL bytes at every other place; NUL bytes anywhere else are binary.
    bool even = false, odd = false;
    for (auto i = bytes.find('\0'); i != std::string_view::npos && !(even && odd);
         i = bytes.find('\0', i + 1))
        (i % 2 == 0 ? even : odd) = true;
    if (even && odd) return TextRefusal::NotText;
    if (even || odd) return TextRefusal::Utf16;
    return std::nullopt;
}

IniDocument::IniDocument() {
    sections_.emplace_back();
}

namespace {

constexpr std::array<std::string_view, 4> kEolText{"", "\n", "\r\n", "\r"};

// Each byte with ASCII letters lowered.
constexpr std::array<char, 256> kLowerAscii = [] {
    std::array<char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    return table;
}();

constexpr uint64_t kEachByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = kEachByte * 0x80;

// Eight ASCII bytes with their letters lowered at once: a byte from "A" to "Z" is one that reaches the high
// bit when 0x80 - "A" is added but not when 0x80 - "Z" - 1 is; no sum carries into the next byte.
uint64_t lowerAsciiWord(uint64_t word) {
    const uint64_t fromA = word + kEachByte * (0x80 - 'A');
    const uint64_t pastZ = word + kEachByte * (0x80 - 'Z' - 1);
    return word | (((fromA & ~pastZ) & kHighBits) >> 2);
}

// The bytes as UTF-8, copied only when they are not UTF-8 already.
std::string_view asUtf8(std::string_view bytes, std::string& store) {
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
uint64_t hashOf(std::string_view folded, std::size_t section) {
    uint64_t h = std::hash<std::string_view>{}(folded) ^ (uint64_t{section} * 0x9E3779B97F4A7C15u);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBu;
    return h ^ (h >> 31);
}

} // namespace

IniDocument IniDocument::fromBytes(std::string_view bytes) {
    IniDocument doc;
    if (bytes.starts_with(kByteOrderMark)) {
        doc.bom_ = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    doc.encoding_ = detectEncoding(bytes);
    const bool crOnly =
        bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
    if (crOnly) doc.newline_ = Eol::Cr;
    const char lineEnd = crOnly ? '\r' : '\n';
    doc.bytes_.assign(bytes);

    // The lines and names are counted first, so that every container is made once at its size.
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    const auto occurrences = [&](char c) {
        std::size_t count = 0;
        for (const char* at = data; at != data + size; ++count) {
            at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(data + size - at)));
            if (at == nullptr) break;
            ++at;
        }
        return count;
    };
    doc.lines_.resize(occurrences(lineEnd) + 1);
    // Every name lies on a line with "=" or "[".
    const std::size_t names = occurrences('=') + occurrences('[');
    doc.entries_.reserve(names);
    doc.growIndex(names);
    doc.names_.reserve(size / 2);

    // "[", "]", "=", blanks and tabs are ASCII, and neither encoding has an ASCII byte inside another
    // character: lines are found on the bytes, and only a name that is not ASCII is decoded.
    const bool utf8 = doc.encoding_ == IniEncoding::Utf8;
    std::string decoded;
    const auto asText = [&](std::string_view raw) -> std::string_view {
        if (utf8 || runtime::isAscii(raw)) return raw;
        decoded = decodeText(raw, doc.encoding_);
        return decoded;
    };
    std::size_t index = 0, current = 0; // the line, and the section it is in
    for (std::size_t pos = 0; pos < size; ++index) {
        const auto* found = static_cast<const char*>(std::memchr(data + pos, lineEnd, size - pos));
        const std::size_t next = found == nullptr ? size : static_cast<std::size_t>(found - data) + 1;
        std::size_t contentEnd = found == nullptr ? size : next - 1;
        if (!crOnly && found != nullptr && contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const Eol eol = next - contentEnd == 2     ? Eol::CrLf
                        : next == contentEnd       ? Eol::None
                        : data[contentEnd] == '\n' ? Eol::Lf
                                                   : Eol::Cr;
        Line& line = doc.lines_[index];
        line = Line{pos, contentEnd - pos, 0, 0, eol, false};
        const char* first = data + pos;
        const char* const end = data + contentEnd;
        pos = next;

        while (first != end && isBlank(*first))
            ++first;
        if (first != end && *first == '[') {
            doc.sections_[current].end = index;
            Section section;
            section.header = index;
            section.begin = section.keysEnd = index + 1;
            doc.sections_.push_back(std::move(section));
            current = doc.sections_.size() - 1;
            if (const auto name =
                    headerName(std::string_view(first, static_cast<std::size_t>(end - first)))) {
                const FoldedName folded(asText(*name));
                doc.addEntry(hashOf(folded.view(), kNone), kNone, folded.view(), current);
            }
            continue;
        }
        const auto* eq =
            static_cast<const char*>(std::memchr(first, '=', static_cast<std::size_t>(end - first)));
        if (eq == nullptr) continue;
        const char* nameEnd = eq;
        while (nameEnd != first && isBlank(nameEnd[-1]))
            --nameEnd;
        if (nameEnd == first) continue;
        doc.sections_[current].keysEnd = index + 1;
        line.nameAt = static_cast<std::size_t>(first - (data + line.start));
        line.nameLength = static_cast<std::size_t>(nameEnd - first);
    }
    doc.lines_.resize(index);
    doc.sections_[current].end = index;
    return doc;
}

std::string_view IniDocument::textOf(const Line& line) const {
    if (line.owned) return owned_[line.start];
    return std::string_view(bytes_).substr(line.start, line.length);
}

std::size_t IniDocument::addLine(std::string text, Eol eol) {
    owned_.push_back(std::move(text));
    lines_.push_back(Line{owned_.size() - 1, 0, 0, 0, eol, true});
    return lines_.size() - 1;
}

void IniDocument::replaceText(Line& line, std::string text) {
    if (line.owned) {
        owned_[line.start] = std::move(text);
        return;
    }
    owned_.push_back(std::move(text));
    line = Line{owned_.size() - 1, 0, 0, 0, line.eol, true};
}

bool IniDocument::sameName(const Entry& e, uint64_t hash, std::size_t section,
                           std::string_view folded) const {
    return e.hash == hash && e.section == section && e.nameLength == folded.size() &&
           std::memcmp(names_.data() + e.name, folded.data(), folded.size()) == 0;
}

std::size_t IniDocument::findEntry(uint64_t hash, std::size_t section, std::string_view folded) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots_[i] == 0) return kNone;
        const Entry& e = entries_[slots_[i] - 1];
        if (sameName(e, hash, section, folded)) return e.target;
    }
}

bool IniDocument::addEntry(uint64_t hash, std::size_t section, std::string_view folded,
                           std::size_t target) const {
    // At most half the slots taken, so a probe ends soon at a free one.
    if ((entries_.size() + 1) * 2 > slots_.size()) growIndex(entries_.size() + 1);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
        const Entry& e = entries_[slots_[i] - 1];
        if (sameName(e, hash, section, folded)) return false;
    }
    entries_.push_back(Entry{hash, section, names_.size(), folded.size(), target});
    names_ += folded;
    slots_[i] = runtime::checkedNarrow<uint32_t>(entries_.size());
    return true;
}

void IniDocument::growIndex(std::size_t entries) const {
    const std::size_t slots = std::max<std::size_t>(16, std::bit_ceil(entries * 2));
    slots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t i = entries_[e].hash & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = runtime::checkedNarrow<uint32_t>(e + 1);
    }
}

std::optional<IniDocument::SectionId> IniDocument::findSection(std::string_view section) const {
    const FoldedName folded(trimBlanks(section));
    const std::size_t number = findEntry(hashOf(folded.view(), kNone), kNone, folded.view());
    if (number == kNone) return std::nullopt;
    return SectionId(number);
}

void IniDocument::indexKeys(std::size_t section) const {
    const Section& sec = sections_[section];
    if (sec.keysIndexed) return;
    sec.keysIndexed = true;
    std::string decoded;
    for (std::size_t i = sec.begin; i < sec.keysEnd; ++i) {
        const Line& line = lines_[i];
        if (line.nameLength == 0) continue;
        // Until the section is indexed none of its lines is replaced, and a conversion indexes first.
        std::string_view name = std::string_view(bytes_).substr(line.start + line.nameAt, line.nameLength);
        if (encoding_ == IniEncoding::Windows1252 && !runtime::isAscii(name)) {
            decoded = decodeText(name, encoding_);
            name = decoded;
        }
        const FoldedName folded(name);
        addEntry(hashOf(folded.view(), section), section, folded.view(), i);
    }
}

const IniDocument::Line* IniDocument::findKey(std::size_t section, std::string_view key) const {
    if (section >= sections_.size()) return nullptr;
    indexKeys(section);
    const FoldedName folded(trimBlanks(key));
    const std::size_t line = findEntry(hashOf(folded.view(), section), section, folded.view());
    return line == kNone ? nullptr : &lines_[line];
}

const IniDocument::Line* IniDocument::find(std::string_view section, std::string_view key) const {
    const auto found = findSection(section);
    return found ? findKey(found->number_, key) : nullptr;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const Line* line = find(section, key);
    if (line == nullptr) return std::nullopt;
    std::string store;
    return std::string(readValue(afterEquals(*line, store)));
}

std::optional<std::string> IniDocument::textAfterEquals(std::string_view section,
                                                        std::string_view key) const {
    const auto found = findSection(section);
    return found ? textAfterEquals(*found, key) : std::nullopt;
}

std::optional<std::string> IniDocument::textAfterEquals(SectionId section, std::string_view key) const {
    const Line* line = findKey(section.number_, key);
    if (line == nullptr) return std::nullopt;
    std::string store;
    return std::string(trimLeadingBlanks(afterEquals(*line, store)));
}

std::string IniDocument::makeKeyLine(std::string_view key, std::string_view value) const {
    std::string text(key);
    text += '=';
    text += value;
    return encodeText(text, encoding_);
}

std::string_view IniDocument::afterEquals(const Line& line, std::string& store) const {
    // "=" is ASCII in either encoding, so the first one in the bytes is the first one in the text.
    const std::string_view raw = textOf(line);
    const auto eq = raw.find('=');
    const std::string_view after = eq == std::string_view::npos ? std::string_view{} : raw.substr(eq + 1);
    if (encoding_ == IniEncoding::Utf8 || runtime::isAscii(after)) return after;
    store = decodeText(after, encoding_);
    return store;
}

std::size_t IniDocument::lastLine() const {
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->end > it->keysEnd) return it->end - 1;
        if (!it->added.empty()) return it->added.back();
        if (it->keysEnd > it->begin) return it->keysEnd - 1;
        if (it->header != kNone) return it->header;
    }
    return kNone;
}

template <class Visit> void IniDocument::forEachLine(Visit visit) const {
    for (const Section& sec : sections_) {
        if (sec.header != kNone) visit(lines_[sec.header], true);
        for (std::size_t i = sec.begin; i < sec.keysEnd; ++i)
            visit(lines_[i], false);
        for (const std::size_t i : sec.added)
            visit(lines_[i], false);
        for (std::size_t i = sec.keysEnd; i < sec.end; ++i)
            visit(lines_[i], false);
    }
}

void IniDocument::convertToUtf8() {
    // The names marked in the read lines are places in the bytes about to be converted.
    for (std::size_t section = 1; section < sections_.size(); ++section)
        indexKeys(section);
    std::string converted;
    converted.reserve(bytes_.size() + bytes_.size() / 2);
    for (Line& line : lines_) {
        if (line.owned) {
            owned_[line.start] = decodeText(owned_[line.start], encoding_);
            continue;
        }
        const std::size_t start = converted.size();
        appendDecoded(textOf(line), encoding_, converted);
        line.start = start;
        line.length = converted.size() - start;
    }
    bytes_ = std::move(converted);
    encoding_ = IniEncoding::Utf8;
    edited_ = true;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string sectionStore;
    const std::string_view sectionText = asUtf8(trimBlanks(section), sectionStore);
    const FoldedName foldedSection(sectionText);
    const uint64_t sectionHash = hashOf(foldedSection.view(), kNone);
    // A name that folds as one the document holds has characters that fit its encoding as those do.
    if (const std::size_t number = findEntry(sectionHash, kNone, foldedSection.view()); number != kNone) {
        set(SectionId(number), key, value);
        return;
    }
    std::string keyStore, valueStore;
    const std::string_view keyText = asUtf8(trimBlanks(key), keyStore);
    const std::string_view valueText = asUtf8(value, valueStore);
    // No edit is refused for its characters, and none may change how the rest of the file reads.
    if (encoding_ == IniEncoding::Windows1252 &&
        !(fitsWindows1252(sectionText) && fitsWindows1252(keyText) && fitsWindows1252(valueText)))
        convertToUtf8();

    // The last line of the file gets the line break it may lack, so the new header starts a line.
    if (const std::size_t last = lastLine(); last != kNone && lines_[last].eol == Eol::None)
        lines_[last].eol = newline_;
    std::string header = "[";
    header += sectionText;
    header += ']';
    Section added;
    added.keysIndexed = true;
    added.header = addLine(encodeText(header, encoding_), newline_);
    const std::size_t line = addLine(makeKeyLine(keyText, valueText), newline_);
    added.added.push_back(line);
    sections_.push_back(std::move(added));
    const std::size_t n = sections_.size() - 1;
    const FoldedName foldedKey(keyText);
    addEntry(hashOf(foldedKey.view(), n), n, foldedKey.view(), line);
    addEntry(sectionHash, kNone, foldedSection.view(), n);
    edited_ = true;
}

void IniDocument::set(SectionId section, std::string_view key, std::string_view value) {
    const std::size_t number = section.number_;
    if (number == 0 || number >= sections_.size())
        runtime::raise(runtime::err::kInvalidCall, "IniDocument.set");
    indexKeys(number);
    std::string keyStore, valueStore;
    const std::string_view keyText = asUtf8(trimBlanks(key), keyStore);
    const std::string_view valueText = asUtf8(value, valueStore);
    if (encoding_ == IniEncoding::Windows1252 && !(fitsWindows1252(keyText) && fitsWindows1252(valueText)))
        convertToUtf8();

    const FoldedName foldedKey(keyText);
    const uint64_t keyHash = hashOf(foldedKey.view(), number);
    if (const std::size_t at = findEntry(keyHash, number, foldedKey.view()); at != kNone) {
        // The value the line already gives, in every reader's view, leaves the user's spelling of the line
        // (indentation, blanks and tabs around "=") alone.
        std::string store;
        if (trimLeadingBlanks(afterEquals(lines_[at], store)) == valueText) return;
        replaceText(lines_[at], makeKeyLine(keyText, valueText)); // a last line without a break stays so
        edited_ = true;
        return;
    }
    // After the last key of the section, so blank lines and remarks before the next header stay there.
    const Section& sec = sections_[number];
    const std::size_t before = !sec.added.empty()        ? sec.added.back()
                               : sec.keysEnd > sec.begin ? sec.keysEnd - 1
                                                         : sec.header;
    if (lines_[before].eol == Eol::None) lines_[before].eol = newline_;
    const std::size_t line = addLine(makeKeyLine(keyText, valueText), newline_);
    sections_[number].added.push_back(line);
    addEntry(keyHash, number, foldedKey.view(), line);
    edited_ = true;
}

std::string IniDocument::assemble(bool asUtf8) const {
    const bool convert = asUtf8 && encoding_ == IniEncoding::Windows1252;
    std::string out;
    out.reserve(kByteOrderMark.size() + bytes_.size() + bytes_.size() / 8 + 64);
    if (bom_) out += kByteOrderMark;
    forEachLine([&](const Line& line, bool) {
        if (convert)
            appendDecoded(textOf(line), encoding_, out);
        else
            out += textOf(line);
        out += kEolText[static_cast<std::size_t>(line.eol)];
    });
    return out;
}

std::string IniDocument::toBytes() const {
    if (!edited_) {
        // The lines are the bytes as read, in order.
        std::string out;
        out.reserve(kByteOrderMark.size() + bytes_.size());
        if (bom_) out += kByteOrderMark;
        out += bytes_;
        return out;
    }
    std::string out = assemble(false);
    if (encoding_ == IniEncoding::Utf8) return out;
    // The edits may have left no byte that marks the file as Windows-1252, so that it would read as
    // UTF-8: it is then written as UTF-8, which reads the same.
    const std::string_view text = std::string_view(out).substr(bom_ ? kByteOrderMark.size() : 0);
    if (!runtime::isAscii(text) && runtime::isValidUtf8(text)) return assemble(true);
    return out;
}

std::vector<IniDocument::LineText> IniDocument::lines() const {
    std::vector<LineText> out;
    out.reserve(lineCount());
    forEachLine([&](const Line& line, bool header) {
        out.push_back({decodeText(textOf(line), encoding_), header});
    });
    return out;
}

std::size_t IniDocument::lineCount() const noexcept {
    return lines_.size();
}

std::size_t IniDocument::headerCount() const noexcept {
    return sections_.size() - 1;
}

bool IniDocument::endsWithLineBreak() const noexcept {
    const std::size_t last = lastLine();
    return last != kNone && lines_[last].eol != Eol::None;
}

} // namespace profile
