// The system's save dialog for Export Team and its open dialog for Import Team, set up for
// the kinds of file each takes (editor/team_carry.h); the older dialogs where the shell's
// cannot be made.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace winapp {

// At `offeredPath`, asking before it replaces a file: the path chosen, or nothing.
std::optional<std::wstring> chooseExportFile(HWND owner, const std::wstring& offeredPath);
// Starting in `folder` (the system's choice where empty): the path chosen, or nothing.
std::optional<std::wstring> chooseImportFile(HWND owner, const std::wstring& folder);

// "Team (*.json)": the kinds as the dialogs list them, what the user reads then the
// patterns joined by ';'.
struct DialogFileKind {
    std::wstring name;
    std::wstring patterns;
};
DialogFileKind exportFileKind();
std::vector<DialogFileKind> importFileKinds();

}  // namespace winapp
