// The companion's output on POSIX.
#include "cli/platform.h"

namespace cli {

std::tm localTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// A name may hold any byte but '/' and NUL.
bool pathsAreEscaped() {
    return true;
}

// No system redirects a program's writes to a copy of its own.
std::optional<std::string> perUserCopyInUse(const std::string&) {
    return std::nullopt;
}

bool perUserCopyMayBeMade(const std::string&) {
    return false;
}

std::optional<std::string> perUserCopyMadeFor(const std::string&) {
    return std::nullopt;
}

}  // namespace cli
