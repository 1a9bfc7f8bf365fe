#include "teamfile/operations/scan.h"

#include <algorithm>
#include <vector>

#include "teamfile/access/io_error.h"
#include "teamfile/format/marker_finder.h"
#include "teamfile/text/messages.h"
#include "teamfile/access/page_block.h"

namespace teamfile {

FileTooLargeError::FileTooLargeError()
    : FileError(messages::fileTooLarge()) {}

namespace {

// Small enough to stay in the processor's cache between the read and the search.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;

std::string readNameField(FileAccess& file, const std::string& path, std::int32_t position,
                          Access access) {
    file.open(path, access);
    file.seek(position);
    // One request for the whole field; a field cut short by the end of the file fails as
    // reading it byte by byte would.
    NameBytes name{};
    std::size_t got = 0;
    while (got < name.size()) {
        const std::size_t n = file.readBlock(name.data() + got, name.size() - got);
        if (n == 0) throw IoError(io_code::kReadBeyondEnd);
        got += n;
    }
    return std::string(name.begin(), name.end());
}

}  // namespace

void scanTeamFile(FileAccess& file, const std::string& path, ScanReceiver& receiver,
                  Access access) {
    file.open(path, access);
    CloseOnExit closer(file);
    if (file.size() > kLargestOffset) throw FileTooLargeError();
    receiver.scanStarted();

    // Read in large blocks: one request per byte would cost a system call per byte.
    PageBlock block(kBlockSize);
    std::vector<std::int32_t> positions;
    MarkerFinder finder;
    const auto record = [&](std::int64_t position) {
        if (positions.size() < static_cast<std::size_t>(kTeamTableSize)) {
            positions.push_back(static_cast<std::int32_t>(position));
            receiver.markerFound(positions.back());
        }
    };
    // Offsets past 2147483647 cannot be held, even if the file grows while it is read.
    while (finder.bytesSeen() < kLargestOffset) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(block.size()), kLargestOffset - finder.bytesSeen()));
        const std::size_t got = file.readBlock(block.data(), wanted);
        if (got == 0) break;
        receiver.bytesScanned(block.data(), got);
        finder.feed(block.data(), got, record);
    }

    // The last marker found is counted but not listed.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        receiver.teamListed(readNameField(file, path, positions[i], access));
    }
    file.close();
}

}  // namespace teamfile
