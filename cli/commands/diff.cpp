// `diff FILE [N|OTHER] [--json]`: what changed from safety copy N of FILE, or from another
// team file OTHER (the old side), to FILE (the new side), team by team and field by field.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/copies/backups.h"
#include "teamfile/exchange/json_string.h"
#include "teamfile/exchange/shown_fields.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/format/fields.h"
#include "teamfile/operations/team_changes.h"
#include "teamfile/text/user_error.h"

namespace cli {

namespace {

// diff(1)'s statuses: a file that cannot be compared is trouble, never "different".
constexpr int kSame = 0;
constexpr int kDifferent = 1;

using teamfile::FileTeams;
using teamfile::TeamChange;

// Read only; every failure names the file it is about.
FileTeams read(Context& context, const std::string& path,
               teamfile::Access access = teamfile::Access::kReadOnly) {
    try {
        return teamfile::readTeams(context.file, path, access);
    } catch (const teamfile::FileError&) {
        throw teamfile::UserError(pathField(path) + ": " + teamfile::failureText());
    }
}

// The old side's path: copy N, the newest copy, or the file named.
bool oldSideIsACopy(const std::vector<std::string>& operands) {
    return operands.size() == 1 || allDigits(operands[1]);
}

std::string oldPath(Context& context, const std::vector<std::string>& operands) {
    if (!oldSideIsACopy(operands)) return teamFileInUse(context, operands[1]);
    // All digits, so a copy's number.
    const auto number =
        operands.size() == 1 ? std::nullopt : teamfile::CopyNumber::parse(operands[1]);
    const auto chosen = teamfile::findBackup(operands[0], number);
    if (!chosen) throw teamfile::UserError(messages::noSafetyCopy(number));
    return chosen->path;
}

// Said when every team's fields agree but the bytes do not: a restore would change them.
constexpr std::string_view kOtherBytesLine = "other bytes differ";

// "old" and "new" lines naming the files, then a block per team: "team N NAME", and
// "KEY OLD NEW" per field or "only in old|new" on the team's line, tab-separated; with no
// team that differs, a line saying other bytes do, if they do.
void printText(std::ostream& out, const FileTeams& before, const FileTeams& after,
               const std::vector<TeamChange>& found, bool sameBytes) {
    if (found.empty() && sameBytes) return;
    out << "old\t" << pathField(before.path) << "\nnew\t" << pathField(after.path) << '\n';
    if (found.empty()) out << '\n' << kOtherBytesLine << '\n';
    for (const TeamChange& change : found) {
        out << "\nteam\t" << change.number << '\t' << teamfile::fieldText(change.named(), 0);
        if (change.before == nullptr) out << "\tonly in new";
        if (change.after == nullptr) out << "\tonly in old";
        out << '\n';
        for (std::size_t f : change.fields) {
            out << teamfile::kFields[f].key << '\t' << teamfile::fieldText(*change.before, f) << '\t'
                << teamfile::fieldText(*change.after, f) << '\n';
        }
    }
}

void printJson(std::ostream& out, const FileTeams& before, const FileTeams& after,
               const std::vector<TeamChange>& found, bool sameBytes) {
    out << "{\"old\": " << teamfile::jsonString(before.path) << ", \"new\": " << teamfile::jsonString(after.path)
        << ", \"teams\": [";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TeamChange& change = found[i];
        out << (i > 0 ? ", " : "") << "{\"team\": " << change.number
            << ", \"name\": " << teamfile::fieldJson(change.named(), 0);
        if (change.before == nullptr) out << ", \"only\": \"new\"";
        if (change.after == nullptr) out << ", \"only\": \"old\"";
        if (!change.fields.empty()) {
            out << ", \"fields\": {";
            for (std::size_t k = 0; k < change.fields.size(); ++k) {
                const std::size_t f = change.fields[k];
                out << (k > 0 ? ", " : "") << teamfile::jsonString(std::string(teamfile::kFields[f].key))
                    << ": {\"old\": " << teamfile::fieldJson(*change.before, f)
                    << ", \"new\": " << teamfile::fieldJson(*change.after, f) << '}';
            }
            out << '}';
        }
        out << '}';
    }
    out << "], \"sameBytes\": " << (sameBytes ? "true" : "false") << "}\n";
}

int diff(const Arguments& arguments, Context& context) {
    // FILE first: a file that is not there is said as such, not as having no copy.
    const FileTeams after = read(context, arguments.operands[0]);
    const FileTeams before = read(context, oldPath(context, arguments.operands),
                             oldSideIsACopy(arguments.operands) ? teamfile::Access::kSafetyCopy
                                                                : teamfile::Access::kReadOnly);
    for (const FileTeams* side : {&before, &after}) {
        noteWhenNoTeam(context, side->path, side->teams.size());
    }
    const std::vector<TeamChange> found = teamfile::teamChanges(before, after);
    const bool sameBytes = teamfile::sameBytes(before, after);
    if (arguments.has(kJsonOption.name)) {
        printJson(context.out, before, after, found, sameBytes);
    } else {
        printText(context.out, before, after, found, sameBytes);
    }
    return found.empty() && sameBytes ? kSame : kDifferent;
}

std::vector<std::string> diffHelp() {
    return {
        "diff compares FILE, the new side, with the old side: its copy N (the newest unless N "
        "is given) or another team file OTHER (an operand not all digits). Teams are matched "
        "by their position in the files. For each team that differs it prints its number and "
        "name, then KEY, the old and the new value for each field that differs, as show "
        "prints them; a team on one side only says so. Where every team agrees but other "
        "bytes of the files differ (which a restore would change), it says so. The status "
        "is 0 only for files the same to the byte. A file with no team marker is not a "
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
