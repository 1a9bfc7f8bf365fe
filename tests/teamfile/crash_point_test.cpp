// A power cut at every instant of a save and of a restore, on real files. Every change the
// POSIX layer makes is recorded; then, for each count of changes, the folder is rebuilt from
// how it stood before, once with all of those changes on the disk and once with only those
// a later sync made durable, and judged: the team file is never in a state that no file
// holds whole, no file under a copy's name is ever less than a whole copy, and all the run
// did is durable once it returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "teamfile/backups.h"
#include "teamfile/posix/file_events.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "teamfile/restore.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"

namespace {

using rmtest::Bytes;
using rmtest::copyOf;
using rmtest::TempDir;

constexpr const char* kTeamFile = "WG.WWP";

// One change to the folder, its paths relative to the folder ("." is the folder itself).
struct Operation {
    // clang-format off
    enum Kind {
        kCreate, kWrite, kTruncate, kReserve, kSync,
        kRename, kLink, kUnlink, kMakeFolder, kSyncFolder, kExchange
    };
    // clang-format on
    Kind kind = kCreate;
    std::string path;     // the file or folder changed; what is renamed or linked
    std::string to;       // the new name of a rename or link; the other name of an exchange
    std::int64_t at = 0;  // where a write starts; the size cut or reserved to
    Bytes bytes;          // what a write wrote
    unsigned mode = 0;    // a created file's
    ino_t file = 0;       // the file a write, cut, reservation or sync reached
};

bool changesData(const Operation& op) {
    return op.kind == Operation::kWrite || op.kind == Operation::kTruncate ||
           op.kind == Operation::kReserve;
}

bool changesNames(const Operation& op) {
    return op.kind == Operation::kCreate || op.kind == Operation::kRename ||
           op.kind == Operation::kLink || op.kind == Operation::kUnlink ||
           op.kind == Operation::kMakeFolder || op.kind == Operation::kExchange;
}

std::string folderOf(const std::string& relative) {
    const auto slash = relative.find_last_of('/');
    return slash == std::string::npos ? "." : relative.substr(0, slash);
}

// The folder whose sync makes a change of names durable.
std::string folderChanged(const Operation& op) {
    return folderOf(op.to.empty() ? op.path : op.to);
}

std::string describe(const Operation& op) {
    static const char* const kinds[] = {"create", "write", "truncate", "reserve", "fsync",
                                        "rename", "link",  "unlink",   "mkdir",   "fsync folder",
                                        "exchange"};
    std::string text = std::string(kinds[op.kind]) + " " + op.path;
    if (!op.to.empty()) text += " -> " + op.to;
    if (op.kind == Operation::kWrite) {
        text += " at " + std::to_string(op.at) + ", " + std::to_string(op.bytes.size()) + " bytes";
    }
    if (op.kind == Operation::kTruncate || op.kind == Operation::kReserve) {
        text += " to " + std::to_string(op.at);
    }
    return text;
}

// Records the changes made below `folder` for as long as it lives.
class Recorder final : public teamfile::FileEvents {
  public:
    explicit Recorder(std::string folder) : folder_(std::move(folder)) {
        teamfile::fileEvents = this;
    }
    ~Recorder() override { teamfile::fileEvents = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void wrote(const std::string& path, std::int64_t offset, const teamfile::Byte* data,
               std::size_t size) override {
        Operation& op = add(Operation::kWrite, path);
        op.at = offset;
        op.bytes.assign(data, data + size);
        op.file = fileAt(path);
    }
    void truncated(const std::string& path, std::int64_t size) override {
        Operation& op = add(Operation::kTruncate, path);
        op.at = size;
        op.file = fileAt(path);
    }
    void reserved(const std::string& path, std::int64_t size) override {
        Operation& op = add(Operation::kReserve, path);
        op.at = size;
        op.file = fileAt(path);
    }
    void synced(const std::string& path) override {
        add(Operation::kSync, path).file = fileAt(path);
    }
    void created(const std::string& path, unsigned mode) override {
        add(Operation::kCreate, path).mode = mode;
    }
    void renamed(const std::string& from, const std::string& to) override {
        add(Operation::kRename, from).to = relative(to);
    }
    void linked(const std::string& from, const std::string& to) override {
        add(Operation::kLink, from).to = relative(to);
    }
    void exchanged(const std::string& a, const std::string& b) override {
        add(Operation::kExchange, a).to = relative(b);
    }
    void unlinked(const std::string& path) override { add(Operation::kUnlink, path); }
    void madeFolder(const std::string& path) override { add(Operation::kMakeFolder, path); }
    void syncedFolder(const std::string& folder) override { add(Operation::kSyncFolder, folder); }

    std::vector<Operation> operations;

  private:
    Operation& add(Operation::Kind kind, const std::string& path) {
        Operation& op = operations.emplace_back();
        op.kind = kind;
        op.path = relative(path);
        return op;
    }
    std::string relative(const std::string& path) const {
        if (path == folder_) return ".";
        if (path.starts_with(folder_ + "/")) return path.substr(folder_.size() + 1);
        ADD_FAILURE() << "a change outside the test's folder: " << path;
        return path;
    }
    // Which file the name stands for right after the call: a sync counts for that file.
    static ino_t fileAt(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }

    std::string folder_;
};

// The files of a flat folder by name; names of one file share its inode number.
struct Entry {
    Bytes bytes;
    ino_t inode = 0;
};
using Files = std::map<std::string, Entry>;

Files filesIn(const std::string& folder) {
    Files files;
    for (const std::string& name : rmtest::entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path << " is no regular file";
        files[name] = {rmtest::readFile(path), st.st_ino};
    }
    return files;
}

// The files again in `folder`, names of one file linked as they were.
void rebuild(const Files& files, const std::string& folder) {
    std::map<ino_t, std::string> made;
    for (const auto& [name, entry] : files) {
        if (const auto first = made.find(entry.inode); first != made.end()) {
            rmtest::linkFile(folder + "/" + first->second, folder + "/" + name);
        } else {
            rmtest::writeFile(folder + "/" + name, entry.bytes);
            made[entry.inode] = name;
        }
    }
}

// Makes the change again in `folder`; false when what it changes is not there.
bool replay(const Operation& op, const std::string& folder) {
    const std::string path = op.path == "." ? folder : folder + "/" + op.path;
    const std::string to = folder + "/" + op.to;
    int result = 0;
    switch (op.kind) {
        case Operation::kCreate: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, op.mode);
            result = fd < 0 ? -1 : ::close(fd);
            break;
        }
        case Operation::kWrite: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                result = -1;
                break;
            }
            const auto n = ::pwrite(fd, op.bytes.data(), op.bytes.size(), op.at);
            EXPECT_EQ(n, static_cast<ssize_t>(op.bytes.size())) << describe(op);
            ::close(fd);
            break;
        }
        case Operation::kTruncate:
            result = ::truncate(path.c_str(), op.at);
            break;
        case Operation::kReserve: {
            // Room taken never shortens a file; what it adds reads as zeros.
            struct stat st {};
            result = ::stat(path.c_str(), &st);
            if (result == 0 && st.st_size < op.at) result = ::truncate(path.c_str(), op.at);
            break;
        }
        case Operation::kRename:
            result = ::rename(path.c_str(), to.c_str());
            break;
        case Operation::kLink:
            result = ::link(path.c_str(), to.c_str());
            break;
        case Operation::kExchange:
            result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
            break;
        case Operation::kUnlink:
            result = ::unlink(path.c_str());
            break;
        case Operation::kMakeFolder:
            result = ::mkdir(path.c_str(), 0700);
            break;
        case Operation::kSync:
        case Operation::kSyncFolder:
            break;  // nothing to change: what a sync does is to decide what else is kept
    }
    if (result == 0) return true;
    EXPECT_EQ(errno, ENOENT) << "replaying " << describe(op) << ": " << std::strerror(errno);
    return false;
}

