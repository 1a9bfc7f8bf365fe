#include "support/symbolic_link.h"

#ifdef _WIN32
#include "support/linux_calls.h"
#else
#include <unistd.h>
#endif

namespace rmtest {

namespace {

#ifdef _WIN32

long makeLink(const std::string& target, const std::string& path) {
    return linuxCall(kLinuxSymlink, target.c_str(), path.c_str());
}
long readLink(const std::string& path, char* buffer, std::size_t size) {
    return linuxCall(kLinuxReadlink, path.c_str(), buffer, static_cast<long>(size));
}
void removeLink(const std::string& path) {
    linuxCall(kLinuxUnlink, path.c_str());
}

#else

std::string linuxPathUnderWine(const std::string& path) {
    return path;  // the system's own path already
}
long makeLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str());
}
long readLink(const std::string& path, char* buffer, std::size_t size) {
    return ::readlink(path.c_str(), buffer, size);
}
void removeLink(const std::string& path) {
    ::unlink(path.c_str());
}

#endif

}  // namespace

SymbolicLink::SymbolicLink(const std::string& target, const std::string& path)
    : path_(linuxPathUnderWine(path)) {
    made_ = !path_.empty() && makeLink(target, path_) == 0;
}

SymbolicLink::~SymbolicLink() {
    // Only while it is still a link: whatever may have taken its name stays.
    if (made_ && target()) removeLink(path_);
}

std::optional<std::string> SymbolicLink::target() const {
    if (!made_) return std::nullopt;
    char buffer[4096]{};  // filled by a call the compiler cannot see into
    const long n = readLink(path_, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace rmtest
