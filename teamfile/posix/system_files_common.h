// What the POSIX system_files.cpp and new_copy.cpp both need: the failure they raise, the
// lock that tells a copy being written from an abandoned one, and the read-only handle.
#pragma once

#include <sys/stat.h>

#include <string>

#include "teamfile/access/paths.h"
#include "teamfile/access/system_files.h"

namespace teamfile::system_files {

inline constexpr paths::PathStyle kPathStyle = paths::PathStyle::kPosix;

[[noreturn]] void fail(int err, const std::string& path = {});

// The whole file, for as long as the descriptor is open; an open-file-description lock, so
// it belongs to this descriptor alone and no other open or close in the process drops it.
enum class WholeLock { kTaken, kHeldByAnother, kNotOffered };
WholeLock tryLockWhole(int fd, short type);

// The name still stands for the file the descriptor holds.
bool stillNamed(int fd, const std::string& path);

struct ReadOnlyFile::Handle {
    int fd = -1;
    struct stat judged {};
    ~Handle();
};

}  // namespace teamfile::system_files