// Whether operation `i` is on the disk after a power cut right after the first `count`,
// counting only what a sync made durable: a change of a file's bytes once a sync of that
// file follows, a change of a folder's names once a sync of that folder follows.
bool flushed(const std::vector<Operation>& ops, std::size_t i, std::size_t count) {
    const Operation& op = ops[i];
    for (std::size_t j = i + 1; j < count; ++j) {
        const Operation& later = ops[j];
        if (changesData(op) && later.kind == Operation::kSync && later.file == op.file) return true;
        if (changesNames(op) && later.kind == Operation::kSyncFolder &&
            later.path == folderChanged(op)) {
            return true;
        }
    }
    return false;
}

// What a folder holds, by name, without our temporary files: a later run removes those.
using Contents = std::map<std::string, Bytes>;

Contents contentsOf(const Files& files) {
    Contents contents;
    for (const auto& [name, entry] : files) {
        if (!name.starts_with(".rostermill-")) contents[name] = entry.bytes;
    }
    return contents;
}

// "WG.WWP.~N~", a copy's final name.
bool isCopyName(const std::string& name) {
    const std::string stem = std::string(kTeamFile) + ".~";
    if (!name.starts_with(stem) || !name.ends_with('~')) return false;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - 1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One run of ours: the folder before and after it, and every change it made between.
struct Recording {
    Files before;
    std::vector<Operation> operations;
    Files after;
};

Recording record(const std::string& folder, const std::function<void()>& action) {
    Recording run;
    run.before = filesIn(folder);
    {
        Recorder recorder(folder);
        action();
        run.operations = std::move(recorder.operations);
    }
    run.after = filesIn(folder);
    return run;
}

// The folder, rebuilt in `scratch`, as a power cut right after the first `count` changes
// may leave it: with all of them on the disk, or only those a sync made durable.
Files crashState(const Recording& run, std::size_t count, bool onlyFlushed,
                 const std::string& scratch) {
    rebuild(run.before, scratch);
    for (std::size_t i = 0; i < count; ++i) {
        if (onlyFlushed && !flushed(run.operations, i, count)) continue;
        // A change whose file or name was never made durable finds nothing, which can only
        // happen when such changes are left out.
        const bool applied = replay(run.operations[i], scratch);
        EXPECT_TRUE(applied || onlyFlushed)
            << "with every change kept, " << describe(run.operations[i]) << " found nothing";
    }
    return filesIn(scratch);
}

std::string instant(const Recording& run, std::size_t count, bool onlyFlushed) {
    std::string text = "power cut after " + std::to_string(count) + " of " +
                       std::to_string(run.operations.size()) + " changes";
    if (count > 0) text += " (the last " + describe(run.operations[count - 1]) + ")";
    return text + (onlyFlushed ? ", only the synced ones kept" : ", all kept");
}

std::map<std::string, Bytes> everyFileIn(const Files& files) {
    std::map<std::string, Bytes> contents;
    for (const auto& [name, entry] : files) contents[name] = entry.bytes;
    return contents;
}

// What is wrong with a state a power cut left, or an empty text.
using Judge = std::function<std::string(const Contents&)>;

// Judges every state a power cut during the run may leave, fails for each one judged wrong
// (the first few are named) and tells how many there were.
void judgeEveryCrashState(const std::string& runName, const Recording& run, const Judge& judge) {
    const std::size_t n = run.operations.size();
    std::set<Contents> distinct;
    std::size_t states = 0;
    int failures = 0;
    for (std::size_t count = 0; count <= n; ++count) {
        for (const bool onlyFlushed : {false, true}) {
            const TempDir scratch;
            const Files files = crashState(run, count, onlyFlushed, scratch.path());
            const Contents contents = contentsOf(files);
            if (count == n && !onlyFlushed) {
                // The whole recording replayed is the run itself: no change went unreported.
                EXPECT_TRUE(everyFileIn(files) == everyFileIn(run.after))
                    << runName << ": replaying every change does not give the run's result";
            }
            if (count == n && onlyFlushed) {
                EXPECT_TRUE(contents == contentsOf(run.after))
                    << runName << ": what the run did is not all durable by the time it returned";
            }
            distinct.insert(contents);
            ++states;
            if (const std::string wrong = judge(contents); !wrong.empty() && ++failures <= 5) {
                ADD_FAILURE() << runName << ": " << instant(run, count, onlyFlushed) << ": "
                              << wrong;
            }
        }
    }
    EXPECT_EQ(failures, 0) << runName << ": crash states judged wrong";
    std::cout << "[ crash    ] " << runName << ": " << n << " changes, " << states
              << " crash states checked, " << distinct.size() << " distinct\n";
}

bool hasOperation(const Recording& run, Operation::Kind kind, const std::string& path) {
    return std::any_of(run.operations.begin(), run.operations.end(),
                       [&](const Operation& op) { return op.kind == kind && op.path == path; });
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
        const Recording run = record(dir_.path(), [&] {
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

        judgeEveryCrashState(runName, run, [&](const Contents& state) -> std::string {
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

    const Recording run = record(dir_.path(), [&] {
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
    ASSERT_EQ(hasOperation(run, Operation::kWrite, kTeamFile), c.secondName);
    ASSERT_EQ(hasOperation(run, Operation::kExchange, copyOf(kTeamFile, "2")), !c.secondName);

    judgeEveryCrashState(c.name, run, [&](const Contents& state) -> std::string {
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
