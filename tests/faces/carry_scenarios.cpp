// Carrying a team: Copy Team and Paste Team through the clipboard, Export Team into a file
// of its own and Import Team from one or from another team file; what each fills, what
// Save then writes, and every refusal changing nothing.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// The rank team 0 of the sample file shows, the team each scenario chooses first (its
// rank byte is twice the rank's position).
const int kRedRank = 3;

// A team's object as the companion's `show --json` prints one team: `shown` the fifteen
// boxes' texts, `rank` a rank's position or -1 for none.
std::string teamObject(const std::vector<std::string>& shown, int rank) {
    // Builds the object field by field in kFields order: box f's text goes under kFields[f].key,
    // quoted for name boxes and written bare for counters, so a name box gives "key": "text" and a
    // counter box "key": 12. The texts are inserted as they stand.
    std::string text = "{";
    for (std::size_t f = 0; f < shown.size(); ++f) {
        // Boxes below kNameFieldCount are names, which the object holds as strings; the rest are
        // counters.
        const bool name = f < static_cast<std::size_t>(teamfile::kNameFieldCount);
        text += (f ? ", \"" : "\"") + std::string(teamfile::kFields[f].key) +
                "\": " + (name ? "\"" + shown[f] + "\"" : shown[f]);
    }
    text += ", \"rank\": ";
    // A negative rank gives null, which Paste Team takes as keeping the rank shown; any other
    // value indexes kRankNames, and that name is quoted.
    text += rank < 0
                ? "null"
                : "\"" + std::string(teamfile::kRankNames[static_cast<std::size_t>(rank)]) + "\"";
    return text + "}";
}

// What a team's own file holds: the object on a line, as the companion prints it.
std::string teamFileText(const std::vector<std::string>& shown, int rank) {
    // The object followed by one newline; the runner's folder check compares an exported file with
    // this text byte for byte.
    return teamObject(shown, rank) + "\n";
}

rmtest::TeamFile textFile(const std::string& text) {
    // Only the bytes, with no team positions, for files that hold text rather than team records;
    // the runner writes them as they are.
    return {rmtest::Bytes(text.begin(), text.end()), {}};
}

// Team `team` comes to hold sampleTeam(n), with rank byte `rankByte`.
Change holdsSampleTeam(int team, int n, int rankByte) {
    // The returned Change writes into the expected file what a save of that team leaves: each name
    // field, each counter and the rank byte. Rank bytes are twice the rank's position, so rank 12
    // gives holdsSampleTeam(0, 4, 24) and rank 5 gives a byte of 10.
    return [=](rmtest::TeamFile& f) {
        const Team from = sampleTeam(n);
        for (int field = 0; field < teamfile::kNameFieldCount; ++field) {
            f.setName(team, field, from.names[static_cast<std::size_t>(field)]);
        }
        for (std::size_t c = 0; c < from.counters.size(); ++c) {
            // sampleTeam keeps its counters in window order, so counter c goes to
            // kCountersInWindowOrder[c].
            f.setCounter(team, teamfile::kCountersInWindowOrder[c], from.counters[c]);
        }
        // The rank byte is written as the caller gives it, not worked out from a rank position.
        f.setRank(team, static_cast<rmtest::Byte>(rankByte));
    };
}

// The refusals a pasted text gets: each says what and where, and the boxes stay.
struct Refused {
    // Ends the scenario's name after "Paste Team refuses ".
    std::string name;
    std::string text;
    // Shown as an information message; each begins with "clipboard:", naming where the text came
    // from.
    std::string message;
};

}  // namespace

