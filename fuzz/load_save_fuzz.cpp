// Load and save on an arbitrary file, at an arbitrary team position, with arbitrary field
// texts: a save refuses (writing nothing) or changes only bytes of that record's 154
// field bytes, never grows the file, and a save of exactly what a load showed writes
// nothing at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "memory_file.h"
#include "teamfile/integer_text.h"
#include "teamfile/load.h"
#include "teamfile/save.h"
#include "teamfile/scan.h"
#include "teamfile/shown_team.h"

namespace {

using teamfile::Counter;

void require(bool ok) {
    if (!ok) std::abort();
}

bool insideAField(std::int64_t offset, std::int64_t team) {
    const std::int64_t d = offset - team;
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        if (d >= teamfile::nameOffset(f) && d < teamfile::nameOffset(f) + teamfile::kNameSize)
            return true;
    }
    for (Counter c : teamfile::kCountersInWindowOrder) {
        if (d >= teamfile::counterOffset(c) &&
            d < teamfile::counterOffset(c) + teamfile::kCounterSize) {
            return true;
        }
    }
    return d == teamfile::kRankOffset;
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
    for (auto& text : edits.counterTexts) text = input.ConsumeRandomLengthString(9);
    edits.rankPosition = input.ConsumeIntegralInRange<int>(-1, 19);
    const std::vector<teamfile::Byte> original = input.ConsumeRemainingBytes<teamfile::Byte>();

    std::int32_t team = anyPosition;
    if (atAMarker) {
        fuzzing::MemoryFile scanned(original);
        Positions positions;
        teamfile::scanTeamFile(scanned, "team file", positions);
        if (!positions.found.empty())
            team = positions.found[static_cast<std::size_t>(anyPosition) % positions.found.size()];
    }

    // A save of arbitrary texts.
    {
        fuzzing::MemoryFile file(original);
        bool saved = false;
        try {
            saved = teamfile::saveTeam(file, "team file", team, edits).saved;
        } catch (const std::runtime_error&) {
            // A refusal by error: checked below like any refusal.
        }
        const auto& after = file.bytes();
        require(after.size() == original.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != original[i]) {
                require(saved);
                require(insideAField(static_cast<std::int64_t>(i), team));
            }
        }
        require(!file.isOpen());
    }

    // A load, then a save of exactly what it showed.
    {
        fuzzing::MemoryFile file(original);
        teamfile::ShownTeam shown;
        try {
            teamfile::loadTeam(file, "team file", team, shown);
        } catch (const teamfile::IoError&) {
            return 0;  // a record cut short cannot be shown whole
        }
        try {
            teamfile::saveTeam(file, "team file", team, shown.edits);
        } catch (const std::runtime_error&) {
        }
        require(file.bytes() == original);
    }
    return 0;
}
