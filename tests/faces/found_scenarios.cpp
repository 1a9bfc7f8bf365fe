// "Team Files Found" in the window's menu: what it says while the search runs and when it
// found none, each file found by its place, and a choice opening its file as Browse does,
// typed changes asked about first.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;

// The other file's teams are samples 7 to 9, so choosing entry 1 there shows sample 8, which is
// why the first scenario expects sampleShown(8) in the boxes.
rmtest::TeamFile otherGamesFile() {
    return teamFile({sampleTeam(7), sampleTeam(8), sampleTeam(9)});
}

// Two found files in the "NAME<tab>PLACE" form searchEnds takes; the menu lists only each place,
// so entry 1 ("Steam: common/SomeGame") stands for other.WWP, the file each scenario adds to the
// folder.
const std::string kTwoFound = "WG.WWP\tWine: ~/.wine\nother.WWP\tSteam: common/SomeGame";

}  // namespace

std::vector<Scenario> foundScenarios() {
    const std::vector<std::string> otherTeams{"Team 7", "Team 8"};
    // Choosing the placeholder entry while the search runs opens nothing, and the path stays "".
    // In the second scenario the Cancel answer is queued first, so the first foundFile(1) asks,
    // keeps WG.WWP and the typed box, and opens nothing. The No answer then lets the next
    // foundFile(1) open other.WWP with no team chosen, so the boxes end up empty.
    return {
        {.name = "Team Files Found says the search runs, then opens the file chosen",
         .steps = {check({.foundFiles = std::vector<std::string>{"Still searching... (disabled)"}}),
                   foundFile(0), check({.path = ""}), searchEnds(kTwoFound),
                   check({.foundFiles = std::vector<std::string>{"Wine: ~/.wine",
                                                                 "Steam: common/SomeGame"}}),
                   foundFile(1), choose(1)},
         .then = {.teamList = otherTeams,
                  .boxes = sampleShown(8),
                  .path = "other.WWP",
                  .tableOf = "other.WWP",
                  .fileDialogs = 0},
         .alsoInFolder = {{"other.WWP", otherGamesFile}}},
        {.name = "a found file chosen asks about typed changes first",
         .steps = {browse(), choose(0), typeInto(0, "Typed"), searchEnds(kTwoFound),
                   answer(editor::Answer::Cancel), foundFile(1),
                   check({.messages = {question("Save the changes to Red Squadron?")},
                          .boxes = with(sampleFileShown(0), 0, "Typed"),
                          .path = "WG.WWP"}),
                   answer(editor::Answer::No), foundFile(1)},
         .then = {.messages = {question("Save the changes to Red Squadron?"),
                               question("Save the changes to Red Squadron?")},
                  .teamList = otherTeams,
                  .boxes = emptyBoxes(),
                  .path = "other.WWP"},
         .alsoInFolder = {{"other.WWP", otherGamesFile}}},
        {.name = "Team Files Found with none found says so and opens nothing",
         .steps = {searchEnds(""), foundFile(0)},
         .then = {.path = "",
                  .opens = 0,
                  .fileDialogs = 0,
                  .foundFiles = std::vector<std::string>{"None found (disabled)"}}},
    };
}

}  // namespace faces
