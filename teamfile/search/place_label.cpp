// The place of a found file read from its path's folders, matched against the shapes the
// search walks (team_file_search.cpp): a prefix's drive_c, a library's steamapps.
#include "teamfile/search/place_label.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "teamfile/text/letter_case.h"

namespace teamfile {

namespace {

using paths::PathStyle;

// The names between separators, empty ones left out.
std::vector<std::string_view> names(std::string_view path, PathStyle style) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || paths::isSeparator(path[i], style)) {
            if (i > start) result.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return result;
}

// Windows names match in any letter case; POSIX ones as written.
bool sameName(std::string_view a, std::string_view b, PathStyle style) {
    return style == PathStyle::kPosix ? a == b : sameLettersAnyCase(a, b);
}

// The next name of `path` from `at` on, empty ones passed over; `at` moves past it. Empty
// at the end.
std::string_view nextName(std::string_view path, std::size_t& at, PathStyle style) {
    while (at < path.size() && paths::isSeparator(path[at], style)) ++at;
    const std::size_t start = at;
    while (at < path.size() && !paths::isSeparator(path[at], style)) ++at;
    return path.substr(start, at - start);
}

// The names of `path` after those of `folder`, when it lies below it. Each file found is
// tried against every kind of place, so the folders are compared before anything is kept.
std::optional<std::vector<std::string_view>> namesBelow(std::string_view path,
                                                        std::string_view folder, PathStyle style) {
    if (folder.empty()) return std::nullopt;
    std::size_t inPath = 0;
    std::size_t inFolder = 0;
    for (std::string_view outer; !(outer = nextName(folder, inFolder, style)).empty();) {
        const std::string_view inner = nextName(path, inPath, style);
        if (inner.empty() || !sameName(outer, inner, style)) return std::nullopt;
    }
    auto inner = names(path.substr(inPath), style);
    if (inner.empty()) return std::nullopt;
    return inner;
}

// `folder` with the home written "~", as the user knows it.
std::string homeWritten(std::string_view folder, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/" || !folder.starts_with(home)) return std::string(folder);
    if (folder.size() == home.size()) return "~";
    if (folder[home.size()] != '/') return std::string(folder);
    return "~" + std::string(folder.substr(home.size()));
}

// The names from `first` to the one before the file's own, joined by the style's separator.
std::string joinedFolders(const std::vector<std::string_view>& parts, std::size_t first,
                          PathStyle style) {
    std::string text;
    for (std::size_t i = first; i + 1 < parts.size(); ++i) {
        if (!text.empty()) text += style == PathStyle::kWindows ? '\\' : '/';
        text += parts[i];
    }
    return text;
}

// A prefix's label when `path` lies in `prefix`'s drive_c.
std::optional<std::string> prefixLabel(std::string_view path, std::string_view prefix,
                                       std::string_view label) {
    const auto below = namesBelow(path, prefix, PathStyle::kPosix);
    if (!below || below->size() < 2 || (*below)[0] != "drive_c") return std::nullopt;
    return std::string(label);
}

// A Steam library's label when `path` lies in one: "steamapps" then "common" or
// "compatdata" with a game or a game's number.
std::optional<std::string> steamLabel(std::string_view path, PathStyle style,
                                      const SteamAppName& appName) {
    const auto parts = names(path, style);
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!sameName(parts[i], "steamapps", style) || i + 3 >= parts.size()) continue;
        const std::string_view kind = parts[i + 1];
        const std::string_view game = parts[i + 2];
        const char separator = style == PathStyle::kWindows ? '\\' : '/';
        if (sameName(kind, "common", style)) {
            return "Steam: " + std::string(kind) + separator + std::string(game);
        }
        if (sameName(kind, "compatdata", style) && i + 4 < parts.size() &&
            sameName(parts[i + 3], "pfx", style)) {
            // The library is the path up to its steamapps folder.
            const std::size_t end = static_cast<std::size_t>(parts[i].data() - path.data());
            std::string library(path.substr(0, end));
            while (library.size() > 1 && paths::isSeparator(library.back(), style)) {
                library.pop_back();
            }
            const auto name = appName ? appName(library, game) : std::nullopt;
            return "Steam: " + (name ? *name : std::string(kind) + separator + std::string(game)) +
                   " (Proton)";
        }
    }
    return std::nullopt;
}

std::optional<std::string> posixLabel(std::string_view path, const SearchStart& start) {
    const auto home = [&](std::string_view below) {
        return start.home.empty() ? std::string()
                                  : paths::joined(start.home, below, PathStyle::kPosix);
    };
    if (auto label = prefixLabel(path, home(".wine"), "Wine: ~/.wine")) return label;
    if (start.winePrefix) {
        if (auto label = prefixLabel(path, *start.winePrefix,
                                     "Wine: " + homeWritten(*start.winePrefix, start.home))) {
            return label;
        }
    }
    const std::pair<std::string_view, std::string_view> folders[] = {
        {"Games", "Lutris: "},
        {".local/share/bottles/bottles", "Bottles: "},
        {".var/app/com.usebottles.bottles/data/bottles/bottles", "Bottles: "}};
    for (const auto& [folder, label] : folders) {
        const auto below = namesBelow(path, home(folder), PathStyle::kPosix);
        if (below && below->size() >= 3 && (*below)[1] == "drive_c") {
            return std::string(label) + std::string((*below)[0]);
        }
    }
    return std::nullopt;
}

std::optional<std::string> windowsLabel(std::string_view path, const SearchStart& start) {
    if (start.localAppData) {
        const std::string store =
            paths::joined(*start.localAppData, "VirtualStore", PathStyle::kWindows);
        if (const auto below = namesBelow(path, store, PathStyle::kWindows)) {
            return "VirtualStore: " + joinedFolders(*below, 0, PathStyle::kWindows);
        }
    }
    for (const std::string& drive : start.fixedDrives) {
        if (const auto below = namesBelow(path, drive, PathStyle::kWindows)) {
            const auto root = names(drive, PathStyle::kWindows);
            return (root.empty() ? std::string(drive) : std::string(root.front())) + " " +
                   joinedFolders(*below, 0, PathStyle::kWindows);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string placeLabel(std::string_view path, const SearchStart& start, const SteamAppName& appName,
                       bool perUserCopyInUse) {
    const bool windows = start.style == PathStyle::kWindows;
    std::optional<std::string> label = windows ? std::nullopt : posixLabel(path, start);
    if (!label) label = steamLabel(path, start.style, appName);
    if (!label && windows) label = windowsLabel(path, start);
    if (!label) {
        const std::string folder = paths::folderOf(path, start.style);
        label = windows ? folder : homeWritten(folder, start.home);
    }
    return perUserCopyInUse ? *label + " (per-user copy in use)" : *label;
}

}  // namespace teamfile
