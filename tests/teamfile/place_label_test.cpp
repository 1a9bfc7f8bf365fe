// What a player reads of where each found team file is: one row per kind of place on
// each system, and the folder itself where no kind fits.
#include "teamfile/search/place_label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "teamfile/search/steam_library_folders.h"

namespace {

using teamfile::paths::PathStyle;

// Home and a $WINEPREFIX under it, so the labels can write both with "~". The style is left at its
// default, and these cases are read as POSIX.
teamfile::SearchStart posixStart() {
    teamfile::SearchStart start;
    start.home = "/home/p";
    start.winePrefix = "/home/p/prefixes/old";
    return start;
}

// Local app data, under which VirtualStore holds the per-user copies, and the fixed drives, whose
// folders are labelled by drive letter.
teamfile::SearchStart windowsStart() {
    teamfile::SearchStart start;
    start.style = PathStyle::kWindows;
    start.localAppData = "C:\\Users\\p\\AppData\\Local";
    start.fixedDrives = {"C:\\", "D:\\"};
    return start;
}

// Only game 555 of the home's own library has a manifest naming it.
std::optional<std::string> appName(const std::string& library, std::string_view appId) {
    // The library must match as a whole string. So app 555 under /mnt/lib gets no name, and its
    // label falls back to "compatdata/555".
    if (library == "/home/p/.local/share/Steam" && appId == "555") return "Some Game";
    return std::nullopt;
}

// A label names the launcher and the part of the path that tells places apart. A Proton prefix is
// named by its app's manifest or by compatdata/<id>, and a library game by common/<folder>. Wine
// is named by its prefix, with home as "~", and Lutris and Bottles by the prefix's folder. A
// folder under ~/Games that holds steamapps counts as Steam, not Lutris. On Windows the letters
// keep the case they were found in.
TEST(PlaceLabel, NamesEachKindOfPlace) {
    struct Case {
        const char* name;
        bool windows;
        std::string path;
        std::string label;
        // Set only for the Program Files row, where the label gains "(per-user copy in use)".
        bool perUserCopyInUse = false;
    };
    const Case cases[] = {
        {"a Proton prefix named by its manifest", false,
         "/home/p/.local/share/Steam/steamapps/compatdata/555/pfx/drive_c/SomeGame/WG.WWP",
         "Steam: Some Game (Proton)"},
        {"a Proton prefix without a manifest", false,
         "/home/p/.local/share/Steam/steamapps/compatdata/123450/pfx/drive_c/SomeGame/WG.WWP",
         "Steam: compatdata/123450 (Proton)"},
        {"another library's prefix asks that library", false,
         "/mnt/lib/steamapps/compatdata/555/pfx/drive_c/SomeGame/WG.WWP",
         "Steam: compatdata/555 (Proton)"},
        {"a game's folder in a library", false,
         "/mnt/lib/steamapps/common/SomeGame/Data/WG.WWP", "Steam: common/SomeGame"},
        {"the home's Wine prefix", false, "/home/p/.wine/drive_c/SomeGame/WG.WWP",
         "Wine: ~/.wine"},
        {"$WINEPREFIX, the home written ~", false,
         "/home/p/prefixes/old/drive_c/SomeGame/WG.WWP", "Wine: ~/prefixes/old"},
        {"a Lutris prefix", false, "/home/p/Games/some-game/drive_c/SomeGame/WG.WWP",
         "Lutris: some-game"},
        {"a Steam library in ~/Games is no Lutris prefix", false,
         "/home/p/Games/SteamLibrary/steamapps/common/SomeGame/WG.WWP",
         "Steam: common/SomeGame"},
        {"a Bottles prefix", false,
         "/home/p/.local/share/bottles/bottles/Games/drive_c/SomeGame/WG.WWP", "Bottles: Games"},
        {"Flatpak's Bottles", false,
         "/home/p/.var/app/com.usebottles.bottles/data/bottles/bottles/B/drive_c/G/WG.WWP",
         "Bottles: B"},
        {"a folder of no kind", false, "/home/p/elsewhere/WG.WWP", "~/elsewhere"},
        {"Windows: a game's folder in a library", true,
         "D:\\SteamLibrary\\steamapps\\common\\SomeGame\\WG.WWP", "Steam: common\\SomeGame"},
        {"Windows: letters in any case", true,
         "D:\\SteamLibrary\\SteamApps\\Common\\SomeGame\\WG.WWP", "Steam: Common\\SomeGame"},
        {"Windows: a folder on a drive", true, "D:\\Games\\SomeGame\\WG.WWP",
         "D: Games\\SomeGame"},
        {"Windows: Program Files with its per-user copy in use", true,
         "C:\\Program Files (x86)\\SomeGame\\WG.WWP",
         "C: Program Files (x86)\\SomeGame (per-user copy in use)", true},
        {"Windows: the per-user copy itself", true,
         "C:\\Users\\p\\AppData\\Local\\VirtualStore\\Program Files (x86)\\SomeGame\\WG.WWP",
         "VirtualStore: Program Files (x86)\\SomeGame"},
        {"Windows: a folder of no kind", true, "\\\\server\\share\\WG.WWP",
         "\\\\server\\share"},
    };
    // The windows flag picks which start a row is labelled against. The same appName lookup serves
    // every row.
    for (const Case& c : cases) {
        EXPECT_EQ(teamfile::placeLabel(c.path, c.windows ? windowsStart() : posixStart(), appName,
                                       c.perUserCopyInUse),
                  c.label)
            << c.name;
    }
}

// Only the top-level "name" of AppState is read. Escaped quotes in the value are unescaped, and a
// "name" inside a nested block such as a depot's is passed over. A missing, empty or cut-short
// value gives no name.
TEST(SteamAppManifestName, ReadsTheAppStatesName) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> appName;
    };
    const Case cases[] = {
        {"as Steam writes it",
         "\"AppState\"\n{\n\t\"appid\"\t\t\"555\"\n\t\"name\"\t\t\"Some \\\"Game\\\"\"\n}\n",
         "Some \"Game\""},
        {"a depot's name inside is passed over",
         R"("AppState" { "InstalledDepots" { "556" { "name" "depot" } } "name" "Game" })",
         "Game"},
        {"no name", R"("AppState" { "appid" "555" })", std::nullopt},
        {"an empty name is none", R"("AppState" { "name" "" })", std::nullopt},
        {"cut short before the value", R"("AppState" { "name" )", std::nullopt},
    };
    // A row that fails is reported by its name, since the manifest texts differ only in small
    // details.
    for (const Case& c : cases) {
        EXPECT_EQ(teamfile::steamAppManifestName(c.text), c.appName) << c.name;
    }
}

}  // namespace
