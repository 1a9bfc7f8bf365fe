// The system's open dialog, set up for a team file: the "*.WWP" filter, the name last
// chosen, the start in a folder where a team file was found and those folders among its
// places.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <string>
#include <vector>

namespace winapp {

// Where the dialog starts and what it offers, paths in UTF-8.
struct OpenDialogSetup {
    std::string folder;               // empty: the system's own choice
    std::string fileName;             // in the name box; a whole path where `folder` is empty
    std::vector<std::string> places;  // the folders team files were found in, in that order
    bool showHidden = false;          // the start lies in a hidden folder (a Wine prefix)
};

// From the name the dialog last confirmed (or the bare default name) and the folders found.
OpenDialogSetup openDialogSetup(const std::wstring& initialName,
                                const std::vector<std::string>& found);

// Gives `dialog` the setup and the filter. A folder the shell cannot reach leaves the
// whole path in the name box instead; a place it refuses is left out. The result is that
// of the filter and the options, which the dialog cannot do without.
HRESULT configureOpenDialog(IFileOpenDialog& dialog, const OpenDialogSetup& setup,
                            const std::wstring& filter);

// Shows the dialog: S_OK with `chosen` the file-system path picked,
// HRESULT_FROM_WIN32(ERROR_CANCELLED) on Cancel, any other failure when the dialog could
// not be made or shown (the caller then falls back to the older dialog).
HRESULT showOpenDialog(HWND owner, const OpenDialogSetup& setup, const std::wstring& filter,
                       std::wstring& chosen);

}  // namespace winapp
