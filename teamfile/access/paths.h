// Path rules that need no system call, written once for both separator styles, so that the
// Windows rules are tested on Linux too. Each platform's system_files passes its own style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace teamfile::paths {

// POSIX separates with '/' alone; Windows with '\\' and '/', and knows drives ("C:").
enum class PathStyle { kPosix, kWindows };
// Inline: the search asks it of every character of every path it finds.
inline bool isSeparator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

// The folder part of a path: "." for a bare name, the root for a name in it ("/" for
// "/WG.WWP", "C:\\" for "C:\\WG.WWP": "C:" alone is the drive's current folder).
std::string folderOf(std::string_view path, PathStyle style);
// The part after the last separator: the whole path when there is none.
std::string nameOf(std::string_view path, PathStyle style);
// `name` in `folder`, with a separator of the style's own unless the folder ends in one.
std::string joined(std::string_view folder, std::string_view name, PathStyle style);
// A full path as a relative one that names it whole, where under a folder of the user's
// that file's copies go: "/home/u/WG.WWP" -> "home/u/WG.WWP"; on Windows "C:\\Games" ->
// "C\\Games", "\\\\server\\share\\x" -> "UNC\\server\\share\\x", "\\\\?\\" dropped.
std::string mirrored(std::string_view fullPath, PathStyle style);

// A copy is written under a temporary name of ours, ".rostermill-" and six characters,
// short enough for any folder whatever the team file's own name.
inline constexpr std::string_view kTemporaryPrefix = ".rostermill-";
inline constexpr std::size_t kTemporarySuffixSize = 6;
bool isTemporaryName(std::string_view name);
// The temporary name whose six characters are the low 24 bits of `random` in hexadecimal.
std::string temporaryName(std::uint32_t random);
// The temporary name with its six characters as "XXXXXX", for mkstemp to fill in.
std::string temporaryNamePattern();

}  // namespace teamfile::paths
