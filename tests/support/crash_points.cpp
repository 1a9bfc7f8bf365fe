/*
 * Records every file change a run makes below a folder through the teamfile::fileEvents hook, then
 * checks each state a power cut could leave behind. record snapshots the folder's files with their
 * inodes, runs the action while a Recorder logs each reported change relative to the folder, and
 * snapshots the folder again. judgeEveryCrashState rebuilds the starting files in a scratch folder
 * and replays each prefix of the log twice: once with every change kept, and once with only the
 * changes a later sync made durable. The judge sees each state's contents, and the two full
 * replays are also compared with the run's result.
 */
#include "support/crash_points.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>

#include "teamfile/posix/file_events.h"

namespace rmtest::crash {

namespace {

// These are byte changes, which a later sync of the same file makes durable.
bool changesData(const Operation& op) {
    return op.kind == Operation::kWrite || op.kind == Operation::kTruncate ||
           op.kind == Operation::kReserve;
}

// These are name changes, which a later sync of the folder they change makes durable.
bool changesNames(const Operation& op) {
    return op.kind == Operation::kCreate || op.kind == Operation::kRename ||
           op.kind == Operation::kLink || op.kind == Operation::kUnlink ||
           op.kind == Operation::kMakeFolder || op.kind == Operation::kExchange;
}

std::string folderOf(const std::string& relative) {
    const auto slash = relative.find_last_of('/');
    // "teams/a.dat" gives "teams", and a bare "a.dat" gives ".", the test's folder itself.
    return slash == std::string::npos ? "." : relative.substr(0, slash);
}

// The folder whose sync makes a change of names durable.
std::string folderChanged(const Operation& op) {
    // When a destination is set, its folder is the one that counts; otherwise the path's folder
    // does.
    return folderOf(op.to.empty() ? op.path : op.to);
}

}  // namespace

std::string describe(const Operation& op) {
    // The array is indexed by op.kind, so its entries follow the order of Operation::Kind.
    static const char* const kinds[] = {"create", "write", "truncate", "reserve", "fsync",
                                        "rename", "link",  "unlink",   "mkdir",   "fsync folder",
                                        "exchange"};
    std::string text = std::string(kinds[op.kind]) + " " + op.path;
    if (!op.to.empty()) text += " -> " + op.to;
    if (op.kind == Operation::kWrite) {
        // A write of 4 bytes at offset 20 reads "write <path> at 20, 4 bytes".
        text += " at " + std::to_string(op.at) + ", " + std::to_string(op.bytes.size()) + " bytes";
    }
    if (op.kind == Operation::kTruncate || op.kind == Operation::kReserve) {
        text += " to " + std::to_string(op.at);
    }
    return text;
}

namespace {

// Records the changes made below `folder` for as long as it lives.
class Recorder final : public teamfile::FileEvents {
  public:
    // Installs itself as the single global hook, so only one recorder may live at a time: the
    // destructor clears the hook whatever it holds.
    explicit Recorder(std::string folder) : folder_(std::move(folder)) {
        teamfile::fileEvents = this;
    }
    ~Recorder() override { teamfile::fileEvents = nullptr; }
    // Copies are deleted so the hook is set once and cleared once.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void wrote(const std::string& path, std::int64_t offset, const teamfile::Byte* data,
               std::size_t size) override {
        Operation& op = add(Operation::kWrite, path);
        op.at = offset;
        op.bytes.assign(data, data + size);
        // Taking the inode right after the write lets a later sync of the same file, under any of
        // its names, count for this write.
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
        // Only the destination is made relative here, because add already makes the source
        // relative.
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
        // Checking with the trailing slash keeps a sibling such as "/tmp/t2/a" from counting as
        // inside "/tmp/t".
        if (path.starts_with(folder_ + "/")) return path.substr(folder_.size() + 1);
        // A path outside the folder fails the test and is kept as given, so describe can show it.
        ADD_FAILURE() << "a change outside the test's folder: " << path;
        return path;
    }
    // Which file the name stands for right after the call: a sync counts for that file.
    static ino_t fileAt(const std::string& path) {
        struct stat st {};
        // If stat fails, st_ino stays zero, because st is value-initialised.
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }

