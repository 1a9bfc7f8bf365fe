#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/messages.h"
#include "rostermill_version.h"
#include "teamfile/backups.h"
#include "teamfile/integer_text.h"
#include "teamfile/io_error.h"
#include "teamfile/layout.h"
#include "teamfile/load.h"
#include "teamfile/messages.h"
#include "teamfile/restore.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"
#include "teamfile/scan.h"
#include "teamfile/shown_team.h"
#include "teamfile/user_error.h"
#include "teamfile/windows1252.h"

namespace cli {

namespace {

using teamfile::Counter;
using messages::kProgram;

std::string withProgram(const std::string& message) {
    return std::string(kProgram) + ": " + message + '\n';
}

// A refusal is said and ends the command with exit status 1, as the window's information
// message ends a save.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Context {
    std::ostream& out;
    std::ostream& err;  // notes that are not failures
    teamfile::FileAccess& file;
};

// The options for the team name, the worms and the rank; the counters have one each.
const std::string_view kNameOption = teamfile::nameField(0).option;
const std::string_view kWormOption = teamfile::nameField(1).option;
const std::string_view kRankOption = teamfile::rankField().option;

// What the window's team list and table would hold after a scan.
struct Teams : teamfile::ScanReceiver {
    std::vector<std::int32_t> positions;
    std::vector<std::string> names;  // 15-byte fields of the listed teams
    void scanStarted() override {}
    void markerFound(std::int32_t p) override { positions.push_back(p); }
    void teamListed(const std::string& field) override { names.push_back(field); }
};

Teams scan(Context& context, const std::string& path, teamfile::Access access) {
    Teams teams;
    teamfile::scanTeamFile(context.file, path, teams, access);
    return teams;
}

// The rank names, comma-separated and indented, in lines a terminal shows whole.
std::string rankNameLines() {
    constexpr std::size_t kWidth = 80;
    std::string lines;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < teamfile::kRankNames.size(); ++i) {
        const bool last = i + 1 == teamfile::kRankNames.size();
        const std::size_t itemSize = teamfile::kRankNames[i].size() + (last ? 0 : 1);
        if (lines.size() - lineStart + 1 + itemSize > kWidth) {
            lines += '\n';
            lineStart = lines.size();
        }
        lines.append(lines.size() == lineStart ? 2 : 1, ' ');
        lines.append(teamfile::kRankNames[i]);
        if (!last) lines += ',';
    }
    lines += '\n';
    return lines;
}

int teamNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        throw UsageError(messages::notATeamNumber(text));
    }
    return std::stoi(text);
}

// The teams the operands after FILE ask for: numbers counted from 1, or `all` alone.
struct TeamChoice {
    std::vector<int> numbers;
    bool all = false;

    // Several teams are printed each with its number; one asked for by number, as before.
    bool several() const { return all || numbers.size() > 1; }

    // The numbers of the teams, checked against the scan before anything is printed.
    std::vector<int> in(const Teams& teams) const {
        if (all) {
            std::vector<int> every(teams.names.size());
            for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i + 1);
            return every;
        }
        for (int n : numbers) {
            if (n < 1 || static_cast<std::size_t>(n) > teams.names.size()) {
                throw Refusal(messages::noSuchTeam(n));
            }
        }
        return numbers;
    }
};

TeamChoice teamChoice(const std::vector<std::string>& operands) {
    TeamChoice choice;
    const std::vector<std::string> asked(operands.begin() + 1, operands.end());
    if (asked.empty() || (asked.size() == 1 && asked[0] == "all")) {
        choice.all = true;
        return choice;
    }
    for (const std::string& text : asked) {
        if (text == "all") throw UsageError(std::string(messages::kAllStandsAlone));
        choice.numbers.push_back(teamNumber(text));
    }
    return choice;
}

std::int32_t positionOf(const Teams& teams, int n) {
    return teams.positions[static_cast<std::size_t>(n - 1)];
}

