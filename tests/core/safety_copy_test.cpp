// The safety copy taken before a run first writes into a team file.
#include "teamfile/safety_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "teamfile/backups.h"
#include "teamfile/io_error.h"
#include "support/system_file.h"
#include "teamfile/save.h"
#include "teamfile/system_files.h"
#include "support/test_support.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::readFile;
using rmtest::TempDir;
using rmtest::SystemFile;
using rmtest::writeFile;
using teamfile::IoError;

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafetyCopy, CopiesEveryByte) {
    TempDir dir;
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
        writeFile(dir.file("WG.WWP"), c.bytes);
        teamfile::copyWholeFile(dir.file("WG.WWP"), dir.file("WG.WWP.bak"));
        EXPECT_EQ(readFile(dir.file("WG.WWP.bak")), c.bytes);
        EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP", "WG.WWP.bak"}));
    }
}

TEST(SafetyCopy, FailureNamesTheCopyAndLeavesNothingBehind) {
    TempDir dir;
    writeFile(dir.file("WG.WWP"), bytesOf("team"));
    writeFile(dir.file("old.bak"), bytesOf("older copy"));
    // A folder where the copy should go: found only when the finished copy is renamed.
    std::filesystem::create_directory(dir.file("blocked.bak"));
    writeFile(dir.file("blocked.bak/inside"), bytesOf("x"));
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"source missing", dir.file("missing.wwp"), dir.file("old.bak")},
        {"copy folder missing", dir.file("WG.WWP"), dir.file("none/WG.WWP.bak")},
        {"folder in the copy's place", dir.file("WG.WWP"), dir.file("blocked.bak")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            teamfile::copyWholeFile(c.from, c.to);
            ADD_FAILURE() << "copy succeeded";
        } catch (const teamfile::SafetyCopyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.to), std::string::npos) << e.what();
        }
        // An older copy is kept whole; no half-made file is left.
        EXPECT_EQ(readFile(dir.file("old.bak")), bytesOf("older copy"));
        EXPECT_EQ(entriesOf(dir.path()),
                  (std::vector<std::string>{"WG.WWP", "blocked.bak", "old.bak"}));
    }
}

// --- Numbered copies, one per state of the file ----------------------------------------

std::string copyOf(const std::string& path, int n) {
    return teamfile::backupPath(path, n);
}

TEST(SafetyCopies, NewCopyOnlyWhenSomeoneElseChangedTheFile) {
    TempDir dir;
    const std::string a = dir.file("a.wwp");
    const std::string b = dir.file("b.wwp");
    writeFile(a, bytesOf("first A"));
    writeFile(b, bytesOf("first B"));
    EXPECT_EQ(copyOf(a, 1), a + ".~1~");

    teamfile::SafetyCopies copies;
    EXPECT_EQ(copies.beforeFirstWrite(a), copyOf(a, 1));
    EXPECT_EQ(readFile(copyOf(a, 1)), bytesOf("first A"));

    // Our own save: the copy and the save explain the file, no new copy.
    writeFile(a, bytesOf("saved by us"));
    copies.afterWrites(a);
    EXPECT_EQ(copies.beforeFirstWrite(a), "");

    // The game writes it: the state before our next edit is kept in a copy of its own.
    writeFile(a, bytesOf("written by the game"));
    EXPECT_EQ(copies.beforeFirstWrite(a), copyOf(a, 2));
    EXPECT_EQ(readFile(copyOf(a, 2)), bytesOf("written by the game"));
    EXPECT_EQ(readFile(copyOf(a, 1)), bytesOf("first A"));

    EXPECT_EQ(copies.beforeFirstWrite(b), copyOf(b, 1));
    EXPECT_EQ(readFile(copyOf(b, 1)), bytesOf("first B"));

    // A copy that failed is not counted as made.
    EXPECT_THROW(copies.beforeFirstWrite(dir.file("missing.wwp")), teamfile::SafetyCopyError);
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"a.wwp", "a.wwp.~1~", "a.wwp.~2~",
                                                               "b.wwp", "b.wwp.~1~"}));
}

// A file deleted and made anew may get the same inode; one rewritten in place keeps it.
// Either way it is not the file that was copied.
TEST(SafetyCopies, FileReplacedUnderTheSameNameIsCopiedAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> replace;
    };
    const Case cases[] = {
        {"deleted and created again",
         [](const std::string& p) {
             ASSERT_TRUE(std::filesystem::remove(p));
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
        copies.afterWrites(path);
        c.replace(path);
        EXPECT_EQ(copies.beforeFirstWrite(path), copyOf(path, 2));
        EXPECT_EQ(readFile(copyOf(path, 2)), bytesOf("new file"));
    }
}

// The window passes the path as typed, so one file can come under several spellings
// ("WG.WWP", "./WG.WWP", the browse dialog's full path); they are one file.
TEST(SafetyCopies, SameFileUnderAnotherSpellingIsNotCopiedAgain) {
    for (const char* between : {"/./", "//"}) {
        SCOPED_TRACE(between);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, bytesOf("original"));
        teamfile::SafetyCopies copies;
        copies.beforeFirstWrite(path);
        writeFile(path, bytesOf("edited by this run"));
        copies.afterWrites(path);

        const std::string samePath = dir.path() + between + "WG.WWP";
        EXPECT_EQ(copies.beforeFirstWrite(samePath), "");
        EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP", "WG.WWP.~1~"}));
    }
}

