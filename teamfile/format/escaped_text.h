// Text from a file or a folder, made safe to show: names a player typed or a planted file
// may hold control characters, which would forge a column or a line, or drive a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace teamfile {

// The UTF-8 text with its control characters (C0, delete and the C1 controls) written as
// C-style escapes ("\t", "\n", "\r", "\x1b", "\u0085"), a byte that is no part of a UTF-8
// character (a POSIX name may hold any) as "\x9b", and the backslash that starts them
// doubled, so every text reads back. The companion's lines and the window's Safety Copies
// dialog both show names this way.
std::string escapedText(std::string_view utf8);

// How many bytes the UTF-8 character at `at` takes: 1 to 4, or 0 where the bytes there
// are no well-formed character (a stray continuation, an overlong form, a surrogate, a
// sequence cut short).
std::size_t utf8CharacterSize(std::string_view text, std::size_t at);

}  // namespace teamfile
