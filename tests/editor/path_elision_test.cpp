// What the path box shows of a path too long for it: a box measured in characters stands
// for the window's font.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "editor/path_elision.h"

namespace {

// Counts UTF-8 characters by counting every byte that is not a continuation byte (10xxxxxx): "é"
// is the two bytes C3 A9 and counts 1, "…" is the three bytes E2 80 A6 and counts 1.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The box the elider tests its candidates against: a text fits when its character count is at most
// `width`, so an ellipsis costs one place, as a glyph of a fixed-width font would.
editor::FitsBox boxOf(std::size_t width) {
    return [width](const std::string& text) { return characters(text) <= width; };
}

using teamfile::paths::PathStyle;

// Pairs the separator rules with the home folder the elider is given; only kAnnsHome names one,
// and only its cases expect a leading "~".
struct Style {
    PathStyle style;
    const char* home;
};
const Style kPosix{PathStyle::kPosix, ""};
const Style kAnnsHome{PathStyle::kPosix, "/home/ann"};
const Style kWindows{PathStyle::kWindows, ""};

struct ElisionCase {
    const char* name;
    const char* path;
    Style style;
    std::size_t width;
    const char* shown;
};

// `shown` is the exact text expected and is also checked to fit. Traced for "first folder, own
// folder and name" at width 22: "/srv/" (5) + "…" (1) + "/SomeGame/" (10) + "WG.WWP" (6) is
// exactly 22. At width 36, "/srv/ann/…/Games/SomeGame/WG.WWP" is 32, and adding "/drive_c" (38
// before adding, 40 after) or ".wine/" (38) would not fit. At width 43 the whole path is 44, one
// too many, so one folder still goes.
const ElisionCase kElisionCases[] = {
    {"fits whole", "/home/ann/WG.WWP", kAnnsHome, 16, "/home/ann/WG.WWP"},
    {"first folder, own folder and name", "/srv/ann/.wine/drive_c/Games/SomeGame/WG.WWP", kPosix,
     22, "/srv/…/SomeGame/WG.WWP"},
    {"more folders alternately from start and end",
     "/srv/ann/.wine/drive_c/Games/SomeGame/WG.WWP", kPosix, 36,
     "/srv/ann/…/Games/SomeGame/WG.WWP"},
    {"one folder left out at least", "/srv/ann/.wine/drive_c/Games/SomeGame/WG.WWP", kPosix, 43,
     "/srv/ann/.wine/…/Games/SomeGame/WG.WWP"},
    {"the home written ~ when that fits", "/home/ann/.wine/drive_c/Games/SomeGame/WG.WWP",
     kAnnsHome, 40, "~/.wine/drive_c/Games/SomeGame/WG.WWP"},
    {"the home's first folder goes with ~", "/home/ann/.wine/drive_c/Games/SomeGame/WG.WWP",
     kAnnsHome, 25, "~/.wine/…/SomeGame/WG.WWP"},
    {"a folder beside the home is not in it", "/home/anna/.wine/drive_c/Games/WG.WWP", kAnnsHome,
     30, "/home/anna/…/Games/WG.WWP"},
    {"a drive letter leads", "C:\\Program Files (x86)\\SomeGame\\WG.WWP", kWindows, 30,
     "C:\\…\\SomeGame\\WG.WWP"},
    {"the per-user copy differs at its start",
     "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\SomeGame\\WG.WWP",
     kWindows, 26, "C:\\Users\\…\\SomeGame\\WG.WWP"},
    {"backslash is a character on POSIX", "/tmp/a\\b\\c\\d\\e/WG.WWP", kPosix, 14, "/tmp/…/WG.WWP"},
    {"separators kept as typed", "C:/Games//SomeGame\\WG.WWP", kWindows, 20,
     "C:/…/SomeGame\\WG.WWP"},
    {"the name alone when its folder does not fit",
     "/srv/ann/a-very-long-folder-name-indeed/WG.WWP", kPosix, 16, "/srv/…/WG.WWP"},
    {"characters from the middle when no folder fits",
     "/srv/ann/a-very-long-folder-name-indeed/WG.WWP", kPosix, 11, "/srv/…G.WWP"},
    {"never inside a UTF-8 character", "/équipe/日本語のフォルダ/WG.WWP", kPosix, 7, "/éq…WWP"},
};

class PathElision : public testing::TestWithParam<ElisionCase> {};

// No other found files are passed ({}), so only the box and the home decide what is kept.
TEST_P(PathElision, ShowsWhatFits) {
    const ElisionCase& c = GetParam();
    const std::string shown =
        editor::elidedPath(c.path, c.style.style, c.style.home, {}, boxOf(c.width));
    EXPECT_EQ(shown, c.shown);
    // Checked apart from the exact text, so a changed expectation still has to respect the box.
    EXPECT_LE(characters(shown), c.width);
}

// Test names come from each case's name with every non-alphanumeric byte made '_', since gtest
// allows only letters, digits and underscores: "fits whole" becomes fits_whole.
INSTANTIATE_TEST_SUITE_P(All, PathElision, testing::ValuesIn(kElisionCases),
                         [](const testing::TestParamInfo<ElisionCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // The cast keeps std::isalnum away from negative char values,
                                 // which it does not accept.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// Two prefixes' files, whose ends are the same, must not look the same in the box.
TEST(PathElisionTest, TwoPrefixesLookDifferent) {
    // Both paths begin with the same home and end in "/drive_c/Games/SomeGame/WG.WWP"; only
    // inequality is checked, not which folder the elider keeps.
    const auto box = boxOf(32);
    EXPECT_NE(editor::elidedPath("/home/ann/.wine/drive_c/Games/SomeGame/WG.WWP", PathStyle::kPosix,
                                 kAnnsHome.home, {}, box),
              editor::elidedPath("/home/ann/.steam/steam/steamapps/compatdata/4711/pfx/drive_c/"
                                 "Games/SomeGame/WG.WWP",
                                 PathStyle::kPosix, kAnnsHome.home, {}, box));
}

// The file open among others the search found whose first and last folders are the same:
// what tells it apart stays in the box.
struct ApartCase {
    const char* name;
    std::string path;
    // The files the search found; the elided path may be among them or not, and each of them is
    // compared with it to find the folders that tell them apart.
    std::vector<std::string> found;
    Style style;
    std::size_t width;
    std::string shown;
};

TEST(PathElisionTest, KeepsWhatTellsTheFileFromTheOthersFound) {
    // `one` and `two` differ only in the last word of their third folder; their first and last
    // folders are the same.
    const std::string one = "C:\\Games\\Mods Backup Copy Number One\\Data\\SomeGame\\WG.WWP";
    const std::string two = "C:\\Games\\Mods Backup Copy Number Two\\Data\\SomeGame\\WG.WWP";
    // Joined with a number folder and `game`, these give Proton-style paths that differ only in
    // that number.
    const std::string proton = "/home/ann/.local/share/Steam/steamapps/compatdata/";
    const std::string game = "/pfx/drive_c/SomeGame/WG.WWP";
    // Traced for the width-48 case: "C:\Games\" (9) + "Mods Backup Copy Number One\" (28) + "…"
    // (1) + "\WG.WWP" (7) is 45. Adding "\SomeGame" makes 54, which fits only the width-55 case.
    // At width 30 the telling folder cannot fit, so the result, "C:\Games\…\SomeGame\WG.WWP" (26),
    // is the one given without others.
    const ApartCase cases[] = {
        {"the folder after a shared start", one, {one, two}, kWindows, 48,
         "C:\\Games\\Mods Backup Copy Number One\\…\\WG.WWP"},
        {"room to spare grows from both ends as before", one, {one, two}, kWindows, 55,
         "C:\\Games\\Mods Backup Copy Number One\\…\\SomeGame\\WG.WWP"},
        {"a folder in the middle between two ellipses", proton + "555" + game,
         {proton + "555" + game, proton + "123450" + game}, kAnnsHome, 34,
         "~/.local/…/555/…/SomeGame/WG.WWP"},
        {"the nearest file decides first: its folder tells the others apart too",
         proton + "555" + game,
         {"/home/ann/.local/share/Steam/steamapps/common/SomeGame/WG.WWP", proton + "123450" + game},
         kAnnsHome, 34, "~/.local/…/555/…/SomeGame/WG.WWP"},
        {"the other prefix's own number", proton + "123450" + game,
         {proton + "555" + game, proton + "123450" + game}, kAnnsHome, 35,
         "~/.local/…/123450/…/SomeGame/WG.WWP"},
        {"a folder that differs nearer the end", "/srv/a/b/c/d/x/e/f/WG.WWP",
         {"/srv/a/b/c/d/y/e/f/WG.WWP"}, kPosix, 22, "/srv/a/…/x/e/f/WG.WWP"},
        {"a folder the other holds elsewhere tells nothing: the end's differing one too",
         "/srv/aaaa/x/b/c/WG.WWP", {"/srv/aaaa/y/x/z/c/WG.WWP"}, kPosix, 20,
         "/srv/…/x/b/c/WG.WWP"},
        {"a file one folder shallower", "/srv/aaaa/b/c/WG.WWP", {"/srv/aaaa/b/q/c/WG.WWP"},
         kPosix, 19, "/srv/…/b/c/WG.WWP"},
        {"no room for it: as without others", one, {one, two}, kWindows, 30,
         "C:\\Games\\…\\SomeGame\\WG.WWP"},
    };
    for (const ApartCase& c : cases) {
        const std::string shown =
            editor::elidedPath(c.path, c.style.style, c.style.home, c.found, boxOf(c.width));
        // The case's name goes into the failure message, since this loop has no SCOPED_TRACE.
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_LE(characters(shown), c.width) << c.name;
    }
}

}  // namespace
