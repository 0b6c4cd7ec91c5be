// The private-profile INI service over IniDocument and the atomic file replacement.
#include "platform/profile/PrivateProfile.h"

#include <algorithm>
#include <cmath>

#include "platform/profile/AtomicFile.h"
#include "platform/profile/IniFile.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Text.h"

namespace profile {

namespace {

// One search of the text per character: find_first_of searches the characters once per byte of the text.
bool holdsAny(std::string_view text, std::string_view chars) {
    // The chars are passed as string_view literals with the sv suffix, so an embedded NUL counts
    // as one of the characters searched for.
    return std::any_of(chars.begin(), chars.end(),
                       [&](char c) { return text.find(c) != std::string_view::npos; });
}

// Missing maps to Ok because a write creates the file. Refusals, link loops and other failures all
// collapse into IoError, which is also the answer for any value outside the listed cases.
ProfileStatus fromFileStatus(FileStatus status) {
    switch (status) {
    case FileStatus::Ok:
    case FileStatus::Missing:
        return ProfileStatus::Ok;
    case FileStatus::ReadOnly:
        return ProfileStatus::ReadOnly;
    case FileStatus::TooLarge:
        return ProfileStatus::TooLarge;
    case FileStatus::Denied:
    case FileStatus::IoError:
    case FileStatus::NotRegular:
    case FileStatus::Utf16:
    case FileStatus::NotText:
    case FileStatus::LinkLoop:
        break;
    }
    return ProfileStatus::IoError;
}

} // namespace

const char* describe(ProfileStatus status) noexcept {
    switch (status) {
    case ProfileStatus::Ok:
        return "written";
    case ProfileStatus::BadSection:
        return "the section name would break the file's structure";
    case ProfileStatus::BadKey:
        return "the key name would break the file's structure";
    case ProfileStatus::BadValue:
        return "the value holds a line break";
    case ProfileStatus::ReadOnly:
        return "the file is read-only";
    case ProfileStatus::IoError:
        return "the file could not be read or replaced";
    case ProfileStatus::TooLarge:
        return kTooLargeToSave;
    }
    return "unknown";
}

namespace {

// keyStart skips spaces and tabs, so a blank key is BadKey. A key like "  [x" gives keyStart 2,
// where '[' would read back as a section header. An "=" would split the key, and CR, LF or NUL in
// the key or value would start another line.
ProfileStatus checkKeyAndValue(std::string_view key, std::string_view value) noexcept {
    using namespace std::string_view_literals;
    const auto keyStart = key.find_first_not_of(" \t");
    if (keyStart == std::string_view::npos || key[keyStart] == '[' || holdsAny(key, "\r\n\0="sv))
        return ProfileStatus::BadKey;
    if (holdsAny(value, "\r\n\0"sv)) return ProfileStatus::BadValue;
    return ProfileStatus::Ok;
}

} // namespace

// The section is trimmed first, so "  " is BadSection. A "]" inside the name would end the header
// early.
ProfileStatus checkEntry(std::string_view section, std::string_view key, std::string_view value) noexcept {
    using namespace std::string_view_literals;
    if (runtime::trimSpaces(section).empty() || holdsAny(section, "\r\n\0]"sv))
        return ProfileStatus::BadSection;
    return checkKeyAndValue(key, value);
}

// Every UTF-8 character takes at least one byte, so a byte count within maxChars needs no
// decoding. Example: "été" is 5 bytes and 3 characters; maxChars 4 keeps all of it, maxChars 2
// gives "ét".
std::string cutToChars(std::string_view utf8, std::size_t maxChars) {
    if (utf8.size() <= maxChars) return std::string(utf8); // never more characters than bytes
    const std::u32string text = runtime::toU32(utf8);
    if (text.size() <= maxChars) return std::string(utf8);
    return runtime::toUtf8(std::u32string_view(text).substr(0, maxChars));
}

// A file that is missing or cannot be read gives the default, just as a missing key does; the
// default is cut to maxChars as well.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& file,
                                    std::size_t maxChars) {
    const auto doc = readIniFile(file);
    std::optional<std::string> value;
    if (doc) value = doc->get(section, key);
    return cutToChars(value ? *value : defaultValue, maxChars);
}

