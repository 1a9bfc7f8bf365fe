// What the shell's completion (cli/rostermill-cli.bash) offers after a command, listed
// from the command's own declarations by the hidden `--completion-words COMMAND`.
#pragma once

#include <string>

#include "cli/command.h"

namespace cli {

// Lines of tab-separated fields: "option NAME VALUES OFFER..." for each option the command
// takes, VALUES being how many it takes and the offers standing for its first; then
// "operands MOST OFFER..." for the operands after FILE, MOST being how many operands it
// takes in all ("any" for no limit). An OFFER is "files", "teams" (the numbers of FILE's
// teams), "copies" (the numbers of FILE's safety copies), or "words" followed by the words
// themselves, each a field of its own. Last, "operand POSITION OF OFFER..." for each
// operand that completes otherwise, its teams or copies those of operand OF's file
// (POSITION and OF counted from 0 for FILE).
std::string commandCompletionWords(const Command& command);

}  // namespace cli
