/*
 * Splits, joins and rewrites paths by separator rules alone, with no system call. Each function
 * takes the style, so the Windows rules run anywhere. Temporary names are the prefix followed by
 * six characters.
 */
#include "teamfile/access/paths.h"

#include <cstdio>

namespace teamfile::paths {

namespace {

std::string_view separators(PathStyle style) {
    return style == PathStyle::kWindows ? "\\/" : "/";
}

}  // namespace

std::string folderOf(std::string_view path, PathStyle style) {
    const auto separator = path.find_last_of(separators(style));
    if (separator == std::string_view::npos) return ".";
    // A root keeps its separator: "/WG.WWP" gives "/", and "C:\\WG.WWP" (separator at 2) gives
    // "C:\\". "C:WG.WWP" has no separator and gives ".".
    const bool driveRoot = style == PathStyle::kWindows && separator == 2 && path[1] == ':';
    if (separator == 0 || driveRoot) return std::string(path.substr(0, separator + 1));
    return std::string(path.substr(0, separator));
}

std::string nameOf(std::string_view path, PathStyle style) {
    const auto separator = path.find_last_of(separators(style));
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string joined(std::string_view folder, std::string_view name, PathStyle style) {
    std::string path(folder);
    // An empty folder still gets a separator, so joined("", "x") is "/x" in the POSIX style.
    if (folder.empty() || !isSeparator(folder.back(), style)) {
        path += style == PathStyle::kWindows ? '\\' : '/';
    }
    return path.append(name);
}

std::string mirrored(std::string_view fullPath, PathStyle style) {
    std::string path(fullPath);
    if (style == PathStyle::kWindows) {
        if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) {
            // After the prefix is dropped, "\\\\?\\UNC\\server\\share" already has the form the
            // next branch would give.
            path.erase(0, 4);  // \\?\C:\... and \\?\UNC\server\share\...
        } else if (path.size() > 2 && isSeparator(path[0], style) && isSeparator(path[1], style)) {
            path = "UNC\\" + path.substr(2);  // \\server\share\...
        }
        // Runs after the prefix is removed, so "\\\\?\\C:\\Games" also becomes "C\\Games".
        if (path.size() >= 2 && path[1] == ':') path.erase(1, 1);  // C:\Games -> C\Games
    }
    const auto start = path.find_first_not_of(separators(style));
    // A path made only of separators, such as "/", gives an empty string.
    return start == std::string::npos ? std::string() : path.substr(start);
}

bool isTemporaryName(std::string_view name) {
    // Checks only the length and the prefix, so any six characters match, "XXXXXX" included.
    return name.size() == kTemporaryPrefix.size() + kTemporarySuffixSize &&
           name.starts_with(kTemporaryPrefix);
}

std::string temporaryName(std::uint32_t random) {
    char suffix[kTemporarySuffixSize + 1];
    // Masking to 24 bits keeps %06x at exactly six hex digits, which fills the seven-byte buffer
    // with its terminator.
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random & 0xFFFFFF));
    return std::string(kTemporaryPrefix) + suffix;
}

std::string temporaryNamePattern() {
    return std::string(kTemporaryPrefix) + std::string(kTemporarySuffixSize, 'X');
}

}  // namespace teamfile::paths
