// What the search for team files needs from the operating system, with one implementation
// per platform (posix/, win32/): folder listings cut short at a count, the identity of a
// file or folder, a small text file, and where the search starts for this user. Paths are
// UTF-8 here; on Windows each reaches the system as UTF-16 through win32::widePath alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "teamfile/search/team_file_search.h"

namespace teamfile::search_system {

struct Entry {
    std::string name;
    // From the listing alone, so that a folder of thousands of files costs no call per file:
    // false only when the entry is known to be no folder (a regular file, a device), true
    // for a folder and for what the listing cannot tell (a link, an unknown kind).
    bool mayBeFolder = true;
};
// At most `most` entries of `folder`, without "." and ".."; none when it cannot be listed
// (missing, no folder, no permission, a link loop), which the search passes over.
std::vector<Entry> listFolder(const std::string& folder, std::size_t most);

// What tells one file from another however it is reached (links, a second name): the
// device and inode on POSIX, the volume and file index on Windows.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const Identity&) const = default;
};
// For the sets that keep each file and folder once: a search finds 100,000 files in a home
// of many Steam libraries, and checking each against every other would take minutes.
struct IdentityHash {
    std::size_t operator()(const Identity& identity) const {
        // The files of one volume differ in their index alone, often numbered in steps: a
        // sum keeps such steps apart in the set's buckets.
        return static_cast<std::size_t>(identity.index + identity.volume * 0x9E3779B97F4A7C15);
    }
};
// Links followed; nothing when `path` is no regular file (a folder, a device, missing).
std::optional<Identity> regularFileIdentity(const std::string& path);
// Links followed; nothing when `path` is no folder.
std::optional<Identity> folderIdentity(const std::string& path);

// The file's bytes when it is a regular file of at most `most` bytes; nothing otherwise.
std::optional<std::string> smallTextFile(const std::string& path, std::size_t most);

// Windows: the file at `path` lies under Program Files and the game reads its per-user
// copy in the VirtualStore instead (win32/virtual_store.h). Never on POSIX.
bool perUserCopyInUse(const std::string& path);

}  // namespace teamfile::search_system
