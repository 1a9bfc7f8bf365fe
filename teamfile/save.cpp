#include "save.h"

#include <algorithm>

#include "integer_text.h"
#include "messages.h"

namespace teamfile {

namespace {

constexpr std::int32_t kCounterLimit = 15000000;

SaveResult refused(std::string_view message) {
    return {false, std::string(message)};
}

// The first counter that fails decides; those after it are not looked at.
std::optional<SaveResult> checkCounters(const TeamEdits& edits) {
    for (const std::string& text : edits.counterTexts) {
        const std::int32_t value = textToInteger(text);
        if (value >= kCounterLimit) return refused(messages::kCounterTooLarge);
        if (value < 0) return refused(messages::kCounterNegative);
    }
    return std::nullopt;
}

template <std::size_t N>
std::array<Byte, N> readField(FileAccess& file, std::int64_t offset) {
    file.seek(offset);
    std::array<Byte, N> bytes{};
    for (Byte& b : bytes) b = file.readByte();
    return bytes;
}

// Writes fields, running the caller's preparation once before the first byte. The file
// is closed while it runs and opened again after, so that no more than one handle to the
// team file is ever open, also when the preparation reads the whole file.
class FieldWriter {
  public:
    FieldWriter(FileAccess& file, const std::function<void()>& beforeFirstWrite,
                const std::function<void()>& reopen)
        : file_(file), beforeFirstWrite_(beforeFirstWrite), reopen_(reopen) {}

    template <std::size_t N>
    void write(std::int64_t offset, const std::array<Byte, N>& bytes) {
        if (!prepared_) {
            prepared_ = true;
            if (beforeFirstWrite_) {
                file_.close();
                beforeFirstWrite_();
                reopen_();
            }
        }
        file_.seek(offset);
        for (Byte b : bytes) file_.writeByte(b);
    }

  private:
    FileAccess& file_;
    const std::function<void()>& beforeFirstWrite_;
    const std::function<void()>& reopen_;
    bool prepared_ = false;
};

bool markerPrecedes(FileAccess& file, std::int64_t teamPosition) {
    return readField<kTeamMarker.size()>(file, teamPosition - kMarkerSize) == kTeamMarker;
}

std::string shownName(const NameBytes& field) {
    return nameUpToFirstZero(
        std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

}  // namespace

FileChangedError::FileChangedError()
    : std::runtime_error(std::string(messages::kFileChangedSinceScan)) {}

SaveResult saveTeam(FileAccess& file, const std::string& path,
                    std::optional<std::int32_t> teamPosition, const TeamEdits& edits,
                    const std::function<void()>& beforeFirstWrite) {
    if (auto refusal = checkCounters(edits)) return *refusal;
    if (!teamPosition) return refused(messages::kChooseTeamFirst);
    const std::int64_t base = *teamPosition;

    file.open(path);
    CloseOnExit closer(file);
    // Writing past the end would grow the game's file.
    if (file.size() < base + kRecordSize) return refused(messages::kRecordPastEnd);
    // Positions come from the last scan; a file rewritten since would be written blind.
    if (!markerPrecedes(file, base)) return refused(messages::kFileChangedSinceScan);

    // Each field is opened anew; a file replaced since the check above must not be
    // written at this file's positions, so the marker is checked again every time.
    const std::function<void()> reopen = [&] {
        file.open(path);
        if (!markerPrecedes(file, base)) throw FileChangedError();
    };

    // Each field is left alone when the file already shows what the window shows, so a
    // save without edits writes nothing.
    FieldWriter writer(file, beforeFirstWrite, reopen);
    for (int field = 0; field < kNameFieldCount; ++field) {
        const NameBytes wanted = encodeName(edits.names[field]);
        reopen();
        const std::int64_t offset = base + nameOffset(field);
        if (shownName(readField<kNameSize>(file, offset)) != shownName(wanted)) {
            writer.write(offset, wanted);
        }
    }

    for (std::size_t i = 0; i < kCountersInWindowOrder.size(); ++i) {
        const std::int32_t value = textToInteger(edits.counterTexts[i]);
        reopen();
        const std::int64_t offset = base + counterOffset(kCountersInWindowOrder[i]);
        if (decodeCounter(readField<kCounterSize>(file, offset)) != value) {
            writer.write(offset, encodeCounter(value));
        }
    }

    if (edits.rankPosition >= 0) {
        reopen();
        const std::int64_t offset = base + kRankOffset;
        if (rankPositionFromByte(readField<1>(file, offset)[0]) != edits.rankPosition) {
            writer.write(offset, std::array<Byte, 1>{rankByteFromPosition(edits.rankPosition)});
        }
    }

    file.close();
    return {true, std::string(messages::kTeamSaved)};
}

}  // namespace teamfile
