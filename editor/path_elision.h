// What a box too narrow for a whole path shows of it: its first folders and the file's own
// folder and name, whole folders left out between them. Two files with the same name in
// different games or prefixes then still look different, where an end-only view showed
// the same ending for both.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/paths.h"

namespace editor {

// Whether a text fits the box, as the window measures it.
using FitsBox = std::function<bool(const std::string& text)>;

// The path box's own menu (a right-click on it) copies the whole path.
inline constexpr std::string_view kCopyPathEntry = "&Copy Path";

// The ellipsis standing for what was left out (U+2026, UTF-8).
inline constexpr std::string_view kElision = "\xE2\x80\xA6";

// `path` (UTF-8) whole when it fits; otherwise its first folder and its last folder and
// name with kElision between them, then as many more folders on either side as fit,
// taken alternately from the start and the end, split at the style's separators. A path
// under `home` (the user's home folder; empty for none) that does not fit whole has it
// written "~", as POSIX shells and file managers do, since every path there shares it.
// Where a folder so left out is what tells the path from one of `found` (the other team
// files the search found; the path itself among them is passed over), it is kept, with an
// ellipsis on either side where needed ("~/.local/…/555/…/SomeGame/WG.WWP"), so that no
// file found could be the one shown, as long as the box has room. When not even the
// first folder, the ellipsis and the name fit, characters are left out of the middle
// instead, never inside a UTF-8 sequence.
std::string elidedPath(std::string_view path, teamfile::paths::PathStyle style,
                       std::string_view home, const std::vector<std::string>& found,
                       const FitsBox& fits);

}  // namespace editor
