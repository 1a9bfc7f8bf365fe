// `find [--json]`: the team files found where games and their Windows prefixes are kept.
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "teamfile/exchange/json_string.h"
#include "teamfile/search/team_file_search.h"

namespace cli {

namespace {

int find(const Arguments& arguments, Context& context) {
    const std::vector<std::string> files =
        teamfile::findTeamFiles(teamfile::searchStartOfThisUser()).files;
    if (arguments.has(kJsonOption.name)) {
        context.out << '[';
        for (std::size_t i = 0; i < files.size(); ++i) {
            context.out << (i > 0 ? ", " : "") << teamfile::jsonString(files[i]);
        }
        context.out << "]\n";
    } else {
        for (const std::string& file : files) context.out << pathField(file) << '\n';
    }
    // None found is said as a refusal is, after the empty answer a script reads.
    if (files.empty()) {
        context.err << withProgram(std::string(messages::kNoTeamFileFound));
        return exit_code::kRefused;
    }
    return exit_code::kDone;
}

std::vector<std::string> findHelp() {
    return {"find prints the paths of the team files (" + std::string(teamfile::kTeamFileName) +
            ", in any case) found where games and their Windows prefixes are kept: on Linux "
            "~/.wine and $WINEPREFIX, every Steam library (its games and its Proton prefixes), "
            "Lutris' and Bottles' prefixes; on Windows every Steam library, the fixed drives "
            "and the user's VirtualStore. Each is searched a few folders deep only: a game's "
            "folder or one below it."};
}

}  // namespace

const Command& findCommand() {
    static const Command command{.name = "find",
                                 .operands = "",
                                 .options = {kJsonOption},
                                 .minOperands = 0,
                                 .maxOperands = 0,
                                 .run = find,
                                 .help = findHelp()};
    return command;
}

}  // namespace cli
