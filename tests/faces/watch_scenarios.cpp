// The game writes the file while the window shows it, and the window's watch notices: the
// list and every box the player has not typed in show what the file holds, the team shown
// is followed where it moved or said to be gone, what was typed stays typed and is said
// only where the game changed it too. The window's own saves are not the game's.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// The game's write after a match: Red Squadron's games played and deathmatch games won.
void afterAMatch(rmtest::TeamFile& f) {
    f.setCounter(0, Counter::MatchPlayed, 99);
    f.setCounter(0, Counter::DMWon, 888);
}

// Team `team` taken out of the file, its marker and everything up to the next one: the
// teams behind it move up, their markers at other offsets.
void removeTeam(rmtest::TeamFile& f, int team) {
    const auto t = static_cast<std::size_t>(team);
    const std::size_t from = f.positions[t] - teamfile::kMarkerSize;
    const std::size_t to =
        t + 1 < f.positions.size() ? f.positions[t + 1] - teamfile::kMarkerSize : f.bytes.size();
    f.bytes.erase(f.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  f.bytes.begin() + static_cast<std::ptrdiff_t>(to));
    f.positions.erase(f.positions.begin() + team);
    for (std::size_t k = t; k < f.positions.size(); ++k) f.positions[k] -= to - from;
}

void removeRedSquadron(rmtest::TeamFile& f) {
    removeTeam(f, 0);
}

std::vector<std::string> redAfterAMatch() {
    return with(with(sampleFileShown(0), box(Counter::MatchPlayed), "99"), box(Counter::DMWon),
                "888");
}

}  // namespace

