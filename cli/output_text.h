// How the companion writes what it prints: its message lines, paths in lines of text,
// the help's paragraphs and the rank names it lists.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// "rostermill-cli: MESSAGE" and a line end.
std::string withProgram(const std::string& message);

// Whether `text` is UTF-8 throughout.
bool isUtf8(std::string_view text);

// The bytes in lower-case hexadecimal, two digits each.
std::string hexBytes(std::string_view bytes);

// A path in a line of text output: escaped as names are (teamfile::escapedText) where a name may
// hold a control character (POSIX), as it is on Windows.
std::string pathField(const std::string& path);

// The name a 15-byte name field shows, as UTF-8: its bytes up to the first zero.
std::string shownName(const std::string& field);

// The rank names, comma-separated and indented, in lines a terminal shows whole.
std::string rankNameLines();

// A paragraph of the help: its words, as many to a line as a terminal shows whole.
std::string filled(std::string_view paragraph);

// A count as the help's prose says it: "five", or digits from ten on.
std::string countInWords(int count);

}  // namespace cli
