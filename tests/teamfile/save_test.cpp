// saveTeam: the order of its checks, that a refusal writes nothing, and that a save writes
// exactly the fields the user changed since the load, whatever the file holds by now.
#include "teamfile/operations/save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "teamfile/text/integer_text.h"
#include "teamfile/access/io_error.h"
#include "teamfile/operations/load.h"
#include "teamfile/operations/shown_team.h"
#include "teamfile/access/system_files.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using rmtest::Bytes;
using rmtest::counterAt;
using rmtest::FaultyFile;
using rmtest::kNameAt;
using rmtest::kRankAt;
using rmtest::kRecordBytes;
using rmtest::makeRecordFile;
using rmtest::openDescriptorCount;
using rmtest::readFile;
using rmtest::RecordingDisplay;
using rmtest::SystemFile;
using rmtest::SystemGuards;
using rmtest::TeamFile;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::Counter;
using teamfile::IoError;
using teamfile::SaveResult;
using teamfile::TeamEdits;
using teamfile::windowIndex;

const char kSaved[] = "Team saved!";
const char kTooLarge[] = "Numerical values must be less than 15.000.000!";
const char kNegative[] = "Numerical values must not be negative!";
const char kChooseTeam[] = "Choose a team first!";
const char kPastEnd[] = "Team record runs past the end of the file!";
const char kChanged[] = "The team file has changed since it was scanned!";
// The file changed after the save wrote into it, and what stays written.
const std::string kChangedWhileSaving = "The team file changed while the team was being saved";
const std::string kHoldsNone = "; it holds none of the changes";
const std::string kNameWritten =
    ", after these changes were written into it: name. The other changes were not written";

TeamFile saveRecord() {
    TeamFile f = makeRecordFile(45, 30);
    rmtest::setVariedNames(f, 0);
    f.setCounter(0, Counter::MatchPlayed, {0x00, 0x01, 0x00});
    f.setCounter(0, Counter::MatchKilled, {0x05, 0x00, 0x00});
    f.setCounter(0, Counter::DMWon, {0x01, 0x00, 0x00});
    f.setCounter(0, Counter::DMLost, {0x40, 0x42, 0x0F});
    f.setCounter(0, Counter::DMKilled, {0x00, 0x00, 0x01});
    f.setCounter(0, Counter::DMDied, {0xBF, 0xE1, 0xE4});
    f.setRank(0, 7);  // odd: position 3 reads back from 6 and 7 alike
    return f;
}

// What the window shows for saveRecord(), counters in window order.
TeamEdits shownEdits() {
    TeamEdits e;
    e.names = {"Red Team", "Abcd", "ABCDEFGHIJKLMNO", "",          "\x80\xFF",
               "",         "W6",   "Worm Seven",      "Worm Eight"};
    e.counterTexts = {"256", "5", "1", "1000000", "65536", "14999999"};
    e.rankPosition = 3;
    return e;
}

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("WG.WWP");
        record_ = saveRecord();
        writeFile(path_, record_.bytes);
        descriptorsBefore_ = openDescriptorCount();
    }

    std::int32_t position() const { return static_cast<std::int32_t>(record_.positions[0]); }

    SaveResult save(const TeamEdits& edits, std::optional<std::int32_t> position) {
        return teamfile::saveTeam(file_, guards_, request(edits, position));
    }

    // As the window asks after loading shownEdits(): the boxes that differ are written.
    // Without a safety copy, unless the test saves it with saveCopying.
    teamfile::SaveRequest request(const TeamEdits& edits,
                                  std::optional<std::int32_t> position) const {
        teamfile::SaveRequest r;
        r.path = path_;
        r.teamPosition = position;
        r.edits = edits;
        r.changed = teamfile::changedFields(shownEdits(), edits);
        r.loadedNames = shownEdits().names;
        r.safetyCopy = false;
        return r;
    }

    // Saves `r` with a safety copy, made by copyNow() right after `beforeCopy` runs.
    SaveResult saveCopying(teamfile::SaveRequest r, const std::function<void()>& beforeCopy) {
        r.safetyCopy = true;
        return teamfile::saveTeam(file_, guards_, r, [&](const std::string&) {
            beforeCopy();
            return copyNow();
        });
    }

    // The file as it stands now, copied as a safety copy holds it (not among the numbered
    // copies, so a test sees only the copies the library makes).
    teamfile::SafetyCopies::Judged copyNow() const {
        const std::string copy = dir_.file("copied");
        writeFile(copy, readFile(path_));
        return {copy, *teamfile::system_files::stateOf(path_), copy};
    }

    // The file is closed and no descriptor stays behind, whatever the outcome.
    void expectClosed() {
        EXPECT_FALSE(inner_.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore_);
    }

    void expectUnchanged() { EXPECT_EQ(readFile(path_), record_.bytes); }

    TempDir dir_;
    std::string path_;
    TeamFile record_;
    SystemFile inner_;
    FaultyFile file_{inner_};
    SystemGuards guards_;
    int descriptorsBefore_ = 0;
};

// --- Counter checks, before the file is touched ------------------------------------------

struct CounterCheckCase {
    const char* name;
    std::map<std::size_t, std::string> texts;  // window index -> text typed
    bool teamChosen;
    std::optional<std::string> conversionError;  // else the refusal message
    const char* refusal;
};

