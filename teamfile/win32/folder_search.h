// A folder's entries on Windows, one at a time through one FindFirstFileExW search: the
// safety copies' listing. A search the system ends part-way raises, as the POSIX listing
// does, rather than passing for the end of the folder.
#pragma once

#include <windows.h>

#include <string>

namespace teamfile::system_files {

class FolderSearch {
  public:
    // How the search goes on: FindNextFileW, or a stand-in that fails when a test says.
    using FindNext = BOOL(WINAPI*)(HANDLE, LPWIN32_FIND_DATAW);

    // No entry when there is no such folder (or `folder` is a file); any other failure
    // raises SystemError.
    explicit FolderSearch(const std::string& folder, FindNext findNext = ::FindNextFileW);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    bool found() const { return handle_ != INVALID_HANDLE_VALUE && !done_; }
    const WIN32_FIND_DATAW& entry() const { return found_; }
    // The next entry, or the end; a failure other than the end raises SystemError.
    void next();

  private:
    WIN32_FIND_DATAW found_{};
    HANDLE handle_;
    FindNext findNext_;
    bool done_ = false;
};

}  // namespace teamfile::system_files
