// Linux's own system calls from a Windows test under Wine on Linux, for what Windows has
// no call of its own for (a link that leads nowhere, a file given to another Unix user).
#pragma once

#include <string>

namespace rmtest {

// The Linux path of `path` when this runs under Wine on Linux; empty otherwise, and on
// Windows itself.
std::string linuxPathUnderWine(const std::string& path);

// A Linux system call with up to three arguments, as the C library would make it: the
// result, or minus the error number. Only under Wine on Linux (x86-64).
long linuxCall(long number, const void* a = nullptr, const void* b = nullptr, long c = 0);

inline constexpr long kLinuxUnlink = 87;
inline constexpr long kLinuxSymlink = 88;
inline constexpr long kLinuxReadlink = 89;
inline constexpr long kLinuxChown = 92;
inline constexpr long kLinuxGeteuid = 107;

}  // namespace rmtest