const CounterCheckCase kCounterChecks[] = {
    {"TooLargeBeforeNotANumber", {{0, "20000000"}, {1, "abc"}}, true, std::nullopt, kTooLarge},
    {"NotANumberNamesTheText", {{0, "abc"}}, true, "'abc' is not a valid integer value", ""},
    {"EmptyTextIsNotANumber", {{2, ""}}, true, "'' is not a valid integer value", ""},
    {"NegativeBeforeTooLarge", {{0, "-5"}, {1, "20000000"}}, true, std::nullopt, kNegative},
    {"LimitItselfIsTooLarge", {{5, "15000000"}}, true, std::nullopt, kTooLarge},
    {"LimitInHexIsTooLarge", {{3, "$E4E1C0"}}, true, std::nullopt, kTooLarge},
    {"LastCounterNegative", {{5, "-1"}}, true, std::nullopt, kNegative},
    {"OutsideThirtyTwoBits",
     {{4, "2147483648"}},
     true,
     "'2147483648' is not a valid integer value",
     ""},
    {"NotANumberAfterAGoodOne",
     {{3, "12"}, {4, "1 2"}},
     true,
     "'1 2' is not a valid integer value",
     ""},
    {"CountersCheckedBeforeTheTeam", {{1, "-3"}}, false, std::nullopt, kNegative},
    {"ConversionBeforeTheTeam", {{0, "x"}}, false, "'x' is not a valid integer value", ""},
    {"NoTeamChosen", {}, false, std::nullopt, kChooseTeam},
};

class SaveCounterChecks : public SaveTest,
                          public ::testing::WithParamInterface<CounterCheckCase> {};

TEST_P(SaveCounterChecks, RefuseWithoutOpeningTheFile) {
    const CounterCheckCase& c = GetParam();
    TeamEdits edits = shownEdits();
    edits.names[0] = "Changed";
    for (const auto& [index, text] : c.texts) edits.counterTexts[index] = text;
    const std::optional<std::int32_t> team =
        c.teamChosen ? std::optional<std::int32_t>(position()) : std::nullopt;

    if (c.conversionError) {
        try {
            static_cast<void>(save(edits, team));
            ADD_FAILURE() << "no ConversionError";
        } catch (const teamfile::ConversionError& e) {
            EXPECT_EQ(e.what(), *c.conversionError);
        }
    } else {
        const SaveResult result = save(edits, team);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, c.refusal);
    }
    EXPECT_EQ(file_.calls(FaultyFile::kOpen), 0);
    expectUnchanged();
    expectClosed();
}

INSTANTIATE_TEST_SUITE_P(Table, SaveCounterChecks, ::testing::ValuesIn(kCounterChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Checks on the file ------------------------------------------------------------------

TEST_F(SaveTest, MissingFile) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Changed";
    try {
        auto r = request(edits, position());
        r.path = dir_.file("other.wwp");
        static_cast<void>(teamfile::saveTeam(file_, guards_, r));
        ADD_FAILURE() << "save succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 2);
    }
    expectUnchanged();
    expectClosed();
}

TEST_F(SaveTest, ReadOnlyFileIsRefusedEvenForRoot) {
    rmtest::makeReadOnly(path_);
    TeamEdits edits = shownEdits();
    edits.names[0] = "Changed";
    try {
        static_cast<void>(save(edits, position()));
        ADD_FAILURE() << "save succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 5);
        EXPECT_STREQ(e.what(), "File access denied");
    }
    expectUnchanged();
    expectClosed();
}

TEST_F(SaveTest, RefusalsOnTheFileWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> alter;
        std::int64_t positionShift;
        const char* message;
    };
    const std::size_t p = record_.positions[0];
    const Case cases[] = {
        {"record one byte short", [p](Bytes& b) { b.resize(p + kRecordBytes - 1); }, 0, kPastEnd},
        {"file ends at the team", [p](Bytes& b) { b.resize(p); }, 0, kPastEnd},
        // The size check comes before the marker check.
        {"short file without marker",
         [p](Bytes& b) {
             b.resize(p + 100);
             b[p - 1] = 0x01;
         },
         0, kPastEnd},
        {"last marker byte changed", [p](Bytes& b) { b[p - 1] = 0x01; }, 0, kChanged},
        {"first marker byte changed", [p](Bytes& b) { b[p - 20] = 0x63; }, 0, kChanged},
        {"position one byte late", [](Bytes&) {}, 1, kChanged},
        {"position one byte early", [](Bytes&) {}, -1, kChanged},
        // The marker stands, but the names are not those of the team loaded.
        {"another team's name at the place",
         [p](Bytes& b) { rmtest::putName(b, p, 0, "Blue Team"); }, 0, kChanged},
        {"last worm renamed since the load",
         [p](Bytes& b) { rmtest::putName(b, p, 8, "Worm Nine"); }, 0, kChanged},
        {"a name's zero gone, joining what followed it",
         [p](Bytes& b) { b[p + kNameAt[1] + 4] = 'x'; }, 0, kChanged},
    };
    TeamEdits edits = shownEdits();
    edits.names[0] = "Changed";
    edits.counterTexts[0] = "42";
    edits.rankPosition = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = record_.bytes;
        c.alter(bytes);
        writeFile(path_, bytes);
        const SaveResult result =
            save(edits, static_cast<std::int32_t>(position() + c.positionShift));
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(readFile(path_), bytes);
        EXPECT_EQ(file_.calls(FaultyFile::kWrite), 0);
        expectClosed();
    }
}

// --- What a save writes ------------------------------------------------------------------

struct Patch {
    std::size_t offset;  // after the team position
    std::string bytes;
};

struct WriteCase {
    const char* name;
    std::function<void(TeamEdits&)> edit;
    std::vector<Patch> patches;
};

std::string zeros(std::size_t n) {
    return std::string(n, '\0');
}

