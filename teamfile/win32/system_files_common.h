// What the Windows system_files.cpp and new_copy.cpp both need.
#pragma once

#include <windows.h>

#include <cstddef>

#include "teamfile/access/paths.h"

namespace teamfile::system_files {

inline constexpr paths::PathStyle kPathStyle = paths::PathStyle::kWindows;

// The most one ReadFile or WriteFile is asked for, well inside a DWORD.
inline constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

[[noreturn]] void fail(DWORD err);
[[noreturn]] void failWithLastError();

}  // namespace teamfile::system_files
