// Reading one INI file into lines and an index of its sections and keys, and the lookups over them.
#include "platform/profile/IniDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/profile/IniNames.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Text.h"

namespace profile {

namespace {

// By Eol; a read line's end is its own.
constexpr std::array<std::string_view, 4> kEolText{"", "", "\r\n", "\r"};

// A value as it reads back: blanks around it removed, then one pair of enclosing quotes dropped.
std::string_view readValue(std::string_view written) {
    std::string_view value = trimBlanks(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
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

IniDocument::IniDocument() {
    sections_.emplace_back();
}

IniDocument IniDocument::fromBytes(std::string_view bytes) {
    IniDocument doc;
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        doc.bom_ = true;
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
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
    doc.lines_.reserve(occurrences(lineEnd) + 1);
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
        std::size_t next = found == nullptr ? size : static_cast<std::size_t>(found - data) + 1;
        std::size_t contentEnd = found == nullptr ? size : next - 1;
        if (!crOnly) {
            // One more text-mode copy of a CR LF file makes CR CR LF, or LF CR where the copy took the
            // lines for LF ones: every CR at a line break belongs to it, or each value would end in one.
            // The CRs that end a file cut short of its last LF are its last line's end as well, so that
            // the line reads the same once a write gives it the LF.
            while (contentEnd > pos && data[contentEnd - 1] == '\r')
                --contentEnd;
            // A CR after the LF starts the next line's end when CRs and an LF are all that line holds:
            // a blank line keeps its own CR LF, and a key added after the line goes in before it.
            if (found != nullptr && next < size && data[next] == '\r') {
                std::size_t after = next;
                while (after < size && data[after] == '\r')
                    ++after;
                if (after == size || data[after] != '\n') ++next;
            }
        }
        Line& line = doc.lines_.emplace_back(Line{pos, contentEnd - pos, 0, 0, contentEnd,
                                                  runtime::checkedNarrow<uint32_t>(next - contentEnd),
                                                  next == contentEnd ? Eol::None : Eol::Read, false});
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
    doc.sections_[current].end = index;
    return doc;
}

std::string_view IniDocument::textOf(const Line& line) const {
    if (line.owned) return owned_[line.start];
    return std::string_view(bytes_).substr(line.start, line.length);
}

std::string_view IniDocument::eolOf(const Line& line) const {
    if (line.eol == Eol::Read) return std::string_view(bytes_).substr(line.eolAt, line.eolLength);
    return kEolText[static_cast<std::size_t>(line.eol)];
}

bool IniDocument::breaksLine(const Line& line) const {
    // Only a file of CR alone has lines that end without LF, but for a last one cut short.
    return line.eol != Eol::None && (newline_ == Eol::Cr || eolOf(line).find('\n') != std::string_view::npos);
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

std::size_t IniDocument::lineCount() const noexcept {
    return lines_.size();
}

std::size_t IniDocument::headerCount() const noexcept {
    return sections_.size() - 1;
}

bool IniDocument::endsWithLineBreak() const noexcept {
    const std::size_t last = lastLine();
    return last != kNone && breaksLine(lines_[last]);
}

} // namespace profile
