// A power cut at any instant of a run of ours, on real files: every change the POSIX layer
// makes below a folder is recorded while the run lasts; then, for each count of changes,
// the folder is rebuilt from how it stood before, once with all of those changes on the
// disk and once with only those a later sync made durable, and each state is judged. For
// the crash tests of any operation that writes the team file or its copies.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rmtest::crash {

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

// "write WG.WWP at 40, 3 bytes": the change as a failure names it.
std::string describe(const Operation& op);

// The files of a flat folder by name; names of one file share its inode number.
struct Entry {
    Bytes bytes;
    ino_t inode = 0;
};
using Files = std::map<std::string, Entry>;

// One run of ours: the folder before and after it, and every change it made between.
struct Recording {
    Files before;
    std::vector<Operation> operations;
    Files after;
};

// Runs `action` with every change below `folder` recorded (a change elsewhere fails the
// test), and keeps the folder's files before and after it.
Recording record(const std::string& folder, const std::function<void()>& action);

// What a folder holds, by name, without our temporary files: a later run removes those.
using Contents = std::map<std::string, Bytes>;

// What is wrong with a state a power cut left, or an empty text.
using Judge = std::function<std::string(const Contents&)>;

// Judges every state a power cut during the run may leave, fails the test for each one
// judged wrong (the first few are named) and for a run whose changes, all replayed, do
// not give its result or are not all durable by the time it returned; tells how many
// states there were.
void judgeEveryCrashState(const std::string& runName, const Recording& run, const Judge& judge);

// Whether the run made a change of that kind to that path: the way a case is about was
// the way taken.
bool hasOperation(const Recording& run, Operation::Kind kind, const std::string& path);

}  // namespace rmtest::crash
