// The test support's temporary folders and file helpers, which every suite stands on: on
// Windows a temporary folder's path holds letters outside ASCII and is longer than 260
// characters, and every helper works there, with such names too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/wide_text.h"
#endif

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::TempDir;

// "Équipes ü 日本", a name no single-byte code page holds.
const std::string kName = "\xC3\x89quipes \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC";

#ifdef _WIN32
TEST(TestFolders, LieUnderTheUnicodeFolderPastTheClassicLimit) {
    const TempDir dir;
    const std::wstring wide = teamfile::win32::wideFromUtf8(dir.path());
    EXPECT_GT(wide.size(), rmtest::kWindowsTempPathLongerThan);
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_GT(n, 0u);
    const std::wstring below = std::wstring(temp, n) +
                               teamfile::win32::wideFromUtf8(rmtest::kWindowsTempFolderName) +
                               L"\\";
    EXPECT_EQ(wide.substr(0, below.size()), below);
    EXPECT_TRUE(rmtest::exists(dir.path()));
}
#endif

TEST(TestFolders, AreFreshAndLeaveNothingBehind) {
    std::string path;
    {
        const TempDir first;
        const TempDir second;
        path = first.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(rmtest::entriesOf(first.path()).empty());
        // A read-only file and a folder with a file in it are removed as well.
        rmtest::writeFile(first.file("WG.WWP"), bytesOf("team"));
        rmtest::makeReadOnly(first.file("WG.WWP"));
        ASSERT_TRUE(rmtest::makeFolder(first.file(kName)));
        rmtest::writeFile(first.file(kName) + "/inside", bytesOf("x"));
    }
    EXPECT_FALSE(rmtest::exists(path));
}

TEST(TestFiles, WriteReadResizeAndSize) {
    const TempDir dir;
    const std::string path = dir.file(kName + ".WWP");
    const Bytes bytes = rmtest::pattern(70000, 5);  // more than one block of the reads
    rmtest::writeFile(path, bytes);
    EXPECT_EQ(rmtest::readFile(path), bytes);
    EXPECT_EQ(rmtest::fileSize(path), 70000);
    rmtest::writeFile(path, bytesOf("abc"));  // a shorter file replaces it whole
    EXPECT_EQ(rmtest::readFile(path), bytesOf("abc"));
    rmtest::resizeFile(path, 5);
    EXPECT_EQ(rmtest::readFile(path), Bytes({'a', 'b', 'c', 0, 0}));
    rmtest::resizeFile(path, 1);
    EXPECT_EQ(rmtest::readFile(path), bytesOf("a"));
    EXPECT_EQ(rmtest::fileSize(path), 1);
    rmtest::writeFile(path, {});
    EXPECT_EQ(rmtest::readFile(path), Bytes{});
}

TEST(TestFiles, MissingFilesAndFoldersAreRefused) {
    const TempDir dir;
    const std::string missing = dir.file("missing");
    EXPECT_FALSE(rmtest::exists(missing));
    EXPECT_THROW(rmtest::readFile(missing), std::runtime_error);
    EXPECT_THROW(rmtest::fileSize(missing), std::exception);
    EXPECT_THROW(rmtest::resizeFile(missing, 3), std::exception);
    EXPECT_THROW(rmtest::entriesOf(missing), std::exception);
    EXPECT_THROW(rmtest::makeFolder(missing + "/below"), std::exception);
    EXPECT_THROW(rmtest::writeFile(missing + "/below", bytesOf("x")), std::runtime_error);
    EXPECT_FALSE(rmtest::removeFile(missing));
    rmtest::removeTree(missing);  // nothing there: nothing to do
    EXPECT_FALSE(rmtest::exists(missing));
}

TEST(TestFiles, FoldersAreMadeListedAndRemoved) {
    const TempDir dir;
    const std::string folder = dir.file(kName);
    EXPECT_TRUE(rmtest::makeFolder(folder));
    EXPECT_FALSE(rmtest::makeFolder(folder)) << "a folder already there is not made again";
    EXPECT_TRUE(rmtest::exists(folder));
    for (const std::string& name : {std::string("b"), kName + ".~1~", std::string("a")}) {
        rmtest::writeFile(folder + "/" + name, bytesOf(name));
    }
    ASSERT_TRUE(rmtest::makeFolder(folder + "/sub"));
    rmtest::writeFile(folder + "/sub/deeper", bytesOf("x"));
    EXPECT_EQ(rmtest::entriesOf(folder),
              (std::vector<std::string>{"a", "b", "sub", kName + ".~1~"}));

    const std::string deep = folder + "/sub/" + kName + "/" + kName + "/" + kName;
    rmtest::makeFolders(deep);
    EXPECT_TRUE(rmtest::entriesOf(deep).empty());
    rmtest::makeFolders(deep);  // there already: nothing to do
    EXPECT_EQ(rmtest::entriesOf(folder + "/sub"), (std::vector<std::string>{"deeper", kName}));

    EXPECT_TRUE(rmtest::removeFile(folder + "/" + kName + ".~1~"));
    EXPECT_FALSE(rmtest::removeFile(folder + "/" + kName + ".~1~"));
    EXPECT_EQ(rmtest::entriesOf(folder), (std::vector<std::string>{"a", "b", "sub"}));
    rmtest::removeTree(folder);
    EXPECT_FALSE(rmtest::exists(folder));
    EXPECT_TRUE(rmtest::entriesOf(dir.path()).empty());
}

#ifdef _WIN32
// Windows' classic calls take at most 260 characters; the limit counts the full path, so a
// short relative path below a deep current folder passes it as well and must get the
// prefix that lifts it, made absolute.
TEST(WidePath, LiftsTheLimitWhenTheFullPathPassesIt) {
    std::wstring current(GetCurrentDirectoryW(0, nullptr), L'\0');
    current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    ASSERT_FALSE(current.empty());
    if (current.back() == L'\\') current.pop_back();
    // A relative path shorter than the limit whose full path is longer than it.
    const std::size_t tail = current.size() < 230 ? 260 - current.size() : 20;
    const std::string relative = "sub/" + std::string(tail, 'r');
    const std::wstring wideRelative = L"sub\\" + std::wstring(tail, L'r');
    struct Case {
        const char* name;
        std::string path;
        std::wstring expected;
    };
    const Case cases[] = {
        {"short absolute path, as it is", "C:\\Games\\WG.WWP", L"C:\\Games\\WG.WWP"},
        {"short relative path, as it is", "WG.WWP", L"WG.WWP"},
        {"long absolute path, prefixed", "C:/" + std::string(300, 'a'),
         L"\\\\?\\C:\\" + std::wstring(300, L'a')},
        {"relative path with a long full path, prefixed", relative,
         L"\\\\?\\" + current + L"\\" + wideRelative},
        {"a share's long path, prefixed as one", "\\\\server\\share\\" + std::string(300, 's'),
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's')},
        {"prefixed path, as it is", "\\\\?\\C:\\" + std::string(300, 'p'),
         L"\\\\?\\C:\\" + std::wstring(300, L'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(teamfile::win32::widePath(c.path), c.expected);
    }
}
#endif

}  // namespace
