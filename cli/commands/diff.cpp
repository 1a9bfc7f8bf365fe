// `diff FILE [N|OTHER] [--json]`: what changed from safety copy N of FILE, or from another
// team file OTHER (the old side), to FILE (the new side), team by team and field by field.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/shown_fields.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/backups.h"
#include "teamfile/failure_text.h"
#include "teamfile/fields.h"
#include "teamfile/load.h"
#include "teamfile/shown_team.h"
#include "teamfile/user_error.h"

namespace cli {

namespace {

// diff(1)'s statuses: a file that cannot be compared is trouble, never "different".
constexpr int kSame = 0;
constexpr int kDifferent = 1;

// One file's listed teams, each loaded whole, in file order.
struct Side {
    std::string path;
    std::vector<std::int32_t> positions;
    std::vector<teamfile::ShownTeam> teams;
};

// Read only, and without the lock, so a diff never makes a save wait. A file with no
// team marker at all is no team file; one whose markers list no team is compared as one
// without teams, and said to hold none as `list` says it. Every failure names the file
// it is about.
Side read(Context& context, const std::string& path,
          teamfile::Access access = teamfile::Access::kReadOnly) {
    try {
        Side side{path, {}, {}};
        const Teams teams = scan(context, path, access);
        if (teams.positions.empty()) {
            throw teamfile::FileError(std::string(messages::kNotATeamFile));
        }
        for (std::size_t i = 0; i < teams.names.size(); ++i) {
            teamfile::ShownTeam team;
            const auto loaded =
                teamfile::loadTeam(context.file, path, teams.positions[i], team, access);
            if (!loaded.loaded) throw teamfile::FileError(loaded.message);
            side.positions.push_back(teams.positions[i]);
            side.teams.push_back(team);
        }
        return side;
    } catch (const teamfile::FileError&) {
        throw teamfile::UserError(path + ": " + teamfile::failureText());
    }
}

// The old side's path: copy N, the newest copy, or the file named.
bool oldSideIsACopy(const std::vector<std::string>& operands) {
    return operands.size() == 1 || allDigits(operands[1]);
}

std::string oldPath(const std::vector<std::string>& operands) {
    if (!oldSideIsACopy(operands)) return operands[1];
    // All digits, so a copy's number.
    const auto number =
        operands.size() == 1 ? std::nullopt : teamfile::CopyNumber::parse(operands[1]);
    const auto chosen = teamfile::findBackup(operands[0], number);
    if (!chosen) throw teamfile::UserError(messages::noSafetyCopy(number));
    return chosen->path;
}

// A team that differs: on both sides with the fields that differ, or on one side only.
struct TeamChange {
    int number;                         // in the new file, or the old one for a team gone
    const teamfile::ShownTeam* before;  // nothing: only in the new file
    const teamfile::ShownTeam* after;   // nothing: only in the old file
    std::vector<std::size_t> fields;    // rows of teamfile::kFields, when on both sides
    const teamfile::ShownTeam& named() const { return after != nullptr ? *after : *before; }
};

// Teams are matched by their position in the files.
std::vector<TeamChange> changes(const Side& before, const Side& after) {
    std::vector<TeamChange> found;
    std::size_t b = 0, a = 0;
    while (b < before.positions.size() || a < after.positions.size()) {
        const bool hasBefore = b < before.positions.size();
        const bool hasAfter = a < after.positions.size();
        if (hasBefore && (!hasAfter || before.positions[b] < after.positions[a])) {
            found.push_back({static_cast<int>(b + 1), &before.teams[b], nullptr, {}});
            ++b;
        } else if (hasAfter && (!hasBefore || after.positions[a] < before.positions[b])) {
            found.push_back({static_cast<int>(a + 1), nullptr, &after.teams[a], {}});
            ++a;
        } else {
            TeamChange change{static_cast<int>(a + 1), &before.teams[b], &after.teams[a], {}};
            for (std::size_t f = 0; f < teamfile::kFields.size(); ++f) {
                if (fieldJson(*change.before, f) != fieldJson(*change.after, f)) {
                    change.fields.push_back(f);
                }
            }
            if (!change.fields.empty()) found.push_back(change);
            ++b;
            ++a;
        }
    }
    return found;
}

// "old" and "new" lines naming the files, then a block per team: "team N NAME", and
// "KEY OLD NEW" per field or "only in old|new" on the team's line, tab-separated.
void printText(std::ostream& out, const Side& before, const Side& after,
               const std::vector<TeamChange>& found) {
    if (found.empty()) return;
    out << "old\t" << pathField(before.path) << "\nnew\t" << pathField(after.path) << '\n';
    for (const TeamChange& change : found) {
        out << "\nteam\t" << change.number << '\t' << fieldText(change.named(), 0);
        if (change.before == nullptr) out << "\tonly in new";
        if (change.after == nullptr) out << "\tonly in old";
        out << '\n';
        for (std::size_t f : change.fields) {
            out << teamfile::kFields[f].key << '\t' << fieldText(*change.before, f) << '\t'
                << fieldText(*change.after, f) << '\n';
        }
    }
}

void printJson(std::ostream& out, const Side& before, const Side& after,
               const std::vector<TeamChange>& found) {
    out << "{\"old\": " << jsonString(before.path) << ", \"new\": " << jsonString(after.path)
        << ", \"teams\": [";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TeamChange& change = found[i];
        out << (i > 0 ? ", " : "") << "{\"team\": " << change.number
            << ", \"name\": " << fieldJson(change.named(), 0);
        if (change.before == nullptr) out << ", \"only\": \"new\"";
        if (change.after == nullptr) out << ", \"only\": \"old\"";
        if (!change.fields.empty()) {
            out << ", \"fields\": {";
            for (std::size_t k = 0; k < change.fields.size(); ++k) {
                const std::size_t f = change.fields[k];
                out << (k > 0 ? ", " : "") << jsonString(std::string(teamfile::kFields[f].key))
                    << ": {\"old\": " << fieldJson(*change.before, f)
                    << ", \"new\": " << fieldJson(*change.after, f) << '}';
            }
            out << '}';
        }
        out << '}';
    }
    out << "]}\n";
}

int diff(const Arguments& arguments, Context& context) {
    // FILE first: a file that is not there is said as such, not as having no copy.
    const Side after = read(context, arguments.operands[0]);
    const Side before = read(context, oldPath(arguments.operands),
                             oldSideIsACopy(arguments.operands) ? teamfile::Access::kSafetyCopy
                                                                : teamfile::Access::kReadOnly);
    for (const Side* side : {&before, &after}) {
        noteWhenNoTeam(context, side->path, side->teams.size());
    }
    const std::vector<TeamChange> found = changes(before, after);
    if (arguments.has(kJsonOption.name)) {
        printJson(context.out, before, after, found);
    } else {
        printText(context.out, before, after, found);
    }
    return found.empty() ? kSame : kDifferent;
}

std::vector<std::string> diffHelp() {
    return {
        "diff compares FILE, the new side, with the old side: its copy N (the newest unless N "
        "is given) or another team file OTHER (an operand not all digits). Teams are matched "
        "by their position in the files. For each team that differs it prints its number and "
        "name, then KEY, the old and the new value for each field that differs, as show "
        "prints them; a team on one side only says so. A file with no team marker is not a "
        "team file."};
}

}  // namespace

const Command& diffCommand() {
    static const Command command{.name = "diff",
                                 .operands = "FILE [N|OTHER]",
                                 .options = {kJsonOption},
                                 .minOperands = 1,
                                 .maxOperands = 2,
                                 .run = diff,
                                 .laterOperands = {Completion::CopyNumber, Completion::File},
                                 .help = diffHelp()};
    return command;
}

}  // namespace cli
