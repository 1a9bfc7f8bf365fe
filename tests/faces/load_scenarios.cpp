// Choosing a team: what the boxes show of it, Backspace, and loads that stop part-way.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// Team 1 (rank position 5) is shown first, so anything the load of the row's team fails
// to replace would still show it.
std::vector<Scenario> loadsShowTheTeam() {
    // Each row gives a team stored as the second of three, the fifteen boxes its load must show
    // (nine names, then six counters), and the rank list selection expected.
    struct Row {
        const char* name;
        Team team;
        std::vector<std::string> boxes;
        int rank;
    };
    const Team two = sampleTeam(2);
    // Takes the team by value, so the shared sample stays as it is and only the rank byte differs.
    const auto withRank = [](Team team, int rankByte) {
        team.rankByte = rankByte;
        return team;
    };
    // The rank column follows the byte halved and rounded down: byte 7 shows position 3, and byte
    // 39 shows 19. Counters show as stored, even 16777215, which a save would refuse. Names are
    // written as windows-1252 bytes and expected back as UTF-8 text.
    const std::vector<Row> rows = {
        {"plain",
         {{"Red Rovers", "Alan", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal"},
          {0, 1, 255, 256, 65535, 65536},
          0},
         {"Red Rovers", "Alan", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "0", "1", "255",
          "256", "65535", "65536"},
         0},
        {"names end at the first zero byte",
         {{std::string("Abcd\0xyz", 8), std::string(15, '\0'), std::string("\0abc", 4),
           std::string("Q\0ZZZZZZZZZZZZZ", 15), "Eve", "Fay", "Gus", "Hal", "ABCDEFGHIJKLMNO"},
          {1000000, 16777215, 0, 1, 65536, 10000000},
          7},
         {"Abcd", "", "", "Q", "Eve", "Fay", "Gus", "Hal", "ABCDEFGHIJKLMNO", "1000000", "16777215",
          "0", "1", "65536", "10000000"},
         3},
        {"windows-1252 bytes",
         {{"\xE9", "\x80", "\x9F", "\x81", "\xFF", "Caf\xE9 \x80\x85", "\xA0\xA9", "\x8A\x9A",
           "\x96\x97"},
          {14999999, 15000000, 7, 8, 9, 10},
          39},
         {"\xC3\xA9", "\xE2\x82\xAC", "\xC5\xB8", "\xC2\x81", "\xC3\xBF",
          "Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\xA6", "\xC2\xA0\xC2\xA9", "\xC5\xA0\xC5\xA1",
          "\xE2\x80\x93\xE2\x80\x94", "14999999", "15000000", "7", "8", "9", "10"},
         19},
        // Rank bytes that name no rank leave the rank list without a selection.
        {"rank byte 40", withRank(two, 40), sampleShown(2), -1},
        {"rank byte 41", withRank(two, 41), sampleShown(2), -1},
        {"rank byte 255", withRank(two, 255), sampleShown(2), -1},
    };
    // Builds one scenario per row.
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        // Copied out of the row so the lambda below holds its own team; `rows` is gone by the time
        // the scenario runs.
        const Team team = row.team;
        // The check after choosing entry 0 must show team 1 with rank 5. Any box or rank the
        // second load failed to replace would then still differ from the row's expectation.
        // Loading writes nothing, so bytesWritten stays 0.
        out.push_back(
            {.name = std::string("loading shows the team: ") + row.name,
             .steps = {browse(), choose(0), check({.boxes = sampleShown(1), .rank = 5}), choose(1)},
             .then = {.boxes = row.boxes, .rank = row.rank, .bytesWritten = 0},
             .teamFile = [team] {
                 // The second argument of sampleTeam(1, 10) is what makes team 1 show rank 5 in
                 // the check above.
                 return teamFile({sampleTeam(1, 10), team, sampleTeam(3)});
             }});
    }
    return out;
}

// Team 2 was showing; team 1's file ends inside its record: what the load did not reach
// still shows team 2.
std::vector<Scenario> loadsStoppedByTheEnd() {
    // worm8 is stored as team 1's ninth name. fromTeamOne counts the boxes, in window order, that
    // come from team 1 before the read hits the end. worm8Shown overrides box 8.
    struct Row {
        const char* name;
        std::string worm8;
        std::size_t cut;         // the file's new size, from team 1's position
        int fromTeamOne;         // boxes loaded before the end
        const char* worm8Shown;  // nullptr: as the boxes say
    };
    // For example, with "four bytes into worm 8", the name boxes 0 to 7 and the first four bytes
    // of worm 8 load, so box 8 shows "Worm". Boxes 9 to 14 keep team 2's counters. With "just
    // before the rank", all fifteen boxes come from team 1, but the rank list keeps team 2's
    // position 5.
    const Row rows[] = {
        {"four bytes into worm 8", "Wormtail", rmtest::kNameAt[8] + 4, 9, "Worm"},
        {"a zero byte among those read", std::string("Wo\0rmtail", 9), rmtest::kNameAt[8] + 4, 9,
         "Wo"},
        {"at the start of worm 8", "Wormtail", rmtest::kNameAt[8], 9, ""},
        // Counters load in window order: games played before match kills, which lie after it.
        {"inside the match kills", "Wormtail", rmtest::counterAt(Counter::MatchKilled) + 1, 10,
         "Wormtail"},
        {"just before the rank", "Wormtail", rmtest::kRankAt, 15, "Wormtail"},
    };
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        // Team 1's worm 8 name changes per row, so box 8 is then taken from worm8Shown rather than
        // from sampleShown(1).
        Team first = sampleTeam(1);
        first.names[8] = row.worm8;
        std::vector<std::string> boxes = sampleShown(1);
        const std::vector<std::string> two = sampleShown(2);
        // Boxes from fromTeamOne on keep team 2's values. With fromTeamOne 10, for instance, boxes
        // 10 to 14 come from team 2 and box 9, games played, comes from team 1.
        std::copy(two.begin() + row.fromTeamOne, two.end(), boxes.begin() + row.fromTeamOne);
        if (row.worm8Shown != nullptr) boxes[8] = row.worm8Shown;
        const std::size_t cut = row.cut;
        // Truncates the file at team 1's position plus `cut`. It is applied by otherWriter only
        // after team 2 is shown, so the earlier scan saw the whole file. The same change, given as
        // fileChange, is the file expected at the end.
        const Change cutShort = [cut](rmtest::TeamFile& f) {
            f.bytes.resize(f.positions[0] + cut);
        };
        out.push_back({.name = std::string("a load stopped by the end of the file ") + row.name,
                       .steps = {browse(), choose(1), check({.boxes = sampleShown(2), .rank = 5}),
                                 otherWriter(cutShort), choose(0)},
                       .then = {.messages = {error("Read beyond end of file.")},
                                .boxes = boxes,
                                .rank = 5,
                                .bytesWritten = 0},
                       .fileChange = cutShort,
                       .teamFile = [first] {
                           return teamFile({first, sampleTeam(2, 10), sampleTeam(3)});
                       }});
    }
    return out;
}

}  // namespace

