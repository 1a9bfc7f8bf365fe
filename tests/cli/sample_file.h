// The small team file the companion's tests work on, built byte by byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "teamfile/layout.h"

namespace clitest {

using Bytes = std::vector<teamfile::Byte>;

// Three markers, so two listed teams; every record complete.
struct TeamFile {
    Bytes bytes;
    std::vector<std::size_t> positions;

    TeamFile() {
        for (int t = 0; t < 3; ++t) {
            bytes.resize(bytes.size() + 7, static_cast<teamfile::Byte>(0x30 + t));  // filler
            bytes.insert(bytes.end(), teamfile::kTeamMarker.begin(), teamfile::kTeamMarker.end());
            positions.push_back(bytes.size());
            bytes.resize(bytes.size() + teamfile::kRecordSize, 0x11);
        }
    }
    void name(int team, int field, std::string_view raw) {
        const auto encoded = teamfile::encodeName(raw);
        std::copy(encoded.begin(), encoded.end(), at(team, teamfile::nameOffset(field)));
    }
    void counter(int team, teamfile::Counter c, std::int32_t v) {
        const auto encoded = teamfile::encodeCounter(v);
        std::copy(encoded.begin(), encoded.end(), at(team, teamfile::counterOffset(c)));
    }
    void rank(int team, teamfile::Byte b) { *at(team, teamfile::kRankOffset) = b; }
    Bytes::iterator at(int team, std::int32_t offset) {
        return bytes.begin() +
               static_cast<std::ptrdiff_t>(positions[static_cast<std::size_t>(team)] +
                                           static_cast<std::size_t>(offset));
    }
};

inline TeamFile sampleFile() {
    TeamFile f;
    f.name(0, 0, "Red\0xyz");  // shown up to the first zero byte
    for (int w = 1; w <= teamfile::kWormCount; ++w) f.name(0, w, std::string("W").append(std::to_string(w)));
    f.name(1, 0, "Caf\xE9 \x80");
    for (int w = 1; w <= teamfile::kWormCount; ++w) f.name(1, w, "");
    const std::int32_t values[teamfile::kCounterCount] = {12, 30, 5, 7, 41, 38};
    for (std::size_t i = 0; i < teamfile::kCountersInWindowOrder.size(); ++i) {
        f.counter(0, teamfile::kCountersInWindowOrder[i], values[i]);
        f.counter(1, teamfile::kCountersInWindowOrder[i], 0);
    }
    f.rank(0, 7);   // Novice
    f.rank(1, 41);  // no rank
    return f;
}

}  // namespace clitest
