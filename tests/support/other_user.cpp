/*
 * Hands a file to user and group 4321 through chown, as root only: the POSIX call directly, or
 * Linux's own call under Wine.
 */
#include "support/other_user.h"

#ifdef _WIN32
#include "support/linux_calls.h"
#else
#include <unistd.h>
#endif

namespace rmtest {

namespace {

constexpr long kAnotherUser = 4321;

}  // namespace

bool giveToAnotherUser(const std::string& path) {
#ifdef _WIN32
    const std::string linuxPath = linuxPathUnderWine(path);
    // Under Wine the check is on Linux's effective user, not Windows's; the user number is passed
    // as a pointer-sized argument.
    if (linuxPath.empty() || linuxCall(kLinuxGeteuid) != 0) return false;
    return linuxCall(kLinuxChown, linuxPath.c_str(), reinterpret_cast<const void*>(kAnotherUser),
                     kAnotherUser) == 0;
#else
    return ::geteuid() == 0 && ::chown(path.c_str(), kAnotherUser, kAnotherUser) == 0;
#endif
}

}  // namespace rmtest
