// The team files the scenarios start from, made byte by byte: a few teams after filler,
// every byte a record leaves to no field a filler byte, so a stray write shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace faces {

// One team as a file stores it.
struct Team {
    std::vector<std::string> names;         // nine raw fields (windows-1252), 15 bytes at most
    std::array<std::uint32_t, 6> counters;  // window order, each below 2^24
    int rankByte = 0;
};

// A complete, distinct team: "Team n", worms "Wn-1".."Wn-8", counters 100n+1..100n+6.
Team sampleTeam(int n, int rankByte = 0);
// What the boxes show of sampleTeam(n).
std::vector<std::string> sampleShown(int n);

// Filler, then a marker and a full record for every team; the last team is the one a
// scan counts but does not list.
rmtest::TeamFile teamFile(const std::vector<Team>& teams);
// Three sample teams, rank bytes 0, 10 and 0: two listed, team 2 with rank position 5.
rmtest::TeamFile threeTeams();

// The file every scenario starts from unless it brings its own: "Red Squadron" and "Blue
// Moon" listed, a third team counted.
const rmtest::TeamFile& sampleFile();
// What the boxes show of its team `team` (0 or 1).
std::vector<std::string> sampleFileShown(int team);

// The editor box of a counter.
int box(teamfile::Counter c);

}  // namespace faces
