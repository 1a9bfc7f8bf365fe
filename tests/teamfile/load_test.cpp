// loadTeam: what the window is shown, in which order, and how far a failing load gets.
#include "teamfile/operations/load.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "teamfile/access/io_error.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using rmtest::Bytes;
using rmtest::counterEvent;
using rmtest::FaultyFile;
using rmtest::makeRecordFile;
using rmtest::nameEvent;
using rmtest::openDescriptorCount;
using rmtest::rankEvent;
using rmtest::RecordingDisplay;
using rmtest::SystemFile;
using rmtest::TeamFile;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::Counter;
using teamfile::IoError;
using Events = std::vector<std::string>;

// A record with every field set to something distinct, inside filler bytes that would show
// up if a field were read from the wrong place.
TeamFile sampleRecord() {
    // The counter setters write raw bytes, so the values kSampleEvents expects are their
    // little-endian readings: {0x00,0x01,0x00} is 256, {0xBF,0xE1,0xE4} is 14999999 and
    // {0xFF,0xFF,0xFF} is 16777215. Rank byte 39 halves down to 19.
    TeamFile f = makeRecordFile(37, 50);
    rmtest::setVariedNames(f, 0);
    f.setCounter(0, Counter::MatchPlayed, {0x00, 0x01, 0x00});
    f.setCounter(0, Counter::MatchKilled, {0xFF, 0xFF, 0xFF});
    f.setCounter(0, Counter::DMWon, {0x01, 0x00, 0x00});
    f.setCounter(0, Counter::DMLost, {0x40, 0x42, 0x0F});
    f.setCounter(0, Counter::DMKilled, {0x00, 0x00, 0x01});
    f.setCounter(0, Counter::DMDied, {0xBF, 0xE1, 0xE4});
    f.setRank(0, 39);
    return f;
}

// Each name box emptied, then filled; then counters in window order; then the rank.
const Events kSampleEvents = {
    nameEvent(0, ""),
    nameEvent(0, "Red Team"),
    nameEvent(1, ""),
    nameEvent(1, "Abcd"),
    nameEvent(2, ""),
    nameEvent(2, "ABCDEFGHIJKLMNO"),
    nameEvent(3, ""),
    nameEvent(3, ""),
    nameEvent(4, ""),
    nameEvent(4, "\x80\xFF"),
    nameEvent(5, ""),
    nameEvent(5, ""),
    nameEvent(6, ""),
    nameEvent(6, "W6"),
    nameEvent(7, ""),
    nameEvent(7, "Worm Seven"),
    nameEvent(8, ""),
    nameEvent(8, "Worm Eight"),
    counterEvent(Counter::MatchPlayed, 256),
    counterEvent(Counter::MatchKilled, 16777215),
    counterEvent(Counter::DMWon, 1),
    counterEvent(Counter::DMLost, 1000000),
    counterEvent(Counter::DMKilled, 65536),
    counterEvent(Counter::DMDied, 14999999),
    rankEvent(19),
};

// The first n events of a full load; n must not exceed the 25 in kSampleEvents.
Events firstEvents(std::size_t n) {
    return Events(kSampleEvents.begin(), kSampleEvents.begin() + static_cast<std::ptrdiff_t>(n));
}

// A clean load must show all 25 events in order, open the file the expected number of times, leave
// it closed with no descriptor leaked, and leave its bytes as they were.
TEST(LoadTeam, ShowsEveryFieldInWindowOrder) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const TeamFile f = sampleRecord();
    writeFile(path, f.bytes);

    const int before = openDescriptorCount();
    SystemFile inner;
    FaultyFile file(inner);
    RecordingDisplay display;
    EXPECT_TRUE(teamfile::loadTeam(file, path, static_cast<std::int32_t>(f.positions[0]), display).loaded);
    EXPECT_EQ(display.events, kSampleEvents);
    // Opened for the load, then anew for each of the 16 fields.
    EXPECT_EQ(file.calls(FaultyFile::kOpen), rmtest::load_opens::kTotal);
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
    EXPECT_EQ(rmtest::readFile(path), f.bytes);
}

