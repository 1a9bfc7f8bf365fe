// `restore FILE [N] [--force]`: a safety copy put back into FILE, the newest unless N.
#include "teamfile/restore.h"

#include <algorithm>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "teamfile/backups.h"

namespace cli {

namespace {

int restore(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const auto copies = teamfile::listBackups(path);
    // The newest, unless one is named.
    auto chosen = copies.empty() ? copies.end() : copies.end() - 1;
    if (arguments.operands.size() > 1) {
        const std::string& text = arguments.operands[1];
        const auto number = teamfile::CopyNumber::parse(text);
        if (!number) throw UsageError(messages::notACopyNumber(text));
        chosen = std::find_if(copies.begin(), copies.end(),
                              [&](const teamfile::Backup& b) { return b.number == *number; });
        if (chosen == copies.end()) throw Refusal(messages::noSuchSafetyCopy(number->digits));
    }
    if (chosen == copies.end()) throw Refusal(std::string(messages::kNoSafetyCopy));
    const auto result =
        teamfile::restoreBackup(context.file, path, chosen->path, arguments.has("--force"));
    if (!result.restored) throw Refusal(messages::notRestored(result.refusal));
    context.out << messages::restored(chosen->path, result.before) << '\n';
    return exit_code::kDone;
}

}  // namespace

const Command& restoreCommand() {
    static const Command command{"restore", "FILE [N]", {{"--force", {}}}, 1, 2, restore};
    return command;
}

}  // namespace cli
