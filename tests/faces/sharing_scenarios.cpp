// The team file is shared with the game and with the companion: what another writer
// changes between our load and our save stays, a half-loaded team is never saved, and a
// file rewritten since the scan is not read at stale positions.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// The game updates the statistics after a match while team 1 is loaded; the user changes
// only Games Played: the game's values stay.
std::vector<Scenario> otherWritersChangesStay() {
    const Change game = [](rmtest::TeamFile& f) {
        f.setCounter(0, Counter::MatchKilled, 777);
        f.setCounter(0, Counter::DMWon, 888);
    };
    const Change mine = [game](rmtest::TeamFile& f) {
        game(f);
        f.setCounter(0, Counter::MatchPlayed, 42);
    };
    return {
        {.name = "another writer's changes stay: loaded, then saved",
         .steps = {browse(), choose(0), otherWriter(game),
                   typeInto(box(Counter::MatchPlayed), "42"), save()},
         .then = {.messages = {kSaved}},
         .fileChange = mine,
         .copies = {{1, game}},
         .teamFile = threeTeams},
        // What was saved counts as loaded: the first save's box is not written again.
        {.name = "another writer's changes stay: what was saved counts as loaded",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchKilled), "50"), save(),
                   otherWriter(game), typeInto(box(Counter::MatchPlayed), "42"), save()},
         .then = {.messages = {kSaved, kSaved}},
         .fileChange = mine,
         // The game's write made it another file than the one saved: copied again.
         .copies = {{1}, {2, game}},
         .teamFile = threeTeams},
    };
}

// The game removes team 1 while team 2 is loaded: the records after it move up one place,
// and as each starts with its marker the markers stay where they were. Team 3 now stands
// where team 2 was; the name typed for team 2 is not written into it.
std::vector<Scenario> removedTeamIsNotWrittenOver() {
    const Change removeFirstTeam = [](rmtest::TeamFile& f) {
        const auto first = static_cast<std::ptrdiff_t>(f.positions[0] - 20);
        const auto second = static_cast<std::ptrdiff_t>(f.positions[1] - 20);
        f.bytes.erase(f.bytes.begin() + first, f.bytes.begin() + second);
        f.bytes.resize(f.bytes.size() + static_cast<std::size_t>(second - first), 0);
    };
    return {
        {.name = "a team removed by the game before the save: the team moved up is not written",
         .steps = {browse(), choose(1), typeInto(0, "Blue Renamed"), otherWriter(removeFirstTeam),
                   save()},
         .then = {.messages = {kChangedSinceScan}},
         .fileChange = removeFirstTeam,
         .teamFile = threeTeams},
    };
}

}  // namespace

std::vector<Scenario> sharingScenarios() {
    std::vector<Scenario> out = {
        {.name = "a file shifted since the scan is not loaded",
         .steps = {browse(),
                   otherWriter([](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), 0x55); }),
                   choose(0)},
         .then = {.messages = {kChangedSinceScan}, .boxes = emptyBoxes()},
         .fileChange = [](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), 0x55); }},
        // The load refuses before touching a box, and nothing can be saved from it.
        {.name = "a file shifted since the scan keeps the team shown and saves nothing",
         .steps = {browse(), choose(1),
                   otherWriter([](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), ' '); }),
                   choose(0),
                   check({.messages = {kChangedSinceScan}, .boxes = sampleShown(2), .rank = 5}),
                   save()},
         .then = {.messages = {kChangedSinceScan, kNotLoadedCompletely}},
         .fileChange = [](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), ' '); },
         .teamFile = threeTeams},
        {.name = "another writer's change between load and save stays",
         .steps = {browse(), choose(0),
                   otherWriter([](rmtest::TeamFile& f) { f.setCounter(0, Counter::DMWon, 777); }),
                   typeInto(0, "Mine"), save()},
         .then = {.messages = {kSaved}},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 f.setCounter(0, Counter::DMWon, 777);
                 f.setName(0, 0, "Mine");
             },
         .copies = {{1, [](rmtest::TeamFile& f) { f.setCounter(0, Counter::DMWon, 777); }}}},
        // Team 1 loaded, then team 2 chosen while its record ends inside its counters: the
        // boxes hold a mix of both. Save refuses until team 2 has loaded completely.
        {.name = "a half-loaded team is not saved until it is loaded again",
         .steps = {browse(), choose(0), otherWriter([](rmtest::TeamFile& f) {
                       f.bytes.resize(f.positions[1] + rmtest::counterAt(Counter::MatchKilled) + 1);
                   }),
                   choose(1), mark(), save(),
                   check({.messages = {error("Read beyond end of file."), kNotLoadedCompletely},
                          .bytesWritten = 0}),
                   // Whole again and chosen again: the save goes through.
                   otherWriter([](rmtest::TeamFile& f) { f.bytes = threeTeams().bytes; }),
                   backspace(),
                   check({.messages = {error("Read beyond end of file."), kNotLoadedCompletely},
                          .boxes = sampleShown(2),
                          .rank = 5}),
                   typeInto(0, "Whole"), save()},
         .then = {.messages = {error("Read beyond end of file."), kNotLoadedCompletely, kSaved}},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(1, 0, "Whole"); },
         // No copy was made of the cut file.
         .copies = {{1}},
         .teamFile = threeTeams},
    };
    for (Scenario& s : otherWritersChangesStay()) out.push_back(std::move(s));
    for (Scenario& s : removedTeamIsNotWrittenOver()) out.push_back(std::move(s));
    return out;
}

}  // namespace faces