    std::string folder_;
};

Files filesIn(const std::string& folder) {
    Files files;
    for (const std::string& name : rmtest::entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat does not follow symbolic links, so a link counts as a non-regular file and fails
        // the check below.
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path << " is no regular file";
        // The inode is kept so that rebuild can link the names of one hard-linked file again.
        files[name] = {rmtest::readFile(path), st.st_ino};
    }
    return files;
}

// The files again in `folder`, names of one file linked as they were.
void rebuild(const Files& files, const std::string& folder) {
    std::map<ino_t, std::string> made;
    for (const auto& [name, entry] : files) {
        // The first name met for an inode gets the bytes written; each later name with the same
        // inode becomes a hard link to it, so a replayed write through one name shows under all of
        // them.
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
    // A path of "." stands for the folder itself, which is what relative gives for events on the
    // folder.
    const std::string path = op.path == "." ? folder : folder + "/" + op.path;
    const std::string to = folder + "/" + op.to;
    int result = 0;
    switch (op.kind) {
        case Operation::kCreate: {
            // O_EXCL makes creation fail on an existing name, and that fails the ENOENT
            // expectation below.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, op.mode);
            result = fd < 0 ? -1 : ::close(fd);
            break;
        }
        case Operation::kWrite: {
            // There is no O_CREAT, so a write to a file whose creation was left out finds nothing
            // and returns false.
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
            // RENAME_EXCHANGE swaps both names in one step, and gives ENOENT if either name is
            // missing.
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
    // The only expected failure is ENOENT, meaning a name or file that a left-out change would
    // have made.
    if (result == 0) return true;
    EXPECT_EQ(errno, ENOENT) << "replaying " << describe(op) << ": " << std::strerror(errno);
    return false;
}

// Whether operation `i` is on the disk after a power cut right after the first `count`,
// counting only what a sync made durable: a change of a file's bytes once a sync of that
// file follows, a change of a folder's names once a sync of that folder follows.
bool flushed(const std::vector<Operation>& ops, std::size_t i, std::size_t count) {
    const Operation& op = ops[i];
    // Only syncs within the first count operations count; a sync after the cut is lost. With the
    // operations write then sync, count 1 leaves the write unflushed, while count 2 flushes it.
    for (std::size_t j = i + 1; j < count; ++j) {
        const Operation& later = ops[j];
        // Syncs match by inode, so a rename between the write and the sync does not stop the write
        // from counting.
        if (changesData(op) && later.kind == Operation::kSync && later.file == op.file) return true;
        if (changesNames(op) && later.kind == Operation::kSyncFolder &&
            later.path == folderChanged(op)) {
            return true;
        }
    }
    return false;
}

Contents contentsOf(const Files& files) {
    Contents contents;
    for (const auto& [name, entry] : files) {
        // Names starting ".rostermill-" are left out of what the judge sees and of the final
        // durability comparison.
        if (!name.starts_with(".rostermill-")) contents[name] = entry.bytes;
    }
    return contents;
}

// The folder, rebuilt in `scratch`, as a power cut right after the first `count` changes
// may leave it: with all of them on the disk, or only those a sync made durable.
Files crashState(const Recording& run, std::size_t count, bool onlyFlushed,
                 const std::string& scratch) {
    // Every call rebuilds from the starting files, so no state builds on another.
    rebuild(run.before, scratch);
    for (std::size_t i = 0; i < count; ++i) {
        // Sync operations are never counted as flushed themselves, so they are skipped here; that
        // changes nothing, since replaying a sync does nothing.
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
    // For count 0 no change is named, because the folder is still as it started.
    if (count > 0) text += " (the last " + describe(run.operations[count - 1]) + ")";
    return text + (onlyFlushed ? ", only the synced ones kept" : ", all kept");
}

std::map<std::string, Bytes> everyFileIn(const Files& files) {
    std::map<std::string, Bytes> contents;
    // Unlike contentsOf, this keeps every name, so the full-replay check also covers the
    // ".rostermill-" files.
    for (const auto& [name, entry] : files) contents[name] = entry.bytes;
    return contents;
}

}  // namespace

Recording record(const std::string& folder, const std::function<void()>& action) {
    Recording run;
    run.before = filesIn(folder);
    {
        // The recorder lives only while action runs: its operations are moved out before it goes,
        // and the hook is cleared before the second snapshot.
        Recorder recorder(folder);
        action();
        run.operations = std::move(recorder.operations);
    }
    run.after = filesIn(folder);
    return run;
}

void judgeEveryCrashState(const std::string& runName, const Recording& run, const Judge& judge) {
    const std::size_t n = run.operations.size();
    std::set<Contents> distinct;
    std::size_t states = 0;
    int failures = 0;
    // count runs from 0 to n inclusive, each in both modes, so a run of 10 changes checks 22
    // states.
    for (std::size_t count = 0; count <= n; ++count) {
        for (const bool onlyFlushed : {false, true}) {
            // Each state gets a new scratch folder.
            const TempDir scratch;
            const Files files = crashState(run, count, onlyFlushed, scratch.path());
            const Contents contents = contentsOf(files);
            if (count == n && !onlyFlushed) {
                // The whole recording replayed is the run itself: no change went unreported.
                EXPECT_TRUE(everyFileIn(files) == everyFileIn(run.after))
                    << runName << ": replaying every change does not give the run's result";
            }
            // With all n changes replayed but only the durable ones kept, the contents must
            // already equal the run's result, meaning every change was synced before the run
            // returned.
            if (count == n && onlyFlushed) {
                EXPECT_TRUE(contents == contentsOf(run.after))
                    << runName << ": what the run did is not all durable by the time it returned";
            }
            distinct.insert(contents);
            ++states;
            // Because of the short-circuit, failures grows only when the judge returns text. Only
            // the first five failures are reported one by one; the EXPECT_EQ below reports the
            // total.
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
    // Paths are compared in the relative form Recorder stored, so the folder itself is ".".
    return std::any_of(run.operations.begin(), run.operations.end(),
                       [&](const Operation& op) { return op.kind == kind && op.path == path; });
}

}  // namespace rmtest::crash
