// The companion's entry: the command table, the help made from it, and run(), which
// dispatches to a command and reports how it ended.
#include "cli/cli.h"

#include <array>
#include <ostream>
#include <span>
#include <sstream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/completion_words.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/teams.h"
#include "rostermill_version.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/format/layout.h"
#include "teamfile/exchange/team_values.h"
#include "teamfile/text/user_error.h"

namespace cli {

namespace {

using messages::kProgram;

// The program's own options, before any command. The completion's is for the shell's
// completion (cli/rostermill-cli.bash) alone, and so the help does not show it.
constexpr Option kVersionOption{.name = "--version"};
constexpr std::string_view kCompletionWords = "--completion-words";

// Every command the companion knows; each but `find` takes the team file as its first
// operand.
constexpr std::array kCommands = {listCommand,    showCommand, setCommand,  carryCommand,
                                  backupsCommand, restoreCommand, diffCommand, findCommand};

// A command's usage line: its options after its operands, the line broken before an
// option that would pass the 80th column, and continued under the command's name.
std::string usageLine(std::string_view lead, const Command& c) {
    std::string line = std::string(lead) + std::string(kProgram) + ' ';
    const std::string indent(line.size(), ' ');
    line += std::string(c.name);
    if (!c.operands.empty()) line += ' ' + std::string(c.operands);
    std::size_t lineStart = 0;
    for (const std::string& word : c.synopsis()) {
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

// The paragraphs of the help that speak of the program as a whole.
constexpr std::string_view kAbout =
    "Lists, shows, sets, carries and compares the teams of team files with the same checks "
    "and messages as the window, and finds the team files of installed games.";
constexpr std::string_view kExitStatus =
    "Exit status: 0 done, 1 refused, 2 a file or conversion error, 64 a usage error; diff: 0 "
    "the same, 1 different, 2 trouble (no such copy, a file unread or not a team file), 64 a "
    "usage error; find: 0 found, 1 none found.";

std::string helpText() {
    const std::string operands =
        "N counts the teams from 1 in the order list shows them; the word all stands for every "
        "team. Options may stand anywhere after the command, as --option VALUE or "
        "--option=VALUE; every word after -- is an operand. Names take at most " +
        std::to_string(teamfile::kNameInputLimit) + " characters, counters at most " +
        std::to_string(teamfile::kCounterInputLimit) + " (decimal, or hexadecimal after $ or 0x).";
    std::string text;
    for (const auto command : kCommands) {
        text += usageLine(text.empty() ? "usage: " : "       ", command());
    }
    text += "       " + std::string(kProgram) + ' ' + std::string(kHelpOption.name) + " | " +
            std::string(kVersionOption.name) + '\n';
    text += '\n' + filled(kAbout) + '\n' + filled(operands);
    for (const auto command : kCommands) {
        for (const std::string& paragraph : command().help) text += '\n' + filled(paragraph);
    }
    text += '\n' + filled(kExitStatus) + "\nRANK is one of these names, in any case:\n";
    return text + rankNameLines();
}

// The commands and the program's own options, one a line, for the shell's completion.
std::string completionWords() {
    std::string words;
    for (const auto command : kCommands) words += std::string(command().name) + '\n';
    for (const Option& option : {kHelpOption, kVersionOption}) {
        words += std::string(option.name) + '\n';
    }
    return words;
}

// -h and --help stand anywhere before "--", as in well-kept tools.
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& word : args) {
        if (word == "--") return false;
        if (word == "-h" || word == kHelpOption.name) return true;
    }
    return false;
}

// `--rank Absolute Beginner` without quotes leaves "Beginner" as an operand: said as the
// missing quotes rather than as too many operands.
void refuseRankInPieces(const Arguments& arguments) {
    for (const GivenOption& given : arguments.options) {
        if (given.name != teamfile::rankField().option) continue;
        for (const std::string& operand : arguments.operands) {
            const std::string joined = given.values[0] + ' ' + operand;
            if (teamfile::rankNamed(joined)) throw UsageError(messages::rankInPieces(given.name, joined));
        }
    }
}

const Command& command(const std::string& name) {
    if (name.size() > 1 && name[0] == '-') throw UsageError(messages::unknownOption(name));
    for (const auto command : kCommands) {
        if (command().name == name) return command();
    }
    throw UsageError(messages::unknownCommand(name));
}

// Runs what `args` ask for; `path` is set to the team file as soon as it is known, so that
// its errors can name it.
int dispatch(const std::vector<std::string>& args, Context& context, std::string& path) {
    if (args.empty()) throw UsageError(std::string(messages::kCommandNeeded));
    if (asksForHelp(args)) {
        context.out << helpText();
        return exit_code::kDone;
    }
    if (args[0] == kVersionOption.name) {
        context.out << kProgram << ' ' << ROSTERMILL_VERSION << '\n';
        return exit_code::kDone;
    }
    if (args[0] == kCompletionWords) {
        if (args.size() > 2)
            throw UsageError(messages::takesOperands(kCompletionWords, "[COMMAND]"));
        context.out << (args.size() == 1 ? completionWords()
                                         : commandCompletionWords(command(args[1])));
        return exit_code::kDone;
    }
    const Command& c = command(args[0]);
    const std::vector<AcceptedOption> accepted = c.accepted();
    Arguments arguments = parseArguments(std::span<const std::string>(args).subspan(1), accepted);
    if (arguments.operands.size() < c.minOperands || arguments.operands.size() > c.maxOperands) {
        refuseRankInPieces(arguments);
        throw UsageError(messages::takesOperands(c.name, c.operands));
    }
    if (arguments.operands.empty()) return c.run(arguments, context);
    arguments.operands[0] = teamFileInUse(context, arguments.operands[0], c.writes);
    path = arguments.operands[0];
    return c.run(arguments, context);
}

// Says how the command in flight failed, and gives the exit status for it.
int report(std::ostream& err, const std::string& path) {
    try {
        throw;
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
    } catch (const teamfile::ValueRefused& e) {
        err << withProgram(e.what());
        return exit_code::kRefused;
    } catch (const teamfile::FileError&) {
        err << withProgram(pathField(path) + ": " + teamfile::failureText());
        return exit_code::kFailed;
    } catch (...) {
        // A safety copy's or a typed text's failure, which names what failed itself, or a
        // fault of the program, said to be one.
        err << withProgram(teamfile::failureText());
        return exit_code::kFailed;
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, teamfile::FileAccess& file, teamfile::FileGuards& guards) {
    std::string path;  // the team file, named in its errors
    try {
        Context context{in, out, err, file, guards};
        return dispatch(args, context, path);
    } catch (...) {
        return report(err, path);
    }
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file, teamfile::FileGuards& guards) {
    std::istringstream nothing;
    return run(args, nothing, out, err, file, guards);
}

}  // namespace cli
