// Saves that go through: exactly the changed fields written, nothing written without an
// edit, and the safety copy made once per run before its first write.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

rmtest::Bytes bytes(std::string_view raw) {
    return rmtest::Bytes(raw.begin(), raw.end());
}

// One box of team 2 changed, then saved: the file differs in that field alone, and the
// file as it was is kept beside it.
std::vector<Scenario> changedFieldsSaved() {
    struct Row {
        const char* name;
        int box;  // -1: the rank list
        std::string typed;
        int rankPosition;
        std::size_t offset;  // from the team position
        rmtest::Bytes stored;
        // What the box shows once saved, the file's value loaded again; empty: as typed.
        std::string shownOnceSaved = {};
    };
    const auto zeros = [](std::size_t n) { return rmtest::Bytes(n, 0); };
    const auto at = [](Counter c) { return rmtest::counterAt(c); };
    const auto plus = [](rmtest::Bytes a, const rmtest::Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Row> rows = {
        {"team name, shorter", 0, "Zed", 0, rmtest::kNameAt[0], plus(bytes("Zed"), zeros(12))},
        {"worm 1, all 15 bytes", 1, "ABCDEFGHIJKLMNO", 0, rmtest::kNameAt[1],
         bytes("ABCDEFGHIJKLMNO")},
        {"worm 4, emptied", 4, "", 0, rmtest::kNameAt[4], zeros(15)},
        {"worm 8, windows-1252", 8, "\xE2\x82\xACuro \xC5\xB8\xC3\xA9", 0, rmtest::kNameAt[8],
         plus(bytes("\x80uro \x9F\xE9"), zeros(8))},
        {"games played",
         box(Counter::MatchPlayed),
         "1000000",
         0,
         at(Counter::MatchPlayed),
         {0x40, 0x42, 0x0f}},
        {"match kills, largest accepted",
         box(Counter::MatchKilled),
         "14999999",
         0,
         at(Counter::MatchKilled),
         {0xbf, 0xe1, 0xe4}},
        {"deathmatch won, zero", box(Counter::DMWon), "0", 0, at(Counter::DMWon), zeros(3)},
        {"deathmatch lost, with sign",
         box(Counter::DMLost),
         "+255",
         0,
         at(Counter::DMLost),
         {0xff, 0x00, 0x00},
         "255"},
        {"deathmatch kills",
         box(Counter::DMKilled),
         "65536",
         0,
         at(Counter::DMKilled),
         {0x00, 0x00, 0x01}},
        {"deathmatch deaths, leading spaces",
         box(Counter::DMDied),
         "  70000",
         0,
         at(Counter::DMDied),
         {0x70, 0x11, 0x01},
         "70000"},
        {"rank, last", -1, "", 19, rmtest::kRankAt, {0x26}},
        {"rank, first", -1, "", 0, rmtest::kRankAt, {0x00}},
    };
    Team second = sampleTeam(2, 12);
    second.names[0] = "Second Team XY";
    const std::vector<std::string> shown = with(sampleShown(2), 0, "Second Team XY");
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        const bool rank = row.box < 0;
        const std::size_t offset = row.offset;
        const rmtest::Bytes stored = row.stored;
        const std::string shownOnceSaved =
            row.shownOnceSaved.empty() ? row.typed : row.shownOnceSaved;
        out.push_back(
            {.name = std::string("a save writes only the changed field: ") + row.name,
             .steps = {browse(), choose(1), check({.boxes = shown, .rank = 6}),
                       rank ? chooseRank(row.rankPosition) : typeInto(row.box, row.typed), save()},
             .then = {.messages = {kSaved},
                      .boxes = rank ? shown : with(shown, row.box, shownOnceSaved),
                      .rank = rank ? row.rankPosition : 6},
             .fileChange =
                 [offset, stored](rmtest::TeamFile& f) {
                     std::copy(
                         stored.begin(), stored.end(),
                         f.bytes.begin() + static_cast<std::ptrdiff_t>(f.positions[1] + offset));
                 },
             .copies = {{1}},
             .teamFile =
                 [second] {
                     return teamFile({sampleTeam(1, 4), second, sampleTeam(3, 30)});
                 }});
    }
    return out;
}

