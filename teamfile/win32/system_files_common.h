// What the Windows system_files.cpp and new_copy.cpp both need: the failure they raise and
// the read-only handle.
#pragma once

#include <windows.h>

#include <cstddef>

#include "teamfile/access/paths.h"
#include "teamfile/access/system_files.h"
#include "teamfile/win32/unique_handle.h"

namespace teamfile::system_files {

inline constexpr paths::PathStyle kPathStyle = paths::PathStyle::kWindows;

// The most one ReadFile or WriteFile is asked for, well inside a DWORD.
inline constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

[[noreturn]] void fail(DWORD err);
[[noreturn]] void failWithLastError();

struct ReadOnlyFile::Handle {
    win32::UniqueHandle file;
    BY_HANDLE_FILE_INFORMATION judged{};
};

}  // namespace teamfile::system_files
