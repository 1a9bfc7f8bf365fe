#include "teamfile/restore.h"

#include <memory>
#include <vector>

#include "teamfile/marker_finder.h"
#include "teamfile/messages.h"
#include "teamfile/system_files.h"

namespace teamfile {

namespace {

using system_files::ReadOnlyFile;
using system_files::SystemError;

constexpr std::size_t kBlock = std::size_t{1} << 20;

// A copy of ours: opened, and every read, with failures that name the copy.
class CopyReader {
  public:
    explicit CopyReader(const std::string& path) : path_(path) {
        try {
            file_ = std::make_unique<ReadOnlyFile>(path);
        } catch (const SystemError& e) {
            throw unreadable(e);
        }
    }
    std::int64_t size() const {
        try {
            return file_->state().size;
        } catch (const SystemError& e) {
            throw unreadable(e);
        }
    }
    std::size_t readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const {
        try {
            return file_->readAt(offset, buffer, capacity);
        } catch (const SystemError& e) {
            throw unreadable(e);
        }
    }

  private:
    SafetyCopyError unreadable(const SystemError& e) const {
        return SafetyCopyError(messages::cannotReadSafetyCopy(path_, e.what()));
    }
    std::string path_;
    std::unique_ptr<ReadOnlyFile> file_;
};

// Why the copy is no team file to put back, or nothing.
std::optional<std::string> contentRefusal(const CopyReader& copy, const std::string& copyPath) {
    std::vector<Byte> block(kBlock);
    MarkerFinder finder;
    bool marker = false;
    std::int64_t read = 0;
    while (!marker) {
        const std::size_t n = copy.readAt(read, block.data(), block.size());
        if (n == 0) break;
        finder.feed(block.data(), n, [&](std::int64_t) { marker = true; });
        read += static_cast<std::int64_t>(n);
    }
    if (read == 0) return messages::safetyCopyEmpty(copyPath);
    if (!marker) return messages::safetyCopyHoldsNoTeam(copyPath);
    return std::nullopt;
}

// The open team file made to hold exactly what `copy` holds: room taken first, then every
// byte written, the rest cut off, and all of it flushed to the disk.
void putInPlace(FileAccess& file, const CopyReader& copy) {
    if (const std::int64_t size = copy.size(); size > file.size()) file.reserve(size);
    std::vector<Byte> block(kBlock);
    std::int64_t done = 0;
    while (const std::size_t n = copy.readAt(done, block.data(), block.size())) {
        file.seek(done);
        file.write(block.data(), n);
        done += static_cast<std::int64_t>(n);
    }
    file.truncate(done);
    file.flush();
}

}  // namespace

RestoreResult restoreBackup(FileAccess& file, const std::string& path, const std::string& copyPath,
                            bool force) {
    const auto lock = file.lockAgainstOurOwn(path, kLockWait);
    const CopyReader copy(copyPath);
    if (!force) {
        if (auto refusal = contentRefusal(copy, copyPath)) return {false, std::move(*refusal), {}};
    }
    SafetyCopies copies;
    const std::string before = copies.beforeFirstWrite(path, {copyPath}).copy;

    // Through the team file's own checks: an existing, writable regular file.
    file.open(path);
    CloseOnExit closer(file);
    const std::unique_ptr<Hold> uninterrupted = file.holdInterruptions();
    try {
        putInPlace(file, copy);
        file.close();
    } catch (const UserError& failure) {
        try {
            if (!file.isOpen()) file.open(path);
            putInPlace(file, CopyReader(before));
            file.close();
        } catch (const UserError& again) {
            throw RestoreError(messages::restoreFailedNotPutBack(copyPath, failure.what(), again.what(), before));
        }
        throw RestoreError(messages::restoreFailed(copyPath, failure.what(), before));
    }
    return {true, {}, before};
}

}  // namespace teamfile
