#include "safety_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace teamfile {

SafetyCopyError::SafetyCopyError(const std::string& copyPath, const std::string& cause)
    : std::runtime_error("Cannot make the safety copy " + copyPath + ": " + cause) {}

namespace {

// Closes a descriptor and removes a half-made file unless the copy completed.
struct CopyInProgress {
    int source = -1;
    int target = -1;
    std::string targetPath;
    bool done = false;
    ~CopyInProgress() {
        if (source >= 0) ::close(source);
        if (target >= 0) ::close(target);
        if (!done && !targetPath.empty()) ::unlink(targetPath.c_str());
    }
};

[[noreturn]] void fail(const std::string& to, int err) {
    throw SafetyCopyError(to, std::strerror(err));
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& to) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(to, errno);
        if (n == 0) fail(to, ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void copyWholeFile(const std::string& from, const std::string& to) {
    CopyInProgress copy;
    copy.source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (copy.source < 0) fail(to, errno);
    struct stat st {};
    if (::fstat(copy.source, &st) != 0) fail(to, errno);

    // Written beside the copy's place under a temporary name, then renamed over it, so an
    // older copy is replaced only by a complete one.
    std::string temporary = to + ".XXXXXX";
    const int target = ::mkstemp(temporary.data());
    if (target < 0) fail(to, errno);
    copy.target = target;
    copy.targetPath = temporary;
    ::fchmod(target, st.st_mode & 0666);

    std::vector<char> block(std::size_t{1} << 20);
    for (;;) {
        const ssize_t n = ::read(copy.source, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(to, errno);
        if (n == 0) break;
        writeAll(target, block.data(), static_cast<std::size_t>(n), to);
    }
    if (::fsync(target) != 0) fail(to, errno);
    if (::close(target) != 0) {
        copy.target = -1;
        fail(to, errno);
    }
    copy.target = -1;
    if (::rename(temporary.c_str(), to.c_str()) != 0) fail(to, errno);
    copy.done = true;

    // Make the rename itself durable before the original is touched.
    const auto slash = to.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

namespace {

bool identify(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

}  // namespace

bool SafetyCopies::madeFor(const std::string& path) const {
    FileId id;
    return identify(path, id) && copied_.count(id) != 0;
}

void SafetyCopies::beforeFirstWrite(const std::string& path) {
    FileId id;
    const bool known = identify(path, id);
    if (known && copied_.count(id) != 0) return;
    copyWholeFile(path, copyPathFor(path));
    if (known) copied_.insert(id);
}

}  // namespace teamfile
