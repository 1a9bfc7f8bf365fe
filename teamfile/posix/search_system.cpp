// The search's folder listings and file identities on POSIX: readdir's entry kinds spare a
// stat per file, and the device and inode tell one file from another.
#include "teamfile/search/search_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace teamfile {

namespace search_system {

namespace {

// Follows links, so a link is judged by what it points to; any failure, a missing file included,
// gives no value rather than an error.
std::optional<struct stat> statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

Identity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

// Lists at most `most` entries, skipping "." and "..", and a folder that cannot be opened lists as
// empty. The flag is set for a folder and also for a link or an entry whose kind readdir did not
// report, so such an entry is looked at further rather than passed over.
std::vector<Entry> listFolder(const std::string& folder, std::size_t most) {
    std::vector<Entry> entries;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return entries;
    while (entries.size() < most) {
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A link to a folder gives known false and so the flag set; a regular file gives DT_REG,
        // known true and the flag clear.
        const bool known = entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK;
        entries.push_back({std::string(name), !known || entry->d_type == DT_DIR});
    }
    ::closedir(listing);
    return entries;
}

// The device and inode pair, given only when the path, links followed, is a regular file.
std::optional<Identity> regularFileIdentity(const std::string& path) {
    const auto st = statOf(path);
    if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
    return identityOf(*st);
}

std::optional<Identity> folderIdentity(const std::string& path) {
    const auto st = statOf(path);
    if (!st || !S_ISDIR(st->st_mode)) return std::nullopt;
    return identityOf(*st);
}

// The whole text of a regular file no larger than `most` bytes, or no value. A read error or an
// early end keeps what was read: a 10-byte file that shrinks to 6 after fstat gives 6 bytes.
std::optional<std::string> smallTextFile(const std::string& path, std::size_t most) {
    // Non-blocking, so that a FIFO under the name cannot hold the search up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) <= most) {
        text.emplace(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < text->size()) {
            const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text->resize(got);
    }
    ::close(fd);
    return text;
}

// On POSIX this answers false for any path.
bool perUserCopyInUse(const std::string&) {
    return false;
}

}  // namespace search_system

// An unset HOME or WINEPREFIX leaves that field as SearchStart starts it.
SearchStart searchStartOfThisUser() {
    SearchStart start;
    start.style = paths::PathStyle::kPosix;
    if (const char* home = std::getenv("HOME")) start.home = home;
    if (const char* prefix = std::getenv("WINEPREFIX")) start.winePrefix = prefix;
    return start;
}

}  // namespace teamfile