// Team 2 loaded and saved as it is: nothing is written, whatever bytes the boxes cannot
// show back, so no copy is made either.
std::vector<Scenario> unchangedTeamsSaved() {
    const Team two = sampleTeam(2);
    const auto like = [](Team team, std::vector<std::string> names, int rankByte) {
        if (!names.empty()) team.names = std::move(names);
        team.rankByte = rankByte;
        return team;
    };
    Team extremes = like(two, {}, 38);
    extremes.counters = {14999999, 0, 14999999, 0, 1, 14999998};
    const std::vector<std::pair<const char*, Team>> rows = {
        // An odd byte reads as the rank below it; it stays as it is.
        {"rank byte 7", like(two, {}, 7)},
        {"rank byte 41, no rank", like(two, {}, 41)},
        {"rank byte 255, no rank", like(two, {}, 255)},
        {"name bytes after a zero",
         like(two,
              {std::string("Abcd\0xyz", 8), std::string("\0\x01\x02\x03", 4),
               std::string("Q\0ZZZZZZZZZZZZZ", 15), "Eve", "Fay", "Gus", "Hal",
               std::string(14, '\0') + "\x7F", "Ivy"},
              7)},
        {"windows-1252 bytes", like(two,
                                    {"\x80\x81\x8D\x8F\x90\x9D", "\x9F\xFF\xA0", "Caf\xE9",
                                     "\x85\x96", "\xAD\xC0", "Eve", "Fay", "Gus", "Hal"},
                                    24)},
        {"control bytes", like(two,
                               {"\x01\x09\x0A\x0D\x1B", "a\tb", "\x7F\x1F", "Cid", "Dot", "Eve",
                                "Fay", "Gus", "Hal"},
                               2)},
        {"largest and smallest counters", extremes},
    };
    std::vector<Scenario> out;
    for (const auto& [name, team] : rows) {
        const Team kept = team;
        out.push_back({.name = std::string("a save without edits keeps the file: ") + name,
                       .steps = {browse(), choose(1), save()},
                       .then = {.messages = {kSaved}, .bytesWritten = 0},
                       .teamFile = [kept] {
                           return teamFile({sampleTeam(1), kept, sampleTeam(3)});
                       }});
    }
    return out;
}

}  // namespace

std::vector<Scenario> saveScenarios() {
    std::vector<Scenario> out = {
        {.name = "edits are saved byte for byte",
         .steps = {browse(), choose(0), typeInto(0, "Zo\u00eb \u20ac"), typeInto(5, ""),
                   typeInto(box(Counter::MatchKilled), "4321"), typeInto(box(Counter::DMDied), "0"),
                   chooseRank(19), save()},
         // Once saved, the new name is the team's in the list as well.
         .then = {.messages = {kSaved},
                  .teamList = std::vector<std::string>{"Zo\u00eb \u20ac", "Blue Moon"},
                  .tableOf = "WG.WWP"},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 f.setName(0, 0, "Zo\xeb \x80");
                 f.setName(0, 5, "");
                 f.setCounter(0, Counter::MatchKilled, 4321);
                 f.setCounter(0, Counter::DMDied, 0);
                 f.setRank(0, 38);
             },
         .copies = {{1}}},
        {.name = "a save without edits writes nothing",
         .steps = {browse(), choose(1), save()},
         .then = {.messages = {kSaved}}},
        // Every save that writes copies the file first, so the newest copy holds it as it
        // was right before the last save; a save in the next run copies it anew.
        {.name = "a safety copy is made before every save",
         .steps = {browse(), choose(0), typeInto(0, "First"), save(), typeInto(0, "Second"), save(),
                   restart(), browse(), choose(0), typeInto(box(Counter::MatchPlayed), "5"),
                   save()},
         .then = {.messages = {kSaved, kSaved, kSaved}},
         .fileChange =
             [](rmtest::TeamFile& f) {
                 f.setName(0, 0, "Second");
                 f.setCounter(0, Counter::MatchPlayed, 5);
             },
         .copies = {{1},
                    {2, [](rmtest::TeamFile& f) { f.setName(0, 0, "First"); }},
                    {3, [](rmtest::TeamFile& f) { f.setName(0, 0, "Second"); }}},
         .teamFile =
             [] {
                 return teamFile({sampleTeam(1), sampleTeam(2), sampleTeam(3)});
             }},
    };
    for (const auto& group : {changedFieldsSaved(), unchangedTeamsSaved()}) {
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

}  // namespace faces
