// Changes to a team file that no field shows, yet that a restore would write: every way a
// copy can hold other bytes than the file while all its teams' fields agree.
#pragma once

#include <functional>
#include <vector>

#include "support/test_support.h"

namespace rmtest {

struct UnshownChange {
    const char* name;
    // Changes `f` where team `team` (listed, with no rank: rank byte 40 or 41) shows nothing.
    std::function<void(TeamFile& f, int team)> change;
};

inline std::vector<UnshownChange> unshownChanges() {
    const auto at = [](TeamFile& f, int team, std::size_t offset) -> Byte& {
        return f.bytes.at(f.positions.at(static_cast<std::size_t>(team)) + offset);
    };
    return {
        {"a header byte", [](TeamFile& f, int) { f.bytes.at(0) ^= 0x01; }},
        // The name's last byte, after the zero that ends a shorter name.
        {"a byte after a name's zero",
         [at](TeamFile& f, int team) { at(f, team, kNameAt[0] + kNameBytes - 1) ^= 0x55; }},
        // 40 and 41 both say "no rank", as every pair of bytes 2N and 2N + 1 names one rank.
        {"rank byte 40 against 41", [at](TeamFile& f, int team) { at(f, team, kRankAt) ^= 0x01; }},
        {"a byte past the last team", [](TeamFile& f, int) { f.bytes.push_back(0x20); }},
        {"a byte no field covers", [at](TeamFile& f, int team) { at(f, team, 300) ^= 0x01; }},
    };
}

}  // namespace rmtest