std::vector<WriteCase> writeCases() {
    return {
        {"TeamName", [](TeamEdits& e) { e.names[0] = "Blue"; }, {{kNameAt[0], "Blue" + zeros(11)}}},
        {"ShorterNameClearsTheRestOfTheField",
         [](TeamEdits& e) { e.names[2] = "AB"; },
         {{kNameAt[2], "AB" + zeros(13)}}},
        {"LongNameStopsAtFifteenBytes",
         [](TeamEdits& e) { e.names[8] = "ABCDEFGHIJKLMNOPQRS"; },
         {{kNameAt[8], "ABCDEFGHIJKLMNO"}}},
        {"EmptiedNameClearsBytesAfterTheZeroToo",
         [](TeamEdits& e) { e.names[1] = ""; },
         {{kNameAt[1], zeros(15)}}},
        {"NameWithHighBytes",
         [](TeamEdits& e) { e.names[6] = "\x80\x81\xFF"; },
         {{kNameAt[6], "\x80\x81\xFF" + zeros(12)}}},
        {"NameIntoAFieldHiddenBehindAZero",
         [](TeamEdits& e) { e.names[5] = "Shown"; },
         {{kNameAt[5], "Shown" + zeros(10)}}},
        {"MatchPlayedLargestValue",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::MatchPlayed)] = "14999999"; },
         {{counterAt(Counter::MatchPlayed), "\xBF\xE1\xE4"}}},
        {"MatchKilledHex",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::MatchKilled)] = "0x10"; },
         {{counterAt(Counter::MatchKilled), "\x10\0\0"s}}},
        {"DMWonWithSpaceAndSign",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::DMWon)] = " +7"; },
         {{counterAt(Counter::DMWon), "\x07\0\0"s}}},
        {"DMLost",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::DMLost)] = "65536"; },
         {{counterAt(Counter::DMLost), "\0\0\x01"s}}},
        {"DMKilledDollarHex",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::DMKilled)] = "$FF"; },
         {{counterAt(Counter::DMKilled), "\xFF\0\0"s}}},
        {"DMDiedZero",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::DMDied)] = "0"; },
         {{counterAt(Counter::DMDied), zeros(3)}}},
        {"RankTopPosition", [](TeamEdits& e) { e.rankPosition = 19; }, {{kRankAt, "\x26"}}},
        {"RankFirstPosition", [](TeamEdits& e) { e.rankPosition = 0; }, {{kRankAt, zeros(1)}}},
        {"NoRankLeavesTheByte", [](TeamEdits& e) { e.rankPosition = -1; }, {}},
        {"NothingChanged", [](TeamEdits&) {}, {}},
        {"EverythingChanged",
         [](TeamEdits& e) {
             for (int i = 0; i < teamfile::kNameFieldCount; ++i) e.names[i] = "N" + std::to_string(i);
             e.counterTexts = {"1", "2", "3", "4", "5", "6"};
             e.rankPosition = 10;
         },
         {{kNameAt[0], "N0" + zeros(13)},
          {kNameAt[1], "N1" + zeros(13)},
          {kNameAt[2], "N2" + zeros(13)},
          {kNameAt[3], "N3" + zeros(13)},
          {kNameAt[4], "N4" + zeros(13)},
          {kNameAt[5], "N5" + zeros(13)},
          {kNameAt[6], "N6" + zeros(13)},
          {kNameAt[7], "N7" + zeros(13)},
          {kNameAt[8], "N8" + zeros(13)},
          {counterAt(Counter::MatchPlayed), "\x01\0\0"s},
          {counterAt(Counter::MatchKilled), "\x02\0\0"s},
          {counterAt(Counter::DMWon), "\x03\0\0"s},
          {counterAt(Counter::DMLost), "\x04\0\0"s},
          {counterAt(Counter::DMKilled), "\x05\0\0"s},
          {counterAt(Counter::DMDied), "\x06\0\0"s},
          {kRankAt, "\x14"}}},
    };
}

Bytes patched(Bytes bytes, std::size_t position, const std::vector<Patch>& patches) {
    for (const Patch& p : patches) {
        for (std::size_t i = 0; i < p.bytes.size(); ++i) {
            bytes.at(position + p.offset + i) = static_cast<teamfile::Byte>(p.bytes[i]);
        }
    }
    return bytes;
}

class SaveWrites : public SaveTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SaveWrites, OnlyTheChangedFieldsChange) {
    const WriteCase& c = GetParam();
    TeamEdits edits = shownEdits();
    c.edit(edits);
    const SaveResult result = save(edits, position());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.message, kSaved);

    const Bytes expected = patched(record_.bytes, record_.positions[0], c.patches);
    const Bytes actual = readFile(path_);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "byte at team position + "
                          << static_cast<std::int64_t>(i) - static_cast<std::int64_t>(position())
                          << " is " << int{actual[i]} << ", expected " << int{expected[i]};
        }
    }
    // Fields the user left alone are not even rewritten with equal bytes; each changed
    // field goes in one request.
    std::size_t written = 0;
    for (const Patch& p : c.patches) written += p.bytes.size();
    EXPECT_EQ(file_.bytesWritten(), static_cast<int>(written));
    EXPECT_EQ(file_.calls(FaultyFile::kWrite), static_cast<int>(c.patches.size()));
    expectClosed();
}

