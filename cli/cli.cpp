#include "cli.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "teamfile/layout.h"
#include "teamfile/load.h"
#include "teamfile/messages.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"
#include "teamfile/scan.h"
#include "teamfile/shown_team.h"
#include "teamfile/windows1252.h"

namespace cli {

namespace {

using teamfile::Counter;

constexpr const char* kUsage =
    "usage: rostermill-cli list FILE\n"
    "       rostermill-cli show FILE N [--json]\n"
    "       rostermill-cli set FILE N [--name TEXT] [--worm K TEXT]... [--played V]\n"
    "                      [--killed V] [--dm-won V] [--dm-lost V] [--dm-killed V]\n"
    "                      [--dm-died V] [--rank NAME] [--no-backup]\n"
    "       rostermill-cli --help\n"
    "\n"
    "N counts the teams from 1 in the order `list` shows them. Names take at most 15\n"
    "characters, counters at most 8 (decimal, or hexadecimal after $ or 0x). --rank takes\n"
    "one of the 20 rank names, in any case. Before its first write into a file, set copies\n"
    "the whole file to a numbered copy FILE.~N~, unless --no-backup is given.\n";

constexpr int kNameMaxLength = 15;
constexpr int kCounterMaxLength = 8;

// A refusal is said and ends the command with exit status 1, as the window's information
// message ends a save.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The counters by option name, in window order.
struct CounterOption {
    const char* option;
    const char* key;
    Counter counter;
};
constexpr std::array<CounterOption, teamfile::kCounterCount> kCounterOptions = {{
    {"--played", "played", Counter::MatchPlayed},
    {"--killed", "killed", Counter::MatchKilled},
    {"--dm-won", "dm-won", Counter::DMWon},
    {"--dm-lost", "dm-lost", Counter::DMLost},
    {"--dm-killed", "dm-killed", Counter::DMKilled},
    {"--dm-died", "dm-died", Counter::DMDied},
}};

// What the window's team list and table would hold after a scan.
struct Teams : teamfile::ScanReceiver {
    std::vector<std::int32_t> positions;
    std::vector<std::string> names;  // 15-byte fields of the listed teams
    void scanStarted() override {}
    void markerFound(std::int32_t p) override { positions.push_back(p); }
    void teamListed(const std::string& field) override { names.push_back(field); }
};


int teamNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        throw UsageError("N must be a team number from 1");
    }
    return std::stoi(text);
}

std::int32_t teamPosition(teamfile::FileAccess& file, const std::string& path, int n,
                          Teams& teams) {
    teamfile::scanTeamFile(file, path, teams);
    if (n < 1 || static_cast<std::size_t>(n) > teams.names.size()) {
        throw Refusal("No team " + std::to_string(n) + " in this file.");
    }
    return teams.positions[static_cast<std::size_t>(n - 1)];
}

teamfile::ShownTeam load(teamfile::FileAccess& file, const std::string& path,
                         std::int32_t position) {
    teamfile::ShownTeam team;
    const auto result = teamfile::loadTeam(file, path, position, team);
    if (!result.loaded) throw Refusal(result.message);
    return team;
}

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string nameBytes(const std::string& utf8) {
    if (utf8Length(utf8) > kNameMaxLength) {
        throw Refusal("Names must not be longer than 15 characters!");
    }
    auto bytes = teamfile::windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw Refusal("'" + utf8 + "' holds a character that a name cannot hold!");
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

std::string nameKey(int field) {
    return field == 0 ? "name" : "worm" + std::to_string(field);
}

int list(const std::vector<std::string>& args, std::ostream& out, teamfile::FileAccess& file) {
    if (args.size() != 2) throw UsageError("list takes FILE");
    Teams teams;
    teamfile::scanTeamFile(file, args[1], teams);
    for (std::size_t i = 0; i < teams.names.size(); ++i) {
        out << i + 1 << '\t' << teams.positions[i] << '\t'
            << teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(teams.names[i])) << '\n';
    }
    return exit_code::kDone;
}

