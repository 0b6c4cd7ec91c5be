// Reading and writing an INI file on disk: the one place that decides which files the layer reads and
// writes and which it refuses, and says why in the trace log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile/AtomicFile.h"
#include "platform/profile/IniDocument.h"

namespace profile {

// A full band plan, the largest file the program keeps, is tens of kilobytes. The limit leaves room for
// a hundred times that, and still stops a file that is no settings file (a log or a recording saved
// under the name) from costing memory and seconds at every read.
inline constexpr std::size_t kIniFileLimit = 4 * 1024 * 1024;

// The file as a document. nullopt with Missing when there is none; with another status when it is
// refused (not a regular file, larger than the limit, UTF-16 or no text, or unreadable), which leaves
// a trace line naming the file and why. Callers never write a refused file.
std::optional<IniDocument> readIniFile(const std::string& path, FileStatus* status = nullptr);
// The bytes of such a file, which IniDocument::fromBytes takes, under the same refusals.
std::optional<std::string> readIniBytes(const std::string& path, FileStatus* status = nullptr);

// Replaces the file with the bytes (replaceFileAtomically), unless they pass the read limit: the file
// then stays as it was and the answer is TooLarge. Written, the next read would refuse it and run on
// defaults that are never saved; refused now, the user is told while the file still reads.
FileStatus writeIniFile(const std::string& path, std::string_view bytes, int* systemError = nullptr);
// Why such a save was refused, for the user.
inline constexpr const char* kTooLargeToSave =
    "it would grow larger than settings and band plan files ever are";

} // namespace profile
