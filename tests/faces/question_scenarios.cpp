// The question before typed changes would be lost: choosing another team with changes
// typed asks "Save the changes to TEAM?", and each answer is kept to.
#include "scenario_groups.h"

namespace faces {

using namespace steps;
using teamfile::Counter;

// Yes saves the typed name, so the list shows "Saved First", the file gets that name and one
// safety copy is made. No drops the typing and loads team 2. Cancel keeps selection 0 with "Kept"
// in the box. A Yes whose save is refused, here for -1, also stays on team 0 with the typed value.
std::vector<Scenario> questionScenarios() {
    // The question names the team as it was loaded, Red Squadron, not what was typed into box 0.
    const std::string saveRedSquadron = question("Save the changes to Red Squadron?");
    return {
        {.name = "typed changes are saved first when the user says so",
         .steps = {browse(), choose(0), typeInto(0, "Saved First"), answer(editor::Answer::Yes),
                   choose(1)},
         .then = {.messages = {saveRedSquadron, kSaved},
                  .teamList = std::vector<std::string>{"Saved First", "Blue Moon"},
                  .teamSelection = 1,
                  .boxes = sampleFileShown(1)},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(0, 0, "Saved First"); },
         .copies = {{1}}},
        {.name = "typed changes are dropped when the user says so",
         .steps = {browse(), choose(0), typeInto(0, "Dropped"), answer(editor::Answer::No),
                   choose(1)},
         .then = {.messages = {saveRedSquadron},
                  .teamSelection = 1,
                  .boxes = sampleFileShown(1)}},
        {.name = "Cancel keeps the typed changes and the team chosen",
         .steps = {browse(), choose(0), typeInto(0, "Kept"), answer(editor::Answer::Cancel),
                   choose(1)},
         .then = {.messages = {saveRedSquadron},
                  .teamSelection = 0,
                  .boxes = with(sampleFileShown(0), 0, "Kept")}},
        {.name = "a refused save keeps the team and its typed changes",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchPlayed), "-1"),
                   answer(editor::Answer::Yes), choose(1)},
         .then = {.messages = {saveRedSquadron,
                               information("Numerical values must not be negative!")},
                  .teamSelection = 0,
                  .boxes = with(sampleFileShown(0), box(Counter::MatchPlayed), "-1")}},
    };
}

}  // namespace faces
