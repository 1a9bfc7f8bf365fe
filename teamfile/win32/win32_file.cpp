#include "teamfile/win32/win32_file.h"

#include <windows.h>

#include <algorithm>

#include "teamfile/win32/handle_state.h"
#include "teamfile/win32/open_team_file.h"
#include "teamfile/win32/win32_error.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile {

namespace {

using win32::at;
using win32::ioErrorFromWin32;
using win32::openExisting;
using win32::sameFile;
using win32::UniqueHandle;

[[noreturn]] void failWithLastError() {
    throw ioErrorFromWin32(::GetLastError());
}

// The largest single request: a DWORD counts the bytes of one read or write.
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

// Like the game, others may read and write the file while we have it open.
UniqueHandle openTeamFile(const std::string& path, Access access) {
    return openExisting(path, FILE_SHARE_READ | FILE_SHARE_WRITE, access);
}

}  // namespace

void Win32File::prepareProcess() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void Win32File::open(const std::string& path, Access access) {
    if (isOpen()) close();
    file_ = openTeamFile(path, access);
    position_ = 0;
}

void Win32File::requireOpen() const {
    if (!file_) throw ioErrorFromWin32(ERROR_INVALID_HANDLE);
}

void Win32File::seek(std::int64_t offset) {
    requireOpen();
    if (offset < 0) throw ioErrorFromWin32(ERROR_NEGATIVE_SEEK);
    position_ = offset;
}

Byte Win32File::readByte() {
    requireOpen();
    Byte b = 0;
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    if (!::ReadFile(file_.get(), &b, 1, &n, &where)) failWithLastError();
    if (n == 0) throw IoError(io_code::kReadBeyondEnd);
    ++position_;
    return b;
}

void Win32File::write(const Byte* data, std::size_t size) {
    requireOpen();
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    const auto asked = static_cast<DWORD>(std::min(size, kMaxRequest));
    if (!::WriteFile(file_.get(), data, asked, &n, &where)) failWithLastError();
    position_ += n;
    if (n < size) throw IoError(io_code::kDiskFull);
}

void Win32File::truncate(std::int64_t size) {
    requireOpen();
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (!::SetFileInformationByHandle(file_.get(), FileEndOfFileInfo, &end, sizeof end)) {
        failWithLastError();
    }
}

// Setting the end of a file takes its room on the disk at once.
void Win32File::reserve(std::int64_t size) {
    truncate(size);
}

void Win32File::flush() {
    requireOpen();
    if (!::FlushFileBuffers(file_.get())) failWithLastError();
}

std::size_t Win32File::readBlock(Byte* buffer, std::size_t capacity) {
    requireOpen();
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    const auto asked = static_cast<DWORD>(std::min(capacity, kMaxRequest));
    if (!::ReadFile(file_.get(), buffer, asked, &n, &where)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF) return 0;
        throw ioErrorFromWin32(err);
    }
    position_ += n;
    return n;
}

std::int64_t Win32File::size() {
    requireOpen();
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(file_.get(), &bytes)) failWithLastError();
    return bytes.QuadPart;
}

FileState Win32File::state() {
    requireOpen();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file_.get(), &info)) failWithLastError();
    return stateFrom(info);
}

bool Win32File::isNamedBy(const std::string& path) {
    requireOpen();
    return sameFile(file_.get(), path);
}

std::optional<std::string> Win32File::nameNow() {
    requireOpen();
    auto final = win32::finalPathName(file_.get());
    // A file whose last name was taken from it is left to be removed: it has none.
    if (!final) return std::nullopt;
    // The system's own prefix is no part of the name a user knows.
    if (final->rfind(LR"(\\?\UNC\)", 0) == 0) {
        final->replace(0, 8, LR"(\\)");
    } else if (final->rfind(LR"(\\?\)", 0) == 0) {
        final->erase(0, 4);
    }
    return win32::utf8FromWide(*final);
}

void Win32File::close() {
    requireOpen();
    // Released even when the close reports an error.
    if (!::CloseHandle(file_.release())) failWithLastError();
}

}  // namespace teamfile
