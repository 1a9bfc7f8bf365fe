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

}  // namespace cli
