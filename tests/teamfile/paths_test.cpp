// The path rules of both separator styles, on every platform: the Windows ones are
// checked on Linux as well, where no Windows build runs.
#include "teamfile/access/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using teamfile::paths::PathStyle;
// Short aliases so each row of the case tables below stays on one line.
constexpr PathStyle kPosix = PathStyle::kPosix;
constexpr PathStyle kWindows = PathStyle::kWindows;

// One row of a table test, shared by the split and mirror tests: the style decides which
// separators, drives and prefixes count, path is the input, and expected is the exact text the
// functions under test must give for it.
struct PathCase {
    PathStyle style;
    std::string path;
    std::string expected;
};

// Failure messages put this before the path, so a failing row names its style as well; any style
// but kWindows is printed as POSIX.
std::string styleName(PathStyle style) {
    return style == kWindows ? "Windows " : "POSIX ";
}

// Folder and name are joined with " | " so one comparison checks both halves, and a trailing
// separator shows as an empty name ("games | "). A path without a separator gets "." as its
// folder. A root keeps its separator ("/", "C:\\") so the folder still names that root. Windows
// takes either slash, mixed, and splits at the last one. "C:WG.WWP" has no separator, so the whole
// of it stays the name.
TEST(Paths, SplitIntoFolderAndName) {
    // expected: "folder | name"
    const std::vector<PathCase> cases = {
        {kPosix, "WG.WWP", ". | WG.WWP"},
        {kPosix, "/WG.WWP", "/ | WG.WWP"},
        {kPosix, "/home/u/WG.WWP", "/home/u | WG.WWP"},
        {kPosix, "games/WG.WWP", "games | WG.WWP"},
        {kPosix, "games/", "games | "},
        {kPosix, "a\\WG.WWP", ". | a\\WG.WWP"},  // a backslash is part of a POSIX name
        {kPosix, "C:/WG.WWP", "C: | WG.WWP"},    // and a colon knows no drive
        {kWindows, "WG.WWP", ". | WG.WWP"},
        {kWindows, "C:\\WG.WWP", "C:\\ | WG.WWP"},  // "C:" is the drive's current folder
        {kWindows, "C:/WG.WWP", "C:/ | WG.WWP"},
        {kWindows, "C:\\Games\\WG.WWP", "C:\\Games | WG.WWP"},
        {kWindows, "D:/Games/Worms/WG.WWP", "D:/Games/Worms | WG.WWP"},
        {kWindows, "C:\\Games/Worms\\WG.WWP", "C:\\Games/Worms | WG.WWP"},
        {kWindows, "C:\\Games/WG.WWP", "C:\\Games | WG.WWP"},
        {kWindows, "\\WG.WWP", "\\ | WG.WWP"},
        {kWindows, "/WG.WWP", "/ | WG.WWP"},
        {kWindows, "\\\\server\\share\\WG.WWP", "\\\\server\\share | WG.WWP"},
        {kWindows, "//server/share/WG.WWP", "//server/share | WG.WWP"},
        {kWindows, "C:WG.WWP", ". | C:WG.WWP"},
        {kWindows, "Games\\", "Games | "},
    };
    // Each row reports its style and path when it fails, so the row is found without a trace.
    for (const PathCase& c : cases) {
        EXPECT_EQ(teamfile::paths::folderOf(c.path, c.style) + " | " +
                      teamfile::paths::nameOf(c.path, c.style),
                  c.expected)
            << styleName(c.style) << c.path;
    }
}