int show(const std::vector<std::string>& args, std::ostream& out, teamfile::FileAccess& file) {
    const bool json = args.size() == 4 && args[3] == "--json";
    if (args.size() != 3 && !json) throw UsageError("show takes FILE N [--json]");
    const int n = teamNumber(args[2]);
    Teams teams;
    const teamfile::ShownTeam team = load(file, args[1], teamPosition(file, args[1], n, teams));

    const auto rankName = [&]() -> std::string {
        return team.edits.rankPosition < 0
                   ? std::string()
                   : std::string(
                         teamfile::kRankNames[static_cast<std::size_t>(team.edits.rankPosition)]);
    };
    if (json) {
        out << '{';
        for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
            out << jsonString(nameKey(f)) << ": "
                << jsonString(
                       teamfile::utf8FromWindows1252(team.edits.names[static_cast<std::size_t>(f)]))
                << ", ";
        }
        for (const auto& option : kCounterOptions) {
            out << jsonString(option.key) << ": "
                << team.counters[teamfile::windowIndex(option.counter)] << ", ";
        }
        out << "\"rank\": " << (team.edits.rankPosition < 0 ? "null" : jsonString(rankName()))
            << "}\n";
        return exit_code::kDone;
    }
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        out << nameKey(f) << '\t'
            << teamfile::utf8FromWindows1252(team.edits.names[static_cast<std::size_t>(f)]) << '\n';
    }
    for (const auto& option : kCounterOptions) {
        out << option.key << '\t' << team.counters[teamfile::windowIndex(option.counter)] << '\n';
    }
    out << "rank\t" << rankName() << '\n';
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
    throw UsageError("'" + name + "' is not a rank name");
}

// The changes a `set` asks for, checked as the window's boxes would check typing.
struct Changes {
    std::array<std::optional<std::string>, teamfile::kNameFieldCount> names;
    std::array<std::optional<std::string>, teamfile::kCounterCount> counters;
    std::optional<int> rank;
    bool backup = true;
};

Changes parseChanges(const std::vector<std::string>& args, std::size_t from) {
    Changes changes;
    const auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--no-backup") {
            changes.backup = false;
        } else if (option == "--name") {
            changes.names[0] = nameBytes(value(i));
        } else if (option == "--worm") {
            const std::string& k = value(i);
            if (k.size() != 1 || k[0] < '1' || k[0] > '8')
                throw UsageError("--worm takes K from 1 to 8");
            changes.names[static_cast<std::size_t>(k[0] - '0')] = nameBytes(value(i));
        } else if (option == "--rank") {
            changes.rank = rankFromName(value(i));
        } else {
            const auto* counter =
                std::find_if(kCounterOptions.begin(), kCounterOptions.end(),
                             [&](const CounterOption& c) { return option == c.option; });
            if (counter == kCounterOptions.end()) throw UsageError("unknown option " + option);
            const std::string& text = value(i);
            if (utf8Length(text) > kCounterMaxLength) {
                throw Refusal("Numerical values must not be longer than 8 characters!");
            }
            changes.counters[teamfile::windowIndex(counter->counter)] = text;
        }
    }
    return changes;
}

int set(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file) {
    if (args.size() < 3) throw UsageError("set takes FILE N and the changes");
    const int n = teamNumber(args[2]);
    const Changes changes = parseChanges(args, 3);
    const std::string& path = args[1];
    // Another of our processes must not save between this scan and load and our save.
    const auto lock = file.lockAgainstOurOwn(path, teamfile::kLockWait);
    Teams teams;
    const std::int32_t position = teamPosition(file, path, n, teams);

    // What the window would show after the load, with the changes typed over it. Only the
    // options given can differ from the load, so only they are written, and only where
    // they change what the load showed (a name given as shown keeps what follows its zero).
    const teamfile::TeamEdits loaded = load(file, path, position).edits;
    teamfile::SaveRequest request;
    request.path = path;
    request.teamPosition = position;
    request.edits = loaded;
    for (std::size_t f = 0; f < request.edits.names.size(); ++f) {
        if (changes.names[f]) request.edits.names[f] = *changes.names[f];
    }
    for (std::size_t c = 0; c < request.edits.counterTexts.size(); ++c) {
        if (changes.counters[c]) request.edits.counterTexts[c] = *changes.counters[c];
    }
    if (changes.rank) request.edits.rankPosition = *changes.rank;
    request.changed = teamfile::changedFields(loaded, request.edits);
    request.teamPositions = teams.positions;
    request.lockHeldByCaller = true;
    teamfile::SafetyCopies copies;
    request.beforeFirstWrite = [&] {
        if (changes.backup) copies.beforeFirstWrite(path);
    };

    const auto result = teamfile::saveTeam(file, request);
    if (!result.saved) {
        err << result.message << '\n';
        return exit_code::kRefused;
    }
    out << result.message << '\n';
    return exit_code::kDone;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file) {
    try {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            out << kUsage;
            return exit_code::kDone;
        }
        if (args.empty()) throw UsageError("a command is needed");
        if (args[0] == "list") return list(args, out, file);
        if (args[0] == "show") return show(args, out, file);
        if (args[0] == "set") return set(args, out, err, file);
        throw UsageError("unknown command " + args[0]);
    } catch (const UsageError& e) {
        err << "rostermill-cli: " << e.what() << "\n\n" << kUsage;
        return exit_code::kUsage;
    } catch (const Refusal& e) {
        err << e.what() << '\n';
        return exit_code::kRefused;
    } catch (const std::exception& e) {
        err << teamfile::messages::withFullStop(e.what()) << '\n';
        return exit_code::kFailed;
    }
}

}  // namespace cli
