#include "scan.h"

#include <algorithm>
#include <vector>

#include "marker_finder.h"

namespace teamfile {

FileTooLargeError::FileTooLargeError()
    : std::runtime_error("The team file is larger than 2147483647 bytes") {}

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

std::string readNameField(FileAccess& file, const std::string& path, std::int32_t position) {
    file.open(path);
    file.seek(position);
    std::string name;
    for (int i = 0; i < kNameSize; ++i) name.push_back(static_cast<char>(file.readByte()));
    return name;
}

}  // namespace

void scanTeamFile(FileAccess& file, const std::string& path, ScanReceiver& receiver) {
    file.open(path);
    CloseOnExit closer(file);
    if (file.size() > kLargestOffset) throw FileTooLargeError();
    receiver.scanStarted();

    // Read in large blocks: one request per byte would cost a system call per byte.
    std::vector<Byte> block(kBlockSize);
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
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()),
                                   kLargestOffset - finder.bytesSeen()));
        const std::size_t got = file.readBlock(block.data(), wanted);
        if (got == 0) break;
        finder.feed(block.data(), got, record);
    }

    // The last marker found is counted but not listed.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        receiver.teamListed(readNameField(file, path, positions[i]));
    }
    file.close();
}

}  // namespace teamfile
