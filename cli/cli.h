// The command-line companion: list, show, set and compare teams with the same operations,
// checks and messages as the window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"

namespace cli {

// `args` without the program name. `in` is standard input, read as UTF-8 bytes; results
// go to `out`, messages to `err`. The status is one of exit_code's (cli/command.h).
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, teamfile::FileAccess& file, teamfile::FileGuards& guards);
// With nothing on standard input.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file, teamfile::FileGuards& guards);

}  // namespace cli
