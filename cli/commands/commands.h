// The companion's commands, one file each; cli.cpp puts them in its table.
#pragma once

#include "cli/command.h"

namespace cli {

const Command& listCommand();
const Command& showCommand();
const Command& setCommand();
const Command& backupsCommand();
const Command& restoreCommand();
const Command& diffCommand();
const Command& findCommand();

// restore's, which set's help names beside the copies set makes.
extern const Option kForceOption;

}  // namespace cli
