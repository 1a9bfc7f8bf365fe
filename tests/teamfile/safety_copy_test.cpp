// The safety copy taken before a run first writes into a team file: where it goes, how it
// is numbered, that it never takes another file's place, and what is left when a copy is
// cut short.
#include "teamfile/copies/safety_copy.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/unwritable_folder.h"
#endif

#include "support/other_user.h"
#include "support/symbolic_link.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/copies/backups.h"
#include "teamfile/operations/restore.h"
#include "teamfile/operations/save.h"
#include "teamfile/access/system_files.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::copyOf;
using rmtest::entriesOf;
using rmtest::readFile;
using rmtest::SystemFile;
using rmtest::SystemGuards;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::CopyNumber;


std::vector<std::string> numbersOf(const std::string& path) {
    std::vector<std::string> numbers;
    for (const auto& backup : teamfile::listBackups(path)) numbers.push_back(backup.number.digits);
    return numbers;
}

// Copies into a folder of their own, never the real user's.
class SafetyCopies : public ::testing::Test {
  protected:
    TempDir dir_;
    rmtest::OwnCopiesFolder own_;
};

TEST_F(SafetyCopies, CopyHoldsEveryByteAndNoTemporaryFileStays) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Larger than one copy block, with an odd remainder.
    const Case cases[] = {
        {"empty", {}},
        {"small", bytesOf(std::string("ab\0cd", 5))},
        {"over a block", rmtest::pattern((std::size_t{1} << 20) * 2 + 77, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, c.bytes);
        EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(path, "1"));
        EXPECT_EQ(readFile(copyOf(path, "1")), c.bytes);
        EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP", "WG.WWP.~1~"}));
    }
}

TEST_F(SafetyCopies, FileThatCannotBeReadIsRefusedNamingTheCopy) {
    const std::string path = dir_.file("missing.wwp");
    try {
        teamfile::SafetyCopies().beforeFirstWrite(path);
        ADD_FAILURE() << "copied a file that is not there";
    } catch (const teamfile::SafetyCopyError& e) {
        EXPECT_NE(std::string(e.what()).find(copyOf(path, "1")), std::string::npos) << e.what();
    }
    EXPECT_TRUE(entriesOf(dir_.path()).empty());
}

// Every save makes its copy; within one save, asked again before its write, a copy is made
// again only when someone else changed the file since.
TEST_F(SafetyCopies, EverySaveCopiesAndWithinOneOnlyAFileChangedSince) {
    const std::string a = dir_.file("a.wwp");
    const std::string b = dir_.file("b.wwp");
    writeFile(a, bytesOf("first A"));
    writeFile(b, bytesOf("first B"));

    teamfile::SafetyCopies firstSave;
    EXPECT_EQ(firstSave.beforeFirstWrite(a).copy, copyOf(a, "1"));
    EXPECT_EQ(readFile(copyOf(a, "1")), bytesOf("first A"));
    // The file as copied: nothing more to keep.
    EXPECT_EQ(firstSave.beforeFirstWrite(a).copy, "");

    // The game writes it before the save does: the state the save will write over is
    // kept in a copy of its own.
    writeFile(a, bytesOf("written by the game"));
    EXPECT_EQ(firstSave.beforeFirstWrite(a).copy, copyOf(a, "2"));
    EXPECT_EQ(readFile(copyOf(a, "2")), bytesOf("written by the game"));
    EXPECT_EQ(readFile(copyOf(a, "1")), bytesOf("first A"));

    // Our own save wrote it; the next save copies what that one left.
    writeFile(a, bytesOf("saved by us"));
    teamfile::SafetyCopies secondSave;
    EXPECT_EQ(secondSave.beforeFirstWrite(a).copy, copyOf(a, "3"));
    EXPECT_EQ(readFile(copyOf(a, "3")), bytesOf("saved by us"));

    EXPECT_EQ(secondSave.beforeFirstWrite(b).copy, copyOf(b, "1"));
    EXPECT_EQ(readFile(copyOf(b, "1")), bytesOf("first B"));

    // A copy that failed is not counted as made.
    EXPECT_THROW(secondSave.beforeFirstWrite(dir_.file("missing.wwp")), teamfile::SafetyCopyError);
    EXPECT_EQ(entriesOf(dir_.path()),
              (std::vector<std::string>{"a.wwp", "a.wwp.~1~", "a.wwp.~2~", "a.wwp.~3~", "b.wwp",
                                        "b.wwp.~1~"}));
}

