// Load and save on an arbitrary file, at an arbitrary team position, with arbitrary field
// texts and an arbitrary choice of changed fields: a save refuses (writing nothing) or
// changes only bytes of the fields named as changed, never grows the file, never breaks
// another scanned team's marker. A team loaded and saved with new values in every field
// reads back as those values, and a save after that load with nothing changed writes
// nothing at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_file.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/operations/load.h"
#include "teamfile/text/messages.h"
#include "teamfile/operations/save.h"
#include "teamfile/operations/scan.h"
#include "teamfile/operations/shown_team.h"

namespace {

using teamfile::Counter;

void require(bool ok) {
    if (!ok) std::abort();
}

bool insideAChangedField(std::int64_t offset, std::int64_t team,
                         const teamfile::FieldSet& changed) {
    const std::int64_t d = offset - team;
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        if (changed.names[static_cast<std::size_t>(f)] && d >= teamfile::nameOffset(f) &&
            d < teamfile::nameOffset(f) + teamfile::kNameSize)
            return true;
    }
    for (Counter c : teamfile::kCountersInWindowOrder) {
        if (changed.counters[teamfile::windowIndex(c)] && d >= teamfile::counterOffset(c) &&
            d < teamfile::counterOffset(c) + teamfile::kCounterSize) {
            return true;
        }
    }
    return changed.rank && d == teamfile::kRankOffset;
}

bool markerAt(const std::vector<teamfile::Byte>& bytes, std::int32_t teamPosition) {
    return teamPosition >= teamfile::kMarkerSize &&
           static_cast<std::size_t>(teamPosition) <= bytes.size() &&
           std::equal(teamfile::kTeamMarker.begin(), teamfile::kTeamMarker.end(),
                      bytes.begin() + (teamPosition - teamfile::kMarkerSize));
}

// The names of the record at `team`, as a load shows them; empty ones past the end.
std::array<std::string, teamfile::kNameFieldCount> namesAt(const std::vector<teamfile::Byte>& bytes,
                                                           std::int64_t team) {
    std::array<std::string, teamfile::kNameFieldCount> names;
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        const std::int64_t start = team + teamfile::nameOffset(f);
        if (start + teamfile::kNameSize > static_cast<std::int64_t>(bytes.size())) break;
        const std::string field(bytes.begin() + start, bytes.begin() + start + teamfile::kNameSize);
        names[static_cast<std::size_t>(f)] = teamfile::nameUpToFirstZero(field);
    }
    return names;
}

