#include "face_scenarios.h"

#include <cctype>
#include <sstream>

namespace faces {

namespace {

using rmtest::Bytes;
using Kind = Step::Kind;

struct SampleTeam {
    std::vector<std::string> names;       // nine, windows-1252 bytes
    std::vector<std::uint32_t> counters;  // six, window order
    int rankByte;
};

const std::vector<SampleTeam>& sampleTeams() {
    static const std::vector<SampleTeam> teams = {
        {{"Red Squadron", "Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel"},
         {12, 30, 5, 7, 41, 38},
         6},
        {{"Blue Moon", "Io", "Europa", "Ganymede", "Callisto", "Titan", "Rhea", "Mimas", "Triton"},
         {100, 65536, 300, 400, 14999999, 0},
         38},
        // The last marker's team is counted but never listed.
        {{"Hidden", "a", "b", "c", "d", "e", "f", "g", "h"}, {1, 2, 3, 4, 5, 6}, 0},
    };
    return teams;
}

// Filler, then each team's marker and record, apart by a few filler bytes.
const rmtest::TeamFile& sample() {
    static const rmtest::TeamFile built = [] {
        rmtest::TeamFile file;
        file.add(rmtest::pattern(100, 7));
        std::uint32_t seed = 11;
        for (std::size_t team = 0; team < sampleTeams().size(); ++team) {
            file.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, seed++));
            file.add(rmtest::pattern(37, seed++));
            const SampleTeam& t = sampleTeams()[team];
            const int index = static_cast<int>(team);
            for (int n = 0; n < teamfile::kNameFieldCount; ++n) {
                file.setName(index, n, t.names[static_cast<std::size_t>(n)]);
            }
            for (int c = 0; c < teamfile::kCounterCount; ++c) {
                file.setCounter(index,
                                teamfile::kCountersInWindowOrder[static_cast<std::size_t>(c)],
                                t.counters[static_cast<std::size_t>(c)]);
            }
            file.setRank(index, static_cast<rmtest::Byte>(t.rankByte));
        }
        return file;
    }();
    return built;
}

// A field of sample team `team` as an edit leaves it in `bytes`.
void putName(Bytes& bytes, int team, int field, std::string_view raw) {
    rmtest::putName(bytes, sample().positions[static_cast<std::size_t>(team)], field, raw);
}
void putCounter(Bytes& bytes, int team, teamfile::Counter c, std::uint32_t value) {
    rmtest::putCounter(bytes, sample().positions[static_cast<std::size_t>(team)], c,
                       rmtest::counterBytes(value));
}
void putRank(Bytes& bytes, int team, int rankByte) {
    rmtest::putRank(bytes, sample().positions[static_cast<std::size_t>(team)],
                    static_cast<rmtest::Byte>(rankByte));
}

// What the boxes show of sample team `team`.
std::vector<std::string> shown(int team) {
    const SampleTeam& t = sampleTeams()[static_cast<std::size_t>(team)];
    std::vector<std::string> boxes(t.names.begin(), t.names.end());
    for (std::uint32_t c : t.counters) boxes.push_back(std::to_string(c));
    return boxes;
}

int box(teamfile::Counter c) {
    return teamfile::kNameFieldCount + static_cast<int>(teamfile::windowIndex(c));
}

std::string join(const std::vector<std::string>& items) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << '"' << items[i] << '"';
    out << "]";
    return out.str();
}

Step browse() {
    return {Kind::Browse, 0, "WG.WWP"};
}
Step choose(int entry) {
    return {Kind::ChooseTeam, entry};
}
Step typeInto(int box, std::string text) {
    return {Kind::Type, box, std::move(text)};
}
Step save() {
    return {Kind::Save};
}

}  // namespace