std::vector<Scenario> watchScenarios() {
    const std::vector<std::string> bothTeams = {"Red Squadron", "Blue Moon"};
    return {
        {.name = "the game's write shows in the window",
         .steps = {browse(), choose(0), gameWrites(afterAMatch),
                   check({.teamList = bothTeams,
                          .teamSelection = 0,
                          .boxes = redAfterAMatch(),
                          .rank = 3}),
                   // Told again with nothing new: the file is read, nothing more.
                   mark(), notice()},
         .then = {.boxes = redAfterAMatch(), .opens = 1},
         .fileChange = afterAMatch},
        {.name = "the game's write keeps what is typed in other boxes",
         .steps = {browse(), choose(0), typeInto(0, "Mine"), typeInto(box(Counter::DMLost), "70"),
                   gameWrites(afterAMatch),
                   check({.teamSelection = 0,
                          .boxes =
                              with(with(redAfterAMatch(), 0, "Mine"), box(Counter::DMLost), "70")}),
                   save()},
         .then = {.messages = {kSaved},
                  .teamList = std::vector<std::string>{"Mine", "Blue Moon"},
                  .boxes = with(with(redAfterAMatch(), 0, "Mine"), box(Counter::DMLost), "70")},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 afterAMatch(f);
                 f.setName(0, 0, "Mine");
                 f.setCounter(0, Counter::DMLost, 70);
             },
         .copies = {{1, afterAMatch}}},
        // Typed before the game's write, still typed after it: leaving the team asks.
        {.name = "what is typed still counts as typed after the game's write",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchKilled), "31"),
                   gameWrites(afterAMatch), answer(editor::Answer::No), choose(1)},
         .then = {.messages = {question("Save the changes to Red Squadron?")},
                  .teamSelection = 1,
                  .boxes = sampleFileShown(1)},
         .fileChange = afterAMatch},
        {.name = "the game's write to a box typed in is said and the typed value kept",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchPlayed), "13"), chooseRank(4),
                   gameWrites([](rmtest::TeamFile& f) {
                       afterAMatch(f);
                       f.setRank(0, 20);  // rank position 10
                   }),
                   check({.messages = {changedWhereTyped("Red Squadron", "Games Played, Rank")},
                          .boxes = with(redAfterAMatch(), box(Counter::MatchPlayed), "13"),
                          .rank = 4}),
                   save()},
         .then = {.messages = {changedWhereTyped("Red Squadron", "Games Played, Rank"), kSaved},
                  .boxes = with(redAfterAMatch(), box(Counter::MatchPlayed), "13"),
                  .rank = 4},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 afterAMatch(f);
                 f.setCounter(0, Counter::MatchPlayed, 13);
                 f.setRank(0, teamfile::rankByteFromPosition(4));
             },
         .copies = {{1,
                     [](rmtest::TeamFile& f) {
                         afterAMatch(f);
                         f.setRank(0, 20);
                     }}}},
        {.name = "the game removing the team shown is said and nothing is saved",
         .steps = {browse(), choose(0), typeInto(0, "Mine"), gameWrites(removeRedSquadron),
                   check({.messages = {teamGone("Red Squadron")},
                          .teamList = std::vector<std::string>{"Blue Moon"},
                          .teamSelection = -1,
                          .boxes = emptyBoxes(),
                          .rank = -1}),
                   mark(), save()},
         .then = {.messages = {teamGone("Red Squadron"), kChooseFirst}, .bytesWritten = 0},
         .fileChange = removeRedSquadron},
        // The team before it removed: the team shown moves up, and is saved where it is now.
        {.name = "the team shown is followed where the game's write moved it",
         .steps = {browse(), choose(1), typeInto(box(Counter::DMDied), "5"),
                   gameWrites(removeRedSquadron),
                   check({.teamList = std::vector<std::string>{"Blue Moon"},
                          .teamSelection = 0,
                          .boxes = with(sampleFileShown(1), box(Counter::DMDied), "5"),
                          .rank = 19}),
                   save()},
         .then = {.messages = {kSaved},
                  .boxes = with(sampleFileShown(1), box(Counter::DMDied), "5")},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 removeRedSquadron(f);
                 f.setCounter(0, Counter::DMDied, 5);
             },
         .copies = {{1, removeRedSquadron}}},
        // The game's write not noticed before the save: the save shows it.
        {.name = "after a save the boxes show what the file holds",
         .steps = {browse(), choose(0), otherWriter(afterAMatch), typeInto(0, "Renamed"), save()},
         .then = {.messages = {kSaved},
                  .teamList = std::vector<std::string>{"Renamed", "Blue Moon"},
                  .teamSelection = 0,
                  .boxes = with(redAfterAMatch(), 0, "Renamed"),
                  .rank = 3},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 afterAMatch(f);
                 f.setName(0, 0, "Renamed");
             },
         .copies = {{1, afterAMatch}}},
        // The file holds what the window saved: the watch's report is read, and the box
        // typed in since stays as typed.
        {.name = "the window's own save is not another program's write",
         .steps = {browse(), choose(0), typeInto(0, "Mine"), save(),
                   typeInto(box(Counter::MatchKilled), "50"), mark(), notice()},
         .then = {.messages = {kSaved},
                  .boxes =
                      with(with(sampleFileShown(0), 0, "Mine"), box(Counter::MatchKilled), "50"),
                  .opens = 1},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(0, 0, "Mine"); },
         .copies = {{1}}},
        // Also after a save made on the question before another team is chosen.
        {.name = "a save on the question is not another program's write either",
         .steps = {browse(), choose(0), typeInto(0, "Mine"), answer(editor::Answer::Yes), choose(1),
                   typeInto(box(Counter::MatchKilled), "50"), mark(), notice()},
         .then = {.messages = {question("Save the changes to Red Squadron?"), kSaved},
                  .teamSelection = 1,
                  .boxes = with(sampleFileShown(1), box(Counter::MatchKilled), "50"),
                  .opens = 1},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(0, 0, "Mine"); },
         .copies = {{1}}},
        // Read in several blocks by the scan and by the look after the report: the same.
        {.name = "a large file the window scanned is only read on a report",
         .steps = {browse(), choose(0), mark(), notice()},
         .then = {.boxes = sampleFileShown(0), .opens = 1},
         .teamFile =
             [] {
                 rmtest::TeamFile f = sampleFile();
                 f.add(rmtest::pattern(700000, 3));
                 return f;
             }},
        {.name = "a report while the file is gone changes nothing",
         .steps = {browse(), choose(0), typeInto(0, "Mine"), removeFile(), notice()},
         .then = {.teamList = bothTeams,
                  .teamSelection = 0,
                  .boxes = with(sampleFileShown(0), 0, "Mine"),
                  .rank = 3}},
        {.name = "the game's write before a team is chosen shows in the list",
         .steps = {browse(),
                   gameWrites([](rmtest::TeamFile& f) { f.setName(1, 0, "Blue Renamed"); })},
         .then = {.teamList = std::vector<std::string>{"Red Squadron", "Blue Renamed"},
                  .teamSelection = -1,
                  .boxes = emptyBoxes(),
                  .rank = -1},
         .fileChange = [](rmtest::TeamFile& f) { f.setName(1, 0, "Blue Renamed"); }},
    };
}

}  // namespace faces
