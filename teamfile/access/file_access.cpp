/*
 * Checks a team position from a scan by reading the kMarkerSize bytes before it and comparing them
 * with kTeamMarker.
 */
#include "teamfile/access/file_access.h"

namespace teamfile {

bool markerPrecedes(FileAccess& file, std::int64_t teamPosition) {
    // A position that leaves no room for the marker, or lies past the end, is false without any
    // read.
    if (teamPosition < kMarkerSize || file.size() < teamPosition) return false;
    file.seek(teamPosition - kMarkerSize);
    std::array<Byte, kTeamMarker.size()> bytes{};
    for (Byte& b : bytes) b = file.readByte();
    return bytes == kTeamMarker;
}

}  // namespace teamfile
