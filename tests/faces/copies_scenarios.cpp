// The Safety Copies dialog: the copies listed newest first with what differs from the file
// now, typed changes asked about before the list is made, the restore asked about, and a
// restore's result in the file, the boxes and the copies.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

const Change kRenamed = [](rmtest::TeamFile& f) { f.setName(0, 0, "Red Renamed"); };

std::string restoreQuestion(int copy) {
    return question("Restore the copy made {made " + std::to_string(copy) +
                    "}? The file as it is now is kept as a safety copy too.");
}

// Once the boxes show the copy's values: what happened, and to when.
std::string restored(int copy) {
    return information("The file is back as it was on {made " + std::to_string(copy) +
                       "}. What it held until now is kept as the newest safety copy.");
}

}  // namespace

std::vector<Scenario> copiesScenarios() {
    // The game's write after the first save makes the second save copy the file again.
    const Change game = [](rmtest::TeamFile& f) {
        kRenamed(f);
        f.setCounter(1, Counter::DMWon, 999);
    };
    const Change both = [game](rmtest::TeamFile& f) {
        game(f);
        f.setCounter(0, Counter::MatchPlayed, 42);
    };
    return {
        {.name = "Safety Copies lists the copies newest first with what differs",
         .steps = {browse(), choose(0), typeInto(0, "Red Renamed"), save(), otherWriter(game),
                   typeInto(box(Counter::MatchPlayed), "42"), save(), safetyCopies()},
         .then = {.messages = {kSaved, kSaved},
                  .copyDialogs = 1,
                  .copyRows =
                      std::vector<std::string>{
                          "2: Red Renamed, Games Played: 42 → 12",
                          "1: Red Renamed, name: Red Renamed → Red Squadron; "
                          "Red Renamed, Games Played: 42 → 12; "
                          "Blue Moon, Deathmatch Games Won: 999 → 300"}},
         .fileChange = both,
         .copies = {{1}, {2, game}}},
        {.name = "Safety Copies without a file or a copy says so",
         .steps = {safetyCopies(), browse(), safetyCopies()},
         .then = {.messages = {information("Open a team file first!"),
                               information("This file has no safety copy yet: one is made "
                                           "before every save that changes it.")},
                  .copyDialogs = 0}},
        {.name = "a restore answered No changes nothing",
         .steps = {browse(), choose(0), typeInto(0, "Red Renamed"), save(),
                   answer(editor::Answer::No), safetyCopies(0)},
         .then = {.messages = {kSaved, restoreQuestion(1)},
                  .teamList = std::vector<std::string>{"Red Renamed", "Blue Moon"},
                  .boxes = with(sampleFileShown(0), 0, "Red Renamed"),
                  .copyDialogs = 1},
         .fileChange = kRenamed,
         .copies = {{1}}},
        {.name = "a restore puts the copy back and shows the team as it stands there",
         .steps = {browse(), choose(0), typeInto(0, "Red Renamed"), save(),
                   answer(editor::Answer::Yes), safetyCopies(0)},
         .then = {.messages = {kSaved, restoreQuestion(1), restored(1)},
                  .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"},
                  .teamSelection = 0,
                  .boxes = sampleFileShown(0),
                  .copyDialogs = 1},
         .copies = {{1}, {2, kRenamed}}},
        // Asked before the list is made: a save afterwards would change what it says.
        {.name = "Safety Copies asks about typed changes first: Cancel shows no list",
         .steps = {browse(), choose(0), typeInto(0, "Red Renamed"), save(), typeInto(0, "Typed"),
                   answer(editor::Answer::Cancel), safetyCopies()},
         .then = {.messages = {kSaved, question("Save the changes to Red Renamed?")},
                  .boxes = with(sampleFileShown(0), 0, "Typed"),
                  .copyDialogs = 0},
         .fileChange = kRenamed,
         .copies = {{1}}},
        {.name = "Safety Copies asks about typed changes first: Yes saves, then lists",
         .steps = {browse(), choose(0), typeInto(0, "Red Renamed"), save(), typeInto(0, "Typed"),
                   answer(editor::Answer::Yes), safetyCopies()},
         .then = {.messages = {kSaved, question("Save the changes to Red Renamed?"), kSaved},
                  .copyDialogs = 1,
                  // Both say what the save made of the file.
                  .copyRows = std::vector<std::string>{"2: Typed, name: Typed → Red Renamed",
                                                       "1: Typed, name: Typed → Red Squadron"}},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(0, 0, "Typed"); },
         .copies = {{1}, {2, kRenamed}}},
    };
}

}  // namespace faces
