// `restore FILE [N] [--force]`: a safety copy put back into FILE, the newest unless N.
#include "teamfile/restore.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/teams.h"
#include "teamfile/backups.h"

namespace cli {

namespace {

int restore(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    std::optional<teamfile::CopyNumber> wanted;  // the newest, unless one is named
    if (arguments.operands.size() > 1) {
        const std::string& text = arguments.operands[1];
        wanted = teamfile::CopyNumber::parse(text);
        if (!wanted) throw UsageError(messages::notACopyNumber(text));
    }
    requireFile(context, path);
    const auto copies = teamfile::listBackups(path);
    auto chosen = copies.empty() ? copies.end() : copies.end() - 1;
    if (wanted) {
        chosen = std::find_if(copies.begin(), copies.end(),
                              [&](const teamfile::Backup& b) { return b.number == *wanted; });
        if (chosen == copies.end()) throw Refusal(messages::noSuchSafetyCopy(wanted->digits));
    }
    if (chosen == copies.end()) throw Refusal(std::string(messages::kNoSafetyCopy));
    const auto result = teamfile::restoreBackup(context.file, context.guards, path, chosen->path,
                                                arguments.has("--force"));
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
