// Finding the teams of a file: every team marker in file order, then the name of every
// team but the last one found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "teamfile/text/user_error.h"

#include "teamfile/access/file_access.h"

namespace teamfile {

// The team table holds this many team positions; the teams listed are all but the last.
inline constexpr int kTeamTableSize = 250;

// What the scan reports to, step by step, so that a failure part-way leaves the table
// and the list filled exactly as far as the scan got.
class ScanReceiver {
  public:
    virtual ~ScanReceiver() = default;
    // The file is open and will be scanned: drop the previous scan's table and list.
    virtual void scanStarted() = 0;
    // The next marker in file order (at most kTeamTableSize per scan).
    virtual void markerFound(std::int32_t teamPosition) = 0;
    // The 15-byte name field of the next listed team, in table order.
    virtual void teamListed(const std::string& nameField) = 0;
    // The bytes read, from the file's start on, block after block: what the file held as
    // the scan saw it, for a receiver that wants to tell later whether it has changed.
    virtual void bytesScanned(const Byte* /*data*/, std::size_t /*size*/) {}
};

class FileTooLargeError : public FileError {
  public:
    FileTooLargeError();
};

// Opens `path`, scans it and lists its teams. A failed open, or a file whose offsets do
// not fit 32 bits, raises before scanStarted(), so the previous scan stays whole.
void scanTeamFile(FileAccess& file, const std::string& path, ScanReceiver& receiver,
                  Access access = Access::kReadWrite);

}  // namespace teamfile
