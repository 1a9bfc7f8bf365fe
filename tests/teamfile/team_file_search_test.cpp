// The search for team files over homes and drives made up here: each place a game or a
// prefix keeps its team file in, and the decoys around them (a folder under the team
// file's name, links that loop or lead to one file twice, folders that cannot be listed,
// trees deeper than the search goes).
#include "teamfile/search/team_file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/symbolic_link.h"
#include "teamfile/search/search_system.h"
#include "support/test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using teamfile::findTeamFiles;
using teamfile::SearchLimits;
using teamfile::SearchStart;

// A few bytes stand for a team file: the search looks at names, never at contents.
const rmtest::Bytes kTeamBytes = rmtest::bytesOf("team file");

#ifndef _WIN32

// What a made-up home holds: one entry a row, its folders made as needed.
struct Item {
    enum Kind {
        kTeamFile,
        kFolder,
        kLink,      // `target` as written, "HOME" standing for the home
        kHardLink,  // a second name for the file at `target`, below the home
        kFifo,
        kLockedFolder,  // a folder no one but root may list
        kText,          // a file holding `target`, "HOME" standing for the home
    };
    Kind kind;
    std::string path;  // below the home
    std::string target = {};
};

struct SearchCase {
    const char* name;
    std::vector<Item> home;
    std::vector<std::string> found;  // below the home, in order
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

std::string withHome(std::string text, const std::string& home) {
    for (auto at = text.find("HOME"); at != std::string::npos; at = text.find("HOME", at)) {
        text.replace(at, 4, home);
        at += home.size();
    }
    return text;
}

// A home made up in a temporary folder, its own prefix named by WINEPREFIX.
class MadeUpHome : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const std::string& folder : locked_) ::chmod(folder.c_str(), 0700);
    }

    void make(const Item& item) {
        const std::string path = home_ + "/" + item.path;
        const std::string folder = path.substr(0, path.rfind('/'));
        rmtest::makeFolders(folder);
        switch (item.kind) {
            case Item::kTeamFile:
                rmtest::writeFile(path, kTeamBytes);
                break;
            case Item::kFolder:
                rmtest::makeFolders(path);
                break;
            case Item::kLink:
                ASSERT_EQ(::symlink(withHome(item.target, home_).c_str(), path.c_str()), 0) << path;
                break;
            case Item::kHardLink:
                rmtest::linkFile(home_ + "/" + item.target, path);
                break;
            case Item::kFifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
                break;
            case Item::kLockedFolder:
                rmtest::makeFolders(path);
                ASSERT_EQ(::chmod(path.c_str(), 0), 0) << path;
                locked_.push_back(path);
                break;
            case Item::kText:
                rmtest::writeFile(path, rmtest::bytesOf(withHome(item.target, home_)));
                break;
        }
    }

    SearchStart start() const {
        SearchStart s;
        s.style = teamfile::paths::PathStyle::kPosix;
        s.home = home_;
        s.winePrefix = home_ + "/prefix";
        return s;
    }

    // The paths found, below the home.
    std::vector<std::string> belowHome(const std::vector<std::string>& paths) const {
        std::vector<std::string> below;
        for (const std::string& path : paths) {
            below.push_back(path.starts_with(home_ + "/") ? path.substr(home_.size() + 1)
                                                          : "outside the home: " + path);
        }
        return below;
    }

    rmtest::TempDir dir_;
    const std::string home_ = dir_.path() + "/home";
    std::vector<std::string> locked_;
};

class TeamFileSearchTest : public MadeUpHome, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TeamFileSearchTest, FindsEachTeamFileOnceInPlaceOrder) {
    const SearchCase& c = GetParam();
    for (const Item& item : c.home) ASSERT_NO_FATAL_FAILURE(make(item));
    const teamfile::TeamFilesFound found = findTeamFiles(start());
    EXPECT_EQ(belowHome(found.files), c.found);
}

constexpr auto kTeamFile = Item::kTeamFile;
constexpr auto kLink = Item::kLink;
const std::string kSteam = ".local/share/Steam/steamapps";

