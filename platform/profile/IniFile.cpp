// Reading INI files from disk, with the refusals traced.
#include "platform/profile/IniFile.h"

#include "platform/runtime/Hooks.h"

namespace profile {

std::optional<std::string> readIniBytes(const std::string& path, FileStatus* status) {
    FileStatus read = FileStatus::Ok;
    auto bytes = readWholeFile(path, kIniFileLimit, &read);
    if (bytes) {
        // Bytes that were read can still be refused: UTF-16 or non-text content is turned into a
        // status, so the caller gets nullopt just as for a failed read.
        if (const auto refusal = refuseText(*bytes))
            read = *refusal == TextRefusal::Utf16 ? FileStatus::Utf16 : FileStatus::NotText;
    }
    if (status) *status = read;
    if (read == FileStatus::Ok) return bytes;
    // Only a missing file goes untraced; every other refusal logs the path and reason.
    if (read != FileStatus::Missing)
        runtime::AddLog("INI file " + path + " not read: " + describe(read) + "; it is left as it is");
    return std::nullopt;
}

std::optional<IniDocument> readIniFile(const std::string& path, FileStatus* status) {
    const auto bytes = readIniBytes(path, status);
    if (!bytes) return std::nullopt;
    return IniDocument::fromBytes(*bytes);
}

FileStatus writeIniFile(const std::string& path, std::string_view bytes, int* systemError) {
    // An oversized write is refused before the disk is touched, with systemError 0 because no
    // system call failed.
    if (bytes.size() > kIniFileLimit) {
        if (systemError) *systemError = 0;
        return FileStatus::TooLarge;
    }
    return replaceFileAtomically(path, bytes, systemError);
}

} // namespace profile
