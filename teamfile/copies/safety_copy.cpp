#include "teamfile/copies/safety_copy.h"

#include <memory>
#include <optional>
#include <vector>

#include "teamfile/copies/backups.h"
#include "teamfile/text/messages.h"
#include "teamfile/copies/same_bytes.h"
#include "teamfile/access/system_files.h"

namespace teamfile {

namespace {

using system_files::NewCopy;
using system_files::ReadOnlyFile;
using system_files::SystemError;

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// The place could not take the copy (its folder, its disk): the next place is tried.
struct PlaceRefused {
    std::string copyPath;
    std::string cause;
};

SafetyCopyError cannotMake(const std::string& copyPath, std::string_view cause) {
    return SafetyCopyError(messages::cannotMakeSafetyCopy(copyPath, cause));
}

// Copies everything `source` holds, from its first byte, into a new file in `place`,
// numbered `number` or, where another of our processes took that number meanwhile, the
// first free one after it. `judged` is the state the source was judged by; the copy is
// refused unless it holds exactly that. A failure of the source raises SafetyCopyError,
// one of the place PlaceRefused.
std::string copyInto(const ReadOnlyFile& source, const FileState& judged, const CopyPlace& place,
                     CopyNumber number) {
    std::string to = place.pathOf(number);
    std::optional<NewCopy> copy;
    try {
        if (place.ownRoot) {
            system_files::makeFolders(place.folder);
            // Nothing is written to a folder another may swap.
            if (auto why = system_files::whyNotPrivate(*place.ownRoot, place.folder)) {
                throw PlaceRefused{to, *why};
            }
        }
        system_files::removeAbandonedCopies(place.folder);
        copy.emplace(place.folder, source);
    } catch (const SystemError& e) {
        throw PlaceRefused{to, e.what()};
    }
    std::vector<Byte> block(kCopyBlock);
    std::int64_t copied = 0;
    try {
        while (const std::size_t n = source.readAt(copied, block.data(), block.size())) {
            try {
                copy->write(block.data(), n);
            } catch (const SystemError& e) {
                throw PlaceRefused{to, e.what()};
            }
            copied += static_cast<std::int64_t>(n);
        }
        if (copied != judged.size || !(source.state() == judged)) {
            throw cannotMake(to, messages::kChangedWhileCopied);
        }
    } catch (const SystemError& e) {
        throw cannotMake(to, e.what());
    }
    for (;;) {
        if (!system_files::nameFits(system_files::nameOf(to))) {
            throw cannotMake(to, messages::kNoCopyNumberLeft);
        }
        try {
            if (copy->commitAs(to)) return to;
        } catch (const SystemError& e) {
            throw PlaceRefused{to, e.what()};
        }
        number = number.next();
        to = place.pathOf(number);
    }
}

// Beside the file if its folder takes the copy, else in the user's own place.
std::string makeCopy(const ReadOnlyFile& source, const FileState& judged, const std::string& path) {
    const std::vector<CopyPlace> places = copyPlaces(path);
    const CopyNumber number = nextBackupNumber(path);
    const std::string beside = places.front().pathOf(number);
    if (!source.isRegular()) throw cannotMake(beside, messages::kNotARegularFile);
    // The same name in every place: a number too long for one is too long for all.
    if (!system_files::nameFits(system_files::nameOf(beside))) {
        throw cannotMake(beside, messages::kNoCopyNumberLeft);
    }
    std::vector<PlaceRefused> refused;
    for (const CopyPlace& place : places) {
        try {
            return copyInto(source, judged, place, number);
        } catch (const PlaceRefused& r) {
            refused.push_back(r);
        }
    }
    if (refused.size() == 1) throw cannotMake(refused[0].copyPath, refused[0].cause);
    throw SafetyCopyError(messages::cannotMakeSafetyCopyAnywhere(
        refused[0].copyPath, refused[0].cause, refused[1].copyPath, refused[1].cause));
}

ReadAt readerOf(const ReadOnlyFile& file) {
    return [&file](std::int64_t offset, Byte* buffer, std::size_t capacity) {
        return file.readAt(offset, buffer, capacity);
    };
}

ReadAt readerOf(FileAccess& file) {
    return [&file](std::int64_t offset, Byte* buffer, std::size_t capacity) {
        file.seek(offset);
        return file.readBlock(buffer, capacity);
    };
}

// Whether the copy we made at `copyPath` holds what `read` reads. Only a regular file, never
// through a link, as a restore reads it.
bool copyHolds(const std::string& copyPath, const ReadAt& read) {
    try {
        const ReadOnlyFile copy(copyPath, system_files::Links::kRefused);
        if (!copy.isRegular()) return false;
        return sameBytes(readerOf(copy), read);
    } catch (const SystemError& e) {
        throw SafetyCopyError(messages::cannotReadSafetyCopy(copyPath, e.what()));
    }
}

}  // namespace

bool holdsCopiedState(FileAccess& file, const SafetyCopies::Judged& judged) {
    const FileState now = file.state();
    if (now.device != judged.state.device || now.inode != judged.state.inode) return false;
    return copyHolds(judged.holder, readerOf(file));
}

std::string copyAsNext(const ReadOnlyFile& source, const std::string& teamFile) {
    FileState state;
    try {
        state = source.state();
    } catch (const SystemError& e) {
        throw cannotMake(copyPlaces(teamFile).front().pathOf(nextBackupNumber(teamFile)), e.what());
    }
    return makeCopy(source, state, teamFile);
}

SafetyCopies::Judged SafetyCopies::beforeFirstWrite(const std::string& path,
                                           const std::vector<std::string>& keep) {
    // Judged and copied through one handle: the file that was checked is the one copied.
    std::unique_ptr<ReadOnlyFile> source;
    FileState state;
    try {
        source = std::make_unique<ReadOnlyFile>(path);
        state = source->state();
    } catch (const SystemError& e) {
        throw cannotMake(copyPlaces(path).front().pathOf(nextBackupNumber(path)), e.what());
    }
    const FileId id{state.device, state.inode};
    // The same state by the clock may still be other bytes, so the copy is read again.
    if (const auto known = known_.find(id); known != known_.end() && known->second.state == state) {
        bool same = false;
        try {
            same = copyHolds(known->second.holder, readerOf(*source));
        } catch (const SafetyCopyError&) {
            // Gone or unreadable, it holds nothing for us: a new copy is made.
        }
        if (same) return {{}, state, known->second.holder};
    }
    const std::string made = makeCopy(*source, state, path);
    known_[id] = {made, state, made};
    std::vector<std::string> spared = keep;
    spared.push_back(made);
    pruneBackups(path, spared);
    return {made, state, made};
}

}  // namespace teamfile