// Only the rank byte varies between runs; 41 shows that an odd byte rounds down to 20 rather than
// up.
TEST(LoadTeam, RankIsHalfTheStoredByte) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const std::pair<teamfile::Byte, int> cases[] = {{0, 0},   {1, 0},   {38, 19},
                                                    {40, 20}, {41, 20}, {255, 127}};
    for (const auto& [byte, position] : cases) {
        SCOPED_TRACE(int{byte});
        TeamFile f = sampleRecord();
        f.setRank(0, byte);
        writeFile(path, f.bytes);
        SystemFile file;
        RecordingDisplay display;
        EXPECT_TRUE(teamfile::loadTeam(file, path, static_cast<std::int32_t>(f.positions[0]), display).loaded);
        EXPECT_EQ(display.rank, std::optional<int>(position));
    }
}

struct ShortCase {
    const char* name;
    // Counted from f.positions[0], so the marker before the team is always complete and each case
    // fails inside the team's own fields.
    std::size_t sizeAfterPosition;  // the file ends this many bytes after the team position
    Events expected;
};

// A name is shown up to wherever the file ends, so four bytes into name 8 shows "Worm". A counter
// cut part-way is not shown at all: 18 events means all names and no counters, and 23 means five
// of the six counters. Cutting after the last counter or just before the rank byte gives 24,
// leaving only the rank missing.
std::vector<ShortCase> shortCases() {
    Events intoWorm8 = firstEvents(17);
    intoWorm8.push_back(nameEvent(8, "Worm"));
    Events intoTeamName = {nameEvent(0, ""), nameEvent(0, "Red")};
    return {
        {"AtTheTeamPosition", 0, {nameEvent(0, ""), nameEvent(0, "")}},
        {"ThreeBytesIntoTheTeamName", 3, intoTeamName},
        {"FourBytesIntoWorm8Name", rmtest::kNameAt[8] + 4, intoWorm8},
        {"AfterTheNamesBeforeTheCounters", rmtest::kNameAt[8] + rmtest::kNameBytes,
         firstEvents(18)},
        {"InsideTheFirstCounterShown", rmtest::counterAt(Counter::MatchPlayed) + 2,
         firstEvents(18)},
        {"InsideTheLastCounterShown", rmtest::counterAt(Counter::DMDied) + 2, firstEvents(23)},
        {"AfterTheLastCounter", rmtest::counterAt(Counter::DMDied) + 3, firstEvents(24)},
        {"JustBeforeTheRankByte", rmtest::kRankAt, firstEvents(24)},
    };
}

class LoadShortFile : public ::testing::TestWithParam<ShortCase> {};