INSTANTIATE_TEST_SUITE_P(Table, SaveWrites, ::testing::ValuesIn(writeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, RecordEndingExactlyAtTheEndOfTheFileIsSaved) {
    record_.bytes.resize(record_.positions[0] + kRecordBytes);
    writeFile(path_, record_.bytes);
    TeamEdits edits = shownEdits();
    edits.rankPosition = 5;
    const SaveResult result = save(edits, position());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(readFile(path_), patched(record_.bytes, record_.positions[0], {{kRankAt, "\x0A"}}));
    expectClosed();
}

// --- Load, then save what was shown ------------------------------------------------------

TeamEdits editsFromDisplay(const RecordingDisplay& display) {
    TeamEdits e;
    for (int i = 0; i < teamfile::kNameFieldCount; ++i) e.names[i] = display.names[i];
    for (int i = 0; i < teamfile::kCounterCount; ++i) {
        e.counterTexts[i] = display.counters[i] ? std::to_string(*display.counters[i]) : "?";
    }
    e.rankPosition = display.rank && *display.rank < 20 ? *display.rank : -1;
    return e;
}

TEST_F(SaveTest, SavingWhatWasLoadedWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(TeamFile&)> alter;
        const char* message;
    };
    const Case cases[] = {
        {"odd rank byte 7", [](TeamFile&) {}, kSaved},
        {"rank byte 39", [](TeamFile& f) { f.setRank(0, 39); }, kSaved},
        {"rank byte 41 names no rank", [](TeamFile& f) { f.setRank(0, 41); }, kSaved},
        {"rank byte 255", [](TeamFile& f) { f.setRank(0, 255); }, kSaved},
        {"bytes after the zero in every name",
         [](TeamFile& f) {
             for (int i = 0; i < teamfile::kNameFieldCount; ++i)
                 f.setName(0, i, "Abc\0xyz\x01\x02\x03\x04\x05\x06\x07\x08"s);
         },
         kSaved},
        {"all zero",
         [](TeamFile& f) {
             for (int i = 0; i < teamfile::kNameFieldCount; ++i) f.setName(0, i, "");
             for (Counter c : teamfile::kCountersInWindowOrder) f.setCounter(0, c, {0, 0, 0});
             f.setRank(0, 0);
         },
         kSaved},
        // Loads as 16777215, which a save refuses: still nothing written.
        {"counter at its largest stored value",
         [](TeamFile& f) {
             f.setCounter(0, Counter::DMKilled, {0xFF, 0xFF, 0xFF});
         },
         kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamFile f = saveRecord();
        c.alter(f);
        writeFile(path_, f.bytes);

        RecordingDisplay display;
        SystemFile loader;
        EXPECT_TRUE(teamfile::loadTeam(loader, path_, position(), display).loaded);
        SystemFile inner;
        FaultyFile file(inner);
        const TeamEdits shown = editsFromDisplay(display);
        auto r = request(shown, position());
        r.changed = teamfile::changedFields(shown, shown);
        r.loadedNames = shown.names;
        const SaveResult result = teamfile::saveTeam(file, guards_, r);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(file.calls(FaultyFile::kWrite), 0);
        EXPECT_EQ(readFile(path_), f.bytes);
        EXPECT_FALSE(inner.isOpen());
    }
}

// --- Failures while writing --------------------------------------------------------------

TEST_F(SaveTest, FailureMidwayKeepsTheFieldsWrittenBeforeIt) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "New Team Name";
    edits.names[1] = "Worm One";
    edits.counterTexts[windowIndex(Counter::MatchPlayed)] = "42";
    edits.counterTexts[windowIndex(Counter::MatchKilled)] = "43";
    edits.rankPosition = 9;

    // One write per changed field: the team name, worm 1, the two counters, the rank.
    struct Case {
        const char* name;
        FaultyFile::Op op;
        int nth;
        std::vector<Patch> kept;
    };
    const Case cases[] = {
        {"write of worm 1 fails", FaultyFile::kWrite, 2, {{kNameAt[0], "New Team Name" + zeros(2)}}},
        {"write of the second counter fails",
         FaultyFile::kWrite,
         4,
         {{kNameAt[0], "New Team Name" + zeros(2)},
          {kNameAt[1], "Worm One" + zeros(7)},
          {counterAt(Counter::MatchPlayed), "\x2A\0\0"s}}},
        {"write of the rank fails",
         FaultyFile::kWrite,
         5,
         {{kNameAt[0], "New Team Name" + zeros(2)},
          {kNameAt[1], "Worm One" + zeros(7)},
          {counterAt(Counter::MatchPlayed), "\x2A\0\0"s},
          {counterAt(Counter::MatchKilled), "\x2B\0\0"s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        SystemFile inner;
        FaultyFile file(inner);
        file.failAt(c.op, c.nth, IoError(teamfile::io_code::kDiskFull));
        try {
            static_cast<void>(teamfile::saveTeam(file, guards_, request(edits, position())));
            ADD_FAILURE() << "save succeeded";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), 101);
            EXPECT_STREQ(e.what(), "Disk full");
        }
        EXPECT_EQ(readFile(path_), patched(record_.bytes, record_.positions[0], c.kept));
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore_);
    }
}

