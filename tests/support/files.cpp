/*
 * Gives the tests one set of file helpers on both platforms, each refusal turned into a
 * std::runtime_error that names the path. On Windows every call goes through the wide API by way
 * of widePath, and files open with all sharing. TempDir there makes the shared base folder, then a
 * randomly named folder in it, then folders below that until the path is long enough, and its
 * destructor removes the random folder. Elsewhere the helpers are thin calls into std::filesystem
 * and POSIX, and TempDir is the random folder alone.
 */
#include "support/files.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#endif

namespace rmtest {

namespace {

// The generator is seeded once per process from std::random_device and gives names of
// "rostermill-" and up to nine digits; a name already taken is left to the caller, which tries
// another.
std::string randomName() {
    static std::mt19937_64 random{std::random_device{}()};
    return "rostermill-" + std::to_string(random() % 1000000000);
}

// The one way a helper here reports a refusal: "cannot write C:\...\x", for example.
[[noreturn]] void refused(const std::string& what, const std::string& path) {
    throw std::runtime_error("cannot " + what + " " + path);
}

}  // namespace

#ifdef _WIN32

namespace {

using teamfile::win32::UniqueHandle;
using teamfile::win32::utf8FromWide;
using teamfile::win32::widePath;

// The handle leaves every other open free to read, write, rename or delete the file, so a test
// holding a file open does not make the program's own calls fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Callers test the result with ! before using it, since CreateFileW fails for a missing file under
// OPEN_EXISTING or for a refused access.
UniqueHandle openFile(const std::string& path, DWORD access, DWORD disposition) {
    return UniqueHandle(::CreateFileW(widePath(path).c_str(), access, kShareAll, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(widePath(path).c_str());
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

// "Équipes ü 日本 0123456789012..." cut to `length` UTF-16 units: every folder of the
// padding holds letters outside ASCII too, and ends in a digit, never in a space or dot,
// which the classic calls would drop.
std::string paddingName(std::size_t length) {
    // The prefix is 13 UTF-16 units, spaces included; with the clamp's minimum of 20 a name is the
    // prefix and "0123456", so digits always follow it.
    std::wstring name = L"\u00C9quipes \u00FC \u65E5\u672C ";
    for (int digit = 0; name.size() < length; digit = (digit + 1) % 10) {
        name.push_back(static_cast<wchar_t>(L'0' + digit));
    }
    // The loop stops at exactly `length`, so this only cuts when fewer units than the prefix's 13
    // are asked for, which TempDir never does.
    name.resize(length);
    return utf8FromWide(name);
}

std::string systemTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    // On success n is the length without the terminating null; a value above MAX_PATH is the size
    // the buffer would have needed, and 0 is a failure.
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary folder");
    std::wstring folder(buffer, n);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return utf8FromWide(folder);
}

}  // namespace

TempDir::TempDir() {
    // The shared folder stays when the last TempDir goes: removing it could pull it from
    // under another test program making its folder there at the same moment.
    const std::string base = joined(systemTempFolder(), std::string(kWindowsTempFolderName));
    // A false result, the base being there already from an earlier or a concurrent run, is what is
    // wanted here.
    makeFolder(base);
    // Up to 100 random names; makeFolder is false for one another run has taken, and the next
    // attempt draws a new name.
    for (int attempt = 0; attempt < 100 && top_.empty(); ++attempt) {
        const std::string folder = joined(base, randomName());
        if (makeFolder(folder)) top_ = folder;
    }
    if (top_.empty()) throw std::runtime_error("cannot make a temporary folder");
    path_ = top_;
    // Folders of at most 100 characters each until the path is long enough; the length
    // counts as the system counts it, in UTF-16 units.
    for (std::size_t length = teamfile::win32::wideFromUtf8(path_).size();
         length <= kWindowsTempPathLongerThan;) {
        // Units still needed to pass 260, the separator not counted. From 120 units: missing is
        // 141, clamped to 100, giving 221 with the backslash; then missing is 40, giving 262, and
        // the loop ends.
        const std::size_t missing = kWindowsTempPathLongerThan + 1 - length;
        path_ = joined(path_, paddingName(std::clamp<std::size_t>(missing, 20, 100)));
        if (!makeFolder(path_)) refused("make the new folder", path_);
        length = teamfile::win32::wideFromUtf8(path_).size();
    }
}

// CREATE_ALWAYS makes the file or empties an existing one; an empty Bytes leaves an empty file.
void writeFile(const std::string& path, const Bytes& bytes) {
    const UniqueHandle file = openFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (!file) refused("write", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        // WriteFile takes a DWORD count, so the bytes go in pieces of at most 1 GiB, and a write
        // of zero bytes counts as a refusal so the loop cannot spin forever.
        const auto asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        if (!::WriteFile(file.get(), bytes.data() + done, asked, &n, nullptr) || n == 0) {
            refused("write", path);
        }
        done += n;
    }
}

// Reads 64 KiB blocks until ReadFile gives 0 bytes, which is how it reports the end of the file.
Bytes readFile(const std::string& path) {
    const UniqueHandle file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    if (!file) refused("read", path);
    Bytes bytes;
    teamfile::Byte block[65536];
    DWORD n = 0;
    do {
        if (!::ReadFile(file.get(), block, sizeof block, &n, nullptr)) refused("read", path);
        bytes.insert(bytes.end(), block, block + n);
    } while (n > 0);
    return bytes;
}

void makeReadOnly(const std::string& path) {
    // The attribute is added to those the file has already, so the others stay as they were.
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::SetFileAttributesW(widePath(path).c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
        refused("make read-only", path);
    }
}

void linkFile(const std::string& existing, const std::string& newName) {
    // CreateHardLinkW takes the new name first and the existing file second.
    if (!::CreateHardLinkW(widePath(newName).c_str(), widePath(existing).c_str(), nullptr)) {
        refused("link", newName);
    }
}

void setModified(const std::string& path, std::int64_t secondsSinceEpoch) {
    // FILETIME counts 100 ns from 1601, 11644473600 s before 1970.
    const auto ticks = static_cast<std::uint64_t>(secondsSinceEpoch + 11644473600LL) * 10000000ULL;
    FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // Creation and access times are passed as null and stay unchanged, so FILE_WRITE_ATTRIBUTES is
    // the only access needed.
    const UniqueHandle file = openFile(path, FILE_WRITE_ATTRIBUTES, OPEN_EXISTING);
    if (!file || !::SetFileTime(file.get(), nullptr, nullptr, &when)) {
        refused("set the time of", path);
    }
}

void resizeFile(const std::string& path, std::int64_t size) {
    const UniqueHandle file = openFile(path, GENERIC_WRITE, OPEN_EXISTING);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // The file's end moves to where the pointer stands: before the old end it cuts the file, past
    // it it extends it.
    if (!file || !::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(file.get())) {
        refused("resize", path);
    }
}

std::int64_t fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) {
        refused("look at", path);
    }
    // The size arrives as two 32-bit halves, joined high over low.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    WIN32_FIND_DATAW found;
    // FindExInfoBasic leaves out the short 8.3 names, which the tests never use.
    const HANDLE search = ::FindFirstFileExW(widePath(joined(folder, "*")).c_str(), FindExInfoBasic,
                                             &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) refused("list", folder);
    std::vector<std::string> names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8FromWide(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // Sorted so both platforms give the same order whatever the system's listing order.
    std::sort(names.begin(), names.end());
    return names;
}

// True when made; false when anything of that name exists, a file too; any other error throws.
bool makeFolder(const std::string& path) {
    if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return true;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return false;
    refused("make the folder", path);
}

bool exists(const std::string& path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

// From the bottom up to the first folder that exists, which a drive's root always does.
void makeFolders(const std::string& path) {
    // Recursion climbs to the first ancestor that exists; separator > 0 keeps a path starting with
    // a separator from recursing on an empty string.
    if (exists(path)) return;
    if (const auto separator = path.find_last_of("\\/");
        separator != std::string::npos && separator > 0) {
        makeFolders(path.substr(0, separator));
    }
    makeFolder(path);
}

// False for any refusal, not only a missing file.
bool removeFile(const std::string& path) {
    return ::DeleteFileW(widePath(path).c_str()) != 0;
}

void renameFile(const std::string& from, const std::string& to) {
    // MOVEFILE_REPLACE_EXISTING lets the rename take the place of a file already under the new
    // name.
    if (!::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        refused("rename", from);
    }
}

void removeTree(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    // Nothing of that name: nothing to do. Failures to remove below are ignored, but entriesOf
    // throws for a folder it cannot list.
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // The read-only attribute keeps a file, and a folder, from being removed.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ::SetFileAttributesW(widePath(path).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    // A link to a folder is removed itself, never what it leads to.
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A reparse-point folder is removed as an entry and never entered, so nothing outside the tree
    // is deleted through it.
    if (folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        for (const std::string& name : entriesOf(path)) removeTree(joined(path, name));
    }
    if (folder) {
        ::RemoveDirectoryW(widePath(path).c_str());
    } else {
        ::DeleteFileW(widePath(path).c_str());
    }
}

TempDir::~TempDir() {
    // A destructor must not throw, so the listing's exception stops here.
    try {
        removeTree(top_);
    } catch (const std::exception&) {
        // A folder that can no longer be listed stays behind.
    }
}

#else

namespace fs = std::filesystem;

// No padding on these systems: path_ and top_ are the same folder.
TempDir::TempDir() {
    const auto base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = base / randomName();
        // create_directory is false when the folder was there already: someone else's.
        if (fs::create_directory(folder)) {
            path_ = top_ = folder.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // No try here: this removeTree reports nothing and throws nothing.
    removeTree(top_);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // Creates the file or empties an existing one; the single check after the write catches a
    // failed open and a failed write alike.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) refused("write", path);
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) refused("read", path);
    // The whole file, read through the stream buffer until its end.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void makeReadOnly(const std::string& path) {
    // Removes the write permission for owner, group and others, leaving the read and execute bits.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

void linkFile(const std::string& existing, const std::string& newName) {
    // On failure std::filesystem throws filesystem_error, itself a std::runtime_error naming the
    // path, as the header promises.
    fs::create_hard_link(existing, newName);
}

void setModified(const std::string& path, std::int64_t secondsSinceEpoch) {
    // Access and modification times alike; with flags 0 a symbolic link is followed to its file.
    const struct timespec times[2] = {{secondsSinceEpoch, 0}, {secondsSinceEpoch, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) refused("set the time of", path);
}

void resizeFile(const std::string& path, std::int64_t size) {
    fs::resize_file(path, static_cast<std::uintmax_t>(size));
}

std::int64_t fileSize(const std::string& path) {
    return static_cast<std::int64_t>(fs::file_size(path));
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator leaves out "." and ".." of itself.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool makeFolder(const std::string& path) {
    // True when made, false when something of that name exists; other errors throw.
    return fs::create_directory(path);
}

void makeFolders(const std::string& path) {
    // Makes every missing folder of the path and does nothing when all exist.
    fs::create_directories(path);
}

bool exists(const std::string& path) {
    return fs::exists(path);
}

bool removeFile(const std::string& path) {
    // False when there was nothing of that name to remove; other errors throw.
    return fs::remove(path);
}

void renameFile(const std::string& from, const std::string& to) {
    // On POSIX a rename takes the place of an existing file under the new name in one step.
    fs::rename(from, to);
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    // A folder left without its permissions by a test must not keep what is in it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    // With error_code the removal reports no failure and throws nothing, a missing path included.
    fs::remove_all(path, ignored);
}

#endif

}  // namespace rmtest
