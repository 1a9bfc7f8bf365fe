// The window menu's "Team Files Found" as a Win32 submenu, in the right-click menu and the
// system menu alike: one command per file found, numbered as the system menu wants (its low
// four bits clear, below the system's own commands).
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "editor/team_file_places.h"

namespace winapp {

// The command of entry 0; entry i is kFirstFoundFileCommand + 16 i.
inline constexpr UINT kFirstFoundFileCommand = 0x1000;

// `menu` emptied and filled with `entries`; an entry with no file is greyed.
void fillFoundFilesMenu(HMENU menu, const std::vector<editor::FoundFileEntry>& entries);

// The entry a command of fillFoundFilesMenu's stands for; nothing for any other command.
std::optional<std::size_t> foundFileEntry(UINT command);

}  // namespace winapp
