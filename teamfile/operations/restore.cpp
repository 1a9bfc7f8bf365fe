#include "teamfile/operations/restore.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "teamfile/copies/backups.h"
#include "teamfile/format/marker_finder.h"
#include "teamfile/text/messages.h"
#include "teamfile/access/system_files.h"

namespace teamfile {

namespace {

using system_files::NewCopy;
using system_files::ReadOnlyFile;
using system_files::SystemError;

constexpr std::size_t kBlock = std::size_t{1} << 20;

// Everything a safety copy holds, read once: these bytes are the ones checked and the ones
// written. Only a file we may have made is read (mayBeOurCopy), never through a link; a copy that
// changes while it is read is refused.
std::vector<Byte> readCopy(const std::string& copyPath, const std::string& teamFile) {
    const auto unreadable = [&](std::string_view cause) {
        return SafetyCopyError(messages::cannotReadSafetyCopy(copyPath, cause));
    };
    try {
        const ReadOnlyFile copy(copyPath, system_files::Links::kRefused);
        if (!mayBeOurCopy(copy.facts(), teamFile)) {
            throw unreadable(messages::kNotOurCopy);
        }
        const FileState before = copy.state();
        std::vector<Byte> bytes;
        std::vector<Byte> block(kBlock);
        while (const std::size_t n = copy.readAt(static_cast<std::int64_t>(bytes.size()),
                                                 block.data(), block.size())) {
            bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (!(copy.state() == before) || static_cast<long long>(bytes.size()) != before.size) {
            throw unreadable(messages::kChangedWhileRead);
        }
        return bytes;
    } catch (const SystemError& e) {
        throw unreadable(e.what());
    }
}

// Why the bytes are no team file to put back, or nothing.
std::optional<std::string> contentRefusal(const std::vector<Byte>& bytes, const std::string& copyPath) {
    if (bytes.empty()) return messages::safetyCopyEmpty(copyPath);
    bool marker = false;
    MarkerFinder finder;
    finder.feed(bytes.data(), bytes.size(), [&](std::int64_t) { marker = true; });
    if (!marker) return messages::safetyCopyHoldsNoTeam(copyPath);
    return std::nullopt;
}

// The next free copy name beside the team file: the names `attempt` takes until it is done.
template <class Attempt>
std::string atNextCopyName(const std::string& path, const Attempt& attempt) {
    const CopyPlace beside = copyPlaces(path).front();
    for (CopyNumber number = nextBackupNumber(path);; number = number.next()) {
        const std::string name = beside.pathOf(number);
        if (!system_files::nameFits(system_files::nameOf(name))) {
            throw SafetyCopyError(
                messages::cannotMakeSafetyCopy(name, messages::kNoCopyNumberLeft));
        }
        if (attempt(name)) return name;
    }
}

// A file the restore took out of the team file's place but could not keep as its copy,
// written to a copy of its own; the notice says where, or that it could not be.
std::string keepAside(const std::string& path, const ReadOnlyFile& file,
                      const std::string& before) {
    try {
        return messages::otherSaveKeptAside(path, copyAsNext(file, path), before);
    } catch (const SafetyCopyError& e) {
        return messages::otherSaveLost(path, e.what(), before);
    }
}

struct Replacement {
    std::string before;  // the copy that holds the file switched out
    std::string notice;  // as RestoreResult's
};

// The restored file built beside the team file and put in its place in one step, the file
// there at that step kept as the next copy: a reader sees the old file or the restored
// one, never a mix, and a game's save renamed over the file or written to it before the
// switch is in that copy. Nothing when the folder takes no new file, or the switch would
// change more than the bytes (a link at the path, a file with other names, an owner or
// attributes we cannot give, a file mounted there), or cannot be made (no hard links, a
// program holding the file on Windows); then nothing has changed, but for a copy of the
// file before where, on Windows, another program put its own file in its place part-way.
std::optional<Replacement> replaceWhole(const std::string& path, const std::vector<Byte>& bytes) {
    std::optional<NewCopy> restored;
    try {
        const ReadOnlyFile current(path, system_files::Links::kRefused);
        if (!current.isRegular() || current.nameCount() != 1) return std::nullopt;
        restored.emplace(system_files::folderOf(path), current, NewCopy::Likeness::kSame);
        restored->write(bytes.data(), bytes.size());
    } catch (const SystemError&) {
        return std::nullopt;
    }
    bool refused = false;
    Replacement done;
    done.before = atNextCopyName(path, [&](const std::string& keepAs) {
        try {
            switch (restored->replace(path, keepAs)) {
                case NewCopy::Replaced::kDone: return true;
                case NewCopy::Replaced::kRefused: refused = true; return true;
                case NewCopy::Replaced::kNameTaken: return false;
            }
            return false;
        } catch (const SystemError& e) {
            throw SafetyCopyError(messages::cannotMakeSafetyCopy(keepAs, e.what()));
        }
    });
    if (refused) return std::nullopt;
    if (const auto notKept = restored->switchedOutNotKept()) {
        done.notice = keepAside(path, *notKept, done.before);
    }
    return done;
}

// The open team file made to hold exactly `bytes`: room taken first, then every byte
// written, the rest cut off, and all of it flushed to the disk.
void putInPlace(FileAccess& file, const std::vector<Byte>& bytes) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size > file.size()) file.reserve(size);
    for (std::size_t done = 0; done < bytes.size(); done += kBlock) {
        file.seek(static_cast<std::int64_t>(done));
        file.write(bytes.data() + done, std::min(kBlock, bytes.size() - done));
    }
    file.truncate(size);
    file.flush();
}

// The failure in flight in a handler, as a restore's message tells it.
std::string currentCause() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(messages::kUnexpectedFailure);
    }
}

