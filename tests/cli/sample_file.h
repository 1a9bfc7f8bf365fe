// The small team file the companion's tests work on.
#pragma once

#include <string>

#include "support/test_support.h"

namespace clitest {

// Three markers, so two listed teams; every record complete.
inline rmtest::TeamFile sampleFile() {
    using namespace std::string_literals;
    rmtest::TeamFile f;
    for (int t = 0; t < 3; ++t) {
        f.add(rmtest::Bytes(7, static_cast<rmtest::Byte>(0x30 + t)))
            .addMarker()
            .add(rmtest::Bytes(rmtest::kRecordBytes, 0x11));
    }
    f.setName(0, 0, "Red\0xyz"s);  // shown up to the first zero byte
    for (int w = 1; w <= teamfile::kWormCount; ++w) f.setName(0, w, "W" + std::to_string(w));
    f.setName(1, 0, "Caf\xE9 \x80");
    for (int w = 1; w <= teamfile::kWormCount; ++w) f.setName(1, w, "");
    const std::uint32_t values[teamfile::kCounterCount] = {12, 30, 5, 7, 41, 38};
    for (std::size_t i = 0; i < teamfile::kCountersInWindowOrder.size(); ++i) {
        f.setCounter(0, teamfile::kCountersInWindowOrder[i], values[i]);
        f.setCounter(1, teamfile::kCountersInWindowOrder[i], 0);
    }
    f.setRank(0, 7);   // Novice
    f.setRank(1, 41);  // no rank
    return f;
}

}  // namespace clitest