#ifndef _WIN32
// On a clock of whole seconds, a write of the same size right after the copy leaves the
// file's size and time as they were copied: the bytes tell it, and it is copied.
TEST_F(SafetyCopies, SameSizeWriteWithinTheClocksTickIsCopied) {
    const std::string a = dir_.file("a.wwp");
    writeFile(a, bytesOf("first A"));
    teamfile::SafetyCopies save;
    ASSERT_EQ(save.beforeFirstWrite(a).copy, copyOf(a, "1"));
    struct stat copied {};
    ASSERT_EQ(::stat(a.c_str(), &copied), 0);
    writeFile(a, bytesOf("later A"));
    const timespec times[2] = {copied.st_atim, copied.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    ASSERT_EQ(teamfile::system_files::stateOf(a)->modifiedNs,
              copied.st_mtim.tv_sec * 1000000000LL + copied.st_mtim.tv_nsec);

    const auto judged = save.beforeFirstWrite(a);
    EXPECT_EQ(judged.copy, copyOf(a, "2"));
    EXPECT_EQ(judged.holder, copyOf(a, "2"));
    EXPECT_EQ(readFile(copyOf(a, "2")), bytesOf("later A"));
    // Unchanged since: no copy, and the one that holds it named.
    const auto again = save.beforeFirstWrite(a);
    EXPECT_EQ(again.copy, "");
    EXPECT_EQ(again.holder, copyOf(a, "2"));
}
#endif

// A file deleted and made anew may get the same inode; one rewritten in place keeps it.
// Either way it is not the file that was copied.
TEST_F(SafetyCopies, FileReplacedUnderTheSameNameIsCopiedAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> replace;
    };
    const Case cases[] = {
        {"deleted and created again",
         [](const std::string& p) {
             ASSERT_TRUE(rmtest::removeFile(p));
             writeFile(p, bytesOf("new file"));
         }},
        {"cut to nothing and written again", [](const std::string& p) {
             writeFile(p, bytesOf(""));
             writeFile(p, bytesOf("new file"));
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, bytesOf("old file"));
        teamfile::SafetyCopies copies;
        copies.beforeFirstWrite(path);
        c.replace(path);
        EXPECT_EQ(copies.beforeFirstWrite(path).copy, copyOf(path, "2"));
        EXPECT_EQ(readFile(copyOf(path, "2")), bytesOf("new file"));
    }
}

// The window passes the path as typed, so one file can come under several spellings
// ("WG.WWP", "./WG.WWP", the browse dialog's full path); they are one file, with one series
// of copies.
TEST_F(SafetyCopies, SameFileUnderAnotherSpellingIsOneFile) {
    for (const char* between : {"/./", "//"}) {
        SCOPED_TRACE(between);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        const std::string samePath = dir.path() + between + "WG.WWP";
        writeFile(path, bytesOf("original"));
        teamfile::SafetyCopies copies;
        copies.beforeFirstWrite(path);
        EXPECT_EQ(copies.beforeFirstWrite(samePath).copy, "");
        EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP", "WG.WWP.~1~"}));

        // The next save, under the other spelling: the series goes on.
        writeFile(path, bytesOf("edited by the first save"));
        teamfile::SafetyCopies().beforeFirstWrite(samePath);
        EXPECT_EQ(entriesOf(dir.path()),
                  (std::vector<std::string>{"WG.WWP", "WG.WWP.~1~", "WG.WWP.~2~"}));
        EXPECT_EQ(readFile(copyOf(path, "2")), bytesOf("edited by the first save"));
    }
}

// However many saves, the original is never lost: the first copy ever made stays, with the
// newest few.
TEST_F(SafetyCopies, FirstCopyAndTheNewestAreKept) {
    const std::string path = dir_.file("WG.WWP");
    for (int run = 1; run <= 9; ++run) {
        writeFile(path, bytesOf("state " + std::to_string(run)));
        teamfile::SafetyCopies copies;  // a new save each time
        EXPECT_EQ(copies.beforeFirstWrite(path).copy, copyOf(path, std::to_string(run)));
    }
    EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"1", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(readFile(copyOf(path, "1")), bytesOf("state 1"));
    EXPECT_EQ(readFile(copyOf(path, "9")), bytesOf("state 9"));
}

// A group member who may write the team file links it under the next copies' names: those
// names are the live file itself and change with it, so they never count as copies. Taken
// for the newest, they would push the real copies out, and every comparison and restore
// would be with the file itself.
TEST_F(SafetyCopies, LinksOfTheTeamFileUnderCopyNamesAreNoCopies) {
    const std::string path = dir_.file("WG.WWP");
    for (int save = 1; save <= 6; ++save) {
        writeFile(path, bytesOf("state " + std::to_string(save)));
        teamfile::SafetyCopies().beforeFirstWrite(path);
    }
    writeFile(path, bytesOf("state 7"));
    for (int n = 100; n <= 104; ++n) rmtest::linkFile(path, copyOf(path, std::to_string(n)));

    EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(teamfile::findBackup(path, std::nullopt)->path, copyOf(path, "6"));
    EXPECT_FALSE(teamfile::findBackup(path, CopyNumber{"100"}));
    // The next save takes a free number and prunes only the real copies.
    EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(path, "7"));
    EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"1", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(readFile(copyOf(path, "3")), bytesOf("state 3"));

    SystemFile file;
    SystemGuards guards;
    EXPECT_THROW(
        static_cast<void>(teamfile::restoreBackup(file, guards, path, copyOf(path, "104"), true)),
        teamfile::SafetyCopyError);
    EXPECT_EQ(readFile(path), bytesOf("state 7"));
    for (int n = 100; n <= 104; ++n)
        EXPECT_EQ(readFile(copyOf(path, std::to_string(n))), bytesOf("state 7"));
}