// The bound rejects values beyond the int32 range before CLng converts them. For example,
// "2147483647.4" fails the fabs test and returns defaultValue.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& file) {
    const auto number = runtime::parseDouble(GetPrivateProfileString(section, key, {}, file));
    if (!number || std::fabs(*number) > 2147483647.0) return defaultValue;
    return runtime::CLng(*number);
}

// A write that fails its check returns before commit, so the file is never touched. commit() is
// used rather than commitChanges(), so writing an unchanged value still replaces the file.
ProfileStatus WritePrivateProfileString(std::string_view section, std::string_view key,
                                        std::string_view value, const std::string& file) {
    ProfileBatch batch(file);
    const ProfileStatus status = batch.write(section, key, value);
    return status == ProfileStatus::Ok ? batch.commit() : status;
}

// A missing file leaves doc_ empty with unreadable_ false, so a commit creates the file. Any other
// non-Ok status sets unreadable_, which stops a commit from replacing an unread file with a
// near-empty document.
ProfileBatch::ProfileBatch(std::string file) : file_(std::move(file)) {
    FileStatus status = FileStatus::Ok;
    if (auto doc = readIniFile(file_, &status)) doc_ = std::move(*doc);
    read_ = status == FileStatus::Ok;
    unreadable_ = status != FileStatus::Ok && status != FileStatus::Missing;
}

std::string ProfileBatch::read(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t maxChars) const {
    auto value = find(section, key, maxChars);
    return value ? std::move(*value) : cutToChars(defaultValue, maxChars);
}

std::optional<std::string> ProfileBatch::find(std::string_view section, std::string_view key,
                                              std::size_t maxChars) const {
    const auto value = doc_.get(section, key);
    if (!value) return std::nullopt;
    return cutToChars(*value, maxChars);
}

// The section fast path needs an exact byte match with lastSection_, so a section spelled in
// another letter case goes through checkEntry and the lookup again. A refused write returns before
// any state changes.
ProfileStatus ProfileBatch::write(std::string_view section, std::string_view key, std::string_view value) {
    // A save writes the keys of one section after another: the section is checked and found once for them.
    const bool sameSection = lastSectionId_ && section == lastSection_;
    const ProfileStatus status = sameSection ? checkKeyAndValue(key, value) : checkEntry(section, key, value);
    if (status != ProfileStatus::Ok) return status;
    // Kept at the first write, so a batch that only reads never writes the file out in memory.
    if (read_ && !original_) original_ = doc_.toBytes();
    if (sameSection) {
        doc_.set(*lastSectionId_, key, value);
    } else {
        doc_.set(section, key, value);
        lastSection_ = section;
        // findSection runs after set(), so the section exists and the id is available for the next
        // write.
        lastSectionId_ = doc_.findSection(section);
    }
    dirty_ = true;
    return ProfileStatus::Ok;
}

ProfileStatus ProfileBatch::commit() {
    // dirty_ is tested before unreadable_, so a batch that only read a refused file still commits
    // as Ok.
    if (!dirty_) return ProfileStatus::Ok;
    if (unreadable_) return ProfileStatus::IoError;
    return replaceWith(doc_.toBytes());
}

ProfileStatus ProfileBatch::commitChanges() {
    if (!dirty_) return ProfileStatus::Ok;
    std::string bytes = doc_.toBytes();
    // original_ is set only for a file that was read, so a missing file's first write always
    // reaches replaceWith.
    if (original_ && bytes == *original_) return ProfileStatus::Ok;
    if (unreadable_) return ProfileStatus::IoError;
    return replaceWith(std::move(bytes));
}

// On success, original_ becomes the bytes just written, so a later commitChanges compares against
// the file on disk. On failure dirty_ stays set, so the next commit tries again.
ProfileStatus ProfileBatch::replaceWith(std::string bytes) {
    const ProfileStatus status = fromFileStatus(writeIniFile(file_, bytes));
    if (status == ProfileStatus::Ok) {
        original_ = std::move(bytes);
        dirty_ = false;
    }
    return status;
}

} // namespace profile
