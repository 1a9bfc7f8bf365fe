// A file's FileState from what GetFileInformationByHandle says of it.
#pragma once

#include <windows.h>

#include "teamfile/access/file_state.h"

namespace teamfile {

inline FileState stateFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<unsigned long long>(high) << 32) | low;
    };
    // FILETIME counts 100 ns steps.
    const auto written = join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            static_cast<long long>(join(info.nFileSizeHigh, info.nFileSizeLow)),
            static_cast<long long>(written) * 100};
}

}  // namespace teamfile
