// Finds the game's team files where games and their Windows prefixes are kept, so that a
// player need not know where the game put its WG.WWP. Each place is searched to a fixed
// depth only, and the whole search stops after a fixed number of folder entries or a fixed
// time, whichever comes first, so a home of thousands of games or a slow disk cannot hold
// it up for long.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/paths.h"

namespace teamfile {

// The team file's name; the search takes it in any letter case.
inline constexpr std::string_view kTeamFileName = "WG.WWP";

// Where the search starts: this user's (searchStartOfThisUser), or one a test makes up.
// Each platform fills and searches its own part.
struct SearchStart {
    paths::PathStyle style = paths::PathStyle::kPosix;

    // POSIX: the home folder ($HOME; empty for none) and $WINEPREFIX.
    std::string home;
    std::optional<std::string> winePrefix;

    // Windows: Steam's folder (the registry's, else in Program Files (x86)), the user's
    // %LOCALAPPDATA%, and the fixed drives' roots ("C:\\").
    std::optional<std::string> steamFolder;
    std::optional<std::string> localAppData;
    std::vector<std::string> fixedDrives;
};

// From this process's environment (and on Windows the registry and the drives).
SearchStart searchStartOfThisUser();

// How much the search lists before it stops: entries of one folder, and in all; how long
// it may take; and a stop asked for from outside (a window closing). Time and stop are
// looked at between two entries and two libraries, so a single system call that hangs (a
// network mount gone away) still holds the search up; whoever must not wait leaves it
// running (editor/team_file_places.h).
struct SearchLimits {
    std::size_t entriesPerFolder = 5000;
    std::size_t entriesInAll = 200000;
    std::chrono::milliseconds time = std::chrono::seconds(3);
    std::stop_token stop = {};
};

struct TeamFilesFound {
    // Full paths, each file once however many ways lead to it, in the order of the places
    // searched, then by path within a place.
    std::vector<std::string> files = {};
    // Where each of `files` is, as a player reads it (place_label.h), in the same order.
    std::vector<std::string> places = {};
    // The folders holding them, each once, in the same order.
    std::vector<std::string> folders = {};
    std::size_t entriesListed = 0;
};

// The places, in this order. POSIX: ~/.wine and $WINEPREFIX; every Steam library (the
// Steam folders ~/.steam/steam, ~/.steam/root, ~/.local/share/Steam and Flatpak's, and
// the libraries each names in steamapps/libraryfolders.vdf), in each its games'
// folders (steamapps/common/*) and its Proton prefixes (steamapps/compatdata/*/pfx);
// Lutris' prefixes (~/Games/*) and Bottles' (its own and Flatpak's). Windows: every Steam
// library, each fixed drive, and the VirtualStore. In a prefix its drive_c is searched as
// a drive is, and its users' VirtualStore too. A drive or a folder of games holds the team
// file in a folder of its own or one level deeper (X:\*\WG.WWP, X:\*\*\WG.WWP).
TeamFilesFound findTeamFiles(const SearchStart& start, const SearchLimits& limits = {});

}  // namespace teamfile