// A file under a copy's name that is not a file of its own: one with a second name
// elsewhere, or the team file itself, reached through a link at the team file's path. Not
// listed, not restored; its number is still taken, so a new copy goes past it.
TEST_F(SafetyCopies, FileThatIsNotOneOfItsOwnIsNoCopy) {
    for (const bool teamFileItself : {false, true}) {
        SCOPED_TRACE(teamFileItself ? "the team file itself, its path a link to the copy's name"
                                    : "a file with a second name");
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        std::optional<rmtest::SymbolicLink> link;
        if (teamFileItself) {
            writeFile(copyOf(path, "1"), bytesOf("team"));
            link.emplace("WG.WWP.~1~", path);
            if (!link->made()) {
                std::cout << "skipped, no symbolic link made here\n";
                continue;
            }
        } else {
            writeFile(copyOf(path, "1"), bytesOf("shared"));
            rmtest::linkFile(copyOf(path, "1"), dir.file("other"));
            writeFile(path, bytesOf("team"));
        }
        const Bytes planted = readFile(copyOf(path, "1"));
        EXPECT_TRUE(numbersOf(path).empty());
        SystemFile file;
        SystemGuards guards;
        EXPECT_THROW(
            static_cast<void>(teamfile::restoreBackup(file, guards, path, copyOf(path, "1"), true)),
            teamfile::SafetyCopyError);
        EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(path, "2"));
        EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"2"}));
        EXPECT_EQ(readFile(copyOf(path, "1")), planted);
    }
}

#ifdef _WIN32
// --- One file under the many names Windows takes for it ----------------------------------

std::string withLongPathPrefix(const std::string& path) {
    // "\\?\" takes the path as it is written, so the prefix goes before the full path.
    const auto full = teamfile::win32::fullPathName(teamfile::win32::wideFromUtf8(path));
    return full ? "\\\\?\\" + teamfile::win32::utf8FromWide(*full) : path;
}

// The 8.3 name the system gives the file; nothing when it gives it none.
std::optional<std::string> shortNameOf(const std::string& path) {
    const std::wstring wide = teamfile::win32::widePath(path);
    std::wstring shortPath(::GetShortPathNameW(wide.c_str(), nullptr, 0), L'\0');
    const DWORD n = ::GetShortPathNameW(wide.c_str(), shortPath.data(),
                                        static_cast<DWORD>(shortPath.size()));
    if (n == 0 || n >= shortPath.size()) return std::nullopt;
    shortPath.resize(n);
    const std::string name = teamfile::system_files::nameOf(teamfile::win32::utf8FromWide(shortPath));
    if (name == teamfile::system_files::nameOf(path)) return std::nullopt;
    return name;
}