// The name is added with the style's own separator only when the folder does not already end in
// one. A POSIX folder ending in a backslash still gets "/", since a backslash belongs to the name
// there. An empty folder gives a leading separator, as "/WG.WWP" or "\\WG.WWP".
TEST(Paths, JoinWithTheStylesSeparatorUnlessTheFolderEndsInOne) {
    struct JoinCase {
        PathStyle style;
        std::string folder;
        std::string expected;  // with the name "WG.WWP"
    };
    const std::vector<JoinCase> cases = {
        {kPosix, "/home/u", "/home/u/WG.WWP"},
        {kPosix, "/", "/WG.WWP"},
        {kPosix, "games/", "games/WG.WWP"},
        {kPosix, ".", "./WG.WWP"},
        {kPosix, "", "/WG.WWP"},
        {kPosix, "games\\", "games\\/WG.WWP"},
        {kWindows, "C:\\Games", "C:\\Games\\WG.WWP"},
        {kWindows, "C:\\", "C:\\WG.WWP"},
        {kWindows, "C:/Games/", "C:/Games/WG.WWP"},
        {kWindows, "\\\\server\\share", "\\\\server\\share\\WG.WWP"},
        {kWindows, ".", ".\\WG.WWP"},
        {kWindows, "", "\\WG.WWP"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(teamfile::paths::joined(c.folder, "WG.WWP", c.style), c.expected)
            << styleName(c.style) << c.folder;
    }
}

// A full path becomes a relative one that still holds every part of it. Leading separators go, and
// a drive loses its colon ("C:\\Games" gives "C\\Games"). A share gains "UNC" as its first part,
// joined with a backslash even after forward slashes. The "\\\\?\\" and "\\\\.\\" prefixes are
// dropped, so those paths mirror like the plain drive path. On POSIX a colon or backslash is kept
// as it is, and a bare root mirrors to "".
TEST(Paths, MirrorAFullPathAsARelativeOneThatNamesItWhole) {
    const std::vector<PathCase> cases = {
        {kPosix, "/home/u/WG.WWP", "home/u/WG.WWP"},
        {kPosix, "//srv/WG.WWP", "srv/WG.WWP"},
        {kPosix, "/", ""},
        {kPosix, "C:/WG.WWP", "C:/WG.WWP"},
        {kPosix, "\\\\server\\share", "\\\\server\\share"},
        {kWindows, "C:\\Games\\WG.WWP", "C\\Games\\WG.WWP"},
        {kWindows, "C:/Games/WG.WWP", "C/Games/WG.WWP"},
        {kWindows, "C:\\", "C\\"},
        {kWindows, "\\Games\\WG.WWP", "Games\\WG.WWP"},
        {kWindows, "\\\\server\\share\\WG.WWP", "UNC\\server\\share\\WG.WWP"},
        {kWindows, "//server/share/WG.WWP", "UNC\\server/share/WG.WWP"},
        {kWindows, "\\\\?\\C:\\Games\\WG.WWP", "C\\Games\\WG.WWP"},
        {kWindows, "\\\\.\\C:\\Games\\WG.WWP", "C\\Games\\WG.WWP"},
        {kWindows, "\\\\?\\UNC\\server\\share\\WG.WWP", "UNC\\server\\share\\WG.WWP"},
        {kWindows, "\\\\", ""},
    };
    // As in the other tables, the style and path are printed when a row fails.
    for (const PathCase& c : cases) {
        EXPECT_EQ(teamfile::paths::mirrored(c.path, c.style), c.expected)
            << styleName(c.style) << c.path;
    }
}

// The expected values show only the low 24 bits being kept, as six lowercase hex digits:
// 0x12ABCDEF keeps "abcdef", and 0x5 is padded with zeros to "000005".
TEST(Paths, TemporaryNamesAreOursAndNoOtherName) {
    using teamfile::paths::isTemporaryName;
    using teamfile::paths::temporaryName;
    EXPECT_EQ(temporaryName(0x12ABCDEF), ".rostermill-abcdef");
    EXPECT_EQ(temporaryName(0x5), ".rostermill-000005");
    EXPECT_EQ(teamfile::paths::temporaryNamePattern(), ".rostermill-XXXXXX");
    // The names from 0 and 0xFFFFFFFF cover both ends of the range. The pattern's six X's pass
    // too, so the check takes them as well as hex digits.
    for (const std::string& name : {temporaryName(0), temporaryName(0xFFFFFFFF),
                                   teamfile::paths::temporaryNamePattern()}) {
        EXPECT_TRUE(isTemporaryName(name)) << name;
    }
    // Refused: five or seven digits, another first character, ordinary and backup names, and the
    // prefix with nothing after the dash.
    for (const char* name : {".rostermill-abcde", ".rostermill-abcdef0", "_rostermill-abcdef",
                                   "WG.WWP", "WG.WWP.~1~", ".rostermill-"}) {
        EXPECT_FALSE(isTemporaryName(name)) << name;
    }
}

}  // namespace
