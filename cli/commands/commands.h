// The companion's commands, one file each; cli.cpp puts them in its table.
#pragma once

#include <string>

#include "cli/changes.h"
#include "cli/command.h"

namespace cli {

const Command& listCommand();
const Command& showCommand();
const Command& setCommand();
const Command& backupsCommand();
const Command& restoreCommand();
const Command& diffCommand();
const Command& findCommand();
const Command& carryCommand();

// restore's, which set's help names beside the copies set makes.
extern const Option kForceOption;

// What `set` does once it has the changes, and `carry` too: the counters checked, then,
// holding the lock against our own processes, team n of `path` loaded and the changes
// saved over it where they change its bytes, after a safety copy when `backup`.
int saveChanges(const std::string& path, int n, const Changes& changes, bool backup,
                Context& context);

}  // namespace cli