// Every field is checked anew through the save's handle; a file whose marker is gone by
// then, or that is too short now to hold the record, is not written at the old positions
// (nor grown), while what was written before stays.
TEST_F(SaveTest, FileChangedPartWayStopsAtTheNextField) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    edits.names[1] = "Worm One";
    edits.names[4] = "Four";
    edits.counterTexts[windowIndex(Counter::MatchPlayed)] = "42";
    edits.counterTexts[windowIndex(Counter::MatchKilled)] = "43";
    edits.rankPosition = 9;

    const std::size_t p = record_.positions[0];
    Bytes shifted = record_.bytes;
    shifted.insert(shifted.begin(), 0x20);
    const auto breakMarker = [this, p] {
        Bytes now = readFile(path_);
        now[p - 1] = 0x01;
        writeFile(path_, now);
    };
    const auto replaceWithShifted = [this, &shifted] { writeFile(path_, shifted); };
    const auto cutBeforeTheRank = [this, p] {
        Bytes now = readFile(path_);
        now.resize(p + kRankAt);
        writeFile(path_, now);
    };
    const std::vector<Patch> namesBefore4 = {{kNameAt[0], "Zed" + zeros(12)},
                                             {kNameAt[1], "Worm One" + zeros(7)}};
    std::vector<Patch> allButRank = namesBefore4;
    allButRank.push_back({kNameAt[4], "Four" + zeros(11)});
    allButRank.push_back({counterAt(Counter::MatchPlayed), "\x2A\0\0"s});
    allButRank.push_back({counterAt(Counter::MatchKilled), "\x2B\0\0"s});

    const auto withBrokenMarker = [&](const std::vector<Patch>& patches) {
        Bytes b = patched(record_.bytes, p, patches);
        b[p - 1] = 0x01;
        return b;
    };
    Bytes cutShort = patched(record_.bytes, p, allButRank);
    cutShort.resize(p + kRankAt);
    struct Case {
        const char* name;
        int write;  // the write after which the file changes
        std::function<void()> change;
        Bytes expected;
        std::string written;  // as the message says them
    };
    const std::string allButRankSaid = "name, Worm 1, Worm 4, Games Played, Worms Killed";
    const Case cases[] = {
        {"marker broken before worm 4", 2, breakMarker,
         withBrokenMarker(namesBefore4), "name, Worm 1"},
        {"file replaced before the second counter", 4,
         replaceWithShifted, shifted, "name, Worm 1, Worm 4, Games Played"},
        {"marker broken before the rank", 5, breakMarker,
         withBrokenMarker(allButRank), allButRankSaid},
        {"file cut short before the rank", 5, cutBeforeTheRank,
         cutShort, allButRankSaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        SystemFile inner;
        FaultyFile file(inner);
        file.afterWrite(c.write, c.change);
        try {
            static_cast<void>(teamfile::saveTeam(file, guards_, request(edits, position())));
            ADD_FAILURE() << "save succeeded";
        } catch (const teamfile::FileChangedError& e) {
            EXPECT_EQ(e.what(), kChangedWhileSaving +
                                    ", after these changes were written into it: " + c.written +
                                    ". The other changes were not written");
        }
        EXPECT_EQ(readFile(path_), c.expected);
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore_);
    }
}

// The check and the write are two calls: a writer that cuts the file short between them
// has our field land past its new end. The field is cut back off, so the file ends where
// the field starts, and the save ends as changed, never as saved.
TEST_F(SaveTest, FileCutShortDuringAFieldsWriteIsCutBackAndNotSaved) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    edits.names[4] = "Four";
    const std::size_t p = record_.positions[0];
    struct Case {
        const char* name;
        int write;          // the write before which the file is cut
        std::size_t cutTo;  // after the team position
        std::size_t endsAt;
    };
    const Case cases[] = {
        {"into the team name's field", 1, 5, kNameAt[0]},
        {"right before worm 4's field", 2, kNameAt[4], kNameAt[4]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        SystemFile inner;
        FaultyFile file(inner);
        file.beforeWrite(
            c.write, [&] { rmtest::resizeFile(path_, static_cast<std::int64_t>(p + c.cutTo)); });
        try {
            static_cast<void>(teamfile::saveTeam(file, guards_, request(edits, position())));
            ADD_FAILURE() << "save succeeded";
        } catch (const teamfile::FileChangedError& e) {
            EXPECT_EQ(e.what(), kChangedWhileSaving + (c.write == 1 ? kHoldsNone : kNameWritten));
        }
        Bytes expected = c.write == 2 ? patched(record_.bytes, p, {{kNameAt[0], "Zed" + zeros(12)}})
                                      : record_.bytes;
        expected.resize(p + c.endsAt);
        EXPECT_EQ(readFile(path_), expected);
        EXPECT_FALSE(inner.isOpen());
    }
}

// "Team saved!" means the bytes are on the disk: one flush after the last field, and a
// flush that fails is a failure.
TEST_F(SaveTest, SavedOnlyOnceTheFieldsAreFlushed) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    edits.counterTexts[0] = "7";
    EXPECT_TRUE(save(shownEdits(), position()).saved);
    EXPECT_EQ(file_.calls(FaultyFile::kFlush), 0);  // nothing written, nothing to flush
    EXPECT_TRUE(save(edits, position()).saved);
    EXPECT_EQ(file_.calls(FaultyFile::kFlush), 1);

    writeFile(path_, record_.bytes);
    file_.resetCounts();
    file_.failAt(FaultyFile::kFlush, 1, IoError(5));
    try {
        static_cast<void>(save(edits, position()));
        ADD_FAILURE() << "save succeeded";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    expectClosed();
}

// --- How a save that finds the file changed ends ------------------------------------------

// Guards that let a test change the file in the last instant before the fields are written:
// after every check a save makes before its first write but the one before each field.
class GuardsChangingTheFile final : public teamfile::FileGuards {
  public:
    std::function<void()> beforeTheFields;

    std::unique_ptr<teamfile::FileLock> lockAgainstOurOwn(const std::string& path,
                                                          std::chrono::milliseconds wait) override {
        return guards_.lockAgainstOurOwn(path, wait);
    }
    std::unique_ptr<teamfile::Hold> holdInterruptions() override {
        if (beforeTheFields) beforeTheFields();
        return guards_.holdInterruptions();
    }

  private:
    SystemGuards guards_;
};

