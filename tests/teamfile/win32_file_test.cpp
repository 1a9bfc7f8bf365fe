// Win32File, Win32Guards' lock and the error table on Windows, with real files (run under
// Wine here).
#include "teamfile/win32/win32_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "teamfile/access/io_error.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"
#include "teamfile/win32/win32_guards.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::openDescriptorCount;
using rmtest::readFile;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::IoError;
using teamfile::Win32File;
using teamfile::Win32Guards;
using teamfile::win32::UniqueHandle;

TEST(Win32ErrorTable, SystemCodesBecomeTheTablesRows) {
    struct Case {
        unsigned long err;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, 5, "File access denied"},
        {ERROR_HANDLE_EOF, 100, "Read beyond end of file"},
        {ERROR_DISK_FULL, 101, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
        {ERROR_SHARING_VIOLATION, 32, "I/O error 32"},
        {ERROR_LOCK_VIOLATION, 33, "I/O error 33"},
        {ERROR_INVALID_HANDLE, 6, "I/O error 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const IoError e = teamfile::win32::ioErrorFromWin32(c.err);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_STREQ(e.what(), c.message);
    }
}

// Another program's handle on the file, as the game would hold it.
UniqueHandle openAsAnotherProgram(const std::string& path, DWORD sharing) {
    return UniqueHandle(::CreateFileW(teamfile::win32::widePath(path).c_str(),
                                      GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(Win32FileOpen, FileHeldWithoutSharingIsASharingViolation) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytesOf("team"));
    const UniqueHandle game = openAsAnotherProgram(path, 0);
    ASSERT_TRUE(game);
    Win32File file;
    try {
        file.open(path);
        ADD_FAILURE() << "open succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 32);
        EXPECT_STREQ(e.what(), "I/O error 32");
    }
    EXPECT_FALSE(file.isOpen());
}

// The game may read and write the file while we have it open, and we see its writes.
TEST(Win32FileOpen, SharesReadingAndWritingWithTheGame) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytesOf("abcd"));
    Win32File file;
    file.open(path);
    const UniqueHandle game = openAsAnotherProgram(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(game);
    DWORD n = 0;
    ASSERT_TRUE(::WriteFile(game.get(), "Z", 1, &n, nullptr));
    file.seek(0);
    EXPECT_EQ(file.readByte(), 'Z');
    file.close();
}

TEST(Win32FileOpen, AnyPathOpens) {
    TempDir dir;
    // Letters outside every single-byte code page, and a path past the classic limit
    // whatever the temporary folder's own length.
    const std::string unicode = dir.file("\xC3\x9Cn\xC3\xAF \xCE\xA9 \xE2\x9C\x93 \xE6\x97\xA5");
    const std::string longFolder = dir.file(std::string(120, 'a')) + "/" + std::string(120, 'b');
    ASSERT_TRUE(rmtest::makeFolder(unicode));
    ASSERT_TRUE(rmtest::makeFolder(dir.file(std::string(120, 'a'))));
    ASSERT_TRUE(rmtest::makeFolder(longFolder));
    for (const std::string& folder : {unicode, longFolder}) {
        SCOPED_TRACE(folder.size());
        const std::string path = folder + "/WG.WWP";
        ASSERT_GT(path.size(), folder == longFolder ? std::size_t{MAX_PATH} : 0);
        writeFile(path, bytesOf("team"));
        Win32File file;
        file.open(path);
        file.seek(1);
        file.write(bytesOf("EA").data(), 2);
        EXPECT_EQ(file.size(), 4);
        file.close();
        EXPECT_EQ(readFile(path), bytesOf("tEAm"));
    }
}

class Win32FileLock : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("WG.WWP");
        writeFile(path_, bytesOf("0123456789"));
    }
    TempDir dir_;
    std::string path_;
};

// Windows' locks are mandatory: the locked byte lies past the end, so the game still
// reads and writes every byte, and the size is untouched. (The lock's other behaviour is
// tested for every platform in lock_test.cpp.)
TEST_F(Win32FileLock, LeavesTheDataAndTheSizeToTheGame) {
    Win32Guards holder;
    const auto lock = holder.lockAgainstOurOwn(path_, std::chrono::milliseconds(100));
    const UniqueHandle game = openAsAnotherProgram(path_, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(game);
    char bytes[10];
    DWORD n = 0;
    ASSERT_TRUE(::ReadFile(game.get(), bytes, sizeof bytes, &n, nullptr));
    EXPECT_EQ(n, 10u);
    ASSERT_TRUE(::SetFilePointer(game.get(), 9, nullptr, FILE_BEGIN) == 9);
    ASSERT_TRUE(::WriteFile(game.get(), "!?", 2, &n, nullptr));
    EXPECT_EQ(readFile(path_), bytesOf("012345678!?"));
}

}  // namespace
