// A power cut at every instant of a save and of a restore, on real files (the recording
// and the replay in support/crash_points.h), each state judged: the team file is never in
// a state that no file holds whole, no file under a copy's name is ever less than a whole
// copy, and all the run did is durable once it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/crash_points.h"
#include "support/test_support.h"
#include "teamfile/copies/backups.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "teamfile/operations/restore.h"
#include "teamfile/copies/safety_copy.h"
#include "teamfile/operations/save.h"

namespace {

using rmtest::Bytes;
using rmtest::copyOf;
using rmtest::TempDir;
using rmtest::crash::Contents;
using rmtest::crash::Operation;
using rmtest::crash::Recording;

constexpr const char* kTeamFile = "WG.WWP";

// "WG.WWP.~N~", a copy's final name.
bool isCopyName(const std::string& name) {
    const std::string stem = std::string(kTeamFile) + ".~";
    if (!name.starts_with(stem) || !name.ends_with('~')) return false;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - 1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class CrashPoints : public ::testing::Test {
  protected:
    TempDir dir_;
    rmtest::OwnCopiesFolder own_;  // where a copy would go if the folder took none: never here
    std::string path_ = dir_.file(kTeamFile);
};

// ---- Save --------------------------------------------------------------------------------

// One field of the record: where it lies in the file and how long it is.
struct Field {
    std::size_t at;
    std::size_t size;
};

bool sameRange(const Bytes& a, const Bytes& b, const Field& f) {
    return std::equal(a.begin() + static_cast<std::ptrdiff_t>(f.at),
                      a.begin() + static_cast<std::ptrdiff_t>(f.at + f.size),
                      b.begin() + static_cast<std::ptrdiff_t>(f.at));
}

// A game's save made between our copy and our first write is copied too, so whatever file
// the fields are written over is in a whole copy.
TEST_F(CrashPoints, SaveLeavesEachFieldOldOrNewWithTheFileBeforeInAWholeCopy) {
    rmtest::TeamFile before = rmtest::makeRecordFile(40, 30);
    before.setRank(0, 8);
    const std::size_t position = before.positions[0];

    // Three names, two counters and the rank changed; the other fields left alone.
    teamfile::TeamEdits edits;
    teamfile::FieldSet changed;
    std::vector<Field> fields;
    for (const int name : {0, 3, 8}) {
        const auto i = static_cast<std::size_t>(name);
        edits.names[i] = "New name " + std::to_string(name);
        changed.names[i] = true;
        fields.push_back({position + rmtest::kNameAt[i], rmtest::kNameBytes});
    }
    edits.counterTexts = {"11", "12", "13", "14", "15", "16"};
    for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
        changed.counters[i] = true;
        fields.push_back({position + rmtest::kCounterAt[i], 3});
    }
    edits.rankPosition = 19;
    changed.rank = true;
    fields.push_back({position + rmtest::kRankAt, 1});
    // The save's fields written over `file`.
    const auto saved = [&](rmtest::TeamFile file) {
        for (const int name : {0, 3, 8}) file.setName(0, name, edits.names[static_cast<std::size_t>(name)]);
        for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
            file.setCounter(0, teamfile::kCountersInWindowOrder[i], static_cast<std::uint32_t>(11 + i));
        }
        file.setRank(0, 0x26);
        return file;
    };
    // The game's save: a byte before the team changed, the size kept.
    rmtest::TeamFile game = before;
    game.bytes[0] ^= 0x5A;

    for (const bool gameSaves : {false, true}) {
        const std::string runName = gameSaves ? "save with a game's save after its copy" : "save";
        SCOPED_TRACE(runName);
        rmtest::writeFile(path_, before.bytes);
        for (const auto& copy : teamfile::listBackups(path_)) {
            ASSERT_TRUE(rmtest::removeFile(copy.path));
        }
        const Bytes after = saved(gameSaves ? game : before).bytes;
        for (const Field& f : fields) ASSERT_FALSE(sameRange(before.bytes, after, f)) << f.at;

        const auto loadedNames = rmtest::namesAsLoaded(path_, static_cast<std::int32_t>(position));
        const Recording run = rmtest::crash::record(dir_.path(), [&] {
            teamfile::PosixFile file;
            teamfile::PosixGuards guards;
            teamfile::SafetyCopies copies;
            teamfile::SaveRequest request;
            request.path = path_;
            request.teamPosition = static_cast<std::int32_t>(position);
            request.edits = edits;
            request.changed = changed;
            request.loadedNames = loadedNames;
            request.teamPositions = {static_cast<std::int32_t>(position)};
            // The copies a save makes of its own, with the game's write after the first.
            int calls = 0;
            const auto copy = [&](const std::string& path) {
                auto copied = copies.beforeFirstWrite(path);
                if (gameSaves && ++calls == 1) {
                    teamfile::PosixFile gameFile;
                    gameFile.open(path_);
                    gameFile.write(game.bytes.data(), 1);
                    gameFile.close();
                }
                return copied;
            };
            ASSERT_TRUE(teamfile::saveTeam(file, guards, request, copy).saved);
        });
        ASSERT_EQ(run.after.at(kTeamFile).bytes, after);
        ASSERT_EQ(run.after.at(copyOf(kTeamFile, "1")).bytes, before.bytes);
        if (gameSaves) {
            ASSERT_EQ(run.after.at(copyOf(kTeamFile, "2")).bytes, game.bytes);
        }

        rmtest::crash::judgeEveryCrashState(runName, run, [&](const Contents& state) -> std::string {
            if (!state.contains(kTeamFile)) return "no team file";
            const Bytes& team = state.at(kTeamFile);
            if (team.size() != before.bytes.size()) return "the team file's size changed";
            // The game's byte tells which file the fields are written over.
            const Bytes& over = team[0] == game.bytes[0] ? game.bytes : before.bytes;
            Bytes outside = team;
            bool anyNew = false;
            for (const Field& f : fields) {
                const bool isNew = sameRange(team, after, f);
                if (!isNew && !sameRange(team, over, f)) {
                    return "the field at " + std::to_string(f.at) + " is neither old nor new";
                }
                anyNew = anyNew || isNew;
                std::copy_n(over.begin() + static_cast<std::ptrdiff_t>(f.at), f.size,
                            outside.begin() + static_cast<std::ptrdiff_t>(f.at));
            }
            if (outside != over) return "a byte outside the changed fields changed";
            bool copied = false;
            for (const auto& [name, bytes] : state) {
                if (name == kTeamFile) continue;
                if (!isCopyName(name)) return "an unexpected file " + name;
                if (bytes != before.bytes && bytes != game.bytes) {
                    return name + " is no whole copy of a state before";
                }
                copied = copied || bytes == over;
            }
            if (anyNew && !copied) return "fields written with no copy of the file they went into";
            return {};
        });
    }
}

