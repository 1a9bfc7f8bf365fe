/*
 * Opens the team file and tells whether a path still names the file a handle holds. `openExisting`
 * opens with CreateFileW, then refuses anything that is not a disk file, any folder, a read-only
 * file when writing, and a reparse point when the access is a safety copy. `sameFile` opens the
 * path again and compares volume serial number and file index with the held handle's. `at` splits
 * a 64-bit offset into OVERLAPPED's two 32-bit halves.
 */
#include "teamfile/win32/open_team_file.h"

#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"

namespace teamfile::win32 {

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return where;
}

UniqueHandle openExisting(const std::string& path, DWORD sharing, Access access) {
    const bool writing = access == Access::kReadWrite;
    // A link opened itself, which is then refused as no file of data.
    const bool copy = access == Access::kSafetyCopy;
    UniqueHandle file(::CreateFileW(
        widePath(path).c_str(), writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        sharing, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (copy ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!file) throw ioErrorFromWin32(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    // The refused attributes depend on the access: a folder always, read-only only when writing, a
    // reparse point only for a safety copy.
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (writing ? FILE_ATTRIBUTE_READONLY : 0) |
                          (copy ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    // Any failure here, including a failed information call, is reported as access denied rather
    // than as the system's own error.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & refused) != 0) {
        throw IoError(io_code::kAccessDenied);
    }
    return file;
}

bool sameFile(HANDLE held, const std::string& path) {
    // No access rights and full sharing, so this open does not clash with whatever sharing the
    // held handle or other programs chose.
    const UniqueHandle named(::CreateFileW(widePath(path).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // A path that cannot be opened is never the same file; the comparison runs only when both
    // information calls succeed.
    return named && ::GetFileInformationByHandle(held, &a) &&
           ::GetFileInformationByHandle(named.get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace teamfile::win32