INSTANTIATE_TEST_SUITE_P(
    Homes, TeamFileSearchTest,
    ::testing::Values(
        SearchCase{"WineDriveFoldersOneOrTwoDeep",
                   {{kTeamFile, ".wine/drive_c/Program Files/Game/WG.WWP"},
                    {kTeamFile, ".wine/drive_c/Game/WG.WWP"},
                    {kTeamFile, ".wine/drive_c/Program Files (x86)/Other/WG.WWP"},
                    {kTeamFile, ".wine/drive_c/Games/Game/WG.WWP"}},
                   {".wine/drive_c/Game/WG.WWP", ".wine/drive_c/Games/Game/WG.WWP",
                    ".wine/drive_c/Program Files (x86)/Other/WG.WWP",
                    ".wine/drive_c/Program Files/Game/WG.WWP"}},
        SearchCase{"NameInAnyLetterCase",
                   {{kTeamFile, ".wine/drive_c/Game/wg.wwp"},
                    {kTeamFile, ".wine/drive_c/Other/Wg.WwP"},
                    {kTeamFile, ".wine/drive_c/Third/WG.WWP.~1~"}},
                   {".wine/drive_c/Game/wg.wwp", ".wine/drive_c/Other/Wg.WwP"}},
        SearchCase{"NothingDeeperThanThePlacesGo",
                   {{kTeamFile, ".wine/WG.WWP"},
                    {kTeamFile, ".wine/drive_c/WG.WWP"},
                    {kTeamFile, ".wine/drive_c/Program Files/Publisher/Game/WG.WWP"},
                    {kTeamFile, kSteam + "/common/Game/Data/Deeper/WG.WWP"},
                    {kTeamFile, kSteam + "/WG.WWP"},
                    {kTeamFile, "WG.WWP"},
                    {kTeamFile, "Games/WG.WWP"}},
                   {}},
        SearchCase{"PrefixOfTheEnvironment",
                   {{kTeamFile, "prefix/drive_c/Game/WG.WWP"}},
                   {"prefix/drive_c/Game/WG.WWP"}},
        SearchCase{"SteamGamesAndOneLevelBelow",
                   {{kTeamFile, kSteam + "/common/Other/Data/WG.WWP"},
                    {kTeamFile, kSteam + "/common/Game/WG.WWP"}},
                   {kSteam + "/common/Game/WG.WWP", kSteam + "/common/Other/Data/WG.WWP"}},
        SearchCase{
            "EverySteamFolder",
            {{kTeamFile, ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/common/D/WG.WWP"},
             {kTeamFile,
              ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/C/WG.WWP"},
             {kTeamFile, kSteam + "/common/B/WG.WWP"},
             {kTeamFile, ".steam/root/steamapps/common/R/WG.WWP"},
             {kTeamFile, ".steam/steam/steamapps/common/A/WG.WWP"}},
            {".steam/steam/steamapps/common/A/WG.WWP", ".steam/root/steamapps/common/R/WG.WWP",
             kSteam + "/common/B/WG.WWP",
             ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/C/WG.WWP",
             ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/common/D/WG.WWP"}},
        SearchCase{
            "ProtonPrefixInALibraryTheSteamFolderNames",
            {{Item::kText, kSteam + "/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"HOME/.local/share/Steam\"\n"
              "\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"HOME/Library\"\n\t}\n}\n"},
             {kTeamFile, "Library/steamapps/compatdata/220/pfx/drive_c/Program Files/Game/WG.WWP"},
             {kTeamFile, "Library/steamapps/common/Game/WG.WWP"},
             {kTeamFile, kSteam + "/common/Own/WG.WWP"}},
            {kSteam + "/common/Own/WG.WWP", "Library/steamapps/common/Game/WG.WWP",
             "Library/steamapps/compatdata/220/pfx/drive_c/Program Files/Game/WG.WWP"}},
        SearchCase{
            "LutrisAndBottlesPrefixes",
            {{kTeamFile, ".var/app/com.usebottles.bottles/data/bottles/bottles/F/drive_c/G/WG.WWP"},
             {kTeamFile, ".local/share/bottles/bottles/B/drive_c/Games/G/WG.WWP"},
             {kTeamFile, "Games/some-game/drive_c/Program Files/G/WG.WWP"}},
            {"Games/some-game/drive_c/Program Files/G/WG.WWP",
             ".local/share/bottles/bottles/B/drive_c/Games/G/WG.WWP",
             ".var/app/com.usebottles.bottles/data/bottles/bottles/F/drive_c/G/WG.WWP"}},
        SearchCase{
            "VirtualStoreInAPrefix",
            {{kTeamFile,
              ".wine/drive_c/users/player/AppData/Local/VirtualStore/Program Files/Publisher/"
              "Game/WG.WWP"},
             {kTeamFile,
              ".wine/drive_c/users/player/AppData/Local/VirtualStore/Program Files (x86)/Game/"
              "WG.WWP"},
             {kTeamFile, ".wine/drive_c/Program Files (x86)/Game/WG.WWP"}},
            {".wine/drive_c/Program Files (x86)/Game/WG.WWP",
             ".wine/drive_c/users/player/AppData/Local/VirtualStore/Program Files "
             "(x86)/Game/WG.WWP",
             ".wine/drive_c/users/player/AppData/Local/VirtualStore/Program "
             "Files/Publisher/Game/WG.WWP"}},
        SearchCase{
            "PlacesInTheirOrder",
            {{kTeamFile, ".local/share/bottles/bottles/B/drive_c/G/WG.WWP"},
             {kTeamFile, "Games/L/drive_c/G/WG.WWP"},
             {kTeamFile, kSteam + "/common/G/WG.WWP"},
             {kTeamFile, "prefix/drive_c/G/WG.WWP"},
             {kTeamFile, ".wine/drive_c/G/WG.WWP"}},
            {".wine/drive_c/G/WG.WWP", "prefix/drive_c/G/WG.WWP", kSteam + "/common/G/WG.WWP",
             "Games/L/drive_c/G/WG.WWP", ".local/share/bottles/bottles/B/drive_c/G/WG.WWP"}},
        SearchCase{"OnlyRegularFilesCount",
                   {{Item::kFolder, ".wine/drive_c/Game/WG.WWP"},
                    {kLink, ".wine/drive_c/Other/WG.WWP", "HOME/.wine/drive_c/Game"},
                    {Item::kFifo, ".wine/drive_c/Pipe/WG.WWP"}},
                   {}},
        SearchCase{"OneFileReachedManyWaysCountsOnce",
                   {{kTeamFile, ".wine/drive_c/Game/WG.WWP"},
                    {kLink, ".wine/drive_c/Linked", "Game"},
                    {kLink, ".wine/drive_c/Named/WG.WWP", "../Game/WG.WWP"},
                    {Item::kHardLink, ".wine/drive_c/Second/wg.wwp", ".wine/drive_c/Game/WG.WWP"},
                    {kLink, ".wine/drive_c/Game/again", "."},
                    {kLink, "prefix", "HOME/.wine"}},
                   {".wine/drive_c/Game/WG.WWP"}},
        SearchCase{"ALinkedSteamFolderNamingItselfIsSearchedOnce",
                   {{kTeamFile, kSteam + "/common/G/WG.WWP"},
                    {kLink, ".steam/steam", "HOME/.local/share/Steam"},
                    {kLink, ".steam/root", "../.local/share/Steam"},
                    {Item::kText, kSteam + "/libraryfolders.vdf",
                     R"("libraryfolders" { "0" { "path" "HOME/.local/share/Steam" } })"}},
                   {".steam/steam/steamapps/common/G/WG.WWP"}},
        SearchCase{"LoopsAndFoldersThatCannotBeListedArePassedOver",
                   {{kLink, ".wine/drive_c/Loop", "Loop"},
                    {kLink, ".wine/drive_c/Gone", "HOME/nowhere"},
                    {Item::kLockedFolder, ".wine/drive_c/Locked"},
                    {kTeamFile, ".wine/drive_c/Game/WG.WWP"},
                    {kTeamFile, ".steam/steam"},
                    {kTeamFile, "Games/readme.txt"},
                    {Item::kFifo, kSteam + "/libraryfolders.vdf"},
                    {kTeamFile, kSteam + "/common/G/WG.WWP"}},
                   {".wine/drive_c/Game/WG.WWP", kSteam + "/common/G/WG.WWP"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two names differing only in case are two files on Linux; their folder is given once.
TEST_F(MadeUpHome, GivesEachFolderOnce) {
    for (const char* file :
         {".wine/drive_c/B/WG.WWP", ".wine/drive_c/A/wg.wwp", ".wine/drive_c/A/WG.WWP"}) {
        make({kTeamFile, file});
    }
    const auto found = findTeamFiles(start());
    EXPECT_EQ(belowHome(found.files),
              (std::vector<std::string>{".wine/drive_c/A/WG.WWP", ".wine/drive_c/A/wg.wwp",
                                        ".wine/drive_c/B/WG.WWP"}));
    EXPECT_EQ(belowHome(found.folders),
              (std::vector<std::string>{".wine/drive_c/A", ".wine/drive_c/B"}));
}

// ~/.steam/steam and ~/.steam/root are links to the Steam folder, and WINEPREFIX may name
// ~/.wine: each folder is listed the first time only.
TEST_F(MadeUpHome, ListsAFolderReachedManyWaysOnce) {
    make({kTeamFile, kSteam + "/common/G/WG.WWP"});
    make({kTeamFile, ".wine/drive_c/G/WG.WWP"});
    const std::size_t once = findTeamFiles(start()).entriesListed;
    make({kLink, ".steam/steam", "HOME/.local/share/Steam"});
    make({kLink, ".steam/root", "../.local/share/Steam"});
    make({kLink, "prefix", ".wine"});
    const auto found = findTeamFiles(start());
    EXPECT_EQ(found.entriesListed, once);
    EXPECT_EQ(found.files.size(), 2u);
}

TEST_F(MadeUpHome, StopsListingAtItsBounds) {
    constexpr int kGames = 30;
    for (int g = 0; g < kGames; ++g) {
        make({kTeamFile, kSteam + "/common/Game" + std::to_string(g) + "/WG.WWP"});
    }
    ASSERT_EQ(findTeamFiles(start()).files.size(), static_cast<std::size_t>(kGames));

    // Ten of the games' folders, and one entry in each.
    const auto perFolder = findTeamFiles(start(), {.entriesPerFolder = 10, .entriesInAll = 1000});
    EXPECT_EQ(perFolder.files.size(), 10u);
    EXPECT_EQ(perFolder.entriesListed, 20u);

    const auto inAll = findTeamFiles(start(), {.entriesPerFolder = 1000, .entriesInAll = 25});
    EXPECT_LE(inAll.entriesListed, 25u);
    EXPECT_LT(inAll.files.size(), static_cast<std::size_t>(kGames));
}

// Besides its entries, a search is stopped by its time running out and by a stop asked for
// (a window closing), both looked at before the first folder is listed.
TEST_F(MadeUpHome, StopsWhenItsTimeIsUpOrWhenAskedTo) {
    make({kTeamFile, kSteam + "/common/G/WG.WWP"});
    make({kTeamFile, ".wine/drive_c/G/WG.WWP"});
    ASSERT_EQ(findTeamFiles(start()).files.size(), 2u);
    std::stop_source asked;
    asked.request_stop();
    const SearchLimits stopped[] = {{.time = std::chrono::milliseconds(0)},
                                    {.stop = asked.get_token()}};
    for (const SearchLimits& limits : stopped) {
        const auto found = findTeamFiles(start(), limits);
        EXPECT_EQ(found.entriesListed, 0u);
        EXPECT_TRUE(found.files.empty());
    }
}

// The shape of a home with many Steam libraries, each game holding a team file, smaller:
// libraryfolders.vdf names each library three times and one is reached through a link too,
// yet each library is listed once and each file and folder given once.
TEST_F(MadeUpHome, ManyLibrariesOfManyGamesEachListedOnce) {
    constexpr int kLibraries = 4;
    constexpr int kGames = 100;
    std::string vdf = "\"libraryfolders\" {\n";
    for (int round = 0; round < 3; ++round) {
        for (int l = 0; l < kLibraries; ++l) {
            vdf += "\"" + std::to_string(round * kLibraries + l) + "\" { \"path\" \"HOME/Library" +
                   std::to_string(l) + "\" }\n";
        }
    }
    vdf += "\"99\" { \"path\" \"HOME/Linked\" } }\n";
    make({Item::kText, kSteam + "/libraryfolders.vdf", vdf});
    make({kLink, "Linked", "Library0"});
    for (int l = 0; l < kLibraries; ++l) {
        for (int g = 0; g < kGames; ++g) {
            make({kTeamFile, "Library" + std::to_string(l) + "/steamapps/common/Game" +
                                 std::to_string(g) + "/WG.WWP"});
        }
    }
    const auto found = findTeamFiles(start());
    EXPECT_EQ(found.files.size(), static_cast<std::size_t>(kLibraries * kGames));
    EXPECT_EQ(found.folders.size(), found.files.size());
    // Each library's common folder, and the one entry of each game's folder.
    EXPECT_EQ(found.entriesListed, static_cast<std::size_t>(kLibraries * kGames * 2));
    const std::set<std::string> distinct(found.files.begin(), found.files.end());
    EXPECT_EQ(distinct.size(), found.files.size());
}

// A home as full as a player's: 20 000 files in some 400 folders, Steam's common folder
// with 200 games and a prefix's system folder past the bound of one folder. The time is
// reported, not asserted: it depends on the machine and its load.
TEST_F(MadeUpHome, SearchesAFullHomeWithinTheBound) {
    constexpr int kGames = 200;
    constexpr int kFilesPerGame = 70;
    for (int g = 0; g < kGames; ++g) {
        const std::string game = home_ + "/" + kSteam + "/common/Game " + std::to_string(g);
        rmtest::makeFolders(game + "/Data");
        rmtest::writeFile(game + "/Data/WG.WWP", kTeamBytes);
        for (int f = 0; f < kFilesPerGame; ++f) {
            rmtest::writeFile(game + (f % 2 == 0 ? "/" : "/Data/") + std::to_string(f) + ".dat",
                              {});
        }
    }
    const std::string system = home_ + "/.wine/drive_c/windows/system32";
    rmtest::makeFolders(system);
    const SearchLimits limits;
    for (std::size_t f = 0; f < limits.entriesPerFolder + 1000; ++f) {
        rmtest::writeFile(system + "/" + std::to_string(f) + ".dll", {});
    }

    const auto began = std::chrono::steady_clock::now();
    const auto found = findTeamFiles(start(), limits);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began);
    std::cout << "The search listed " << found.entriesListed << " entries in " << took.count()
              << " ms\n";
    RecordProperty("search_ms", static_cast<int>(took.count()));
    EXPECT_EQ(found.files.size(), static_cast<std::size_t>(kGames));
    EXPECT_LE(found.entriesListed, limits.entriesInAll);
    // Every game's entry and its two folders whole; drive_c, its windows folder, and the
    // system folder up to the bound.
    EXPECT_EQ(found.entriesListed, static_cast<std::size_t>(kGames) * (2 + kFilesPerGame + 1) +
                                       limits.entriesPerFolder + 2);
}

#else

// A made-up drive, Steam folder and VirtualStore, as Windows keeps them.
TEST(TeamFileSearch, FindsTheTeamFilesOfADriveSteamAndTheVirtualStore) {
    rmtest::TempDir dir;
    const std::string root = dir.path();
    const auto at = [&](std::string below) {
        std::ranges::replace(below, '/', '\\');
        return root + "\\" + below;
    };
    const auto put = [&](const std::string& below) {
        const std::string path = at(below);
        rmtest::makeFolders(path.substr(0, path.rfind('\\')));
        rmtest::writeFile(path, kTeamBytes);
    };
    const std::string steam = "Drive/Program Files (x86)/Steam";
    for (const std::string& file :
         std::vector<std::string>{"Drive/Game/WG.WWP", "Drive/Program Files (x86)/Other/wg.wwp",
                                  "Drive/Program Files/Publisher/Game/WG.WWP", "Drive/WG.WWP",
                                  steam + "/steamapps/common/SteamGame/WG.WWP",
                                  "Library/steamapps/common/LibraryGame/Data/WG.WWP",
                                  "Local/VirtualStore/Program Files (x86)/Game/WG.WWP"}) {
        put(file);
    }
    // A folder under the team file's name is none.
    rmtest::makeFolders(at("Drive/Folder/WG.WWP"));
    // The libraries as Steam names them, backslashes escaped, the Steam folder itself too.
    std::string escapedRoot;
    for (char c : root) escapedRoot += c == '\\' ? std::string("\\\\") : std::string(1, c);
    rmtest::writeFile(
        at(steam + "/steamapps/libraryfolders.vdf"),
        rmtest::bytesOf("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + escapedRoot +
                        "\\\\Drive\\\\Program Files (x86)\\\\Steam\"\n"
                        "\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                        escapedRoot + "\\\\Library\"\n\t}\n}\n"));
    // A second way to the same game, where links can be made.
    const rmtest::SymbolicLink linked(at("Drive/Game"), at("Drive/Linked"));

    SearchStart start;
    start.style = teamfile::paths::PathStyle::kWindows;
    // As the registry has it, with forward slashes.
    start.steamFolder = at(steam);
    std::ranges::replace(*start.steamFolder, '\\', '/');
    start.localAppData = at("Local");
    start.fixedDrives = {at("Drive")};

    const auto found = findTeamFiles(start);
    EXPECT_EQ(found.files,
              (std::vector<std::string>{at(steam + "/steamapps/common/SteamGame/WG.WWP"),
                                        at("Library/steamapps/common/LibraryGame/Data/WG.WWP"),
                                        at("Drive/Game/WG.WWP"),
                                        at("Drive/Program Files (x86)/Other/wg.wwp"),
                                        at("Local/VirtualStore/Program Files (x86)/Game/WG.WWP")}))
        << "links made: " << linked.made();
    EXPECT_EQ(found.folders.size(), found.files.size());

    // Time up, or a stop asked for: nothing listed.
    std::stop_source asked;
    asked.request_stop();
    const SearchLimits stopped[] = {{.time = std::chrono::milliseconds(0)},
                                    {.stop = asked.get_token()}};
    for (const SearchLimits& limits : stopped) {
        const auto cut = findTeamFiles(start, limits);
        EXPECT_EQ(cut.entriesListed, 0u);
        EXPECT_TRUE(cut.files.empty());
    }
}

#endif

// The search keeps each file and folder once in hash sets: a hash that sent many files to
// one bucket would check each against every other there, as a list does, and a home of
// 100,000 team files would take minutes. Here a lookup meets few others on average.
TEST(IdentityHash, SpreadsTheFilesOfOneVolumeOverTheBuckets) {
    using teamfile::search_system::Identity;
    struct Numbering {
        const char* name;
        std::uint64_t first;
        std::uint64_t step;
    };
    const Numbering numberings[] = {
        {"inodes one after another", 1000000, 1},
        {"inodes of folders spread over groups", 1 << 20, 8193},
        // A file index with a sequence number in its top 16 bits, as NTFS gives.
        {"file indexes with a sequence number", std::uint64_t{3} << 48, 1},
    };
    for (const Numbering& numbering : numberings) {
        SCOPED_TRACE(numbering.name);
        std::unordered_set<Identity, teamfile::search_system::IdentityHash> files;
        for (std::uint64_t n = 0; n < 100000; ++n) {
            files.insert({0x10303, numbering.first + n * numbering.step});
        }
        // Looking each file up compares it with every file of its bucket.
        double comparisons = 0;
        for (std::size_t b = 0; b < files.bucket_count(); ++b) {
            const auto inBucket = static_cast<double>(files.bucket_size(b));
            comparisons += inBucket * inBucket;
        }
        EXPECT_LE(comparisons / static_cast<double>(files.size()), 3.0);
    }
}

}  // namespace
