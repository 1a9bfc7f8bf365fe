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

// One found file as a JSON object: its path, its place, and where the path is no UTF-8 its
// exact bytes too, which the escaped text gives back only to a reader that knows the escape.
std::string jsonFile(const std::string& path, const std::string& place) {
    std::string object = "{\"path\": " + teamfile::jsonString(path);
    if (!isUtf8(path)) object += ", \"pathBytes\": " + teamfile::jsonString(hexBytes(path));
    return object + ", \"place\": " + teamfile::jsonString(place) + "}";
}

int find(const Arguments& arguments, Context& context) {
    const teamfile::TeamFilesFound found = teamfile::findTeamFiles(teamfile::searchStartOfThisUser());
    const std::vector<std::string>& files = found.files;
    if (arguments.has(kJsonOption.name)) {
        context.out << '[';
        for (std::size_t i = 0; i < files.size(); ++i) {
            context.out << (i > 0 ? ", " : "") << jsonFile(files[i], found.places[i]);
        }
        context.out << "]\n";
    } else {
        for (std::size_t i = 0; i < files.size(); ++i) {
            context.out << pathField(files[i]) << '\t' << pathField(found.places[i]) << '\n';
        }
    }
    // None found is said as a refusal is, after the empty answer a script reads.
    if (files.empty()) {
        context.err << withProgram(std::string(messages::kNoTeamFileFound));
        return exit_code::kRefused;
    }
    return exit_code::kDone;
}

std::vector<std::string> findHelp() {
    return {"find prints the path and the place of each team file (" + std::string(teamfile::kTeamFileName) +
            ", in any case) found where games and their Windows prefixes are kept: on Linux "
            "~/.wine and $WINEPREFIX, every Steam library (its games and its Proton prefixes), "
            "Lutris' and Bottles' prefixes; on Windows every Steam library, the fixed drives "
            "and the user's VirtualStore. Each is searched a few folders deep only: a game's "
            "folder or one below it.",
            "Each line is a path, a tab and its place: the game's name for a Proton prefix "
            "(\"Steam: NAME (Proton)\"), the game's folder in a Steam library (\"Steam: "
            "common/GAME\"), the Wine, Lutris or Bottles prefix, the drive's folder on "
            "Windows, where a file under Program Files whose per-user copy the game uses "
            "instead is marked \"(per-user copy in use)\". With --json, an array of objects "
            "with the members \"path\" and \"place\"; a byte of a path that is no part of "
            "a UTF-8 character is written as \\udc80 plus the byte (\\udc9b for 0x9B), and "
            "the object then has \"pathBytes\" too, the path's exact bytes in hexadecimal."};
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
