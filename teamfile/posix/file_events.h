// Every change the POSIX layer makes to files and folders, told right after the system
// call succeeded, with what it takes to make the same change again: a test records them
// to rebuild the folder as a power cut at any instant may have left it. No one listens in
// the programs, where each call pays one check of the pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "teamfile/format/layout.h"

namespace teamfile {

class FileEvents {
  public:
    virtual ~FileEvents() = default;

    // Data: what a file holds, made durable by a sync of the file.
    virtual void wrote(const std::string& path, std::int64_t offset, const Byte* data,
                       std::size_t size) = 0;
    virtual void truncated(const std::string& path, std::int64_t size) = 0;
    virtual void reserved(const std::string& path, std::int64_t size) = 0;
    virtual void synced(const std::string& path) = 0;
    // Names: what a folder holds, made durable by a sync of the folder.
    virtual void created(const std::string& path, unsigned mode) = 0;
    virtual void renamed(const std::string& from, const std::string& to) = 0;
    virtual void linked(const std::string& from, const std::string& to) = 0;
    // The two names swapped in one step.
    virtual void exchanged(const std::string& a, const std::string& b) = 0;
    virtual void unlinked(const std::string& path) = 0;
    virtual void madeFolder(const std::string& path) = 0;
    virtual void syncedFolder(const std::string& folder) = 0;
};

// The one listener of the process, or none.
inline FileEvents* fileEvents = nullptr;

}  // namespace teamfile
