// The command-line companion: list, show, set and compare teams with the same operations,
// checks and messages as the window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "teamfile/file_access.h"

namespace cli {

namespace exit_code {
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kFailed = 2;
inline constexpr int kUsage = 64;
}  // namespace exit_code

// `args` without the program name. `in` is standard input, read as UTF-8 bytes; results
// go to `out`, messages to `err`.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, teamfile::FileAccess& file);
// With nothing on standard input.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        teamfile::FileAccess& file);

}  // namespace cli
