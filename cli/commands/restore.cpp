// `restore FILE [N] [--force]`: a safety copy put back into FILE, the newest unless N.
#include "teamfile/operations/restore.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/teams.h"
#include "teamfile/copies/backups.h"
#include "teamfile/text/messages.h"

namespace cli {

// Defined outside the unnamed namespace, because set's help also names kForceOption.
constexpr Option kForceOption{.name = "--force"};

namespace {

// Any N is parsed before the file is touched. The file is then required, the copy found, and
// restoreBackup given the --force flag.
int restore(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    std::optional<teamfile::CopyNumber> wanted;  // the newest, unless one is named
    if (arguments.operands.size() > 1) {
        const std::string& text = arguments.operands[1];
        wanted = teamfile::CopyNumber::parse(text);
        // A bad N is a usage error, raised before any file access.
        if (!wanted) throw UsageError(messages::notACopyNumber(text));
    }
    requireFile(context, path);
    const auto chosen = teamfile::findBackup(path, wanted);
    // The message receives wanted, which is empty when the newest copy was asked for.
    if (!chosen) throw Refusal(messages::noSafetyCopy(wanted));
    const auto result = teamfile::restoreBackup(context.file, context.guards, path, chosen->path,
                                                arguments.has(kForceOption.name));
    if (!result.restored) {
        // Only a refusal of the copy itself is told with the --force option named; other refusals
        // pass unchanged.
        throw Refusal(result.refusedTheCopy
                          ? messages::notRestored(result.refusal, kForceOption.name)
                          : result.refusal);
    }
    context.out << messages::restored(pathField(chosen->path), pathField(result.before)) << '\n';
    // A notice goes to standard error after the success line and does not change the exit code.
    if (!result.notice.empty()) {
        context.err << teamfile::messages::withFullStop(result.notice) << '\n';
    }
    return exit_code::kDone;
}

}  // namespace

const Command& restoreCommand() {
    static const Command command{.name = "restore",
                                 .operands = "FILE [N]",
                                 .options = {kForceOption},
                                 .minOperands = 1,
                                 .maxOperands = 2,
                                 .run = restore,
                                 .laterOperands = {Completion::CopyNumber},
                                 .writes = true};
    return command;
}

}  // namespace cli
