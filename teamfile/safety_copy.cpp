#include "teamfile/safety_copy.h"

#include <vector>

#include "teamfile/backups.h"
#include "teamfile/io_error.h"
#include "teamfile/messages.h"
#include "teamfile/system_files.h"

namespace teamfile {

SafetyCopyError::SafetyCopyError(const std::string& copyPath, const std::string& cause)
    : UserError(messages::cannotMakeSafetyCopy(copyPath, cause)) {}

namespace {

using system_files::ReadOnlyFile;
using system_files::SystemError;

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// Copies everything `source` holds, from its first byte, to `to`. `judged` is the state
// the source was judged by; the copy is refused unless it holds exactly that.
void copyOpenFile(const ReadOnlyFile& source, const FileState& judged, const std::string& to) {
    if (!source.isRegular()) throw SafetyCopyError(to, std::string(messages::kNotARegularFile));
    try {
        system_files::ReplacementFile copy(to, source);
        std::vector<Byte> block(kCopyBlock);
        std::int64_t copied = 0;
        while (const std::size_t n = source.readAt(copied, block.data(), block.size())) {
            copy.write(block.data(), n);
            copied += static_cast<std::int64_t>(n);
        }
        if (copied != judged.size || !(source.state() == judged)) {
            throw SafetyCopyError(to, std::string(messages::kChangedWhileCopied));
        }
        copy.commit();
    } catch (const SystemError& e) {
        throw SafetyCopyError(to, e.what());
    }
}

}  // namespace

FileState copyWholeFile(const std::string& from, const std::string& to) {
    try {
        const ReadOnlyFile source(from);
        const FileState judged = source.state();
        copyOpenFile(source, judged, to);
        return judged;
    } catch (const SystemError& e) {
        throw SafetyCopyError(to, e.what());
    }
}

std::string SafetyCopies::beforeFirstWrite(const std::string& path) {
    // Judged and copied through one handle: the file that was checked is the one copied.
    std::unique_ptr<ReadOnlyFile> source;
    FileState state;
    try {
        source = std::make_unique<ReadOnlyFile>(path);
        state = source->state();
    } catch (const SystemError& e) {
        throw SafetyCopyError(backupPath(path, nextBackupNumber(path)), e.what());
    }
    const FileId id{state.device, state.inode};
    if (const auto known = known_.find(id); known != known_.end() && known->second == state) {
        return {};
    }
    const std::string to = backupPath(path, nextBackupNumber(path));
    copyOpenFile(*source, state, to);
    known_[id] = state;
    pruneBackups(path);
    return to;
}

void SafetyCopies::afterWrites(const std::string& path) {
    if (const auto state = system_files::stateOf(path)) {
        known_[{state->device, state->inode}] = *state;
    }
}

std::string restoreBackup(FileAccess& file, const std::string& path, int number) {
    const std::string from = backupPath(path, number);
    const auto lock = file.lockAgainstOurOwn(path, kLockWait);
    std::unique_ptr<ReadOnlyFile> source;
    try {
        source = std::make_unique<ReadOnlyFile>(from);
    } catch (const SystemError& e) {
        throw e.ioError();
    }

    SafetyCopies copies;
    const std::string before = copies.beforeFirstWrite(path);

    // Through the team file's own checks: an existing, writable regular file.
    file.open(path);
    CloseOnExit closer(file);
    const std::unique_ptr<Hold> uninterrupted = file.holdInterruptions();
    std::vector<Byte> block(kCopyBlock);
    std::int64_t done = 0;
    for (;;) {
        std::size_t n = 0;
        try {
            n = source->readAt(done, block.data(), block.size());
        } catch (const SystemError& e) {
            throw e.ioError();
        }
        if (n == 0) break;
        file.seek(done);
        file.write(block.data(), n);
        done += static_cast<std::int64_t>(n);
    }
    file.truncate(done);
    file.close();
    return before;
}

}  // namespace teamfile