std::vector<Scenario> carryScenarios() {
    // What choose(0) shows for the sample file's first team: the boxes every refusal must leave
    // unchanged.
    const std::vector<std::string> red = sampleFileShown(0);
    const std::vector<std::string> pasted = sampleShown(4);
    // Team 4's boxes with rank 12, the text most paste and import scenarios carry.
    const std::string pastedText = teamObject(pasted, 12);
    // Every scenario browses before choosing, and one without teamFile browses sampleFile(). A
    // mark() step makes bytesWritten count from there, so a paste or an import shows 0 even after
    // the browse. Copy Team writes typed counters as numbers, so "$1F" gives 31 and " 0x10" gives
    // 16, and it refuses text a save refuses, leaving "before" on the clipboard. Export Team
    // offers the name with '/' and '?' turned to '_'; an empty path, a closed dialog, is offered
    // too but writes nothing.
    std::vector<Scenario> table = {
        {.name = "Copy Team puts the team as the boxes show it on the clipboard",
         .steps = {browse(), choose(0), typeInto(1, "Typed"), chooseRank(3), copyTeam()},
         .then = {.messages = {},
                  .boxes = with(red, 1, "Typed"),
                  .bytesWritten = 0,
                  .clipboard = teamObject(with(red, 1, "Typed"), 3)}},
        // A box takes what a save takes, hexadecimal and spaces before it included; the
        // object gives the number.
        {.name = "Copy Team gives a counter typed another way as its number",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchKilled), "$1F"),
                   typeInto(box(Counter::DMWon), " 0x10"), copyTeam()},
         .then = {.messages = {},
                  .clipboard = teamObject(
                      with(with(red, box(Counter::MatchKilled), "31"), box(Counter::DMWon), "16"),
                      kRedRank)}},
        {.name = "Copy Team and Paste Team with no team chosen say so",
         .steps = {clipboardHolds("before"), browse(), copyTeam(), pasteTeam()},
         .then = {.messages = {kChooseFirst, kChooseFirst},
                  .boxes = emptyBoxes(),
                  .clipboard = "before"}},
        {.name = "Copy Team refuses a counter a save would refuse",
         .steps = {clipboardHolds("before"), browse(), choose(0),
                   typeInto(box(Counter::DMLost), "abc"), copyTeam(),
                   typeInto(box(Counter::DMLost), "15000000"), copyTeam()},
         .then = {.messages = {error("'abc' is not a valid integer value."),
                               information("Numerical values must be less than 15.000.000!")},
                  .clipboard = "before"}},
        {.name = "Paste Team fills the boxes and the rank and writes nothing",
         .steps = {browse(), choose(0), clipboardHolds(pastedText), mark(), pasteTeam()},
         .then = {.messages = {},
                  .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"},
                  .teamSelection = 0,
                  .boxes = pasted,
                  .rank = 12,
                  .bytesWritten = 0}},
        {.name = "a team pasted with no rank keeps the rank shown",
         .steps = {browse(), choose(0), clipboardHolds(teamObject(pasted, -1)), pasteTeam()},
         .then = {.messages = {}, .boxes = pasted, .rank = kRedRank}},
        {.name = "Save writes a pasted team with its safety copy",
         .steps = {browse(), choose(0), clipboardHolds(pastedText), pasteTeam(), save()},
         .then = {.messages = {kSaved},
                  .teamList = std::vector<std::string>{"Team 4", "Blue Moon"},
                  .boxes = pasted,
                  .rank = 12},
         .fileChange = holdsSampleTeam(0, 4, 24),
         .copies = {{1}}},
        {.name = "the save question covers a pasted team",
         .steps = {browse(), choose(0), clipboardHolds(pastedText), pasteTeam(),
                   answer(editor::Answer::Cancel), choose(1), answer(editor::Answer::No),
                   choose(1)},
         .then = {.messages = {question("Save the changes to Red Squadron?"),
                               question("Save the changes to Red Squadron?")},
                  .teamSelection = 1,
                  .boxes = sampleFileShown(1),
                  .bytesWritten = 0}},
        {.name = "Export Team offers the team's name and writes its object",
         .steps = {browse(), choose(1), typeInto(0, "Blue/Moon?"), exportTeam("Blue_Moon_.json"),
                   exportTeam("")},
         .then = {.messages = {},
                  .bytesWritten = 0,
                  .exportOffers = std::vector<std::string>{"Blue_Moon_.json", "Blue_Moon_.json"}},
         .madeInFolder = {{"Blue_Moon_.json",
                           teamFileText(with(sampleFileShown(1), 0, "Blue/Moon?"), 19)}}},
        {.name = "Export Team with no team chosen says so",
         .steps = {browse(), exportTeam("Team.json")},
         .then = {.messages = {kChooseFirst}, .exportOffers = std::vector<std::string>{}}},
        {.name = "Import Team from a team's own file fills the boxes",
         .steps = {browse(), choose(0), mark(), importTeam("carried.json")},
         .then = {.messages = {}, .boxes = pasted, .rank = 12, .bytesWritten = 0},
         .alsoInFolder = {{"carried.json", [=] { return textFile(teamFileText(pasted, 12)); }}}},
        {.name = "Import Team from another team file lists its teams and fills the one chosen",
         .steps = {browse(), choose(0), mark(), importTeam("OTHER.WWP", 1)},
         .then = {.messages = {},
                  .teamSelection = 0,
                  .boxes = sampleShown(2),
                  .rank = 5,
                  .bytesWritten = 0,
                  .importLists = std::vector<std::vector<std::string>>{{"Team 1", "Team 2"}}},
         .alsoInFolder = {{"OTHER.WWP", threeTeams}}},
        {.name = "Import Team from a safety copy, then Save",
         .steps = {browse(), choose(0), importTeam("OLD.WWP.~3~", 0), save()},
         .then = {.messages = {kSaved}, .boxes = sampleShown(1), .rank = 0},
         .fileChange = holdsSampleTeam(0, 1, 0),
         .copies = {{1}},
         .alsoInFolder = {{"OLD.WWP.~3~", threeTeams}}},
        {.name = "Import Team changes nothing when its list or its dialog is closed",
         .steps = {browse(), choose(0), importTeam("OTHER.WWP", -1), importTeam("")},
         .then = {.messages = {},
                  .boxes = red,
                  .rank = kRedRank,
                  .importLists = std::vector<std::vector<std::string>>{{"Team 1", "Team 2"}}},
         .alsoInFolder = {{"OTHER.WWP", threeTeams}}},
        {.name = "Import Team refuses a file with no team",
         .steps = {browse(), choose(0), importTeam("EMPTY.WWP")},
         .then = {.messages = {information("{folder}/EMPTY.WWP holds no team.")},
                  .boxes = red,
                  .importLists = std::vector<std::vector<std::string>>{}},
         .alsoInFolder = {{"EMPTY.WWP", [] { return textFile(std::string(300, '\x07')); }}}},
        {.name = "Import Team refuses a team's own file that is no team, naming it",
         .steps = {browse(), choose(0), importTeam("bad.json")},
         .then = {.messages = {information(
                      "{folder}/bad.json: an object is needed, as show --json prints for one "
                      "team, not an array")},
                  .boxes = red},
         .alsoInFolder = {{"bad.json", [] { return textFile("[1, 2]\n"); }}}},
        // Team 2 of one file carried into team 5 of another, which then shows it as the
        // first did: the same object, the same bytes in each record's fields.
        {.name = "a team exported from one file and imported into another is saved the same",
         .steps = {browse("A.WWP"), choose(1), exportTeam("Team 2.json"), browse(), choose(4),
                   importTeam("Team 2.json"), save(), backspace(), copyTeam()},
         .then = {.messages = {kSaved},
                  .boxes = sampleShown(2),
                  .clipboard = teamObject(sampleShown(2), 5)},
         .fileChange = holdsSampleTeam(4, 2, 10),
         .copies = {{1}},
         .teamFile =
             [] {
                 // Six teams, so choose(4) reaches team 5: team 2 of A.WWP, rank 5, is exported,
                 // imported there and saved with rank byte 10. Backspace reloads the chosen team
                 // from the file, and Copy Team then gives the same object the export wrote.
                 return teamFile({sampleTeam(1), sampleTeam(2), sampleTeam(3), sampleTeam(4),
                                  sampleTeam(5), sampleTeam(6)});
             },
         .alsoInFolder = {{"A.WWP", threeTeams}},
         .madeInFolder = {{"Team 2.json", teamFileText(sampleShown(2), 5)}}},
    };

    // The pasted team with `member` in place of the member `key`; with an empty one, the
    // member and the comma after it gone.
    const auto pastedWith = [pastedText](const std::string& key, const std::string& member) {
        // Finds the quoted key and ends the cut at the next comma or closing brace, so the value
        // must hold neither. A member replaces the cut text; an empty member also takes the two
        // characters after the cut, the comma and the space. For example, "a": "X", "b": 1 with an
        // empty member for a leaves "b": 1.
        std::string text = pastedText;
        const auto at = text.find("\"" + key + "\"");
        auto end = text.find_first_of(",}", at);
        if (member.empty()) end += 2;
        // replace works on the local copy and returns it, which the lambda returns by value.
        return text.replace(at, end - at, member);
    };
    // Each text is one fault laid on pastedText, and its message names the member at fault after
    // "clipboard:".
    const std::vector<Refused> refusals = {
        {"text that is no team", "Red Squadron, Ash, Birch",
         "clipboard: line 1, column 1: a value is needed here"},
        {"an empty clipboard", "",
         "clipboard: line 1, column 1: a value is needed, and the text ends"},
        {"a list of teams", "[" + pastedText + "]",
         "clipboard: an object is needed, as show --json prints for one team, not an array"},
        {"an unknown member", pastedWith("worm8", "\"worm9\": \"Extra\""),
         "clipboard: worm9: no field has this key; the keys are those show --json prints"},
        {"a missing member", pastedWith("worm3", ""),
         "clipboard: \"worm3\" is missing; a team's object has every key show --json prints"},
        {"a character the file cannot hold", pastedWith("worm3", "\"worm3\": \"Ka\u65e5\""),
         "clipboard: worm3: 'Ka\u65e5' holds '\u65e5', a character that a name cannot hold!"},
        {"a name too long", pastedWith("name", "\"name\": \"Sixteen letters!\""),
         "clipboard: name: Names must not be longer than 15 characters!"},
        {"a counter that is no whole number", pastedWith("killed", "\"killed\": 4.5"),
         "clipboard: killed: '4.5' is not a valid integer value"},
        {"a counter of 15,000,000", pastedWith("dm-won", "\"dm-won\": 15000000"),
         "clipboard: dm-won: Numerical values must be less than 15.000.000!"},
        {"a negative counter", pastedWith("dm-won", "\"dm-won\": -1"),
         "clipboard: dm-won: Numerical values must not be negative!"},
        {"a counter given as text", pastedWith("played", "\"played\": \"12\""),
         "clipboard: played: a number is needed, not a string"},
        {"a rank that is no rank's name", pastedWith("rank", "\"rank\": \"Captain\""),
         "clipboard: rank: 'Captain' is not a rank name"},
    };
    // Each refusal runs the same steps, and every one expects the first team still shown, rank
    // kRedRank, no bytes written since mark(), and the refusal as the only message.
    for (const Refused& r : refusals) {
        table.push_back(
            {.name = "Paste Team refuses " + r.name,
             .steps = {browse(), choose(0), clipboardHolds(r.text), mark(), pasteTeam()},
             .then = {.messages = {information(r.message)},
                      .boxes = red,
                      .rank = kRedRank,
                      .bytesWritten = 0}});
    }
    return table;
}

}  // namespace faces