std::vector<Scenario> loadScenarios() {
    // The first Backspace scenario drops both the typed name and the DMLost edit, and shows rank 3
    // again. In the deleted-file scenario, the typed counter raises the question first, and No
    // lets the load go ahead. The load then fails with "File not found.", and the boxes keep the
    // typed 77.
    std::vector<Scenario> out = {
        {.name = "choosing a team shows it",
         .steps = {browse(), choose(1)},
         .then = {.boxes = sampleFileShown(1), .rank = 19}},
        {.name = "Backspace in the team list reloads the team",
         .steps = {browse(), choose(0), typeInto(0, "Changed"),
                   typeInto(box(Counter::DMLost), "99"), backspace()},
         .then = {.boxes = sampleFileShown(0), .rank = 3}},
        {.name = "Backspace reloads the chosen team over every edit",
         .steps = {browse(), choose(1), typeInto(0, "Edited"), typeInto(8, ""),
                   typeInto(box(Counter::MatchPlayed), "999"),
                   typeInto(box(Counter::DMDied), "abc"), chooseRank(0), backspace()},
         .then = {.teamList = std::vector<std::string>{"Team 1", "Team 2"},
                  .teamSelection = 1,
                  .boxes = sampleShown(2),
                  .rank = 5,
                  .bytesWritten = 0},
         .teamFile = threeTeams},
        {.name = "a load of a deleted file keeps what was shown",
         .steps = {browse(), choose(0), typeInto(box(Counter::DMKilled), "77"), removeFile(),
                   answer(editor::Answer::No), choose(1)},
         .then = {.messages = {question("Save the changes to Team 1?"), error("File not found.")},
                  .boxes = with(sampleShown(1), box(Counter::DMKilled), "77"),
                  .rank = 0,
                  .path = "WG.WWP"},
         .teamFile = threeTeams},
        // The open for worm 4's field fails: the boxes hold a mix of two teams, worm 4's
        // emptied as a field read up to its failure is, and they are not saved.
        {.name = "a load failing part-way is not saved",
         .steps = {browse(), choose(1),
                   failAt(rmtest::FaultyFile::kOpen, rmtest::load_opens::ofName(4),
                          teamfile::io_code::kAccessDenied),
                   choose(0), mark(), save()},
         .then = {.messages = {error("File access denied."), kNotLoadedCompletely},
                  .boxes =
                      [] {
                          // The first four boxes come from the file's first team, loaded before
                          // the failing open. Box 4, worm 4's field, is emptied. The rest, and
                          // rank 19, are still the second team's. The save then refuses with
                          // kNotLoadedCompletely and writes nothing.
                          std::vector<std::string> boxes = sampleFileShown(1);
                          const std::vector<std::string> red = sampleFileShown(0);
                          std::copy(red.begin(), red.begin() + 4, boxes.begin());
                          boxes[4] = "";
                          return boxes;
                      }(),
                  .rank = 19,
                  .bytesWritten = 0}},
    };
    // The row-built groups follow the hand-written scenarios.
    for (const auto& group : {loadsShowTheTeam(), loadsStoppedByTheEnd()}) {
        out.insert(out.end(), group.begin(), group.end());
    }
    for (const char* name : {"at start-up", "after a scan, before a choice"}) {
        // Only the second name runs a browse before the typing.
        const bool scan = std::string(name) != "at start-up";
        // In both cases the typed boxes stay and no rank is selected, and no file is opened.
        Scenario s{
            .name = std::string("Backspace without a chosen team does nothing ") + name,
            .steps = {},
            .then = {.boxes = with(with(emptyBoxes(), 0, "Typed"), box(Counter::MatchKilled), "5"),
                     .rank = -1,
                     .opens = 0},
            .teamFile = threeTeams};
        if (scan) s.steps.push_back(browse());
        // mark() comes just before the Backspace under test.
        for (Step step : {typeInto(0, "Typed"), typeInto(box(Counter::MatchKilled), "5"), mark(),
                          backspace()}) {
            s.steps.push_back(std::move(step));
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace faces