// One rule for every check: a change found before the save's first write is a refusal and
// the file holds nothing of the save; one found after it is a failure, whose message says
// which changes stay written and which copy holds the file from before. Never the one or
// the other by timing alone.
TEST_F(SaveTest, AChangedFileEndsTheSaveOneWayForEachMoment) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    edits.names[1] = "Worm One";
    edits.counterTexts[windowIndex(Counter::MatchPlayed)] = "42";
    const std::size_t p = record_.positions[0];
    const auto breakMarker = [this, p] {
        Bytes now = readFile(path_);
        now[p - 1] = 0x01;
        writeFile(path_, now);
    };
    // The file put aside first: Windows renames nothing over a file the lock holds open.
    const auto replaceByRename = [this] {
        writeFile(dir_.file("next"), record_.bytes);
        rmtest::renameFile(path_, dir_.file("old"));
        rmtest::renameFile(dir_.file("next"), path_);
    };
    const std::string refused = "refused: "s + kChanged;
    const std::string failed = "failed: " + kChangedWhileSaving;
    const std::string copyHolds =
        ". " + dir_.file("copied") + " holds the file as it was before the save";
    const auto cutIntoTheName = [this, p] {
        rmtest::resizeFile(path_, static_cast<std::int64_t>(p + 5));
    };

    struct Case {
        const char* name;
        std::string outcome;
        int writes = 0;                          // write requests made
        bool copy = false;                       // the save makes a safety copy
        std::function<void()> beforeSave = {};
        std::function<void()> whileCopied = {};  // before the copy reads the file
        bool gameWritesAfterEveryCopy = false;
        std::function<void()> beforeTheFields = {};  // after the last check before any write
        std::function<void(FaultyFile&)> fault = {};  // at the file's calls
    };
    const Case cases[] = {
        {.name = "marker gone before the save", .outcome = refused, .copy = true,
         .beforeSave = breakMarker},
        {.name = "marker gone while it is copied", .outcome = refused, .copy = true,
         .whileCopied = breakMarker},
        {.name = "another file in its place while it is copied", .outcome = refused, .copy = true,
         .whileCopied = replaceByRename},
        {.name = "the game writing after every copy", .outcome = refused, .copy = true,
         .gameWritesAfterEveryCopy = true},
        {.name = "marker gone before the first field, after the copy", .outcome = refused,
         .copy = true, .beforeTheFields = breakMarker},
        {.name = "marker gone before the first field, without a copy", .outcome = refused,
         .beforeTheFields = breakMarker},
        {.name = "cut short while the first field is written",
         .outcome = failed + kHoldsNone,
         .writes = 1,
         .fault = [&](FaultyFile& f) { f.beforeWrite(1, cutIntoTheName); }},
        {.name = "marker gone after the first field, without a copy",
         .outcome = failed + kNameWritten,
         .writes = 1,
         .fault = [&](FaultyFile& f) { f.afterWrite(1, breakMarker); }},
        {.name = "marker gone after two fields, after the copy",
         .outcome = failed + ", after these changes were written into it: name, Worm 1. The "
                             "other changes were not written" + copyHolds,
         .writes = 2,
         .copy = true,
         .fault = [&](FaultyFile& f) { f.afterWrite(2, breakMarker); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        if (c.beforeSave) c.beforeSave();
        SystemFile inner;
        FaultyFile file(inner);
        if (c.fault) c.fault(file);
        GuardsChangingTheFile guards;
        guards.beforeTheFields = c.beforeTheFields;
        auto r = request(edits, position());
        r.safetyCopy = c.copy;
        std::string outcome;
        try {
            const SaveResult result = teamfile::saveTeam(file, guards, r, [&](const std::string&) {
                if (c.whileCopied) c.whileCopied();
                auto copied = copyNow();
                if (c.gameWritesAfterEveryCopy) {
                    Bytes now = readFile(path_);
                    now.push_back(0x42);
                    writeFile(path_, now);
                }
                return copied;
            });
            outcome = (result.saved ? "saved: " : "refused: ") + result.message;
        } catch (const teamfile::FileChangedError& e) {
            outcome = "failed: "s + e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(file.calls(FaultyFile::kWrite), c.writes);
        EXPECT_FALSE(inner.isOpen());
        static_cast<void>(rmtest::removeFile(dir_.file("old")));
    }
}

// --- The safety copy made before the first write ------------------------------------------

TEST_F(SaveTest, HookRunsOnceBeforeTheFirstByteIsWritten) {
    TeamEdits edits = shownEdits();
    edits.names[4] = "Four";
    edits.counterTexts[windowIndex(Counter::DMLost)] = "9";
    edits.rankPosition = 11;
    int calls = 0;
    const auto hook = [&] {
        ++calls;
        // Sees the file as it was: nothing written yet.
        EXPECT_EQ(file_.calls(FaultyFile::kWrite), 0);
        EXPECT_EQ(readFile(path_), record_.bytes);
    };
    const SaveResult result = saveCopying(request(edits, position()), hook);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readFile(path_), patched(record_.bytes, record_.positions[0],
                                       {{kNameAt[4], "Four" + zeros(11)},
                                        {counterAt(Counter::DMLost), "\x09\0\0"s},
                                        {kRankAt, "\x16"}}));
    expectClosed();
}

TEST_F(SaveTest, HookDoesNotRunWhenNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(TeamEdits&)> edit;
        std::optional<std::int32_t> team;
        bool saved;  // nothing to write is a save all the same; the others are refusals
    };
    // Apart from the first case a name is changed too, so only the refusal keeps it from
    // being written.
    const auto changeName = [](TeamEdits& e) { e.names[0] = "Changed"; };
    const Case cases[] = {
        {"every field already as shown", [](TeamEdits&) {}, position(), true},
        {"counter refused",
         [&](TeamEdits& e) {
             changeName(e);
             e.counterTexts[0] = "-1";
         },
         position(), false},
        {"no team", changeName, std::nullopt, false},
        {"marker gone", changeName, position() + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamEdits edits = shownEdits();
        c.edit(edits);
        int calls = 0;
        EXPECT_EQ(saveCopying(request(edits, c.team), [&] { ++calls; }).saved, c.saved);
        EXPECT_EQ(calls, 0);
        expectUnchanged();
        expectClosed();
    }
}

// A write another program makes between the copy and the save's reopening is copied again,
// so the state written over is always in a copy; one that keeps coming stops the save with
// nothing written. A write that keeps the size and, on a clock of whole seconds, the time is
// told by the bytes.
TEST_F(SaveTest, FileWrittenBetweenTheCopyAndTheWriteIsCopiedAgain) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    struct Case {
        const char* name;
        int gameWrites;  // after this many of the copies
        bool sameSizeAndTime;
        int copies;
        bool saved;
    };
    const Case cases[] = {
        {"once", 1, false, 2, true},
        {"once, keeping the size and the time", 1, true, 2, true},
        {"after every copy", 99, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        Bytes now = record_.bytes;
        int copies = 0;
        auto r = request(edits, position());
        r.safetyCopy = true;
        const auto copy = [&](const std::string&) {
            ++copies;
            teamfile::SafetyCopies::Judged copied = copyNow();
            if (copies <= c.gameWrites) {
                // The game's write, after our copy.
                if (c.sameSizeAndTime) {
                    now[0] ^= 0x01;
                    writeFile(path_, now);
                    // As a clock of whole seconds tells it: the state the copy was made in.
                    copied.state = *teamfile::system_files::stateOf(path_);
                } else {
                    now.push_back(0x42);
                    writeFile(path_, now);
                }
            }
            return copied;
        };
        // Nothing is written while the file is not as copied: a refusal.
        const SaveResult result = teamfile::saveTeam(file_, guards_, r, copy);
        EXPECT_EQ(result.saved, c.saved);
        EXPECT_EQ(result.message, c.saved ? kSaved : kChanged);
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(readFile(path_), c.saved ? patched(now, position(), {{kNameAt[0], "Zed" + zeros(12)}})
                                           : now);
        expectClosed();
    }
}

// Only the file the lock holds is written: another in the path's place, put there before
// the save opens it or while its copy is made, is another of our processes' to write.
TEST_F(SaveTest, FileOtherThanTheLockedOneIsNeverWritten) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Zed";
    const std::string old = dir_.file("old");
    const Bytes replacement = patched(record_.bytes, 0, {{0, "new"}});
    const auto replace = [&] {
        writeFile(dir_.file("next"), replacement);
        rmtest::renameFile(path_, old);
        rmtest::renameFile(dir_.file("next"), path_);
    };
    struct Case {
        const char* name;
        bool lockHeldByCaller;  // and the file replaced before the save; else during its copy
    };
    for (const Case c : {Case{"before the save opens it", true}, Case{"while it is copied", false}}) {
        SCOPED_TRACE(c.name);
        writeFile(path_, record_.bytes);
        SystemGuards locker;
        std::unique_ptr<teamfile::FileLock> lock;
        auto r = request(edits, position());
        SaveResult result;
        if (c.lockHeldByCaller) {
            lock = locker.lockAgainstOurOwn(path_, std::chrono::milliseconds(0));
            r.heldLock = lock.get();
            replace();
            result = teamfile::saveTeam(file_, guards_, r);
        } else {
            result = saveCopying(r, replace);
        }
        // Nothing was written into either file: a refusal.
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, kChanged);
        EXPECT_EQ(readFile(old), record_.bytes);
        EXPECT_EQ(readFile(path_), replacement);
        lock.reset();
        expectClosed();
        rmtest::removeFile(old);
    }
}

