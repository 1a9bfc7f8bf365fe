// The safety copy taken before a run first writes into a team file.
#include "teamfile/safety_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "teamfile/posix_file.h"
#include "teamfile/save.h"
#include "test_support.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::readFile;
using rmtest::TempDir;
using rmtest::writeFile;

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

TEST(SafetyCopy, OneCopyPerFilePerRun) {
    TempDir dir;
    const std::string a = dir.file("a.wwp");
    const std::string b = dir.file("b.wwp");
    writeFile(a, bytesOf("first A"));
    writeFile(b, bytesOf("first B"));
    writeFile(dir.file("a.wwp.bak"), bytesOf("from an earlier run"));
    EXPECT_EQ(teamfile::SafetyCopies::copyPathFor(a), a + ".bak");

    teamfile::SafetyCopies copies;
    EXPECT_FALSE(copies.madeFor(a));
    copies.beforeFirstWrite(a);
    EXPECT_TRUE(copies.madeFor(a));
    // An earlier run's copy is replaced by this run's.
    EXPECT_EQ(readFile(a + ".bak"), bytesOf("first A"));

    writeFile(a, bytesOf("second A"));
    copies.beforeFirstWrite(a);
    EXPECT_EQ(readFile(a + ".bak"), bytesOf("first A"));

    EXPECT_FALSE(copies.madeFor(b));
    copies.beforeFirstWrite(b);
    EXPECT_EQ(readFile(b + ".bak"), bytesOf("first B"));

    // A copy that failed is not counted as made.
    EXPECT_THROW(copies.beforeFirstWrite(dir.file("missing.wwp")), teamfile::SafetyCopyError);
    EXPECT_FALSE(copies.madeFor(dir.file("missing.wwp")));
}

// The window passes the path as typed, so one file can come under several spellings
// ("WG.WWP", "./WG.WWP", the browse dialog's full path). All name the same FILE.bak; a
// second copy would replace the untouched original with the already edited file.
TEST(SafetyCopy, SameFileUnderAnotherSpellingIsNotCopiedAgain) {
    for (const char* between : {"/./", "//"}) {
        SCOPED_TRACE(between);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, bytesOf("original"));
        teamfile::SafetyCopies copies;
        copies.beforeFirstWrite(path);
        writeFile(path, bytesOf("edited by this run"));

        const std::string samePath = dir.path() + between + "WG.WWP";
        copies.beforeFirstWrite(samePath);
        EXPECT_EQ(rmtest::stringOf(readFile(path + ".bak")), "original");
    }
}

// What the window does: the copy holds the file as it was before this run's first save.
TEST(SafetyCopy, SavesThroughTheHookKeepTheFileFromBeforeTheFirstSave) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    rmtest::RecordFile f = rmtest::makeRecordFile(10, 0);
    f.setName(0, "Before");
    for (teamfile::Counter c : teamfile::kCountersInWindowOrder) f.setCounter(c, 1, 0, 0);
    f.setRank(4);
    writeFile(path, f.bytes);

    teamfile::TeamEdits edits;
    edits.names[0] = "Before";
    for (int i = 1; i < 9; ++i) {
        edits.names[i] = teamfile::nameUpToFirstZero(std::string(
            f.bytes.begin() + static_cast<std::ptrdiff_t>(f.position + rmtest::kNameAt[i]),
            f.bytes.begin() + static_cast<std::ptrdiff_t>(f.position + rmtest::kNameAt[i] + 15)));
    }
    edits.counterTexts = {"1", "1", "1", "1", "1", "1"};
    edits.rankPosition = 2;

    teamfile::SafetyCopies copies;
    teamfile::PosixFile file;
    const auto hook = [&] { copies.beforeFirstWrite(path); };
    const auto position = static_cast<std::int32_t>(f.position);

    // Nothing to write: no copy either.
    EXPECT_TRUE(teamfile::saveTeam(file, path, position, edits, hook).saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

    edits.names[0] = "After";
    EXPECT_TRUE(teamfile::saveTeam(file, path, position, edits, hook).saved);
    EXPECT_EQ(readFile(path + ".bak"), f.bytes);
    edits.names[0] = "Later";
    EXPECT_TRUE(teamfile::saveTeam(file, path, position, edits, hook).saved);
    EXPECT_EQ(readFile(path + ".bak"), f.bytes);
    EXPECT_NE(readFile(path), f.bytes);
}

}  // namespace
