/*
 * Builds the locked folder: it makes dir/locked, then either adds the team file and drops the
 * folder's write bit (non-root) or mounts a tmpfs, creates the file, remounts read-only and binds
 * a writable file from beside the folder onto its name (root). Any failing step stores its reason
 * in unavailable_ and stops; the destructor undoes only the steps its flags record.
 */
#include "support/unwritable_folder.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace rmtest {

namespace {

// Call right after the failing call, before anything else can change errno.
std::string failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

UnwritableFolder::UnwritableFolder(const TempDir& dir)
    : folder_(dir.file("locked")), teamFile_(dir.file("locked/WG.WWP")) {
    if (::mkdir(folder_.c_str(), 0755) != 0) {
        unavailable_ = failed("mkdir");
        return;
    }
    if (::geteuid() != 0) {
        // The file must exist before the chmod, since the folder takes no new file afterwards.
        if (!touch(teamFile_) || ::chmod(folder_.c_str(), 0555) != 0) unavailable_ = failed("chmod");
        return;
    }
    // The file's bytes live beside the folder and are bound onto the name inside it.
    const std::string data = dir.file("locked-team-file");
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        unavailable_ = failed("mount tmpfs");
        return;
    }
    mounted_ = true;
    // The team file's name must be made while the tmpfs is still writable; the data file lies
    // outside it.
    if (!touch(teamFile_) || !touch(data)) {
        unavailable_ = failed("create");
        return;
    }
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0) {
        unavailable_ = failed("remount read-only");
        return;
    }
    if (::mount(data.c_str(), teamFile_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        unavailable_ = failed("bind the team file");
        return;
    }
    bound_ = true;
}

UnwritableFolder::~UnwritableFolder() {
    // The bind lies on the tmpfs, so it is detached first.
    if (bound_) ::umount2(teamFile_.c_str(), MNT_DETACH);
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!mounted_) ::chmod(folder_.c_str(), 0755);
}

}  // namespace rmtest
