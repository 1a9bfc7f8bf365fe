/*
 * Turns the last confirmed name and the folders found into a setup, applies it to the shell's open
 * dialog, and shows it. openDialogSetup splits the start path into folder and name.
 * configureOpenDialog sets the filter, options, places, folder and name. showOpenDialog creates
 * the dialog inside a COM apartment and reads back the chosen path.
 */
#include "open_dialog.h"

#include <shlobj.h>

#include "com_objects.h"
#include "editor/team_file_places.h"
#include "file_dialog_result.h"
#include "teamfile/access/paths.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using teamfile::paths::PathStyle;
using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

ComPtr<IShellItem> shellItemOf(const std::string& folder) {
    ComPtr<IShellItem> item;
    if (FAILED(SHCreateItemFromParsingName(wideFromUtf8(folder).c_str(), nullptr,
                                           IID_PPV_ARGS(&item)))) {
        // A null item tells callers the shell cannot parse this folder, so they skip the place or
        // keep the whole path.
        return nullptr;
    }
    return item;
}

}  // namespace

OpenDialogSetup openDialogSetup(const std::wstring& initialName,
                                const std::vector<std::string>& found) {
    OpenDialogSetup setup;
    const std::string start =
        editor::dialogStartName(utf8FromWide(initialName), found, PathStyle::kWindows);
    setup.fileName = teamfile::paths::nameOf(start, PathStyle::kWindows);
    // A bare name (nothing found yet) leaves the folder to the system.
    if (setup.fileName != start) setup.folder = teamfile::paths::folderOf(start, PathStyle::kWindows);
    setup.places = found;
    setup.showHidden = editor::insideHiddenFolder(start, PathStyle::kWindows);
    return setup;
}

HRESULT configureOpenDialog(IFileOpenDialog& dialog, const OpenDialogSetup& setup,
                            const std::wstring& filter) {
    // One filter whose label and pattern are both the filter text.
    const COMDLG_FILTERSPEC types[] = {{filter.c_str(), filter.c_str()}};
    HRESULT result = dialog.SetFileTypes(1, types);
    FILEOPENDIALOGOPTIONS options = 0;
    // If GetOptions fails, result carries the failure and SetOptions below is skipped.
    if (SUCCEEDED(result)) result = dialog.GetOptions(&options);
    // A name that does not exist may be typed; opening it then reports "File not found".
    options &= ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
    // FOS_FORCEFILESYSTEM keeps the choice to real files, so SIGDN_FILESYSPATH can name it.
    // FOS_NOCHANGEDIR leaves the process's current folder unchanged.
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
    if (setup.showHidden) options |= FOS_FORCESHOWHIDDEN;
    if (SUCCEEDED(result)) result = dialog.SetOptions(options);
    if (FAILED(result)) return result;

    // At the bottom, in the search's order: the system's own places stay where the user
    // knows them, and the first folder found stays first among ours.
    for (const std::string& place : setup.places) {
        // AddPlace's result is ignored, so a place the dialog refuses is simply left out.
        if (const auto item = shellItemOf(place)) dialog.AddPlace(item.Get(), FDAP_BOTTOM);
    }
    const auto folder = setup.folder.empty() ? nullptr : shellItemOf(setup.folder);
    // This is false both when the folder could not be parsed and when SetFolder refused it.
    const bool inFolder = folder && SUCCEEDED(dialog.SetFolder(folder.Get()));
    // Without a usable folder, the name box gets the folder and name joined into one path, so the
    // start is still reached when the user confirms.
    const std::string name =
        inFolder || setup.folder.empty()
            ? setup.fileName
            : teamfile::paths::joined(setup.folder, setup.fileName, PathStyle::kWindows);
    dialog.SetFileName(wideFromUtf8(name).c_str());
    // Only the filter and options decide the result: places, the folder and SetFileName may fail
    // without it.
    return S_OK;
}

HRESULT showOpenDialog(HWND owner, const OpenDialogSetup& setup, const std::wstring& filter,
                       std::wstring& chosen) {
    // Declared before the dialog, so the dialog is released before the apartment ends.
    const ComApartment apartment;
    ComPtr<IFileOpenDialog> dialog;
    HRESULT result =
        CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (SUCCEEDED(result)) result = configureOpenDialog(*dialog.Get(), setup, filter);
    if (SUCCEEDED(result)) result = dialog->Show(owner);
    // A Cancel from Show returns here, leaving `chosen` untouched.
    if (FAILED(result)) return result;
    return chosenPath(*dialog.Get(), chosen);
}

}  // namespace winapp
