// Editing one INI document and writing it back, every line the edits leave alone kept byte for byte.
#include "platform/profile/IniDocument.h"

#include <utility>

#include "platform/profile/IniNames.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace profile {

std::size_t IniDocument::addLine(std::string text, Eol eol) {
    owned_.push_back(std::move(text));
    lines_.push_back(Line{owned_.size() - 1, 0, 0, 0, 0, 0, eol, true});
    return lines_.size() - 1;
}

void IniDocument::replaceText(Line& line, std::string text) {
    if (line.owned) {
        owned_[line.start] = std::move(text);
        return;
    }
    owned_.push_back(std::move(text));
    line = Line{owned_.size() - 1, 0, 0, 0, line.eolAt, line.eolLength, line.eol, true};
}

std::string IniDocument::makeKeyLine(std::string_view key, std::string_view value) const {
    std::string text(key);
    text += '=';
    text += value;
    return encodeText(text, encoding_);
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
        } else {
            const std::size_t start = converted.size();
            appendDecoded(textOf(line), encoding_, converted);
            line.start = start;
            line.length = converted.size() - start;
        }
        // A replaced line's end, too, lies in the bytes about to go.
        if (line.eol == Eol::Read) {
            const std::string_view eol = eolOf(line);
            line.eolAt = converted.size();
            converted += eol;
        }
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
    if (const std::size_t last = lastLine(); last != kNone && !breaksLine(lines_[last]))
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
    if (!breaksLine(lines_[before])) lines_[before].eol = newline_;
    const std::size_t line = addLine(makeKeyLine(keyText, valueText), newline_);
    sections_[number].added.push_back(line);
    addEntry(keyHash, number, foldedKey.view(), line);
    edited_ = true;
}

std::string IniDocument::assemble(bool asUtf8) const {
    const bool convert = asUtf8 && encoding_ == IniEncoding::Windows1252;
    std::string out;
    out.reserve(kUtf8ByteOrderMark.size() + bytes_.size() + bytes_.size() / 8 + 64);
    if (bom_) out += kUtf8ByteOrderMark;
    forEachLine([&](const Line& line, bool) {
        if (convert)
            appendDecoded(textOf(line), encoding_, out);
        else
            out += textOf(line);
        out += eolOf(line);
    });
    return out;
}

std::string IniDocument::toBytes() const {
    if (!edited_) {
        // The lines are the bytes as read, in order.
        std::string out;
        out.reserve(kUtf8ByteOrderMark.size() + bytes_.size());
        if (bom_) out += kUtf8ByteOrderMark;
        out += bytes_;
        return out;
    }
    std::string out = assemble(false);
    if (encoding_ == IniEncoding::Utf8) return out;
    // The edits may have left no byte that marks the file as Windows-1252, so that it would read as
    // UTF-8: it is then written as UTF-8, which reads the same.
    const std::string_view text = std::string_view(out).substr(bom_ ? kUtf8ByteOrderMark.size() : 0);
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

} // namespace profile