TEST_F(SaveTest, HookThatFailsStopsTheSaveBeforeAnyWrite) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Changed";
    edits.counterTexts[0] = "77";
    const auto hook = [] { throw std::runtime_error("no room for the copy"); };
    EXPECT_THROW(static_cast<void>(saveCopying(request(edits, position()), hook)),
                 std::runtime_error);
    EXPECT_EQ(file_.calls(FaultyFile::kWrite), 0);
    expectUnchanged();
    expectClosed();
}

}  // namespace

namespace {

// --- What another writer changed since the load stays ------------------------------------

// The game rewrites statistics after a match, the companion may run beside the window:
// a field the user did not change is never written back with what the load showed.
TEST_F(SaveTest, FieldsChangedByAnotherWriterSinceTheLoadStay) {
    struct Case {
        const char* name;
        std::function<void(TeamEdits&)> userEdit;
        std::function<void(TeamFile&)> otherWrite;
        std::vector<Patch> userPatches;
    };
    const Case cases[] = {
        {"user sets games played, game set worms killed",
         [](TeamEdits& e) { e.counterTexts[windowIndex(Counter::MatchPlayed)] = "9"; },
         [](TeamFile& f) {
             f.setCounter(0, Counter::MatchKilled, {0x63, 0, 0});
         },
         {{counterAt(Counter::MatchPlayed), "\x09\0\0"s}}},
        {"user renames the team, game set the rank",
         [](TeamEdits& e) { e.names[0] = "Renamed"; },
         [](TeamFile& f) { f.setRank(0, 30); },
         {{kNameAt[0], "Renamed" + zeros(8)}}},
        {"user sets the rank, the game wrote after worm 1's zero",
         [](TeamEdits& e) { e.rankPosition = 12; },
         [](TeamFile& f) { f.setName(0, 1, "Abcd\0qrst"s); },
         {{kRankAt, "\x18"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamFile now = saveRecord();
        c.otherWrite(now);
        writeFile(path_, now.bytes);
        TeamEdits edits = shownEdits();  // what the load before the other write showed
        c.userEdit(edits);
        EXPECT_TRUE(save(edits, position()).saved);
        EXPECT_EQ(readFile(path_), patched(now.bytes, now.positions[0], c.userPatches));
    }
}

// The game removes the first team: the records after it move up one place, and as each
// starts with its marker the markers stay where they were. The team loaded second is
// looked for where it was, and the third one found there is never written.
TEST(SaveAfterATeamIsRemoved, WritesNothingIntoTheTeamThatMovedUp) {
    const auto threeTeams = [](bool firstRemoved) {
        TeamFile f;
        f.add(rmtest::pattern(30, 1));
        const char* const teams[] = {"Red", "Blue", "Green"};
        for (const char* team : teams) {
            if (firstRemoved && team == teams[0]) continue;
            f.addMarker().add(rmtest::pattern(kRecordBytes, 2));
            f.setName(static_cast<int>(f.positions.size()) - 1, 0, team);
        }
        // The game writes the file at its old length.
        f.add(Bytes(firstRemoved ? kRecordBytes + 20 : 0, 0));
        return f;
    };
    const TeamFile before = threeTeams(false);
    const TeamFile after = threeTeams(true);
    ASSERT_EQ(after.positions[1], before.positions[1]);
    ASSERT_EQ(after.bytes.size(), before.bytes.size());

    struct Case {
        const char* name;
        bool duringTheSave;  // the game writes after the save's copy; else before it starts
        bool byRename;       // else in place
    };
    for (const Case c : {Case{"before the save", false, false},
                         Case{"before the save, by rename", false, true},
                         Case{"after the save's copy", true, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, before.bytes);
        const auto position = static_cast<std::int32_t>(before.positions[1]);
        SystemFile file;
        SystemGuards guards;
        teamfile::ShownTeam loaded;
        ASSERT_TRUE(teamfile::loadTeam(file, path, position, loaded).loaded);
        ASSERT_EQ(loaded.edits.names[0], "Blue");

        teamfile::SaveRequest r;
        r.path = path;
        r.teamPosition = position;
        r.edits = loaded.edits;
        r.edits.names[0] = "Blue Renamed";
        r.changed = teamfile::changedFields(loaded.edits, r.edits);
        r.loadedNames = loaded.edits.names;
        r.teamPositions = {static_cast<std::int32_t>(before.positions[0]), position};
        teamfile::SafetyCopies copies;
        int copiesAsked = 0;
        const auto copy = [&](const std::string& named) {
            auto copied = copies.beforeFirstWrite(named);
            if (c.duringTheSave && ++copiesAsked == 1) writeFile(path, after.bytes);
            return copied;
        };
        if (c.byRename) {
            writeFile(dir.file("game's save"), after.bytes);
            rmtest::renameFile(dir.file("game's save"), path);
        } else if (!c.duringTheSave) {
            writeFile(path, after.bytes);
        }
        // Nothing written yet: a refusal either way.
        const SaveResult result = teamfile::saveTeam(file, guards, r, copy);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, kChanged);
        EXPECT_EQ(readFile(path), after.bytes);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(SaveTest, TeamNotLoadedCompletelyIsRefusedWithoutOpeningTheFile) {
    TeamEdits edits = shownEdits();
    edits.names[0] = "Mixed";
    auto r = request(edits, position());
    r.changed.reset();
    const SaveResult result = teamfile::saveTeam(file_, guards_, r);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.message,
              "The team has not been loaded completely; choose it again before saving!");
    EXPECT_EQ(file_.calls(FaultyFile::kOpen), 0);
    expectUnchanged();
}

// A second marker inside the first team's record: writing a field over it would make the
// second team vanish from the list, so such a save writes nothing at all.
TEST(SaveOverlap, NoByteOfAnotherTeamsMarkerIsWritten) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    TeamFile f = makeRecordFile(30, 0);
    const std::size_t first = f.positions[0];
    // The second marker covers bytes 100 to 119 of the first record: worm 6 whole and the
    // first byte of worm 7.
    const std::size_t second = first + 120;
    rmtest::putMarker(f.bytes, second - 20);
    f.bytes.resize(second + rmtest::kRecordBytes);
    writeFile(path, f.bytes);
    const std::vector<std::int32_t> positions = {static_cast<std::int32_t>(first),
                                                 static_cast<std::int32_t>(second)};

    struct Case {
        const char* name;
        int nameField;
        bool refused;
    };
    const Case cases[] = {
        {"worm 6 lies under the marker", 6, true},
        {"worm 7 starts on the marker's last byte", 7, true},
        {"worm 5 ends before it", 5, false},
        {"the team name is far from it", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, f.bytes);
        SystemFile file;
        SystemGuards guards;
        teamfile::SaveRequest r;
        r.path = path;
        r.teamPosition = positions[0];
        r.edits.counterTexts = {"1", "1", "1", "1", "1", "1"};
        r.edits.names[static_cast<std::size_t>(c.nameField)] = "X";
        r.changed.emplace();
        r.changed->names[static_cast<std::size_t>(c.nameField)] = true;
        r.loadedNames = rmtest::namesAsLoaded(path, positions[0]);
        r.teamPositions = positions;
        const SaveResult result = teamfile::saveTeam(file, guards, r);
        EXPECT_EQ(result.saved, !c.refused);
        const Bytes after = readFile(path);
        if (c.refused) {
            EXPECT_EQ(result.message, "This team's record overlaps the marker of another team; "
                                      "saving it would destroy that team!");
            EXPECT_EQ(after, f.bytes);
        }
        EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(second - 20),
                               after.begin() + static_cast<std::ptrdiff_t>(second),
                               rmtest::markerBytes().begin()));
    }
}

// Another of our processes holds the file: the save waits, then gives up writing nothing.
TEST_F(SaveTest, SaveWaitsForTheLockThenGivesUpWritingNothing) {
    SystemGuards other;
    auto held = other.lockAgainstOurOwn(path_, std::chrono::milliseconds(0));
    TeamEdits edits = shownEdits();
    edits.names[0] = "Blocked";
    auto r = request(edits, position());
    r.lockWait = std::chrono::milliseconds(150);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(teamfile::saveTeam(file_, guards_, r), teamfile::FileBusyError);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
    expectUnchanged();
    EXPECT_FALSE(inner_.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore_ + 1);  // the other holder's lock

    held.reset();
    EXPECT_TRUE(teamfile::saveTeam(file_, guards_, r).saved);
    EXPECT_EQ(readFile(path_),
              patched(record_.bytes, record_.positions[0], {{kNameAt[0], "Blocked" + zeros(8)}}));
}

}  // namespace
