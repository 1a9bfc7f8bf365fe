// The companion's output on Windows.
#include "cli/platform.h"

#include "teamfile/access/io_error.h"
#include "teamfile/win32/virtual_store.h"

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

std::optional<std::string> perUserCopyInUse(const std::string& path) {
    return teamfile::win32::perUserCopyInUse(path);
}

bool perUserCopyMayBeMade(const std::string& path) {
    try {
        return teamfile::win32::perUserCopyPlaceOf(path).has_value();
    } catch (const teamfile::IoError&) {
        return false;  // a path that is no UTF-8 is no path under Program Files
    }
}

std::optional<std::string> perUserCopyMadeFor(const std::string& path) {
    return teamfile::win32::perUserCopyMadeFor(path);
}

}  // namespace cli