teamfile::ShownTeam load(Context& context, const std::string& path, std::int32_t position,
                         teamfile::Access access) {
    teamfile::ShownTeam team;
    const auto result = teamfile::loadTeam(context.file, path, position, team, access);
    if (!result.loaded) throw Refusal(result.message);
    return team;
}

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string nameBytes(const std::string& option, const std::string& utf8) {
    if (utf8Length(utf8) > static_cast<std::size_t>(teamfile::kNameInputLimit)) {
        throw Refusal(option + ": " + teamfile::messages::nameTooLong());
    }
    auto bytes = teamfile::windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw Refusal(option + ": " + messages::nameNotStorable(utf8));
    }
    return *bytes;
}

std::string jsonString(const std::string& utf8) {
    std::string s = "\"";
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 0x20) {
            static const char* hex = "0123456789abcdef";
            s += "\\u00";
            s += hex[u >> 4];
            s += hex[u & 15];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

std::string shownName(const std::string& field) {
    return teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(field));
}

// A name in a line of text output: control characters (a tab or line feed would forge
// another column or line, an escape sequence would drive the terminal) are written as
// C-style escapes, and so is the backslash that starts them, so every name reads back.
std::string textField(const std::string& utf8) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (u == '\\') {
            s += "\\\\";
        } else if (u == '\t') {
            s += "\\t";
        } else if (u == '\n') {
            s += "\\n";
        } else if (u == '\r') {
            s += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            s += "\\x";
            s += hex[u >> 4];
            s += hex[u & 15];
        } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: some terminals act on them too.
            s += "\\u00";
            s += hex[next >> 4];
            s += hex[next & 15];
            ++i;
        } else {
            s += utf8[i];
        }
    }
    return s;
}

int list(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const TeamChoice choice = teamChoice(arguments.operands);
    const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
    const std::vector<int> numbers = choice.in(teams);
    const bool json = arguments.has("--json");
    // Nothing listed is an answer for a script, not a failure; a person is told why.
    if (teams.names.empty()) context.err << withProgram(path + ": " + std::string(messages::kNoTeamFound));
    if (json) context.out << '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        const std::string name = shownName(teams.names[static_cast<std::size_t>(n - 1)]);
        if (json) {
            context.out << (i > 0 ? ", " : "") << "{\"team\": " << n
                        << ", \"position\": " << positionOf(teams, n)
                        << ", \"name\": " << jsonString(name) << '}';
        } else {
            context.out << n << '\t' << positionOf(teams, n) << '\t' << textField(name) << '\n';
        }
    }
    if (json) context.out << "]\n";
    return exit_code::kDone;
}

std::string rankName(const teamfile::ShownTeam& team) {
    return team.edits.rankPosition < 0
               ? std::string()
               : std::string(
                     teamfile::kRankNames[static_cast<std::size_t>(team.edits.rankPosition)]);
}

// One object; with `number`, the team's number comes first.
void showJson(std::ostream& out, const teamfile::ShownTeam& team, std::optional<int> number) {
    out << '{';
    if (number) out << "\"team\": " << *number << ", ";
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        out << jsonString(std::string(teamfile::nameField(f).key)) << ": "
            << jsonString(
                   teamfile::utf8FromWindows1252(team.edits.names[static_cast<std::size_t>(f)]))
            << ", ";
    }
    for (Counter c : teamfile::kCountersInWindowOrder) {
        out << jsonString(std::string(teamfile::counterField(c).key)) << ": "
            << team.counters[teamfile::windowIndex(c)] << ", ";
    }
    out << jsonString(std::string(teamfile::rankField().key)) << ": " << (team.edits.rankPosition < 0 ? "null" : jsonString(rankName(team)))
        << '}';
}

