// A file's FileState from what stat() says of it.
#pragma once

#include <sys/stat.h>

#include "teamfile/access/file_state.h"

namespace teamfile {

inline FileState stateFrom(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace teamfile
