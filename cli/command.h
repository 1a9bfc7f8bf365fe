// What every command of the companion is made of: its row in the command table, with its
// options declared once for the help, the parser and the completion, and what it runs with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/option.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"

namespace cli {

// The statuses a command ends with; run() adds the failures and usage errors it catches.
namespace exit_code {
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kFailed = 2;
inline constexpr int kUsage = 64;
}  // namespace exit_code

// A refusal is said and ends the command with exit status 1, as the window's information
// message ends a save.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Context {
    std::istream& in;  // what `set --from -` reads
    std::ostream& out;
    std::ostream& err;  // notes that are not failures
    teamfile::FileAccess& file;
    teamfile::FileGuards& guards;  // the lock `set` and `restore` take, the signals they hold
};

inline constexpr std::size_t kAnyNumber = SIZE_MAX;

// What one operand completes to when it is not what laterOperands says: the teams or copies
// of the file another operand names (`of`, counted from 0 for FILE), or files.
struct OperandTurn {
    std::size_t position;  // the operand's, counted from 0 for FILE
    std::size_t of;
    Completion completes;
};

struct Command {
    std::string_view name;
    std::string_view operands;  // as usage errors and the help name them
    std::vector<Option> options = {};
    std::size_t minOperands;
    std::size_t maxOperands;
    int (*run)(const Arguments&, Context&);
    std::vector<Completion> laterOperands = {};  // what the operands after FILE complete to
    std::vector<OperandTurn> operandTurns = {};   // the operands that complete otherwise
    // Its paragraphs in the help, after those of the program as a whole; each is filled
    // to the help's width when printed.
    std::vector<std::string> help = {};
    // It writes into the team file (`set`, `restore`), so where the user may not write one
    // under Program Files it works on the per-user copy the game would be given.
    bool writes = false;

    // The options it takes: the declared ones, and --help, which every command takes and
    // no synopsis shows.
    std::vector<Option> taken() const;
    // The same, as the parser takes them.
    std::vector<AcceptedOption> accepted() const;
    // The options as the help shows them, one word each: "[--worm K TEXT]...".
    std::vector<std::string> synopsis() const;
};

}  // namespace cli
