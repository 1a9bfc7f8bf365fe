// Name bytes and window text pass through windows-1252 as web browsers define it: all
// 256 byte values map one to one, so every byte of a name survives a round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "teamfile/format/layout.h"

namespace teamfile {

char16_t unicodeFromWindows1252(Byte b);
std::optional<Byte> windows1252FromUnicode(char16_t c);

// Between UTF-8 (a terminal's text) and bytes. Invalid UTF-8 or a character
// with no byte gives nothing.
std::optional<std::string> windows1252FromUtf8(std::string_view utf8);
std::string utf8FromWindows1252(std::string_view bytes);

// What a name box accepts: a character with a byte of its own, other than zero
// (a zero byte would end the name in the file).
bool isNameCharacter(char16_t c);
bool isNameText(std::u16string_view text);

}  // namespace teamfile
