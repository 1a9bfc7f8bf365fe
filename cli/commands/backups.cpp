// `backups FILE`: the safety copies of FILE, oldest first.
#include "teamfile/backups.h"

#include <chrono>
#include <ctime>
#include <ostream>

#include "cli/commands/commands.h"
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

int backups(const Arguments& arguments, Context& context) {
    requireFile(context, arguments.operands[0]);
    for (const teamfile::Backup& b : teamfile::listBackups(arguments.operands[0])) {
        context.out << b.number.digits << '\t' << madeAtText(b.madeAt) << '\t' << pathField(b.path)
                    << '\n';
    }
    return exit_code::kDone;
}

}  // namespace

const Command& backupsCommand() {
    static const Command command{
        .name = "backups", .operands = "FILE", .minOperands = 1, .maxOperands = 1, .run = backups};
    return command;
}

}  // namespace cli
