// A file's FileState from what GetFileInformationByHandle says of it.
#pragma once

#include <windows.h>

#include "teamfile/access/file_state.h"

namespace teamfile {

inline FileState stateFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<unsigned long long>(high) << 32) | low;
    };
    // FILETIME counts 100 ns steps from 1601: counted from 1970 first, as on POSIX, since
    // today's times in nanoseconds from 1601 no longer fit in 64 bits.
    constexpr long long kFrom1601To1970 = 116444736000000000LL;
    const auto written = static_cast<long long>(
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            static_cast<long long>(join(info.nFileSizeHigh, info.nFileSizeLow)),
            (written - kFrom1601To1970) * 100};
}

}  // namespace teamfile