// KEY<TAB>VALUE lines; with `number`, a "team" line comes first.
void showText(std::ostream& out, const teamfile::ShownTeam& team, std::optional<int> number) {
    if (number) out << "team\t" << *number << '\n';
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        out << teamfile::nameField(f).key << '\t'
            << textField(
                   teamfile::utf8FromWindows1252(team.edits.names[static_cast<std::size_t>(f)]))
            << '\n';
    }
    for (Counter c : teamfile::kCountersInWindowOrder) {
        out << teamfile::counterField(c).key << '\t' << team.counters[teamfile::windowIndex(c)]
            << '\n';
    }
    out << teamfile::rankField().key << '\t' << rankName(team) << '\n';
}

int show(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const TeamChoice choice = teamChoice(arguments.operands);
    const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
    const std::vector<int> numbers = choice.in(teams);
    const bool json = arguments.has("--json");
    const bool several = choice.several();

    // A JSON array or blank-line-separated blocks for several teams; one object or block
    // for a single team asked for by number.
    if (json && several) context.out << '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const teamfile::ShownTeam team =
            load(context, path, positionOf(teams, numbers[i]), teamfile::Access::kReadOnly);
        const auto number = several ? std::optional<int>(numbers[i]) : std::nullopt;
        if (json) {
            if (i > 0) context.out << ", ";
            showJson(context.out, team, number);
        } else {
            if (i > 0) context.out << '\n';
            showText(context.out, team, number);
        }
    }
    if (json && several) context.out << ']';
    if (json) context.out << '\n';
    return exit_code::kDone;
}

int rankFromName(const std::string& name) {
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (int i = 0; i < teamfile::kRankCount; ++i) {
        if (lower(std::string(teamfile::kRankNames[static_cast<std::size_t>(i)])) == lower(name)) {
            return i;
        }
    }
    throw UsageError(messages::notARankName(name), rankNameLines());
}

// The changes a `set` asks for, checked as the window's boxes would check typing.
struct Changes {
    std::array<std::optional<std::string>, teamfile::kNameFieldCount> names;
    std::array<std::optional<std::string>, teamfile::kCounterCount> counters;
    std::optional<int> rank;
    bool backup = true;
};

Changes changesFrom(const Arguments& arguments) {
    Changes changes;
    for (const GivenOption& given : arguments.options) {
        const std::string option(given.name);
        if (option == "--no-backup") {
            changes.backup = false;
        } else if (option == kNameOption) {
            changes.names[0] = nameBytes(option, given.values[0]);
        } else if (option == kWormOption) {
            const std::string& k = given.values[0];
            if (k.size() != 1 || k[0] < '1' || k[0] > '0' + teamfile::kWormCount) {
                throw UsageError(messages::notAWormNumber(option, k));
            }
            changes.names[static_cast<std::size_t>(k[0] - '0')] =
                nameBytes(option + ' ' + k, given.values[1]);
        } else if (option == kRankOption) {
            changes.rank = rankFromName(given.values[0]);
        } else {
            const auto counter = std::find_if(
                teamfile::kCountersInWindowOrder.begin(), teamfile::kCountersInWindowOrder.end(),
                [&](Counter c) { return option == teamfile::counterField(c).option; });
            const std::string& text = given.values[0];
            if (utf8Length(text) > static_cast<std::size_t>(teamfile::kCounterInputLimit)) {
                throw Refusal(option + ": " + teamfile::messages::counterTooLong());
            }
            changes.counters[teamfile::windowIndex(*counter)] = text;
        }
    }
    return changes;
}

// The save's own counter check on the counters given, one at a time in window order, so
// that a refusal or a conversion error can name the option. The counters not given stay
// as the file holds them and are not the user's to answer for.
void checkCounters(const Changes& changes) {
    for (Counter c : teamfile::kCountersInWindowOrder) {
        const auto& given = changes.counters[teamfile::windowIndex(c)];
        if (!given) continue;
        const std::string named = std::string(teamfile::counterField(c).option) + ": ";
        try {
            if (const auto refusal = teamfile::counterRefusal(*given)) throw Refusal(named + *refusal);
        } catch (const teamfile::ConversionError& e) {
            throw teamfile::UserError(named + e.what());
        }
    }
}