std::string identifierOf(const Scenario& scenario) {
    std::string name;
    for (char c : scenario.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

const std::vector<Scenario>& scenarios() {
    using teamfile::Counter;
    static const std::vector<Scenario> all = {
        {.name = "browse lists every team but the last",
         .steps = {browse()},
         .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"},
         .path = "WG.WWP"},
        {.name = "a cancelled browse changes nothing",
         .steps = {{Kind::CancelBrowse}},
         .teamList = std::vector<std::string>{},
         .rank = -1,
         .path = ""},
        {.name = "a file that is not there",
         .steps = {{Kind::Browse, 0, "NOPE.WWP"}},
         .messages = {"error: File not found."},
         .teamList = std::vector<std::string>{}},
        {.name = "choosing a team shows it",
         .steps = {browse(), choose(1)},
         .boxes = shown(1),
         .rank = 19},
        {.name = "edits are saved byte for byte",
         .steps = {browse(),
                   choose(0),
                   typeInto(0, "Zo\u00eb \u20ac"),
                   typeInto(5, ""),
                   typeInto(box(Counter::MatchKilled), "4321"),
                   typeInto(box(Counter::DMDied), "0"),
                   {Kind::ChooseRank, 19},
                   save()},
         .messages = {"information: Team saved!"},
         // Once saved, the new name is the team's in the list as well.
         .fileChange =
             [](Bytes& b) {
                 putName(b, 0, 0, "Zo\xeb \x80");
                 putName(b, 0, 5, "");
                 putCounter(b, 0, Counter::MatchKilled, 4321);
                 putCounter(b, 0, Counter::DMDied, 0);
                 putRank(b, 0, 38);
             },
         .teamList = std::vector<std::string>{"Zo\u00eb \u20ac", "Blue Moon"}},
        {.name = "a save without edits writes nothing",
         .steps = {browse(), choose(1), save()},
         .messages = {"information: Team saved!"}},
        {.name = "a counter at the limit is refused",
         .steps = {browse(), choose(0), typeInto(box(Counter::DMWon), "15000000"), save()},
         .messages = {"information: Numerical values must be less than 15.000.000!"}},
        {.name = "a counter that is no number is refused",
         .steps = {browse(), choose(0), typeInto(box(Counter::MatchPlayed), "12a"), save()},
         .messages = {"error: '12a' is not a valid integer value."}},
        {.name = "a save before any team is chosen asks for one",
         .steps = {browse(), save()},
         .messages = {"information: Choose a team first!"}},
        {.name = "a save after another browse asks for a team again",
         .steps = {browse(), choose(0), typeInto(0, "Other"), browse(), save()},
         .messages = {"information: Choose a team first!"},
         .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"}},
        {.name = "a refused save keeps the listed name",
         .steps = {browse(), choose(1), typeInto(0, "Renamed"),
                   typeInto(box(Counter::MatchPlayed), "-1"), save()},
         .messages = {"information: Numerical values must not be negative!"},
         .teamList = std::vector<std::string>{"Red Squadron", "Blue Moon"}},
        {.name = "Backspace in the team list reloads the team",
         .steps = {browse(),
                   choose(0),
                   typeInto(0, "Changed"),
                   typeInto(box(Counter::DMLost), "99"),
                   {Kind::Backspace}},
         .boxes = shown(0),
         .rank = 3},
        {.name = "a file shifted since the scan is not loaded",
         .steps = {browse(),
                   {Kind::OtherWriter, 0, "", [](Bytes& b) { b.insert(b.begin(), 0x55); }},
                   choose(0)},
         .messages = {"information: The team file has changed since it was scanned!"},
         .fileChange = [](Bytes& b) { b.insert(b.begin(), 0x55); },
         .boxes = std::vector<std::string>(teamfile::kNameFieldCount + teamfile::kCounterCount)},
        {.name = "another writer's change between load and save stays",
         .steps = {browse(),
                   choose(0),
                   {Kind::OtherWriter, 0, "",
                    [](Bytes& b) { putCounter(b, 0, Counter::DMWon, 777); }},
                   typeInto(0, "Mine"),
                   save()},
         .messages = {"information: Team saved!"},
         .fileChange =
             [](Bytes& b) {
                 putCounter(b, 0, Counter::DMWon, 777);
                 putName(b, 0, 0, "Mine");
             }},
    };
    return all;
}

std::vector<std::string> run(const Scenario& scenario, Driver& driver, const std::string& folder) {
    const std::string file = inFolder(folder, "WG.WWP");
    rmtest::writeFile(file, sample().bytes);
    for (const Step& step : scenario.steps) {
        switch (step.kind) {
            case Kind::Browse:
                driver.browse(inFolder(folder, step.text));
                break;
            case Kind::CancelBrowse:
                driver.cancelBrowse();
                break;
            case Kind::ChooseTeam:
                driver.chooseTeam(step.number);
                break;
            case Kind::Backspace:
                driver.pressBackspaceInTeamList();
                break;
            case Kind::Type:
                driver.type(step.number, step.text);
                break;
            case Kind::ChooseRank:
                driver.chooseRank(step.number);
                break;
            case Kind::Save:
                driver.save();
                break;
            case Kind::OtherWriter: {
                Bytes bytes = rmtest::readFile(file);
                step.change(bytes);
                rmtest::writeFile(file, bytes);
                break;
            }
        }
    }

    // Each window's suite can leave its files side by side for a byte comparison of the
    // two windows (tests/winwindow/same_bytes_test.sh).
    if (const auto results = rmtest::environmentVariable("ROSTERMILL_FACE_RESULTS");
        results && !results->empty()) {
        rmtest::writeFile(inFolder(*results, identifierOf(scenario) + ".WWP"),
                          rmtest::readFile(file));
    }

    std::vector<std::string> problems;
    if (driver.messages() != scenario.messages) {
        problems.push_back("messages " + join(driver.messages()) + ", expected " +
                           join(scenario.messages));
    }
    Bytes expected = sample().bytes;
    if (scenario.fileChange) scenario.fileChange(expected);
    if (const Bytes actual = rmtest::readFile(file); actual != expected) {
        std::size_t at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
        problems.push_back("the file differs from byte " + std::to_string(at) + " on (" +
                           std::to_string(actual.size()) + " bytes, expected " +
                           std::to_string(expected.size()) + ")");
    }
    if (scenario.teamList && driver.teamList() != *scenario.teamList) {
        problems.push_back("team list " + join(driver.teamList()) + ", expected " +
                           join(*scenario.teamList));
    }
    if (scenario.boxes) {
        std::vector<std::string> boxes;
        for (int b = 0; b < static_cast<int>(scenario.boxes->size()); ++b) {
            boxes.push_back(driver.boxText(b));
        }
        if (boxes != *scenario.boxes) {
            problems.push_back("boxes " + join(boxes) + ", expected " + join(*scenario.boxes));
        }
    }
    if (scenario.rank && driver.rank() != *scenario.rank) {
        problems.push_back("rank " + std::to_string(driver.rank()) + ", expected " +
                           std::to_string(*scenario.rank));
    }
    if (scenario.path) {
        const std::string path = scenario.path->empty() ? "" : inFolder(folder, *scenario.path);
        if (driver.path() != path) {
            problems.push_back("path box \"" + driver.path() + "\", expected \"" + path + "\"");
        }
    }
    return problems;
}

}  // namespace faces
