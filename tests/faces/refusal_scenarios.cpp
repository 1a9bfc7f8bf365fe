// Saves refused before anything is written: no team to save into, counters that are no
// numbers or out of range. The file stays as it was and no copy is made.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

std::vector<Scenario> refusedSaves() {
    // The limit itself is refused: both the "15000000" row and the first scenario below expect
    // this message.
    const std::string tooLarge = information("Numerical values must be less than 15.000.000!");
    const std::string negative = information("Numerical values must not be negative!");
    const std::vector<std::string> valid = {"1", "2", "3", "4", "5", "6"};
    // A row says whether to browse and whether to choose team 0, then gives the six counter texts
    // and the single message expected.
    struct Row {
        const char* name;
        bool scan;
        bool choose;
        std::vector<std::string> counters;  // typed in window order; none: left as they are
        std::string message;
    };
    // With no team chosen there is nothing to save into: said before the boxes are looked at.
    const std::vector<Row> rows = {
        {"right after start-up", false, false, {}, kChooseFirst},
        {"no team, at start-up", false, false, valid, kChooseFirst},
        {"no team chosen after a scan", true, false, valid, kChooseFirst},
        {"not a number",
         true,
         true,
         {"abc", "2", "3", "4", "5", "6"},
         error("'abc' is not a valid integer value.")},
        {"not a number, last box",
         true,
         true,
         {"1", "2", "3", "4", "5", "1x"},
         error("'1x' is not a valid integer value.")},
        {"emptied box",
         true,
         true,
         {"1", "2", "", "4", "5", "6"},
         error("'' is not a valid integer value.")},
        {"too large before a non-number",
         true,
         true,
         {"20000000", "abc", "3", "4", "5", "6"},
         tooLarge},
        {"15000000", true, true, {"1", "2", "3", "4", "5", "15000000"}, tooLarge},
        {"negative", true, true, {"1", "2", "-1", "4", "5", "6"}, negative},
        {"negative before too large", true, true, {"1", "2", "3", "-5", "20000000", "6"}, negative},
        {"no team, too large", false, false, {"1", "2", "3", "4", "99999999", "6"}, kChooseFirst},
        {"no team chosen after a scan, not a number",
         true,
         false,
         {"abc", "2", "3", "4", "5", "6"},
         kChooseFirst},
    };
    // The first box in window order that fails decides the message. "Too large before a
    // non-number" is therefore refused as too large, and "negative before too large" as negative.
    // Without a chosen team, kChooseFirst comes before any box is looked at.
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        Scenario s{.name = std::string("a refused save: ") + row.name,
                   .steps = {},
                   .then = {.messages = {row.message}, .bytesWritten = 0},
                   .teamFile = threeTeams};
        if (row.scan) s.steps.push_back(browse());
        if (row.choose) s.steps.push_back(choose(0));
        // The typed name means the save would have something to write if it went through;
        // bytesWritten 0 shows it did not.
        s.steps.push_back(typeInto(0, "Would be saved"));
        // Counter boxes follow the name boxes, so counter i goes into box kNameFieldCount + i.
        for (std::size_t i = 0; i < row.counters.size(); ++i) {
            s.steps.push_back(
                typeInto(teamfile::kNameFieldCount + static_cast<int>(i), row.counters[i]));
        }
        s.steps.push_back(mark());
        s.steps.push_back(save());
        // Without a scan there is no file to open.
        if (!row.scan) s.then.opens = 0;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::vector<Scenario> refusalScenarios() {
    // After another browse, the earlier choice no longer counts, and the list shows the file's
    // names because "Other" was dropped by the No answer. A refused save leaves "Renamed" out of
    // the list, which keeps "Blue Moon".
    std::vector<Scenario> out = {
        {.name = "a counter at the limit is refused",
         .steps = {browse(), choose(0), typeInto(box(Counter::DMWon), "15000000"), save()},
         .then = {.messages = {information("Numerical values must be less than 15.000.000!")}}},
        {.name = "a counter that is no number is refused",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchPlayed), "12a"), save()},
         .then = {.messages = {error("'12a' is not a valid integer value.")}}},
        {.name = "a save before any team is chosen asks for one",
         .steps = {browse(), save()},
         .then = {.messages = {kChooseFirst}}},
        {.name = "a save after another browse asks for a team again",
         .steps = {browse(), choose(0), typeInto(0, "Other"), answer(editor::Answer::No),
                   browse(), save()},
         .then = {.messages = {question("Save the changes to Red Squadron?"), kChooseFirst},
                  .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"}}},
        {.name = "a refused save keeps the listed name",
         .steps = {browse(), choose(1), typeInto(0, "Renamed"),
                   typeInto(box(Counter::MatchPlayed), "-1"), save()},
         .then = {.messages = {information("Numerical values must not be negative!")},
                  .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"}}},
    };
    // The elements are moved out of the temporary vector that refusedSaves returns.
    for (Scenario& s : refusedSaves()) out.push_back(std::move(s));
    return out;
}

}  // namespace faces
