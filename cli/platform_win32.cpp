// The companion's output on Windows.
#include "cli/platform.h"

namespace cli {

std::tm localTime(std::time_t t) {
    std::tm local{};
    localtime_s(&local, &t);
    return local;
}

// Windows names hold no control character, and the backslash there is the separator.
bool pathsAreEscaped() {
    return false;
}

}  // namespace cli