struct Positions final : teamfile::ScanReceiver {
    std::vector<std::int32_t> found;
    void scanStarted() override {}
    void markerFound(std::int32_t p) override { found.push_back(p); }
    void teamListed(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool atAMarker = input.ConsumeBool();
    const auto anyPosition = input.ConsumeIntegralInRange<std::int32_t>(0, 1 << 16);
    teamfile::TeamEdits edits;
    for (auto& name : edits.names) name = input.ConsumeRandomLengthString(16);
    // Any text, any number, or mostly one a save accepts: random texts alone are hardly
    // ever numbers, and a save with a counter that is none writes nothing.
    for (auto& text : edits.counterTexts) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0: text = input.ConsumeRandomLengthString(9); break;
            case 1: text = std::to_string(input.ConsumeIntegral<std::int32_t>()); break;
            default:
                text = std::to_string(
                    input.ConsumeIntegralInRange<std::int32_t>(0, teamfile::kCounterLimit - 1));
        }
    }
    edits.rankPosition = input.ConsumeIntegralInRange<int>(-1, 19);
    teamfile::FieldSet changed;
    for (auto& name : changed.names) name = input.ConsumeBool();
    for (auto& counter : changed.counters) counter = input.ConsumeBool();
    changed.rank = input.ConsumeBool();
    // As the window checks (every counter) or as the companion does (those it was given).
    const bool checkEveryCounter = input.ConsumeBool();
    // Values a save accepts, for the round trip: the names above, counters in range, a rank.
    teamfile::TeamEdits accepted;
    accepted.names = edits.names;
    for (auto& text : accepted.counterTexts) {
        text = std::to_string(
            input.ConsumeIntegralInRange<std::int32_t>(0, teamfile::kCounterLimit - 1));
    }
    accepted.rankPosition = input.ConsumeIntegralInRange<int>(0, teamfile::kRankCount - 1);
    const std::vector<teamfile::Byte> original = input.ConsumeRemainingBytes<teamfile::Byte>();

    Positions positions;
    {
        fuzzing::MemoryFile scanned(original);
        teamfile::scanTeamFile(scanned, "team file", positions);
    }
    std::int32_t team = anyPosition;
    if (atAMarker && !positions.found.empty()) {
        team = positions.found[static_cast<std::size_t>(anyPosition) % positions.found.size()];
    }

    // A save of arbitrary texts into arbitrary changed fields.
    {
        fuzzing::MemoryFile file(original);
        fuzzing::MemoryGuards guards;
        teamfile::SaveRequest request;
        request.path = "team file";
        request.teamPosition = team;
        request.edits = edits;
        request.changed = changed;
        request.checkEveryCounter = checkEveryCounter;
        // The team the save is to find there, so the writes are reached.
        request.loadedNames = namesAt(original, team);
        request.teamPositions = positions.found;
        request.safetyCopy = false;  // the file is in memory only
        bool saved = false;
        try {
            saved = teamfile::saveTeam(file, guards, request).saved;
        } catch (const std::runtime_error&) {
            // A refusal by error: checked below like any refusal.
        }
        const auto& after = file.bytes();
        require(after.size() == original.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != original[i]) {
                require(saved);
                require(insideAChangedField(static_cast<std::int64_t>(i), team, changed));
            }
        }
        for (const std::int32_t other : positions.found) {
            require(markerAt(after, other) == markerAt(original, other));
        }
        require(!file.isOpen());
    }

    // A load, then a save of new values into every field, read back by a second load.
    {
        fuzzing::MemoryFile file(original);
        fuzzing::MemoryGuards guards;
        teamfile::ShownTeam shown;
        try {
            if (!teamfile::loadTeam(file, "team file", team, shown).loaded) return 0;
        } catch (const teamfile::IoError&) {
            return 0;  // a record cut short cannot be shown whole
        }
        teamfile::FieldSet everyField;
        everyField.names.fill(true);
        everyField.counters.fill(true);
        everyField.rank = true;
        teamfile::SaveRequest request;
        request.path = "team file";
        request.teamPosition = team;
        request.edits = accepted;
        request.changed = everyField;
        request.loadedNames = shown.edits.names;
        request.teamPositions = positions.found;
        request.safetyCopy = false;
        // In a file that holds the team loaded, whole, the one refusal left is a record
        // reaching into another team's marker; no failure can come from memory.
        const teamfile::SaveResult result = teamfile::saveTeam(file, guards, request);
        if (!result.saved) {
            require(result.message == teamfile::messages::kOverlapsAnotherTeam);
            require(file.bytes() == original);
            return 0;
        }
        const std::vector<teamfile::Byte> written = file.bytes();
        require(written.size() == original.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] != original[i]) {
                require(insideAChangedField(static_cast<std::int64_t>(i), team, everyField));
            }
        }

        // A name keeps what fits in its field, up to its first zero byte.
        teamfile::TeamEdits expected = accepted;
        for (auto& name : expected.names) {
            name = name.substr(0, std::min(name.find('\0'), std::size_t{teamfile::kNameSize}));
        }
        teamfile::ShownTeam reread;
        require(teamfile::loadTeam(file, "team file", team, reread).loaded);
        require(reread.edits == expected);

        // Saved again as loaded, nothing changed: not a byte may change.
        request.edits = reread.edits;
        request.changed = teamfile::changedFields(reread.edits, reread.edits);
        request.loadedNames = reread.edits.names;
        require(teamfile::saveTeam(file, guards, request).saved);
        require(file.bytes() == written);
    }
    return 0;
}
