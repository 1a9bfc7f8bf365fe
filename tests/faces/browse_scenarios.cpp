// Browse: the list and the team table a scan leaves, and what a cancel or a failure keeps.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// Teams 7 to 9, the first named "Before it", after 101 more filler bytes than threeTeams()
// has: another file, with other positions.
rmtest::TeamFile secondFile() {
    // Teams 7, 8 and 9 make this file's records, so the boxes they fill differ from those of the
    // file a scenario browses first.
    std::vector<Team> teams = {sampleTeam(7), sampleTeam(8), sampleTeam(9)};
    teams[0].names[0] = "Before it";
    rmtest::TeamFile file = teamFile(teams);
    // Prepending the filler moves every record 101 bytes further on, so a choice that still read
    // from the first file's positions would load the wrong bytes; the second-browse scenario's
    // choose(1) relies on this to see Team 8.
    file.bytes.insert(file.bytes.begin(), 101, 'x');
    // Each recorded position moves in place by the same 101 bytes, keeping the positions in step
    // with the bytes the runner writes and later checks the team table against.
    for (std::size_t& position : file.positions) position += 101;
    return file;
}

// A file whose team names show every way a name field ends.
rmtest::TeamFile oddlyNamedTeams() {
    // Six teams, of which the list is expected to show five, because the last team the table
    // counts is never listed.
    std::vector<Team> teams;
    for (int n = 1; n <= 6; ++n) teams.push_back(sampleTeam(n));
    teams[0].names[0] = "Alpha";
    // A name field of only zero bytes: the list shows it as an empty entry.
    teams[1].names[0] = std::string(15, '\0');
    // A zero byte inside the field ends the listed name, so only the four letters before it
    // appear; the bytes after it stay in the file, and the runner's table check compares the raw
    // field, not the listed text.
    teams[2].names[0] = std::string("Abcd\0xyz", 8);
    // Bytes above 0x7F around a plain letter: the scenario expects each to reach the list as a
    // longer byte sequence, so listing converts the stored bytes rather than copying them.
    teams[3].names[0] = "\xE9t\x80";
    // Fifteen letters, the length a name may reach; the list shows all of them.
    teams[4].names[0] = "ABCDEFGHIJKLMNO";
    teams[5].names[0] = "Omega";  // the last marker's team is never listed
    return teamFile(teams);
}

// One scenario per row: WG.WWP is browsed and team 0 chosen, then a browse of the row's path fails
// with the row's error. The check that follows expects the first scan's list, selection, boxes,
// rank, path box and team table, with both open dialogs counted. The final choose(1) then loads
// Team 2 with rank 5 from WG.WWP, which shows the failed browse left the table's positions as they
// were.
std::vector<Scenario> browseFailures() {
    struct Row {
        const char* name;
        const char* path;  // in the scenario's folder
        const char* error;
    };
    // The "sub" row names a folder that alsoInFolder makes, since an entry without a file becomes
    // a folder; the other paths are never created.
    const Row rows[] = {
        {"a missing file", "nothere.WWP", "File not found."},
        {"a missing folder", "nofolder/WG.WWP", "Invalid filename."},
        {"a path through a file", "WG.WWP/inside.WWP", "Invalid filename."},
        {"a folder", "sub", "File access denied."},
    };
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        // The error stays the only message, both at the mid-scenario check and at the end, because
        // the check compares every message shown so far and choose(1) adds none.
        const std::vector<std::string> shown = {error(row.error)};
        out.push_back({.name = std::string("a browse of ") + row.name + " keeps the last scan",
                       .steps = {browse(), choose(0), browse(row.path),
                                 check({.messages = shown,
                                        .teamList = std::vector<std::string>{"Team 1", "Team 2"},
                                        .teamSelection = 0,
                                        .boxes = sampleShown(1),
                                        .rank = 0,
                                        .path = "WG.WWP",
                                        .tableOf = "WG.WWP",
                                        .fileDialogs = 2}),
                                 // The list still loads from the file it came from.
                                 choose(1)},
                       .then = {.messages = shown, .boxes = sampleShown(2), .rank = 5},
                       .teamFile = threeTeams,
                       .alsoInFolder = {{"sub"}}});
    }
    return out;
}

}  // namespace

