// Small team files for the editor's tests: two listed teams and the last marker's, which
// is never listed; every field of every team distinct, so a field from the wrong team or
// the wrong place shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/face.h"
#include "support/test_support.h"
#include "teamfile/format/layout.h"

namespace edt {

// Teams named `names` in file order, the last one unlisted. Team t's worms are "Wt-1" to
// "Wt-8", its counters 100(t+1)+1 to 100(t+1)+6 in window order, its rank position 3t+1.
inline rmtest::TeamFile sampleTeams(const std::vector<std::string>& names = {"Red Squadron",
                                                                            "Blue Moon", "Hidden"}) {
    rmtest::TeamFile f;
    f.add(rmtest::pattern(40, 1));
    for (std::size_t t = 0; t < names.size(); ++t) {
        const int team = static_cast<int>(t);
        f.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, static_cast<std::uint32_t>(t + 2)));
        f.setName(team, 0, names[t]);
        for (int w = 1; w <= teamfile::kWormCount; ++w) {
            f.setName(team, w, "W" + std::to_string(t) + "-" + std::to_string(w));
        }
        for (std::size_t c = 0; c < teamfile::kCountersInWindowOrder.size(); ++c) {
            f.setCounter(team, teamfile::kCountersInWindowOrder[c],
                         static_cast<std::uint32_t>(100 * (t + 1) + c + 1));
        }
        f.setRank(team, teamfile::rankByteFromPosition(3 * team + 1));
    }
    return f;
}

// What the boxes show of team `team` of sampleTeams(names).
inline std::array<std::string, editor::kBoxCount> shownOf(const std::string& name, int team) {
    std::array<std::string, editor::kBoxCount> boxes{};
    boxes[0] = name;
    for (int w = 1; w <= teamfile::kWormCount; ++w) {
        boxes[static_cast<std::size_t>(w)] = "W" + std::to_string(team) + "-" + std::to_string(w);
    }
    for (int c = 0; c < editor::kCounterBoxCount; ++c) {
        boxes[static_cast<std::size_t>(editor::counterBox(c))] =
            std::to_string(100 * (team + 1) + c + 1);
    }
    return boxes;
}

inline int rankOf(int team) {
    return 3 * team + 1;
}

}  // namespace edt