// Two runs in a script no longer lose the original: the first copy ever made stays, with
// the newest few.
TEST(SafetyCopies, FirstCopyAndTheNewestAreKept) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    for (int run = 1; run <= 9; ++run) {
        writeFile(path, bytesOf("state " + std::to_string(run)));
        teamfile::SafetyCopies copies;  // a new run each time
        EXPECT_EQ(copies.beforeFirstWrite(path), copyOf(path, run));
    }
    std::vector<int> kept;
    for (const auto& backup : teamfile::listBackups(path)) kept.push_back(backup.number);
    EXPECT_EQ(kept, (std::vector<int>{1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(readFile(copyOf(path, 1)), bytesOf("state 1"));
    EXPECT_EQ(readFile(copyOf(path, 9)), bytesOf("state 9"));
}

TEST(SafetyCopies, ListingIgnoresLookalikes) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    for (const char* name : {"WG.WWP.~2~", "WG.WWP.~10~", "WG.WWP.~0~", "WG.WWP.~x~",
                             "WG.WWP.~03~", "XWG.WWP.~4~", "WG.WWP.bak", "WG.WWP.~5"}) {
        writeFile(dir.file(name), bytesOf("x"));
    }
    std::vector<std::string> listed;
    for (const auto& backup : teamfile::listBackups(path)) listed.push_back(backup.path);
    EXPECT_EQ(listed, (std::vector<std::string>{copyOf(path, 2), copyOf(path, 10)}));
    EXPECT_EQ(teamfile::nextBackupNumber(path), 11);
}

// The temporary name is our own short one: a team file whose name leaves no room for a
// suffix is still copied when the copy's own name fits.
TEST(SafetyCopies, LongFileNameStillGetsItsCopy) {
    TempDir dir;
    const std::string name = std::string(250 - 4, 'x') + ".WWP";  // copy name: 254 bytes
    const std::string path = dir.file(name);
    writeFile(path, bytesOf("long"));
    teamfile::SafetyCopies copies;
    EXPECT_EQ(copies.beforeFirstWrite(path), copyOf(path, 1));
    EXPECT_EQ(readFile(copyOf(path, 1)), bytesOf("long"));
}

#ifndef _WIN32
// Ctrl-C while a large file is copied: the process ends as interrupted, and no temporary
// file is left behind.
TEST(SafetyCopies, InterruptedCopyLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    {
        writeFile(path, {});
        ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);  // sparse: costs no disk
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        teamfile::SafetyCopies copies;
        try {
            copies.beforeFirstWrite(path);
        } catch (...) {
        }
        ::_exit(0);
    }
    // Interrupt once the temporary file exists.
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i) {
        for (const auto& entry : entriesOf(dir.path())) {
            if (entry.rfind(".rostermill-", 0) == 0 && !entry.ends_with("XXXXXX")) seen = true;
        }
        if (!seen) ::usleep(1000);
    }
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the copy never started";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"WG.WWP"}));
}
#endif

// What the window does: the copy holds the file as it was before this run's first save,
// and the run's own later saves make no new copy.
TEST(SafetyCopies, SavesThroughTheHooksKeepTheFileFromBeforeTheFirstSave) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    rmtest::TeamFile f = rmtest::makeRecordFile(10, 0);
    f.setName(0, 0, "Before");
    for (teamfile::Counter c : teamfile::kCountersInWindowOrder) f.setCounter(0, c, {1, 0, 0});
    f.setRank(0, 4);
    writeFile(path, f.bytes);

    teamfile::SafetyCopies copies;
    SystemFile file;
    teamfile::SaveRequest request;
    request.path = path;
    request.teamPosition = static_cast<std::int32_t>(f.positions[0]);
    request.edits.counterTexts = {"1", "1", "1", "1", "1", "1"};
    request.beforeFirstWrite = [&] { copies.beforeFirstWrite(path); };
    request.afterLastWrite = [&] { copies.afterWrites(path); };

    // Nothing to write: no copy either.
    request.changed.emplace();
    EXPECT_TRUE(teamfile::saveTeam(file, request).saved);
    EXPECT_TRUE(teamfile::listBackups(path).empty());

    request.changed->names[0] = true;
    request.edits.names[0] = "After";
    EXPECT_TRUE(teamfile::saveTeam(file, request).saved);
    request.edits.names[0] = "Later";
    EXPECT_TRUE(teamfile::saveTeam(file, request).saved);
    ASSERT_EQ(teamfile::listBackups(path).size(), 1u);
    EXPECT_EQ(readFile(copyOf(path, 1)), f.bytes);
    EXPECT_NE(readFile(path), f.bytes);
}

TEST(SafetyCopies, RestorePutsACopyBackInPlaceAfterCopyingTheCurrentState) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytesOf("the original, longer than what follows"));
    teamfile::SafetyCopies copies;
    copies.beforeFirstWrite(path);
    writeFile(path, bytesOf("edited"));
    const auto before = teamfile::system_files::stateOf(path);
    ASSERT_TRUE(before);

    SystemFile file;
    EXPECT_EQ(teamfile::restoreBackup(file, path, 1), copyOf(path, 2));
    EXPECT_EQ(readFile(path), bytesOf("the original, longer than what follows"));
    EXPECT_EQ(readFile(copyOf(path, 2)), bytesOf("edited"));
    const auto after = teamfile::system_files::stateOf(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->inode, before->inode);  // the same file: others' handles see it

    // And back again, now to a shorter state: the file is cut to it.
    teamfile::restoreBackup(file, path, 2);
    EXPECT_EQ(readFile(path), bytesOf("edited"));
    try {
        teamfile::restoreBackup(file, path, 7);
        ADD_FAILURE() << "restored a copy that does not exist";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_EQ(readFile(path), bytesOf("edited"));
}

}  // namespace
