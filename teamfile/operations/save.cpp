#include "teamfile/operations/save.h"

#include <algorithm>

#include "teamfile/format/fields.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/text/messages.h"

namespace teamfile {

namespace {

SaveResult refused(std::string_view message) {
    return {false, std::string(message)};
}

// The first counter that fails decides; those after it are not looked at. Unless every
// counter is to be checked, only the changed ones are.
std::optional<SaveResult> checkCounters(const SaveRequest& request) {
    for (std::size_t i = 0; i < request.edits.counterTexts.size(); ++i) {
        if (!request.checkEveryCounter && !(request.changed && request.changed->counters[i])) {
            continue;
        }
        if (const auto refusal = counterRefusal(request.edits.counterTexts[i])) return refused(*refusal);
    }
    return std::nullopt;
}

// One field to write: which row of kFields it is, and its bytes.
struct FieldWrite {
    std::size_t field;
    std::vector<Byte> bytes;

    std::int32_t offset() const { return kFields[field].offset; }
    bool isName() const { return field < std::size_t{kNameFieldCount}; }
};

template <std::size_t N>
FieldWrite fieldWrite(std::size_t field, const std::array<Byte, N>& bytes) {
    return {field, std::vector<Byte>(bytes.begin(), bytes.end())};
}

using Names = std::array<std::string, kNameFieldCount>;

// True when the record at `base` holds `names`, each read as a load reads it: a team is
// told from the others by its names, the counters being the game's to change.
bool holdsTeam(FileAccess& file, std::int64_t base, const Names& names) {
    std::array<Byte, nameOffset(kNameFieldCount - 1) + kNameSize> bytes{};
    file.seek(base);
    for (std::size_t got = 0; got < bytes.size();) {
        const std::size_t n = file.readBlock(bytes.data() + got, bytes.size() - got);
        if (n == 0) return false;
        got += n;
    }
    for (int n = 0; n < kNameFieldCount; ++n) {
        const std::string_view field(reinterpret_cast<const char*>(bytes.data()) + nameOffset(n),
                                     kNameSize);
        if (nameUpToFirstZero(field) != names[static_cast<std::size_t>(n)]) return false;
    }
    return true;
}

// Why the open file is not to be written at `base`, or nothing. Writing past the end would
// grow the game's file. Positions come from the last scan: a file rewritten since would be
// written blind, and a team the game removed moves the next one into this place.
std::optional<std::string_view> whyNotTheTeamLoaded(FileAccess& file, std::int64_t base,
                                                    const Names& names) {
    if (file.size() < base + kRecordSize) return messages::kRecordPastEnd;
    if (!markerPrecedes(file, base) || !holdsTeam(file, base, names)) {
        return messages::kFileChangedSinceScan;
    }
    return std::nullopt;
}

// The changed fields in window order: names, match counters, deathmatch counters, rank.
std::vector<FieldWrite> fieldsToWrite(const TeamEdits& edits, const FieldSet& changed) {
    std::vector<FieldWrite> fields;
    for (int n = 0; n < kNameFieldCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (changed.names[i]) fields.push_back(fieldWrite(i, encodeName(edits.names[i])));
    }
    for (Counter counter : kCountersInWindowOrder) {
        const std::size_t i = windowIndex(counter);
        if (changed.counters[i]) {
            fields.push_back(fieldWrite(kNameFieldCount + i,
                                        encodeCounter(textToInteger(edits.counterTexts[i]))));
        }
    }
    // "No rank" cannot be chosen by a user, only shown for a byte that names none; writing
    // it would turn that byte into the first rank.
    if (changed.rank && edits.rankPosition >= 0) {
        fields.push_back(fieldWrite(
            kFields.size() - 1, std::array<Byte, 1>{rankByteFromPosition(edits.rankPosition)}));
    }
    return fields;
}

// A record may overlap the next team's marker when markers lie closer than a record's
// length; writing there would make that team vanish from the list.
bool touchesAnotherMarker(const std::vector<FieldWrite>& fields, std::int64_t base,
                          const std::vector<std::int32_t>& teamPositions) {
    for (const std::int32_t other : teamPositions) {
        if (other == base) continue;
        const std::int64_t markerStart = std::int64_t{other} - kMarkerSize;
        for (const FieldWrite& field : fields) {
            const std::int64_t start = base + field.offset();
            const auto end = start + static_cast<std::int64_t>(field.bytes.size());
            if (start < other && markerStart < end) return true;
        }
    }
    return false;
}

// The file, as it is before a field is written, still holds the team loaded: whole,
// behind its marker, with the names the load showed and this save has written so far.
// Its size then, or nothing when it does not.
std::optional<std::int64_t> sizeHoldingTheTeam(FileAccess& file, std::int64_t base,
                                               const Names& names) {
    const std::int64_t size = file.size();
    if (size < base + kRecordSize || !markerPrecedes(file, base) || !holdsTeam(file, base, names)) {
        return std::nullopt;
    }
    return size;
}

// Writes one field into a file of `checkedSize` bytes found to hold the team, and keeps
// the names written in `names`. The check and the write are two calls, so a writer may cut
// the file short between them; our field then lands past the new end and is cut back off,
// the file ending where the field starts, and false says so.
bool writeField(FileAccess& file, std::int64_t base, std::int64_t checkedSize,
                const FieldWrite& field, Names& names) {
    const std::int64_t start = base + field.offset();
    const std::int64_t end = start + static_cast<std::int64_t>(field.bytes.size());
    file.seek(start);
    file.write(field.bytes.data(), field.bytes.size());
    if (const std::int64_t size = file.size(); size < checkedSize && size == end) {
        file.truncate(start);
        return false;
    }
    if (field.isName()) {
        const std::string_view written(reinterpret_cast<const char*>(field.bytes.data()),
                                       field.bytes.size());
        names[field.field] = nameUpToFirstZero(written);
    }
    return true;
}

// Has the safety copy made right before the first write, and the file reopened: the file
// written must be the one locked and the one copied, holding the copy's bytes. A write of
// another program between the copy and the reopening is copied again, so the state we
// write over is always in a copy; another file in the path's place by then is not ours to
// write. The handle is closed meanwhile, so no more than one handle to the team file is
// ever open, also while the copy reads the whole file. The copy that holds the file as
// opened, or nothing when the file kept changing or another took its place: nothing is
// written then.
std::optional<std::string> copyBeforeWriting(FileAccess& file, const std::string& path,
                                             const FileLock& lock, const MakeSafetyCopy& makeCopy) {
    constexpr int kTries = 3;
    for (int tries = 1; tries <= kTries; ++tries) {
        file.close();
        const SafetyCopies::Judged copied = makeCopy(path);
        file.open(path);
        if (!lock.covers(file.state())) return std::nullopt;
        if (holdsCopiedState(file, copied)) return copied.holder;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> counterRefusal(std::string_view text) {
    const std::int32_t value = textToInteger(text);
    if (value >= kCounterLimit) return messages::counterTooLarge();
    if (value < 0) return std::string(messages::kCounterNegative);
    return std::nullopt;
}

bool FieldSet::any() const {
    const auto set = [](bool b) { return b; };
    return rank || std::any_of(names.begin(), names.end(), set) ||
           std::any_of(counters.begin(), counters.end(), set);
}

FieldSet changedFields(const TeamEdits& loaded, const TeamEdits& now) {
    FieldSet changed;
    for (std::size_t i = 0; i < changed.names.size(); ++i) {
        changed.names[i] = loaded.names[i] != now.names[i];
    }
    for (std::size_t i = 0; i < changed.counters.size(); ++i) {
        changed.counters[i] = loaded.counterTexts[i] != now.counterTexts[i];
    }
    changed.rank = loaded.rankPosition != now.rankPosition;
    return changed;
}

FileChangedError::FileChangedError(const std::vector<std::string_view>& written,
                                   const std::string& before)
    : FileError(messages::changedWhileSaving(written, before)) {}

FileReplacedError::FileReplacedError(const std::optional<std::string>& savedInto)
    : FileError(messages::replacedWhileSaving(savedInto)) {}

SaveResult saveTeam(FileAccess& file, FileGuards& guards, const SaveRequest& request) {
    SafetyCopies copies;
    return saveTeam(file, guards, request,
                    [&copies](const std::string& path) { return copies.beforeFirstWrite(path); });
}

SaveResult saveTeam(FileAccess& file, FileGuards& guards, const SaveRequest& request,
                    const MakeSafetyCopy& makeCopy) {
    if (auto refusal = checkCounters(request)) return *refusal;
    if (!request.teamPosition) return refused(messages::kChooseTeamFirst);
    if (!request.changed) return refused(messages::kTeamNotLoaded);
    const std::int64_t base = *request.teamPosition;
    const std::vector<FieldWrite> fields = fieldsToWrite(request.edits, *request.changed);
    if (touchesAnotherMarker(fields, base, request.teamPositions)) {
        return refused(messages::kOverlapsAnotherTeam);
    }

    std::unique_ptr<FileLock> ownLock;
    if (request.heldLock == nullptr) ownLock = guards.lockAgainstOurOwn(request.path, request.lockWait);
    const FileLock& lock = request.heldLock != nullptr ? *request.heldLock : *ownLock;
    file.open(request.path);
    CloseOnExit closer(file);
    // Another file in the path's place since the lock was taken is not ours to write: another
    // of our processes may be writing it under a lock of its own.
    if (!lock.covers(file.state())) return refused(messages::kFileChangedSinceScan);
    if (const auto why = whyNotTheTeamLoaded(file, base, request.loadedNames)) return refused(*why);

    if (!fields.empty()) {
        std::string before;  // the copy that holds the file as the save found it
        if (request.safetyCopy) {
            const auto copied = copyBeforeWriting(file, request.path, lock, makeCopy);
            if (!copied) return refused(messages::kFileChangedSinceScan);
            before = *copied;
            // What the game wrote since the check is in the copy now; nothing is written yet.
            if (const auto why = whyNotTheTeamLoaded(file, base, request.loadedNames)) {
                return refused(*why);
            }
        }
        const std::unique_ptr<Hold> uninterrupted = guards.holdInterruptions();
        // Every field through the one handle, into the file the copy holds. Until the first
        // write the file holds nothing of this save: a change found then is a refusal.
        Names names = request.loadedNames;
        std::vector<std::string_view> written;
        for (const FieldWrite& field : fields) {
            const auto checkedSize = sizeHoldingTheTeam(file, base, names);
            if (!checkedSize && written.empty()) return refused(messages::kFileChangedSinceScan);
            if (!checkedSize || !writeField(file, base, *checkedSize, field, names)) {
                throw FileChangedError(written, before);
            }
            written.push_back(kPlayerWords[field.field]);
        }
        // "Team saved!" means the bytes are on the disk, in the file the path names.
        file.flush();
        if (!file.isNamedBy(request.path)) throw FileReplacedError(file.nameNow());
    }

    file.close();
    return {true, std::string(messages::kTeamSaved)};
}

}  // namespace teamfile