// A counter given in another spelling of the value the file holds ("0xC" for 12) changes
// no byte of the file.
bool sameCounterBytes(const std::string& given, const std::string& shown) {
    return teamfile::encodeCounter(teamfile::textToInteger(given)) ==
           teamfile::encodeCounter(teamfile::textToInteger(shown));
}

int set(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const int n = teamNumber(arguments.operands[1]);
    const Changes changes = changesFrom(arguments);
    checkCounters(changes);
    // Another of our processes must not save between this scan and load and our save.
    const auto lock = context.file.lockAgainstOurOwn(path, teamfile::kLockWait);
    const Teams teams = scan(context, path, teamfile::Access::kReadWrite);
    const std::int32_t position = positionOf(teams, TeamChoice{{n}, false}.in(teams)[0]);

    // What the window would show after the load, with the changes typed over it. Only the
    // options given can differ from the load, so only they are written, and only where
    // they change the file's bytes (a name given as shown keeps what follows its zero).
    const teamfile::TeamEdits loaded =
        load(context, path, position, teamfile::Access::kReadWrite).edits;
    teamfile::SaveRequest request;
    request.path = path;
    request.teamPosition = position;
    request.edits = loaded;
    for (std::size_t f = 0; f < request.edits.names.size(); ++f) {
        if (changes.names[f]) request.edits.names[f] = *changes.names[f];
    }
    for (std::size_t c = 0; c < request.edits.counterTexts.size(); ++c) {
        if (changes.counters[c] && !sameCounterBytes(*changes.counters[c], loaded.counterTexts[c])) {
            request.edits.counterTexts[c] = *changes.counters[c];
        }
    }
    if (changes.rank) request.edits.rankPosition = *changes.rank;
    request.changed = teamfile::changedFields(loaded, request.edits);
    if (!request.changed->any()) {
        context.out << messages::kNothingToChange << '\n';
        return exit_code::kDone;
    }
    request.checkEveryCounter = false;
    request.teamPositions = teams.positions;
    request.lockHeldByCaller = true;
    teamfile::SafetyCopies copies;
    request.beforeFirstWrite = [&] {
        if (changes.backup) copies.beforeFirstWrite(path);
    };

    const auto result = teamfile::saveTeam(context.file, request);
    if (!result.saved) throw Refusal(result.message);
    context.out << result.message << '\n';
    return exit_code::kDone;
}

// When a copy was made, in local time, to the second.
std::string localTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A path in a line of text output. A POSIX name may hold a tab or a line end, which would
// forge a column or a line: escaped as names are. Windows names hold no control character,
// and the backslash there is the separator, so a path is printed as it is.
std::string pathField(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    return textField(path);
#endif
}

int backups(const Arguments& arguments, Context& context) {
    for (const teamfile::Backup& b : teamfile::listBackups(arguments.operands[0])) {
        context.out << b.number.digits << '\t' << localTime(b.madeAt) << '\t' << pathField(b.path)
                    << '\n';
    }
    return exit_code::kDone;
}

int restore(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const auto copies = teamfile::listBackups(path);
    // The newest, unless one is named.
    auto chosen = copies.empty() ? copies.end() : copies.end() - 1;
    if (arguments.operands.size() > 1) {
        const std::string& text = arguments.operands[1];
        const auto number = teamfile::CopyNumber::parse(text);
        if (!number) throw UsageError(messages::notACopyNumber(text));
        chosen = std::find_if(copies.begin(), copies.end(),
                              [&](const teamfile::Backup& b) { return b.number == *number; });
        if (chosen == copies.end()) throw Refusal(messages::noSuchSafetyCopy(number->digits));
    }
    if (chosen == copies.end()) throw Refusal(std::string(messages::kNoSafetyCopy));
    const auto result =
        teamfile::restoreBackup(context.file, path, chosen->path, arguments.has("--force"));
    if (!result.restored) throw Refusal(messages::notRestored(result.refusal));
    context.out << messages::restored(chosen->path, result.before) << '\n';
    return exit_code::kDone;
}