// Whatever spelling a run is given, the copies are one series named as the file is on
// disk: each spelling lists them all, numbers them on, and prunes to the true first copy.
TEST_F(SafetyCopies, EverySpellingOfTheFileGivesOneSeries) {
    // Not an 8.3 name, so that the file has a short one besides.
    const std::string name = "\xC3\x89quipes WG.WWP";
    const std::string path = dir_.file(name);
    writeFile(path, bytesOf("state 0"));
    struct Spelling {
        const char* what;
        std::string path;
    };
    std::vector<Spelling> spellings = {
        {"as on disk", path},
        {"in other letter cases", dir_.file("\xC3\xA9QUIPES wg.wwp")},
        {"with a trailing dot", path + "."},
        {"with a trailing space", path + " "},
        {"with the \\\\?\\ prefix", withLongPathPrefix(path)},
    };
    if (const auto shortName = shortNameOf(path)) {
        spellings.push_back({"by its 8.3 name", dir_.file(*shortName)});
    } else {
        std::cout << "The system gives the file no 8.3 name: that spelling is not tried.\n";
    }

    for (int run = 1; run <= 9; ++run) {
        const Spelling& spelling = spellings[static_cast<std::size_t>(run - 1) % spellings.size()];
        SCOPED_TRACE(std::string("run ") + std::to_string(run) + " " + spelling.what);
        writeFile(path, bytesOf("state " + std::to_string(run)));
        const std::string made = teamfile::SafetyCopies().beforeFirstWrite(spelling.path).copy;
        EXPECT_EQ(teamfile::system_files::nameOf(made), copyOf(name, std::to_string(run)));
    }
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        EXPECT_EQ(numbersOf(spelling.path), (std::vector<std::string>{"1", "5", "6", "7", "8", "9"}));
    }
    EXPECT_EQ(readFile(copyOf(path, "1")), bytesOf("state 1"));
    EXPECT_EQ(entriesOf(dir_.path()),
              (std::vector<std::string>{name, copyOf(name, "1"), copyOf(name, "5"), copyOf(name, "6"),
                                        copyOf(name, "7"), copyOf(name, "8"), copyOf(name, "9")}));
}

// Names differing in case only are one name to Windows: a copy named in other letters (the
// file renamed since, or an older program's copy) is still the file's, and is counted.
TEST_F(SafetyCopies, CopyNamedInOtherLetterCasesIsTheFiles) {
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    writeFile(dir_.file("wg.Wwp.~4~"), bytesOf("older copy"));
    EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"4"}));
    EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(path, "5"));
}
#endif

// --- Numbers -----------------------------------------------------------------------------