std::vector<Scenario> browseScenarios() {
    // In the second scenario the typed box texts and the chosen rank survive the browse, and
    // teamSelection -1 means no entry is chosen after it.
    std::vector<Scenario> out = {
        {.name = "browse lists every team but the last",
         .steps = {browse()},
         .then = {.teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"},
                  .path = "WG.WWP"}},
        {.name = "browse lists teams by their names up to the first zero byte",
         .steps = {typeInto(0, "typed before"), typeInto(box(Counter::MatchPlayed), "12"),
                   chooseRank(2), browse()},
         // Filling the list loads nothing, writes nothing and chooses no team.
         .then = {.teamList = std::vector<std::string>{"Alpha", "", "Abcd", "\xC3\xA9t\xE2\x82\xAC",
                                                       "ABCDEFGHIJKLMNO"},
                  .teamSelection = -1,
                  .boxes =
                      with(with(emptyBoxes(), 0, "typed before"), box(Counter::MatchPlayed), "12"),
                  .rank = 2,
                  .path = "WG.WWP",
                  .tableOf = "WG.WWP",
                  .bytesWritten = 0,
                  .fileDialogs = 1},
         .teamFile = oddlyNamedTeams},
        {.name = "a cancelled browse changes nothing",
         .steps = {cancelBrowse()},
         .then = {.teamList = std::vector<std::string>{}, .rank = -1, .path = ""}},
        // The typed change is asked about first; kept in the boxes, it is not saved.
        {.name = "a cancelled browse keeps the scan and the edits",
         .steps = {browse(), choose(1), typeInto(2, "Edited"), mark(), answer(editor::Answer::No),
                   cancelBrowse()},
         .then = {.messages = {question("Save the changes to Team 2?")},
                  .teamList = std::vector<std::string>{"Team 1", "Team 2"},
                  .teamSelection = 1,
                  .boxes = with(sampleShown(2), 2, "Edited"),
                  .rank = 5,
                  .path = "WG.WWP",
                  .tableOf = "WG.WWP",
                  .opens = 0,
                  .fileDialogs = 1},
         .teamFile = threeTeams},
        {.name = "a file that is not there",
         .steps = {browse("NOPE.WWP")},
         .then = {.messages = {error("File not found.")}, .teamList = std::vector<std::string>{}}},
        {.name = "a second browse replaces the list and the table",
         .steps = {browse(),
                   check({.teamList = std::vector<std::string>{"Team 1", "Team 2", "Team 3"}}),
                   browse("second.WWP"),
                   // The second file's team loads from the second file's position.
                   choose(1)},
         .then = {.teamList = std::vector<std::string>{"Before it", "Team 8"},
                  .boxes = sampleShown(8),
                  .rank = 0,
                  .path = "second.WWP",
                  .tableOf = "second.WWP"},
         .teamFile =
             [] {
                 // Four teams, so the first browse lists three, and the second file's two listed
                 // teams replace them.
                 return teamFile({sampleTeam(1), sampleTeam(2), sampleTeam(3), sampleTeam(4)});
             },
         .alsoInFolder = {{"second.WWP", secondFile}}},
        {.name = "the team table holds at most 250 teams",
         .steps = {browse()},
         .then = {.teamList =
                      [] {
                          // Names T1 to T249: the table keeps 250 of the 260 teams, and its last,
                          // T250, is counted but not listed.
                          std::vector<std::string> listed;
                          for (int n = 1; n <= 249; ++n) listed.push_back("T" + std::to_string(n));
                          return listed;
                      }(),
                  .tableOf = "WG.WWP"},
         .teamFile =
             [] {
                 // 260 teams, ten more than the table takes, each named by its number so the list
                 // shows where the table stops.
                 std::vector<Team> teams;
                 for (int n = 1; n <= 260; ++n) {
                     teams.push_back(sampleTeam(n));
                     teams.back().names[0] = "T" + std::to_string(n);
                 }
                 return teamFile(teams);
             }},
    };
    // The failed-browse scenarios come after the table above, so in scenarios() they follow these.
    for (Scenario& s : browseFailures()) out.push_back(std::move(s));
    return out;
}

}  // namespace faces
