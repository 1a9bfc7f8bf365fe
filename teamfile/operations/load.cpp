/*
 * Reads one team record after checking that its marker still stands right before it. Each field is
 * read with the file opened anew, and shown on the display as soon as it is read. The closer
 * closes the file however the load ends.
 */
#include "teamfile/operations/load.h"

#include "teamfile/text/messages.h"

namespace teamfile {

LoadResult loadTeam(FileAccess& file, const std::string& path, std::int32_t teamPosition,
                    TeamDisplay& display, Access access) {
    const std::int64_t base = teamPosition;
    file.open(path, access);
    CloseOnExit closer(file);
    // This check comes before any box changes, so a refusal leaves the display as it was.
    if (!markerPrecedes(file, base)) {
        return {false, std::string(messages::kFileChangedSinceScan)};
    }

    for (int field = 0; field < kNameFieldCount; ++field) {
        // The box is emptied first, so a read that fails at its first byte shows nothing instead
        // of the previous team's name.
        display.showName(field, {});
        std::string bytes;
        try {
            file.open(path, access);
            file.seek(base + nameOffset(field));
            for (int i = 0; i < kNameSize; ++i) bytes.push_back(static_cast<char>(file.readByte()));
        } catch (...) {
            // Shows the bytes read before the failure, then rethrows; the closer still closes the
            // file.
            display.showName(field, nameUpToFirstZero(bytes));
            throw;
        }
        display.showName(field, nameUpToFirstZero(bytes));
    }

    for (Counter counter : kCountersInWindowOrder) {
        file.open(path, access);
        file.seek(base + counterOffset(counter));
        CounterBytes bytes{};
        for (Byte& b : bytes) b = file.readByte();
        display.showCounter(counter, decodeCounter(bytes));
    }

    file.open(path, access);
    file.seek(base + kRankOffset);
    display.showRank(rankPositionFromByte(file.readByte()));
    file.close();
    return {true, {}};
}

}  // namespace teamfile
