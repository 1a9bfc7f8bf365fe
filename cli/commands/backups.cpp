// `backups FILE`: the safety copies of FILE, oldest first.
#include "teamfile/copies/backups.h"

#include <array>
#include <chrono>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/platform.h"
#include "cli/teams.h"

namespace cli {

namespace {

// When a copy was made, in local time, to the second.
std::string madeAtText(std::chrono::system_clock::time_point when) {
    const std::tm local = localTime(std::chrono::system_clock::to_time_t(when));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A column of the output, from the left: the line printed and the help both come from here.
struct Column {
    std::string_view name;  // as the help names it
    std::string_view says;  // what it holds, for the help
    std::string (*text)(const teamfile::Backup& copy);
};

constexpr std::array kColumns = {
    Column{.name = "N",
           .says = "the copy's number, as restore and diff take it",
           .text = [](const teamfile::Backup& copy) { return copy.number.digits; }},
    Column{.name = "TIME",
           .says = "when it was made, in local time, to the second",
           .text = [](const teamfile::Backup& copy) { return madeAtText(copy.madeAt); }},
    Column{.name = "PATH",
           .says = "where it is, control characters escaped as in names",
           .text = [](const teamfile::Backup& copy) { return pathField(copy.path); }},
};

int backups(const Arguments& arguments, Context& context) {
    requireFile(context, arguments.operands[0]);
    const std::vector<teamfile::Backup> copies = teamfile::listBackups(arguments.operands[0]);
    // No line is the answer for a script; a person is told why, as diff and restore tell.
    if (copies.empty()) context.err << withProgram(messages::noSafetyCopy(std::nullopt));
    for (const teamfile::Backup& copy : copies) {
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            context.out << (i > 0 ? "\t" : "") << kColumns[i].text(copy);
        }
        context.out << '\n';
    }
    return exit_code::kDone;
}

std::vector<std::string> backupsHelp() {
    std::string names;
    std::string says;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0) {
            names += "<TAB>";
            says += i + 1 < kColumns.size() ? "; " : "; and ";
        }
        names += kColumns[i].name;
        says += std::string(kColumns[i].name) + ", " + std::string(kColumns[i].says);
    }
    return {"backups prints the safety copies of FILE, oldest first, one line each: " + names +
            ": " + says + ". With no copy it prints no line and says so on standard error."};
}

}  // namespace

const Command& backupsCommand() {
    static const Command command{.name = "backups",
                                 .operands = "FILE",
                                 .minOperands = 1,
                                 .maxOperands = 1,
                                 .run = backups,
                                 .help = backupsHelp()};
    return command;
}

}  // namespace cli
