/*
 * Builds the text the companion prints: message lines headed by the program's name, bytes as
 * hexadecimal, paths escaped or left as they are by platform, names decoded from Windows-1252, and
 * the rank list and help paragraphs wrapped so no line passes 80 columns. The wrapping functions
 * keep a running line start in the output string and decide each break from the length since it.
 */
#include "cli/output_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/messages.h"
#include "cli/platform.h"
#include "teamfile/format/escaped_text.h"
#include "teamfile/format/layout.h"
#include "teamfile/format/windows1252.h"

namespace cli {

namespace {

constexpr const char* kHex = "0123456789abcdef";
// What a terminal shows whole.
constexpr std::size_t kWidth = 80;

}  // namespace

std::string withProgram(const std::string& message) {
    return std::string(messages::kProgram) + ": " + message + '\n';
}

// Steps from one character to the next by its encoded size; a size of 0 at any position means the
// bytes there start no valid character. Empty text is UTF-8.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = teamfile::utf8CharacterSize(text, i);
        if (size == 0) return false;
        i += size;
    }
    return true;
}

// High four bits first, then low: the byte 0xA7 gives "a7". Empty input gives an empty string.
std::string hexBytes(std::string_view bytes) {
    std::string hex;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        hex += kHex[u >> 4];
        hex += kHex[u & 15];
    }
    return hex;
}

std::string pathField(const std::string& path) {
    return pathsAreEscaped() ? teamfile::escapedText(path) : path;
}

std::string shownName(const std::string& field) {
    return teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(field));
}

// Each name is measured with its trailing comma (the last has none) plus one separating space; a
// name that would carry the line past 80 starts a new line, and the first name on each line is
// indented by two spaces instead of one.
std::string rankNameLines() {
    std::string lines;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < teamfile::kRankNames.size(); ++i) {
        const bool last = i + 1 == teamfile::kRankNames.size();
        const std::size_t itemSize = teamfile::kRankNames[i].size() + (last ? 0 : 1);
        if (lines.size() - lineStart + 1 + itemSize > kWidth) {
            lines += '\n';
            lineStart = lines.size();
        }
        lines.append(lines.size() == lineStart ? 2 : 1, ' ');
        lines.append(teamfile::kRankNames[i]);
        if (!last) lines += ',';
    }
    lines += '\n';
    return lines;
}

// Words are the runs between single spaces; the result always ends in one line end, so an empty
// paragraph gives "\n".
std::string filled(std::string_view paragraph) {
    std::string lines;
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
        const std::size_t length = end - at;
        // The first word of a line gets no space before it and is never moved, so a word longer
        // than 80 stands whole on a line of its own.
        if (lines.size() > lineStart) {
            if (lines.size() - lineStart + 1 + length > kWidth) {
                lines += '\n';
                lineStart = lines.size();
            } else {
                lines += ' ';
            }
        }
        lines.append(paragraph.substr(at, length));
        // Skips the space after the word; for the last word `end` is the paragraph's size, so `at`
        // passes it and the loop stops.
        at = end + 1;
    }
    return lines + '\n';
}

// Only 0 to 9 become words: 5 gives "five", while 12 and any negative count stay digits.
std::string countInWords(int count) {
    constexpr std::array<std::string_view, 10> kWords = {"zero", "one", "two",   "three", "four",
                                                         "five", "six", "seven", "eight", "nine"};
    if (count < 0 || static_cast<std::size_t>(count) >= kWords.size()) {
        return std::to_string(count);
    }
    return std::string(kWords[static_cast<std::size_t>(count)]);
}

}  // namespace cli