TEST(CopyNumbers, GrowWithoutLimitAndSortByValue) {
    struct Case {
        const char* text;
        const char* parsed;  // nullptr: not a number
        const char* next;
    };
    const Case cases[] = {
        {"1", "1", "2"},
        {"9", "9", "10"},
        {"0041", "41", "42"},
        {"999999999", "999999999", "1000000000"},
        {"18446744073709551615", "18446744073709551615", "18446744073709551616"},
        {"99999999999999999999999999999999", "99999999999999999999999999999999",
         "100000000000000000000000000000000"},
        {"", nullptr, nullptr},
        {"1x", nullptr, nullptr},
        {"-1", nullptr, nullptr},
        {"+1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto number = CopyNumber::parse(c.text);
        ASSERT_EQ(number.has_value(), c.parsed != nullptr);
        if (!number) continue;
        EXPECT_EQ(number->digits, c.parsed);
        EXPECT_EQ(number->next().digits, c.next);
        EXPECT_LT(*number, number->next());
    }
    EXPECT_LT(CopyNumber{"999"}, CopyNumber{"1000"});
    EXPECT_LT(CopyNumber{"12"}, CopyNumber{"21"});
}

TEST_F(SafetyCopies, ListingReadsNumbersOfAnyLengthAndIgnoresLookalikes) {
    const std::string path = dir_.file("WG.WWP");
    for (const char* name : {"WG.WWP.~2~", "WG.WWP.~10~", "WG.WWP.~0~", "WG.WWP.~x~",
                             "WG.WWP.~03~", "XWG.WWP.~4~", "WG.WWP.bak", "WG.WWP.~5",
                             "WG.WWP.~~", "WG.WWP.~123456789012345678901234567890~"}) {
        writeFile(dir_.file(name), bytesOf("x"));
    }
    ASSERT_TRUE(rmtest::makeFolder(dir_.file("WG.WWP.~7~")));  // a folder is no copy
    std::vector<std::string> listed;
    for (const auto& backup : teamfile::listBackups(path)) listed.push_back(backup.path);
    EXPECT_EQ(listed, (std::vector<std::string>{copyOf(path, "2"), copyOf(path, "10"),
                                                copyOf(path, "123456789012345678901234567890")}));
    EXPECT_EQ(teamfile::nextBackupNumber(path).digits, "123456789012345678901234567891");
}

// A stray copy with a number past what a 32-bit count holds is followed, listed and kept
// apart from the new copies.
TEST_F(SafetyCopies, StrayLargeNumberIsFollowedNotOverwritten) {
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    writeFile(copyOf(path, "999999999"), {});
    for (const char* state : {"first", "second"}) {
        writeFile(path, bytesOf(state));
        teamfile::SafetyCopies().beforeFirstWrite(path);
    }
    EXPECT_EQ(numbersOf(path), (std::vector<std::string>{"999999999", "1000000000", "1000000001"}));
    EXPECT_EQ(readFile(copyOf(path, "1000000000")), bytesOf("first"));
    EXPECT_EQ(readFile(copyOf(path, "1000000001")), bytesOf("second"));
}

// The number's only limit is the length of a name: a copy whose name would not fit ends
// the save with a clear error, and nothing is made or written.
TEST_F(SafetyCopies, NumberThatCannotGrowFurtherEndsWithNothingMade) {
    const std::string name = std::string(240, 'n');
    const std::string path = dir_.file(name);
    writeFile(path, bytesOf("team"));
    writeFile(copyOf(path, "999999999999"), bytesOf("old"));  // the name is 255 long
    const auto before = entriesOf(dir_.path());
    try {
        teamfile::SafetyCopies().beforeFirstWrite(path);
        ADD_FAILURE() << "a copy was made";
    } catch (const teamfile::SafetyCopyError& e) {
        EXPECT_NE(std::string(e.what()).find("no copy number is left"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(entriesOf(dir_.path()), before);
    EXPECT_TRUE(entriesOf(own_.root().path()).empty());
}

// The temporary name is our own short one: a team file whose name leaves no room for a
// suffix is still copied when the copy's own name fits.
TEST_F(SafetyCopies, LongFileNameStillGetsItsCopy) {
    const std::string name = std::string(250 - 4, 'x') + ".WWP";  // copy name: 254 bytes
    const std::string path = dir_.file(name);
    writeFile(path, bytesOf("long"));
    teamfile::SafetyCopies copies;
    EXPECT_EQ(copies.beforeFirstWrite(path).copy, copyOf(path, "1"));
    EXPECT_EQ(readFile(copyOf(path, "1")), bytesOf("long"));
}

// A name taken after the numbers were counted (another process's copy of a file replaced
// by rename, or anything else standing there) is never replaced: the copy takes the next.
TEST_F(SafetyCopies, NameAlreadyTakenIsNeverReplaced) {
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    ASSERT_TRUE(rmtest::makeFolder(copyOf(path, "1")));
    writeFile(copyOf(path, "1") + "/inside", bytesOf("kept"));
    // A link that leads nowhere: Wine would rename over it as over no file at all.
    const rmtest::SymbolicLink link("nowhere", copyOf(path, "2"));
#ifndef _WIN32
    ASSERT_TRUE(link.made());
#endif
    const std::string expected = copyOf(path, link.made() ? "3" : "2");
    EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, expected);
    EXPECT_EQ(readFile(expected), bytesOf("team"));
    EXPECT_EQ(readFile(copyOf(path, "1") + "/inside"), bytesOf("kept"));
    if (link.made()) {
        EXPECT_EQ(link.target(), "nowhere");
    }
}

// --- The user's own place, for a folder that cannot take a copy --------------------------

TEST(OwnCopiesPlace, MirrorsTheFullPathBelowIt) {
    struct Case {
        const char* full;
        const char* below;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"C:\\Games\\WG.WWP", "C\\Games\\WG.WWP"},
        {"\\\\?\\D:\\Spiele\\\xC3\x89quipes\\WG.WWP", "D\\Spiele\\\xC3\x89quipes\\WG.WWP"},
        {"\\\\server\\share\\WG.WWP", "UNC\\server\\share\\WG.WWP"},
        {"\\\\?\\UNC\\server\\share\\WG.WWP", "UNC\\server\\share\\WG.WWP"},
    };
#else
    const Case cases[] = {
        {"/home/jos\xC3\xA9/games/WG.WWP", "home/jos\xC3\xA9/games/WG.WWP"},
        {"/WG.WWP", "WG.WWP"},
        {"//srv/WG.WWP", "srv/WG.WWP"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(teamfile::system_files::mirrored(c.full), c.below);
    }
}

#ifndef _WIN32
std::string canonical(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

// A team file that may be written in a folder that may not: the copy goes to the user's
// own place, under the file's full path, and is listed and pruned with the others.
TEST_F(SafetyCopies, FolderThatTakesNoCopySendsItToTheUsersOwnPlace) {
    rmtest::UnwritableFolder locked(dir_);
    if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
    const std::string& path = locked.teamFile();
    writeFile(path, bytesOf("in a shared folder"));
    const std::string stem = own_.copyStem(canonical(path));

    EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(stem, "1"));
    EXPECT_EQ(readFile(copyOf(stem, "1")), bytesOf("in a shared folder"));
    EXPECT_EQ(entriesOf(locked.folder()), (std::vector<std::string>{"WG.WWP"}));
    // Only this user may look into that place.
    struct stat st {};
    ASSERT_EQ(::stat(std::filesystem::path(stem).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    for (int run = 2; run <= 8; ++run) {
        writeFile(path, bytesOf("state " + std::to_string(run)));
        EXPECT_EQ(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(stem, std::to_string(run)));
    }
    const auto backups = teamfile::listBackups(path);
    ASSERT_EQ(backups.size(), 6u);
    EXPECT_EQ(backups.front().path, copyOf(stem, "1"));
    EXPECT_EQ(backups.back().path, copyOf(stem, "8"));
}

TEST_F(SafetyCopies, NoPlaceForACopyRefusesNamingBoth) {
    rmtest::UnwritableFolder locked(dir_);
    if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
    writeFile(locked.teamFile(), bytesOf("team"));
    // The user's own place lies below a file, so it cannot be made either.
    writeFile(own_.root().file("rostermill"), bytesOf("a file"));
    const std::string stem = own_.copyStem(canonical(locked.teamFile()));
    try {
        teamfile::SafetyCopies().beforeFirstWrite(locked.teamFile());
        ADD_FAILURE() << "a copy was made";
    } catch (const teamfile::SafetyCopyError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot make the safety copy " + copyOf(locked.teamFile(), "1") + ": " +
                      (::geteuid() == 0 ? "Read-only file system" : "Permission denied") +
                      ", nor " + copyOf(stem, "1") + ": Not a directory");
    }
    EXPECT_EQ(entriesOf(locked.folder()), (std::vector<std::string>{"WG.WWP"}));
}

// The user's own place is used only while it is the user's alone: where others may change
// a folder on the way, a save that needs it says so and writes nothing, and copies found
// there are not taken for ours.
TEST_F(SafetyCopies, OwnPlaceThatOthersMayChangeIsNotUsed) {
    rmtest::UnwritableFolder locked(dir_);
    if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
    const std::string& path = locked.teamFile();
    writeFile(path, bytesOf("team"));
    const std::string stem = own_.copyStem(canonical(path));
    const std::string shared = own_.root().file("rostermill");
    teamfile::system_files::makeFolders(std::filesystem::path(stem).parent_path().string());
    writeFile(copyOf(stem, "1"), bytesOf("planted"));

    ASSERT_EQ(teamfile::listBackups(path).size(), 1u);  // while the place is private
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    EXPECT_TRUE(teamfile::listBackups(path).empty());
    try {
        teamfile::SafetyCopies().beforeFirstWrite(path);
        ADD_FAILURE() << "a copy was made";
    } catch (const teamfile::SafetyCopyError& e) {
        EXPECT_NE(std::string(e.what()).find(", nor " + copyOf(stem, "1") + ": " + shared +
                                             " is not a folder of this user's alone"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readFile(path), bytesOf("team"));
    EXPECT_EQ(entriesOf(std::filesystem::path(stem).parent_path().string()),
              (std::vector<std::string>{"WG.WWP.~1~"}));
}

// A copy made by root of a user's file stays the user's, as `cp -p` would leave it.
TEST_F(SafetyCopies, CopyTakesTheTeamFilesOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("a user's team"));
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const std::string copy = teamfile::SafetyCopies().beforeFirstWrite(path).copy;
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
#endif

// --- Temporary files that a copy cut short leaves -----------------------------------------

// A temporary file of ours that another process is still writing, for as long as it lives.
class TemporaryBeingWritten {
  public:
    explicit TemporaryBeingWritten(const std::string& path) {
#ifdef _WIN32
        handle_ = teamfile::win32::UniqueHandle(
            ::CreateFileW(teamfile::win32::widePath(path).c_str(), GENERIC_WRITE | DELETE,
                          FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        locked_ = static_cast<bool>(handle_);
#else
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        locked_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0;
#endif
    }
#ifndef _WIN32
    ~TemporaryBeingWritten() {
        if (fd_ >= 0) ::close(fd_);
    }
#endif
    TemporaryBeingWritten(const TemporaryBeingWritten&) = delete;
    TemporaryBeingWritten& operator=(const TemporaryBeingWritten&) = delete;
    bool locked() const { return locked_; }

  private:
#ifdef _WIN32
    teamfile::win32::UniqueHandle handle_;
#else
    int fd_ = -1;
#endif
    bool locked_ = false;
};

// A name planted under a copy's name by another user who may write the folder: a link to
// a file only we may read, or a file of theirs (on Windows one whose owner is another
// user's identifier). Never read, restored, numbered over or pruned.
TEST_F(SafetyCopies, NamePlantedByOthersIsNoCopy) {
    // Under Wine a Linux link to a file reads as the file itself, as no Windows call can
    // tell; Windows' own links are reparse points, never copies (NameAlreadyTakenIsNeverReplaced).
#ifdef _WIN32
    for (const bool link : {false}) {
#else
    for (const bool link : {true, false}) {
#endif
        SCOPED_TRACE(link ? "a link to another user's private file"
                          : "another user's regular file");
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        const std::string secret = dir.file("secret");
        rmtest::TeamFile f = rmtest::makeRecordFile(10, 0);
        writeFile(secret, f.bytes);  // a team file, so nothing but its owner stops a restore
        writeFile(path, bytesOf("the first state"));
        std::optional<rmtest::SymbolicLink> planted;
        if (link) {
            planted.emplace("secret", copyOf(path, "1"));
        } else {
            writeFile(copyOf(path, "1"), f.bytes);
        }
        if (link ? !planted->made() : !rmtest::giveToAnotherUser(copyOf(path, "1"))) {
            std::cout << "skipped here (a link needs Linux, a file given away needs root): "
                      << (link ? "link" : "another user's file") << '\n';
            continue;
        }

        for (int save = 1; save <= 7; ++save) {
            EXPECT_NE(teamfile::SafetyCopies().beforeFirstWrite(path).copy, copyOf(path, "1"));
            writeFile(path, bytesOf("state " + std::to_string(save)));
        }
        const auto backups = teamfile::listBackups(path);
        ASSERT_FALSE(backups.empty());
        EXPECT_EQ(backups.front().path, copyOf(path, "2"));
        EXPECT_EQ(readFile(copyOf(path, "2")), bytesOf("the first state"));
        EXPECT_EQ(readFile(copyOf(path, "1")), f.bytes);  // left as it was

        SystemFile file;
        SystemGuards guards;
        for (const bool force : {false, true}) {
            EXPECT_THROW(static_cast<void>(
                             teamfile::restoreBackup(file, guards, path, copyOf(path, "1"), force)),
                         teamfile::SafetyCopyError);
        }
        EXPECT_EQ(readFile(path), bytesOf("state 7"));
    }
}

// Left by a killed process, a temporary copy would stay forever: the next copy into that
// folder removes ours that nobody writes any more, and nothing else.
TEST_F(SafetyCopies, AbandonedTemporaryCopiesAreRemovedOnesBeingWrittenStay) {
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    writeFile(dir_.file(".rostermill-a1B2c3"), bytesOf("abandoned"));
    writeFile(dir_.file(".rostermill-ffffff"), bytesOf("abandoned too"));
    const TemporaryBeingWritten busy(dir_.file(".rostermill-0d0d0d"));
    ASSERT_TRUE(busy.locked());
    // Not our names: someone else's.
    for (const char* name : {".rostermill-1234567", ".rostermill-123", "rostermill-123456",
                             ".rostermill-XXXXXX.keep"}) {
        writeFile(dir_.file(name), bytesOf("not ours"));
    }
    teamfile::SafetyCopies().beforeFirstWrite(path);
    EXPECT_EQ(entriesOf(dir_.path()),
              (std::vector<std::string>{".rostermill-0d0d0d", ".rostermill-123",
                                        ".rostermill-1234567", ".rostermill-XXXXXX.keep",
                                        "WG.WWP", "WG.WWP.~1~", "rostermill-123456"}));
}

// In a folder others may write and that is not sticky, a save may remove any name there;
// another user's temporary file is theirs all the same, abandoned or not.
TEST_F(SafetyCopies, AnotherUsersTemporaryFileIsLeftAlone) {
    const std::string path = dir_.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    writeFile(dir_.file(".rostermill-a1B2c3"), bytesOf("another user's"));
    if (!rmtest::giveToAnotherUser(dir_.file(".rostermill-a1B2c3"))) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    writeFile(dir_.file(".rostermill-ffffff"), bytesOf("our own, abandoned"));
#ifndef _WIN32
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);  // shared, not sticky
#endif
    teamfile::SafetyCopies().beforeFirstWrite(path);
    EXPECT_EQ(entriesOf(dir_.path()),
              (std::vector<std::string>{".rostermill-a1B2c3", "WG.WWP", "WG.WWP.~1~"}));
    EXPECT_EQ(readFile(dir_.file(".rostermill-a1B2c3")), bytesOf("another user's"));
}

#ifndef _WIN32
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : entriesOf(folder)) {
        if (entry.rfind(".rostermill-", 0) == 0) found.push_back(entry);
    }
    return found;
}

// Starts a child copying a large file and returns once its temporary file exists.
pid_t startLargeCopy(const std::string& path, bool& seen) {
    writeFile(path, {});
    if (::truncate(path.c_str(), off_t{1} << 30) != 0) return -1;  // sparse: costs no disk
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            teamfile::SafetyCopies().beforeFirstWrite(path);
        } catch (...) {
        }
        ::_exit(0);
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    seen = false;
    for (int i = 0; i < 4000 && !seen; ++i) {
        for (const auto& entry : temporariesIn(folder)) {
            if (!entry.ends_with("XXXXXX")) seen = true;
        }
        if (!seen) ::usleep(500);
    }
    return child;
}

// Interrupted while a large file is copied, by any of the signals a save also holds: the
// process ends as interrupted, and no temporary file is left behind.
TEST_F(SafetyCopies, InterruptedCopyLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        bool seen = false;
        const pid_t child = startLargeCopy(dir.file("WG.WWP"), seen);
        ASSERT_GT(child, 0);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(seen) << "the copy never started";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP"}));
    }
}

// SIGKILL cannot be caught: the temporary file stays until the next copy in its folder.
TEST_F(SafetyCopies, KilledCopysTemporaryFileIsRemovedByTheNextCopy) {
    const std::string path = dir_.file("WG.WWP");
    bool seen = false;
    const pid_t child = startLargeCopy(path, seen);
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(seen) << "the copy never started";
    ASSERT_EQ(temporariesIn(dir_.path()).size(), 1u);

    writeFile(path, bytesOf("small now"));
    teamfile::SafetyCopies().beforeFirstWrite(path);
    EXPECT_EQ(entriesOf(dir_.path()), (std::vector<std::string>{"WG.WWP", "WG.WWP.~1~"}));
}
#endif

// What every save does unless asked for none, with a SafetyCopies of its own: a save with
// nothing to write makes no copy; every other makes one holding the file as it was right
// before it, so the newest copy is always the state before the last save, and the first
// copy and the kNewestCopiesKept newest stay.
TEST_F(SafetyCopies, EverySaveKeepsTheFileFromBeforeIt) {
    const std::string path = dir_.file("WG.WWP");
    rmtest::TeamFile f = rmtest::makeRecordFile(10, 0);
    f.setName(0, 0, "Before");
    for (teamfile::Counter c : teamfile::kCountersInWindowOrder) f.setCounter(0, c, {1, 0, 0});
    f.setRank(0, 4);
    writeFile(path, f.bytes);

    SystemFile file;
    SystemGuards guards;
    teamfile::SaveRequest request;
    request.path = path;
    request.teamPosition = static_cast<std::int32_t>(f.positions[0]);
    request.edits.counterTexts = {"1", "1", "1", "1", "1", "1"};
    request.loadedNames = rmtest::namesAsLoaded(path, *request.teamPosition);
    const auto save = [&] { return teamfile::saveTeam(file, guards, request).saved; };

    // Nothing to write: no copy either.
    request.changed.emplace();
    EXPECT_TRUE(save());
    EXPECT_TRUE(teamfile::listBackups(path).empty());

    request.changed->names[0] = true;
    constexpr int kSaves = teamfile::kNewestCopiesKept + 3;
    for (int n = 1; n <= kSaves; ++n) {
        SCOPED_TRACE("save " + std::to_string(n));
        const Bytes before = readFile(path);
        request.edits.names[0] = "Save " + std::to_string(n);
        ASSERT_TRUE(save());
        request.loadedNames[0] = request.edits.names[0];
        const auto copies = teamfile::listBackups(path);
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(copies.back().number.digits, std::to_string(n));
        EXPECT_EQ(readFile(copies.back().path), before);
        EXPECT_NE(readFile(path), before);
    }
    std::vector<std::string> kept = {"1"};
    for (int n = kSaves - teamfile::kNewestCopiesKept + 1; n <= kSaves; ++n) {
        kept.push_back(std::to_string(n));
    }
    EXPECT_EQ(numbersOf(path), kept);
    EXPECT_EQ(readFile(copyOf(path, "1")), f.bytes);
}

// A new file that stands for another rather than for a copy made now (a per-user copy the
// game is to take for its own file) keeps that file's time of its last write.
TEST(NewCopy, KeepsTheTimeOfTheFileItStandsFor) {
    namespace sf = teamfile::system_files;
    const rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const std::string copy = dir.file("copy");
    const rmtest::Bytes bytes = rmtest::pattern(100, 1);
    rmtest::writeFile(path, bytes);
    rmtest::setModified(path, 1000000000);  // 2001
    const sf::ReadOnlyFile original(path);
    sf::NewCopy made(dir.path(), original);
    made.write(bytes.data(), bytes.size());
    made.keepTimesOf(original);
    ASSERT_TRUE(made.commitAs(copy));
    EXPECT_EQ(rmtest::readFile(copy), bytes);
    EXPECT_EQ(sf::stateOf(copy)->modifiedNs, sf::stateOf(path)->modifiedNs);
}

}  // namespace