// Every truncation ends in the same error, code 100 "Read beyond end of file", and the file is
// closed with no descriptor left open however far the load got.
TEST_P(LoadShortFile, ShowsWhatWasReadThenFailsWithReadBeyondEnd) {
    const ShortCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    TeamFile f = sampleRecord();
    f.bytes.resize(f.positions[0] + c.sizeAfterPosition);
    writeFile(path, f.bytes);

    const int before = openDescriptorCount();
    SystemFile file;
    RecordingDisplay display;
    try {
        static_cast<void>(teamfile::loadTeam(file, path, static_cast<std::int32_t>(f.positions[0]), display));
        ADD_FAILURE() << "load succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(display.events, c.expected);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadShortFile, ::testing::ValuesIn(shortCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The open fails before any box is touched, so even name 0 is not emptied; the position 57 plays
// no part.
TEST(LoadTeam, MissingFileShowsNothing) {
    TempDir dir;
    const int before = openDescriptorCount();
    SystemFile file;
    RecordingDisplay display;
    try {
        static_cast<void>(teamfile::loadTeam(file, dir.file("WG.WWP"), 57, display));
        ADD_FAILURE() << "load succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 2);
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(display.events.empty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
}

// Each case fails one numbered call through FaultyFile and checks that the events shown before the
// failure stay as they were.
TEST(LoadTeam, FailurePartWayKeepsWhatWasShown) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const TeamFile f = sampleRecord();
    writeFile(path, f.bytes);

    Events field1Partial = firstEvents(3);
    field1Partial.push_back(nameEvent(1, "Abcd"));
    Events field2Partial = firstEvents(5);
    field2Partial.push_back(nameEvent(2, "ABCD"));
    // When the open for name 3 fails, the expected events have name 3 emptied and then shown
    // empty, rather than stopping after the emptying.
    Events field3NotOpened = firstEvents(7);
    field3NotOpened.push_back(nameEvent(3, ""));
    struct Case {
        const char* name;
        FaultyFile::Op op;
        int nth;
        Events expected;
    };
    // Read 157 follows 20 marker reads and 9 × 15 = 135 name reads, which is 155, so it falls one
    // byte past the first counter's start, and that counter is never shown.
    const Case cases[] = {
        // The first 20 reads check the marker. Read 41 is the sixth byte of name 1
        // ("Abcd\0x"): shown up to the zero.
        {"read fails inside name 1 after its zero", FaultyFile::kReadByte, 41, field1Partial},
        // Names 0 and 1 take 30 bytes; read 55 is the fifth byte of name 2.
        {"read fails inside name 2", FaultyFile::kReadByte, 55, field2Partial},
        // Open 1 is the load's own; then one for each field.
        {"open fails for name 3", FaultyFile::kOpen, rmtest::load_opens::ofName(3),
         field3NotOpened},
        // Read 157 is the second byte of the first counter.
        {"read fails inside the first counter", FaultyFile::kReadByte, 157, firstEvents(18)},
        {"open fails for the rank", FaultyFile::kOpen, rmtest::load_opens::kOfRank,
         firstEvents(24)},
    };
    // A fresh FaultyFile for each case, so call counts start again at one and the failure lands on
    // the intended call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = openDescriptorCount();
        SystemFile inner;
        FaultyFile file(inner);
        file.failAt(c.op, c.nth, IoError(EIO, "I/O error 5"));
        RecordingDisplay display;
        try {
            static_cast<void>(teamfile::loadTeam(file, path, static_cast<std::int32_t>(f.positions[0]), display));
            ADD_FAILURE() << "load succeeded";
        } catch (const IoError& e) {
            // The injected error reaches the caller with its own code, not translated into
            // another.
            EXPECT_EQ(e.code(), EIO);
        }
        EXPECT_EQ(display.events, c.expected);
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), before);
    }
}

// Positions come from the scan; a file rewritten since is refused before any box changes.
TEST(LoadTeam, FileChangedSinceTheScanIsRefusedShowingNothing) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const TeamFile f = sampleRecord();
    struct Case {
        const char* name;
        std::function<void(Bytes&)> alter;
    };
    // The load is told the scan's position for the original file, so each alteration below leaves
    // that position wrong for the new bytes.
    const std::size_t p = f.positions[0];
    const Case cases[] = {
        {"marker's last byte changed", [p](Bytes& b) { b[p - 1] ^= 0xFF; }},
        {"a byte inserted before the team", [](Bytes& b) { b.insert(b.begin(), 0x20); }},
        {"file cut inside the marker", [p](Bytes& b) { b.resize(p - 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = f.bytes;
        c.alter(bytes);
        writeFile(path, bytes);
        SystemFile file;
        RecordingDisplay display;
        // A changed file gives a result with loaded false and a message, not an exception, and the
        // check happens before any name box is emptied.
        const auto result = teamfile::loadTeam(file, path, static_cast<std::int32_t>(p), display);
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.message, "The team file has changed since it was scanned!");
        EXPECT_TRUE(display.events.empty());
        EXPECT_FALSE(file.isOpen());
    }
}

}  // namespace
