/*
 * Picks the file for Export Team and for Import Team. Each chooser first tries the shell's dialog
 * through showShellDialog: a chosen path is returned, Cancel returns nothing, and any other
 * failure falls back to the older dialog with the same title, kinds, folder and name. The editor's
 * file kinds are turned into DialogFileKind entries, which both kinds of dialog take as their
 * filter list.
 */
#include "team_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "com_objects.h"
#include "editor/team_carry.h"
#include "file_dialog_result.h"
#include "teamfile/access/paths.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using teamfile::paths::PathStyle;
using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

// Builds the two strings a filter needs from one kind, skipping empty patterns: with patterns
// {"*.json", "", "*.txt"} and name "Team", the patterns become "*.json;*.txt" and the name "Team
// (*.json *.txt)".
DialogFileKind dialogKind(const editor::FileKind& kind) {
    DialogFileKind shown;
    std::wstring patterns;
    for (std::string_view pattern : kind.patterns) {
        if (pattern.empty()) continue;
        if (!shown.patterns.empty()) shown.patterns += L';';
        shown.patterns += wideFromUtf8(pattern);
        if (!patterns.empty()) patterns += L' ';
        patterns += wideFromUtf8(pattern);
    }
    shown.name = wideFromUtf8(kind.name) + L" (" + patterns + L")";
    return shown;
}

// Null when no folder is given or the shell cannot parse it, so the dialog then keeps its own
// starting folder.
ComPtr<IShellItem> shellItemOf(const std::wstring& folder) {
    ComPtr<IShellItem> item;
    if (folder.empty() ||
        FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item)))) {
        return nullptr;
    }
    return item;
}

// The shell's dialog of class `id`, shown with `kinds`, in `folder` with `name`, adding
// `defaultExtension` (where given) to a name typed without one: S_OK with
// the path chosen, HRESULT_FROM_WIN32(ERROR_CANCELLED) on Cancel, any other failure when it
// could not be made or shown.
template <typename Dialog>
HRESULT showShellDialog(HWND owner, REFCLSID id, const std::wstring& title,
                        const std::vector<DialogFileKind>& kinds, const std::wstring& folder,
                        const std::wstring& name, FILEOPENDIALOGOPTIONS more,
                        const wchar_t* defaultExtension, std::wstring& chosen) {
    const ComApartment apartment;
    ComPtr<Dialog> dialog;
    HRESULT result = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    // The filter specs point into the strings of `kinds`, which must stay alive until the dialog
    // has been shown.
    std::vector<COMDLG_FILTERSPEC> types;
    for (const DialogFileKind& kind : kinds)
        types.push_back({kind.name.c_str(), kind.patterns.c_str()});
    if (SUCCEEDED(result)) {
        result = dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(result)) result = dialog->GetOptions(&options);
    if (SUCCEEDED(result))
        result = dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | more);
    if (SUCCEEDED(result)) result = dialog->SetTitle(title.c_str());
    if (SUCCEEDED(result) && defaultExtension != nullptr) {
        result = dialog->SetDefaultExtension(defaultExtension);
    }
    // A failure to set the folder or the name is not checked: the dialog still shows, just without
    // them.
    if (FAILED(result)) return result;
    if (const auto item = shellItemOf(folder)) dialog->SetFolder(item.Get());
    if (!name.empty()) dialog->SetFileName(name.c_str());
    result = dialog->Show(owner);
    if (FAILED(result)) return result;
    return chosenPath(*dialog.Get(), chosen);
}

// The older dialog, for a system where the shell's cannot be made.
std::optional<std::wstring> chooseWithClassicDialog(HWND owner, bool save,
                                                    const std::wstring& title,
                                                    const std::vector<DialogFileKind>& kinds,
                                                    const std::wstring& folder,
                                                    const std::wstring& name) {
    std::wstring filters;
    for (const DialogFileKind& kind : kinds) {
        filters += kind.name;
        filters.push_back(L'\0');
        filters += kind.patterns;
        filters.push_back(L'\0');
    }
    // Room for a path of 32768 characters, the most the wide file functions take; the offered name
    // is copied in, cut short if longer, so the last character stays the terminating zero.
    std::vector<wchar_t> chosen(32768, L'\0');
    name.copy(chosen.data(), chosen.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // The team extension without its first character, given only to the save dialog as the one
    // added to a name typed without an extension.
    const std::wstring extension = wideFromUtf8(editor::kTeamFileExtension.substr(1));
    if (save) dialog.lpstrDefExt = extension.c_str();
    // Both Cancel and a dialog failure come back as nothing here, so the caller cannot tell them
    // apart.
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
    return std::wstring(chosen.data());
}

}  // namespace

DialogFileKind exportFileKind() {
    return dialogKind(editor::kTeamOfItsOwn);
}

std::vector<DialogFileKind> importFileKinds() {
    std::vector<DialogFileKind> kinds;
    for (const editor::FileKind& kind : editor::kImportKinds) kinds.push_back(dialogKind(kind));
    return kinds;
}

std::optional<std::wstring> chooseExportFile(HWND owner, const std::wstring& offeredPath) {
    const std::string offered = utf8FromWide(offeredPath);
    // When the offered path has no folder part, its name equals the whole path, and the folder is
    // left empty so the dialog picks its own.
    const std::string name = teamfile::paths::nameOf(offered, PathStyle::kWindows);
    const std::wstring folder =
        name == offered ? std::wstring()
                        : wideFromUtf8(teamfile::paths::folderOf(offered, PathStyle::kWindows));
    const std::wstring title = wideFromUtf8(editor::kExportDialogTitle);
    const std::vector<DialogFileKind> kinds{exportFileKind()};
    const std::wstring extension = wideFromUtf8(editor::kTeamFileExtension.substr(1));
    std::wstring chosen;
    // The save dialog asks before it replaces a file (FOS_OVERWRITEPROMPT is its default).
    const HRESULT result = showShellDialog<IFileSaveDialog>(
        owner, CLSID_FileSaveDialog, title, kinds, folder, wideFromUtf8(name), FOS_OVERWRITEPROMPT,
        extension.c_str(), chosen);
    if (SUCCEEDED(result)) return chosen;
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    // Only a failure other than Cancel reaches the older dialog, so the user is never shown a
    // second dialog after cancelling the first.
    return chooseWithClassicDialog(owner, true, title, kinds, folder, wideFromUtf8(name));
}

std::optional<std::wstring> chooseImportFile(HWND owner, const std::wstring& folder) {
    const std::wstring title = wideFromUtf8(editor::kImportDialogTitle);
    const std::vector<DialogFileKind> kinds = importFileKinds();
    std::wstring chosen;
    const HRESULT result = showShellDialog<IFileOpenDialog>(
        owner, CLSID_FileOpenDialog, title, kinds, folder, L"", FOS_FILEMUSTEXIST, nullptr, chosen);
    if (SUCCEEDED(result)) return chosen;
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    return chooseWithClassicDialog(owner, false, title, kinds, folder, L"");
}

}  // namespace winapp
