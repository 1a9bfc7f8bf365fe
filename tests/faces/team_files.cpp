/*
 * Builds the team files the scenarios start from. Each builder first fills a record with a seeded
 * filler pattern, then overwrites only its fields through store, so every byte outside a field
 * keeps the pattern. Boxes list the names first and the counters after, which is the order box()
 * counts in.
 */
#include "team_files.h"

namespace faces {

namespace {

// Names go in by field index and counters by their place in kCountersInWindowOrder, so counters[c]
// lands in the c-th counter of window order.
void store(rmtest::TeamFile& file, int index, const Team& team) {
    for (std::size_t n = 0; n < team.names.size(); ++n) {
        file.setName(index, static_cast<int>(n), team.names[n]);
    }
    for (std::size_t c = 0; c < team.counters.size(); ++c) {
        file.setCounter(index, teamfile::kCountersInWindowOrder[c], team.counters[c]);
    }
    file.setRank(index, static_cast<rmtest::Byte>(team.rankByte));
}

const std::vector<Team>& sampleFileTeams() {
    // Built once on first use and shared by sampleFile and sampleFileShown, so both see the same
    // teams.
    static const std::vector<Team> teams = {
        {{"Red Squadron", "Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel"},
         {12, 30, 5, 7, 41, 38},
         6},
        {{"Blue Moon", "Io", "Europa", "Ganymede", "Callisto", "Titan", "Rhea", "Mimas", "Triton"},
         {100, 65536, 300, 400, 14999999, 0},
         38},
        {{"Hidden", "a", "b", "c", "d", "e", "f", "g", "h"}, {1, 2, 3, 4, 5, 6}, 0},
    };
    return teams;
}

std::vector<std::string> shownOf(const Team& team) {
    // The nine names come first, then the six counters as decimal text, so 41 shows as "41".
    std::vector<std::string> boxes(team.names.begin(), team.names.end());
    for (std::uint32_t c : team.counters) boxes.push_back(std::to_string(c));
    return boxes;
}

}  // namespace

Team sampleTeam(int n, int rankByte) {
    Team team;
    team.names.push_back("Team " + std::to_string(n));
    for (int w = 1; w <= teamfile::kWormCount; ++w) {
        team.names.push_back("W" + std::to_string(n) + "-" + std::to_string(w));
    }
    // For n = 2 the counters are 201 to 206.
    const auto base = static_cast<std::uint32_t>(100 * n);
    team.counters = {base + 1, base + 2, base + 3, base + 4, base + 5, base + 6};
    team.rankByte = rankByte;
    return team;
}

std::vector<std::string> sampleShown(int n) {
    return shownOf(sampleTeam(n));
}

rmtest::TeamFile teamFile(const std::vector<Team>& teams) {
    rmtest::TeamFile file;
    file.add(rmtest::pattern(53, 0));
    for (std::size_t t = 0; t < teams.size(); ++t) {
        // The record is filled with a pattern seeded t+1 before store writes the team, so each
        // team's leftover bytes differ from the others'.
        file.addMarker().add(
            rmtest::pattern(rmtest::kRecordBytes, static_cast<std::uint32_t>(t + 1)));
        store(file, static_cast<int>(t), teams[t]);
    }
    return file;
}

rmtest::TeamFile threeTeams() {
    return teamFile({sampleTeam(1), sampleTeam(2, 10), sampleTeam(3)});
}

// Filler, then each team's marker and record, apart by a few filler bytes.
const rmtest::TeamFile& sampleFile() {
    // The seeds run 11 and 12 for the first team's record and the filler after it, 13 and 14 for
    // the second team, and 15 and 16 for the third.
    static const rmtest::TeamFile built = [] {
        rmtest::TeamFile file;
        file.add(rmtest::pattern(100, 7));
        std::uint32_t seed = 11;
        for (std::size_t team = 0; team < sampleFileTeams().size(); ++team) {
            file.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, seed++));
            file.add(rmtest::pattern(37, seed++));
            store(file, static_cast<int>(team), sampleFileTeams()[team]);
        }
        return file;
    }();
    return built;
}

std::vector<std::string> sampleFileShown(int team) {
    return shownOf(sampleFileTeams()[static_cast<std::size_t>(team)]);
}

int box(teamfile::Counter c) {
    // Counter boxes follow the name boxes, so a counter at window index 2 is box kNameFieldCount +
    // 2.
    return teamfile::kNameFieldCount + static_cast<int>(teamfile::windowIndex(c));
}

}  // namespace faces
