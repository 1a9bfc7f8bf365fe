// What a team file held, in a few bytes: its size and a 64-bit FNV-1a hash of its bytes.
// Enough to tell a change the window has seen already (its own save, a safety copy made
// beside the file) from one another program has made since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "teamfile/access/file_access.h"

namespace editor {

class FileDigest {
  public:
    // The next bytes of the file, in file order.
    void add(const teamfile::Byte* data, std::size_t size);

    bool operator==(const FileDigest&) const = default;

  private:
    std::uint64_t size_ = 0;
    std::uint64_t hash_ = 0xcbf29ce484222325;  // FNV-1a's offset basis
};

// The file at `path` read whole, opened as a scan opens it and as far as a scan reads it.
// A file that cannot be opened or read raises FileError.
FileDigest digestOf(teamfile::FileAccess& file, const std::string& path);

}  // namespace editor
