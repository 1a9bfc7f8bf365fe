// Which file a path names and how it stands.
#pragma once

namespace teamfile {

// Another file in a path's place, or the same file changed, differs in one of these. On
// Windows the device is the volume's serial number and the inode the file index.
struct FileState {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

}  // namespace teamfile