constexpr AcceptedOption kHelpOption{"--help", 0};
constexpr std::size_t kAnyNumber = SIZE_MAX;

struct Command {
    std::string_view name;
    std::string_view operands;  // as usage errors and the help name them
    std::vector<std::string> synopsis;  // the options, as the help shows them
    std::size_t minOperands;
    std::size_t maxOperands;
    std::vector<AcceptedOption> options;
    int (*run)(const Arguments&, Context&);
};

std::vector<AcceptedOption> setOptions() {
    std::vector<AcceptedOption> options = {
        {kNameOption, 1}, {kWormOption, 2}, {kRankOption, 1}, {"--no-backup", 0}, kHelpOption};
    for (Counter c : teamfile::kCountersInWindowOrder) {
        options.push_back({teamfile::counterField(c).option, 1});
    }
    return options;
}

std::vector<std::string> setSynopsis() {
    std::vector<std::string> words = {"[" + std::string(kNameOption) + " TEXT]",
                                      "[" + std::string(kWormOption) + " K TEXT]..."};
    for (Counter c : teamfile::kCountersInWindowOrder) {
        words.push_back("[" + std::string(teamfile::counterField(c).option) + " V]");
    }
    words.push_back("[" + std::string(kRankOption) + " RANK]");
    words.push_back("[--no-backup]");
    return words;
}

// Every command the companion knows; each takes the team file as its first operand.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", "FILE [N...|all]", {"[--json]"}, 1, kAnyNumber, {{"--json", 0}, kHelpOption},
         list},
        {"show", "FILE N...|all", {"[--json]"}, 2, kAnyNumber, {{"--json", 0}, kHelpOption},
         show},
        {"set", "FILE N", setSynopsis(), 2, 2, setOptions(), set},
        {"backups", "FILE", {}, 1, 1, {kHelpOption}, backups},
        {"restore", "FILE [N]", {"[--force]"}, 1, 2, {{"--force", 0}, kHelpOption}, restore},
    };
    return table;
}

// A command's usage line: its options after its operands, the line broken before an
// option that would pass the 80th column, and continued under the command's name.
std::string usageLine(std::string_view lead, const Command& c) {
    std::string line = std::string(lead) + std::string(kProgram) + ' ';
    const std::string indent(line.size(), ' ');
    line += std::string(c.name) + ' ' + std::string(c.operands);
    std::size_t lineStart = 0;
    for (const std::string& word : c.synopsis) {
        if (line.size() - lineStart + 1 + word.size() > 80) {
            line += '\n';
            lineStart = line.size();
            line += indent;
        } else {
            line += ' ';
        }
        line += word;
    }
    return line + '\n';
}

std::string helpText() {
    std::string text;
    for (const Command& c : commands()) text += usageLine(text.empty() ? "usage: " : "       ", c);
    text += "       " + std::string(kProgram) + " --help | --version\n";
    text +=
        "\n"
        "Lists, shows and sets the teams of a team file with the same checks and messages\n"
        "as the window.\n"
        "\n"
        "N counts the teams from 1 in the order `list` shows them; `all` stands for every\n"
        "team. Options may stand anywhere after the command, as --option VALUE or\n"
        "--option=VALUE; every word after -- is an operand. Names take at most " +
        std::to_string(teamfile::kNameInputLimit) +
        "\n"
        "characters, counters at most " +
        std::to_string(teamfile::kCounterInputLimit) +
        " (decimal, or hexadecimal after $ or 0x). Before its\n"
        "first write into a file, set copies the whole file to a numbered copy FILE.~N~,\n"
        "unless --no-backup is given. The first copy ever made and the five newest are\n"
        "kept; `backups` lists them (number, time, path) and `restore` puts one back (the\n"
        "newest unless N is given), after copying the file as it is; a copy that is empty\n"
        "or holds no team is put back only with --force.\n"
        "\n"
        "Exit status: 0 done, 1 refused, 2 a file or conversion error, 64 a usage error.\n"
        "\n"
        "RANK is one of these names, in any case:\n";
    return text + rankNameLines();
}

