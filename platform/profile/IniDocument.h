// One INI file in memory, kept as the bytes of its lines so that a write changes only the lines it touches.
// Every reader of INI files (the private-profile service, the settings store, the whole-file reader
// clsINIFile) finds sections and keys through it, so a save replaces exactly the line a load read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/IniText.h"

namespace profile {

// Sections and keys match without regard to letter case; the first section of a name and the first key
// of a name in it answer.
// - A header is a line whose first character other than blanks and tabs is "["; its name is the text
//   up to the next "]", blanks and tabs around it removed, so " [ MainBand ] remark" opens "MainBand"
//   and "[Old][MainBand]" opens "Old". One name per header: no two names ever share a section.
// - A key line is any other line holding "=" with a name before it, blanks and tabs around the name
//   removed. Lines before the first header belong to no section.
// - Lines end at LF. The CRs right before it and one CR right after it belong to the line end, so lines
//   ending in CR CR LF or LF CR (a CR LF file passed once more through a text-mode copy) read as those
//   ending in CR LF; a CR between other characters stays in its line, and the CRs that end the file
//   end its last line. A file without LF whose lines end in CR alone is read line by line too. A UTF-8
//   byte-order mark is kept and is no part of the first line.
// Every line keeps its own line end through writes, its text replaced or not. New lines end in CR LF, or
// in CR in a file of CR alone. Names and values are UTF-8 in and out, whatever the file's encoding. A
// document is used by one thread at a time: the first lookup in a section enters that section's keys in
// the index.
class IniDocument {
public:
    IniDocument();
    // The bytes must be text (refuseText gives nullopt); any such bytes read back byte for byte.
    static IniDocument fromBytes(std::string_view bytes);

    IniEncoding encoding() const noexcept { return encoding_; }
    bool byteOrderMark() const noexcept { return bom_; }
    // The value as the private-profile service reads it (blanks and tabs around it removed, one pair of
    // enclosing quotes dropped), or nullopt.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // The text after the key line's "=" with leading blanks and tabs removed (the whole-file reader's
    // value), or nullopt.
    std::optional<std::string> textAfterEquals(std::string_view section, std::string_view key) const;
    // A section found once, for the lookups and writes of many of its keys; it stays valid for the document
    // and its copies, since sections are only ever added.
    class SectionId {
        friend class IniDocument;
        explicit SectionId(std::size_t number) : number_(number) {}
        std::size_t number_;
    };
    std::optional<SectionId> findSection(std::string_view section) const;
    std::optional<std::string> textAfterEquals(SectionId section, std::string_view key) const;
    // Replaces the key's line (left as it is when it gives the value already), or adds the
    // key after the last key of its section, or appends the section. The caller has checked that the names
    // and the value cannot break the line structure. Bytes that are not valid UTF-8 are taken as Windows-1252
    // characters; a character a Windows-1252 file cannot hold turns the whole file into UTF-8, every line
    // converted so that it reads the same.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // The same for a section the document holds; a section of another document raises Invalid procedure
    // call.
    void set(SectionId section, std::string_view key, std::string_view value);
    std::string toBytes() const;

    // Each line's text (UTF-8) and whether it is a header, in file order; and whether the last line ends
    // with a line break.
    struct LineText {
        std::string text;
        bool header = false;
    };
    std::vector<LineText> lines() const;
    std::size_t lineCount() const noexcept;
    std::size_t headerCount() const noexcept;
    bool endsWithLineBreak() const noexcept;

private:
    // The lines keep the file's order and spelling as places in one buffer, the file as read (places, not
    // views, so that a copy stands alone); a line a write makes or replaces holds its own bytes. One index
    // for the whole document finds a section by its folded name and a key by its section and folded name
    // without a scan, so lookups and additions take the same time in a section of ten keys and of a
    // hundred thousand, and a read allocates a few buffers, not some per line. A read indexes the sections
    // and marks each key line's name; a section's keys are folded into the index when the section is first
    // used, so a reader of one section (a preset press) folds no other section's names.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // A read line's end is its own bytes in bytes_, kept when its text is replaced; a made line's is the
    // document's.
    enum class Eol : uint8_t { None, Read, CrLf, Cr };
    struct Line {
        std::size_t start = 0;                  // into bytes_, or the index into owned_
        std::size_t length = 0;                 // in bytes_
        std::size_t nameAt = 0, nameLength = 0; // a read key line's name in it; no name: not a key line
        std::size_t eolAt = 0;                  // Read: the line end in bytes_
        uint32_t eolLength = 0;
        Eol eol = Eol::None; // None: the last line, without a line break
        bool owned = false;
    };
    // A section's lines in file order: its header, [begin, keysEnd) up to its last key line, the lines
    // added after that key, then [keysEnd, end). A key added after the last one moves no line.
    struct Section {
        std::size_t header = kNone; // none for the lines before the first header (always sections_[0])
        std::size_t begin = 0, keysEnd = 0, end = 0;
        std::vector<std::size_t> added;
        mutable bool keysIndexed = false; // its read key lines are in the index (added ones always are)
    };
    // A folded name, a section's (section kNone) or a key's of a section, and the section or line it finds;
    // the name lies in names_.
    struct Entry {
        uint64_t hash = 0;
        std::size_t section = 0;
        std::size_t name = 0, nameLength = 0;
        std::size_t target = 0;
    };
    std::string_view textOf(const Line& line) const;
    std::string_view eolOf(const Line& line) const;
    // Whether the line's end ends it: a line after it starts a line of its own.
    bool breaksLine(const Line& line) const;
    std::size_t addLine(std::string text, Eol eol);
    void replaceText(Line& line, std::string text);
    const Line* find(std::string_view section, std::string_view key) const;
    const Line* findKey(std::size_t section, std::string_view key) const;
    // Enters the names of the section's read key lines in the index, once.
    void indexKeys(std::size_t section) const;
    // The entry's section or line, or kNone.
    std::size_t findEntry(uint64_t hash, std::size_t section, std::string_view folded) const;
    bool sameName(const Entry& e, uint64_t hash, std::size_t section, std::string_view folded) const;
    // False when the name is there already: the first of a name answers.
    bool addEntry(uint64_t hash, std::size_t section, std::string_view folded, std::size_t target) const;
    void growIndex(std::size_t entries) const;
    std::string makeKeyLine(std::string_view key, std::string_view value) const;
    // A key line's text after its "=", as UTF-8 (decoded into store when the file is not UTF-8).
    std::string_view afterEquals(const Line& line, std::string& store) const;
    std::size_t lastLine() const;
    void convertToUtf8();
    std::string assemble(bool asUtf8) const;
    template <class Visit> void forEachLine(Visit visit) const;

    IniEncoding encoding_ = IniEncoding::Utf8;
    bool bom_ = false;
    bool edited_ = false; // false while the lines give back bytes_ as read
    Eol newline_ = Eol::CrLf;
    std::string bytes_;              // the file as read without its byte-order mark, or its lines as UTF-8
    std::vector<std::string> owned_; // the bytes of lines made or replaced by writes
    std::vector<Line> lines_;        // read lines in file order, then made ones
    std::vector<Section> sections_;
    mutable std::string names_; // the folded names the entries hold
    mutable std::vector<Entry> entries_;
    mutable std::vector<uint32_t> slots_; // open addressing: entry index + 1, 0 for a free slot
};

} // namespace profile