// Copies the team file, then opens it for writing: the file locked and copied, holding the
// copy's bytes. A write of another program between the copy and the opening is copied
// again, a few times at most; the copy that holds the file as opened, or nothing (the file
// closed) when it kept changing or another file took the path's place.
std::optional<std::string> openAsCopied(FileAccess& file, const FileLock& lock,
                                        const std::string& path, const std::string& copyPath) {
    constexpr int kTries = 3;
    SafetyCopies copies;
    for (int tries = 1; tries <= kTries; ++tries) {
        const SafetyCopies::Judged copied = copies.beforeFirstWrite(path, {copyPath});
        file.open(path);
        // Another file in its place may be another of our processes' to write.
        if (!lock.covers(file.state())) break;
        if (holdsCopiedState(file, copied)) return copied.holder;
        file.close();
    }
    if (file.isOpen()) file.close();
    return std::nullopt;
}

// Where the folder takes no new file: the state before copied first, then the bytes
// written over the file's own, and that copy put back if a write fails. Nothing, with
// nothing written, when the file could not be opened as copied.
std::optional<std::string> restoreInPlace(FileAccess& file, FileGuards& guards, const FileLock& lock,
                                          const std::string& path, const std::string& copyPath,
                                          const std::vector<Byte>& bytes) {
    CloseOnExit closer(file);
    const std::optional<std::string> copied = openAsCopied(file, lock, path, copyPath);
    if (!copied) return std::nullopt;
    const std::string& before = *copied;
    const std::unique_ptr<Hold> uninterrupted = guards.holdInterruptions();
    try {
        putInPlace(file, bytes);
        file.close();
    } catch (...) {
        const std::string cause = currentCause();
        try {
            if (!file.isOpen()) file.open(path);
            putInPlace(file, readCopy(before, path));
            file.close();
        } catch (...) {
            throw RestoreError(
                messages::restoreFailedNotPutBack(copyPath, cause, currentCause(), before));
        }
        throw RestoreError(messages::restoreFailed(copyPath, cause, before));
    }
    return before;
}

}  // namespace

RestoreResult restoreBackup(FileAccess& file, FileGuards& guards, const std::string& path,
                            const std::string& copyPath, bool force) {
    const auto lock = guards.lockAgainstOurOwn(path, kLockWait);
    const std::vector<Byte> bytes = readCopy(copyPath, path);
    if (!force) {
        if (auto refusal = contentRefusal(bytes, copyPath)) {
            return {false, std::move(*refusal), {}, {}};
        }
    }
    // Through the team file's own checks first: an existing regular file we may write.
    file.open(path);
    file.close();

    std::optional<Replacement> whole;
    {
        const std::unique_ptr<Hold> uninterrupted = guards.holdInterruptions();
        whole = replaceWhole(path, bytes);
    }
    if (!whole) {
        // A switch that stopped part-way (Windows, a game's save landing between its two
        // steps) leaves another file at the path, kept as it is: that one is written in
        // place only under a lock of its own, as another of our processes may hold it.
        std::unique_ptr<FileLock> relocked;
        if (const auto now = system_files::stateOf(path); now && !lock->covers(*now)) {
            relocked = guards.lockAgainstOurOwn(path, kLockWait);
        }
        const FileLock& held = relocked ? *relocked : *lock;
        auto inPlace = restoreInPlace(file, guards, held, path, copyPath, bytes);
        if (!inPlace) {
            return {false, std::string(messages::kChangedWhileRestoring), {}, {}, false};
        }
        whole = Replacement{std::move(*inPlace), {}};
    }
    pruneBackups(path, {whole->before, copyPath});
    return {true, {}, whole->before, whole->notice};
}

}  // namespace teamfile