// ---- Restore -----------------------------------------------------------------------------

// A team file: filler, the marker and a record.
Bytes teamFileBytes(std::size_t filler, std::uint32_t seed) {
    rmtest::TeamFile f;
    f.add(rmtest::pattern(filler, seed))
        .addMarker()
        .add(rmtest::pattern(rmtest::kRecordBytes, seed + 1));
    return f.bytes;
}

struct RestoreCase {
    const char* name;
    std::size_t copyFiller;  // copy 1, put back
    std::size_t nowFiller;   // the team file before the restore
    // A second name for the team file: a switch of files would part the names, so the bytes
    // are written in place, and while they are, only the new copy holds the file before.
    bool secondName;
    // The game saves (in place, the size kept) between the restore's copy and its opening:
    // the file written over is the game's, copied again.
    bool gameSaves = false;
};

const RestoreCase kRestoreCases[] = {
    {"InOneStep", 900, 300, false},
    {"InPlaceGrowing", 900, 300, true},
    {"InPlaceShrinking", 300, 900, true},
    {"InPlaceAfterAGameSave", 900, 300, true, true},
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class CrashPointsOfRestore : public CrashPoints,
                             public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(CrashPointsOfRestore, KeepsTheFileBeforeInAWholeCopyWheneverItIsChanged) {
    const RestoreCase& c = GetParam();
    const Bytes copy = teamFileBytes(c.copyFiller, 1);
    const Bytes now = teamFileBytes(c.nowFiller, 2);
    rmtest::writeFile(path_, copy);
    static_cast<void>(teamfile::SafetyCopies().beforeFirstWrite(path_));
    rmtest::writeFile(path_, now);
    constexpr const char* kSecondName = "other name";
    if (c.secondName) rmtest::linkFile(path_, dir_.file(kSecondName));

    Bytes game = now;
    game[0] ^= 0x5A;
    const Bytes& over = c.gameSaves ? game : now;

    const Recording run = rmtest::crash::record(dir_.path(), [&] {
        teamfile::PosixFile inner;
        rmtest::FaultyFile file(inner);
        // The first opening only checks the file; the second follows the restore's copy.
        if (c.gameSaves) {
            file.beforeOpen(2, [&] {
                teamfile::PosixFile gameFile;
                gameFile.open(path_);
                gameFile.write(game.data(), 1);
                gameFile.close();
            });
        }
        teamfile::PosixGuards guards;
        ASSERT_TRUE(
            teamfile::restoreBackup(file, guards, path_, copyOf(path_, "1"), false).restored);
    });
    // The way the case is about was the way taken: in one step, the finished file named as
    // the new copy and then swapped with the team file.
    ASSERT_EQ(rmtest::crash::hasOperation(run, Operation::kWrite, kTeamFile), c.secondName);
    ASSERT_EQ(rmtest::crash::hasOperation(run, Operation::kExchange, copyOf(kTeamFile, "2")), !c.secondName);

    rmtest::crash::judgeEveryCrashState(c.name, run, [&](const Contents& state) -> std::string {
        if (!state.contains(kTeamFile)) return "no team file";
        const Bytes& team = state.at(kTeamFile);
        if (!c.secondName && team != now && team != copy) {
            return "the team file is neither the file before nor the copy, whole";
        }
        bool kept = false;
        for (const auto& [name, bytes] : state) {
            if (name == kTeamFile || (c.secondName && name == kSecondName)) continue;
            if (!isCopyName(name)) return "an unexpected file " + name;
            if (bytes != copy && bytes != now && bytes != game) return name + " holds no state whole";
            kept = kept || bytes == over;
        }
        if (state.count(copyOf(kTeamFile, "1")) == 0 || state.at(copyOf(kTeamFile, "1")) != copy) {
            return "copy 1 is gone";
        }
        if (team != now && team != over && !kept) {
            return "the team file changed with no copy of it as it was";
        }
        return {};
    });
    EXPECT_EQ(run.after.at(kTeamFile).bytes, copy);
    EXPECT_EQ(run.after.at(copyOf(kTeamFile, "2")).bytes, now);
    if (c.gameSaves) {
        EXPECT_EQ(run.after.at(copyOf(kTeamFile, "3")).bytes, game);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CrashPointsOfRestore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