// -h and --help stand anywhere before "--", as in well-kept tools.
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& word : args) {
        if (word == "--") return false;
        if (word == "-h" || word == "--help") return true;
    }
    return false;
}

// `--rank Absolute Beginner` without quotes leaves "Beginner" as an operand: said as the
// missing quotes rather than as too many operands.
void refuseRankInPieces(const Arguments& arguments) {
    for (const GivenOption& given : arguments.options) {
        if (given.name != kRankOption) continue;
        for (const std::string& operand : arguments.operands) {
            const std::string joined = given.values[0] + ' ' + operand;
            const bool isRank = std::any_of(
                teamfile::kRankNames.begin(), teamfile::kRankNames.end(), [&](std::string_view rank) {
                    return rank.size() == joined.size() &&
                           std::equal(rank.begin(), rank.end(), joined.begin(), [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) ==
                                      std::tolower(static_cast<unsigned char>(b));
                           });
                });
            if (isRank) throw UsageError(messages::rankInPieces(joined));
        }
    }
}

const Command& command(const std::string& name) {
    if (name.size() > 1 && name[0] == '-') throw UsageError(messages::unknownOption(name));
    const auto& table = commands();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    if (found == table.end()) throw UsageError(messages::unknownCommand(name));
    return *found;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file) {
    std::string path;  // the team file, named in its errors
    // A file's failure, said with the file's name.
    const auto fileFailure = [&](const std::exception& e) {
        err << withProgram(path + ": " + teamfile::messages::withFullStop(e.what()));
        return exit_code::kFailed;
    };
    try {
        if (args.empty()) throw UsageError(std::string(messages::kCommandNeeded));
        if (asksForHelp(args)) {
            out << helpText();
            return exit_code::kDone;
        }
        if (args[0] == "--version") {
            out << kProgram << ' ' << ROSTERMILL_VERSION << '\n';
            return exit_code::kDone;
        }
        const Command& c = command(args[0]);
        const Arguments arguments =
            parseArguments(std::span<const std::string>(args).subspan(1), c.options);
        if (arguments.operands.size() < c.minOperands ||
            arguments.operands.size() > c.maxOperands) {
            refuseRankInPieces(arguments);
            throw UsageError(messages::takesOperands(c.name, c.operands));
        }
        path = arguments.operands[0];
        Context context{out, err, file};
        return c.run(arguments, context);
    } catch (const UsageError& e) {
        if (e.details().empty()) {
            err << withProgram(e.what() + messages::tryHelp());
        } else {
            err << withProgram(e.what()) << e.details();
        }
        return exit_code::kUsage;
    } catch (const Refusal& e) {
        err << withProgram(e.what());
        return exit_code::kRefused;
    } catch (const teamfile::IoError& e) {
        return fileFailure(e);
    } catch (const teamfile::FileTooLargeError& e) {
        return fileFailure(e);
    } catch (const teamfile::FileChangedError& e) {
        return fileFailure(e);
    } catch (const teamfile::FileBusyError& e) {
        return fileFailure(e);
    } catch (const teamfile::UserError& e) {
        err << withProgram(teamfile::messages::withFullStop(e.what()));
        return exit_code::kFailed;
    } catch (const std::exception& e) {
        // Not a failure the program means to report: a fault, and said to be one.
        err << withProgram(
            teamfile::messages::withFullStop(teamfile::messages::unexpectedFailure(e.what())));
        return exit_code::kFailed;
    }
}

}  // namespace cli
