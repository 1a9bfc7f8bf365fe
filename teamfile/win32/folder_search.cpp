/*
 * Lists a folder through one FindFirstFileExW search on "folder\*", with the next-entry call
 * passed in. The constructor loads the first entry, and found() and entry() read it; next() moves
 * on until the end. A folder that does not exist gives an empty listing, while other failures go
 * to fail.
 */
#include "teamfile/win32/folder_search.h"

#include "teamfile/access/system_files.h"
#include "teamfile/win32/system_files_common.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile::system_files {

FolderSearch::FolderSearch(const std::string& folder, FindNext findNext)
    : handle_(::FindFirstFileExW(win32::widePath(joined(folder, "*")).c_str(), FindExInfoBasic,
                                 &found_, FindExSearchNameMatch, nullptr, 0)),
      findNext_(findNext) {
    if (handle_ != INVALID_HANDLE_VALUE) return;
    // A file on the way is said in more ways than one (Wine says "invalid name").
    const DWORD err = ::GetLastError();
    // Each of these codes means there is nothing to list: the handle stays invalid and found() is
    // false.
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND && err != ERROR_DIRECTORY &&
        err != ERROR_INVALID_NAME && err != ERROR_NO_MORE_FILES) {
        fail(err);
    }
}

FolderSearch::~FolderSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
}

void FolderSearch::next() {
    if (findNext_(handle_, &found_)) return;
    // Set before the error is checked, so the listing has ended even when fail throws.
    done_ = true;
    const DWORD err = ::GetLastError();
    if (err != ERROR_NO_MORE_FILES) fail(err);
}

}  // namespace teamfile::system_files
