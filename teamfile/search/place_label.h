// What a player reads of where a found team file is kept: the game's name for a Proton
// prefix, the game's folder in a Steam library, the Wine, Lutris or Bottles prefix, the
// drive's folder on Windows. Four files in folders all named after the game then read as
// four places, where their paths alone show the same ending.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "teamfile/search/team_file_search.h"

namespace teamfile {

// The name Steam gives the game `appId` in the library at `library`, from its
// steamapps/appmanifest_<appId>.acf; nothing when there is none.
using SteamAppName =
    std::function<std::optional<std::string>(const std::string& library, std::string_view appId)>;

// The place of the team file at `path`, found by a search from `start`:
//   "Steam: GAME (Proton)"     a Proton prefix, its game named by `appName`
//                              ("Steam: compatdata/N (Proton)" when unnamed)
//   "Steam: common/GAME"       a game's folder in a Steam library
//   "Wine: ~/.wine"            ~/.wine or $WINEPREFIX, under the home written "~"
//   "Lutris: P", "Bottles: P"  a prefix of theirs
//   "VirtualStore: F"          Windows: the per-user copy of Program Files' folder F
//   "C: F"                     Windows: the folder F on drive C
// and otherwise the file's folder. `perUserCopyInUse` (Windows: a file under Program
// Files whose VirtualStore copy is the one the game reads) adds " (per-user copy in use)".
std::string placeLabel(std::string_view path, const SearchStart& start,
                       const SteamAppName& appName, bool perUserCopyInUse = false);

}  // namespace teamfile
