// What bytes the INI engine reads as text, and how: UTF-8 or Windows-1252, and the files it refuses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// An INI file is UTF-8 when all of it is valid UTF-8, Windows-1252 otherwise. A write keeps that
// reading true for every other line of the file.
enum class IniEncoding { Utf8, Windows1252 };

IniEncoding detectEncoding(std::string_view bytes) noexcept;
// The bytes as UTF-8 text.
std::string decodeText(std::string_view bytes, IniEncoding encoding);
// The same, appended.
void appendDecoded(std::string_view bytes, IniEncoding encoding, std::string& out);
// UTF-8 text as bytes of the encoding; a character Windows-1252 cannot hold becomes "?".
std::string encodeText(std::string_view utf8, IniEncoding encoding);
// Whether every character of the UTF-8 text exists in Windows-1252.
bool fitsWindows1252(std::string_view utf8);
// The bytes as UTF-8 text: valid UTF-8 stays, every other byte is taken as a Windows-1252 character
// (a Latin-1 file name handed on as bytes).
std::string repairUtf8(std::string_view bytes);

// Why bytes are no text this layer reads: nullopt for text; "UTF-16" or "NUL" otherwise.
enum class TextRefusal { Utf16, NotText };
std::optional<TextRefusal> refuseText(std::string_view bytes) noexcept;

} // namespace profile
