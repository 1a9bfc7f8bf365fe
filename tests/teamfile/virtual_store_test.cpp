// Where Windows keeps the per-user copy of a file under Program Files or the Windows
// folder, as a function of the path and the environment; the copy made where the user may
// not write the file.
#include "teamfile/win32/virtual_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "teamfile/access/system_files.h"
#include "teamfile/text/user_error.h"
#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::win32::Environment;
using teamfile::win32::fileWhosePerUserCopyIs;
using teamfile::win32::originalOfVirtualStoreCopy;
using teamfile::win32::utf8FromWide;
using teamfile::win32::perUserCopyMadeFor;
using teamfile::win32::virtualStoreCopyOf;

TEST(VirtualStore, CopyOfAPathUnderTheRedirectedFolders) {
    const std::map<std::wstring, std::wstring> variables = {
        {L"ProgramFiles", L"C:\\Program Files"},
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)\\"},
        {L"SystemRoot", L"C:\\Windows"},
        {L"LOCALAPPDATA", L"C:\\Users\\Jos\u00e9\\AppData\\Local"},
    };
    const Environment environment = [&](const wchar_t* name) -> std::optional<std::wstring> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    };
    const std::wstring store = L"C:\\Users\\Jos\u00e9\\AppData\\Local\\VirtualStore";
    struct Case {
        const wchar_t* path;
        std::optional<std::wstring> copy;
    };
    const Case cases[] = {
        {L"C:\\Program Files (x86)\\Game\\WG.WWP", store + L"\\Program Files (x86)\\Game\\WG.WWP"},
        {L"c:\\PROGRAM FILES\\game\\wg.wwp", store + L"\\PROGRAM FILES\\game\\wg.wwp"},
        {L"C:\\Windows\\WG.WWP", store + L"\\Windows\\WG.WWP"},
        {L"\\\\?\\C:\\Program Files\\\u00c9quipes\\WG.WWP",
         store + L"\\Program Files\\\u00c9quipes\\WG.WWP"},
        {L"C:\\Program Files Extra\\WG.WWP", std::nullopt},
        {L"C:\\Program Files", std::nullopt},
        {L"C:\\Games\\WG.WWP", std::nullopt},
        {L"D:\\Program Files\\Game\\WG.WWP", std::nullopt},
        {L"\\\\server\\share\\Program Files\\WG.WWP", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8FromWide(c.path));
        EXPECT_EQ(virtualStoreCopyOf(c.path, environment), c.copy);
    }
    const Environment nothing = [](const wchar_t*) { return std::nullopt; };
    EXPECT_EQ(virtualStoreCopyOf(L"C:\\Program Files\\Game\\WG.WWP", nothing), std::nullopt);

    // The other way, for a copy found in the VirtualStore.
    struct CopyCase {
        std::wstring path;
        std::optional<std::wstring> original;
    };
    const CopyCase copies[] = {
        {(store + L"\\Program Files (x86)\\Game\\WG.WWP"),
         L"C:\\Program Files (x86)\\Game\\WG.WWP"},
        {(store + L"\\Windows\\WG.WWP"), L"C:\\Windows\\WG.WWP"},
        {(L"\\\\?\\" + store + L"\\Program Files\\\u00c9quipes\\WG.WWP"),
         L"C:\\Program Files\\\u00c9quipes\\WG.WWP"},
        {(store + L"\\Program Files Extra\\WG.WWP"), std::nullopt},
        {(store + L"\\Games\\WG.WWP"), std::nullopt},
        {(store + L"\\WG.WWP"), std::nullopt},
        {L"C:\\Users\\Other\\AppData\\Local\\VirtualStore\\Program Files\\WG.WWP", std::nullopt},
        {L"C:\\Program Files\\Game\\WG.WWP", std::nullopt},
    };
    for (const CopyCase& c : copies) {
        SCOPED_TRACE(utf8FromWide(c.path));
        EXPECT_EQ(originalOfVirtualStoreCopy(c.path, environment), c.original);
    }
}

// A game installed under a made-up Program Files, its per-user copies under a made-up
// %LOCALAPPDATA%, in a folder whose path is longer than the classic limit.
class PerUserCopyMade : public ::testing::Test {
  protected:
    void SetUp() override {
        rmtest::makeFolders(programFiles_ + "\\Game");
        rmtest::writeFile(installed_, bytes_);
        rmtest::setModified(installed_, kInstalledAt);
        rmtest::makeReadOnly(installed_);
    }

    static long long modified(const std::string& path) {
        return teamfile::system_files::stateOf(path).value().modifiedNs;
    }

    static constexpr std::int64_t kInstalledAt = 1000000000;  // 2001
    const rmtest::TempDir dir_;
    const std::string programFiles_ = dir_.path() + "\\Program Files";
    const std::string local_ = dir_.path() + "\\Local";
    const rmtest::ScopedEnvironment programFilesVariable_{"ProgramFiles", programFiles_};
    const rmtest::ScopedEnvironment localVariable_{"LOCALAPPDATA", local_};
    const std::string installed_ = programFiles_ + "\\Game\\WG.WWP";
    // Written out: the path below VirtualStore, its drive left out.
    const std::string copyFolder_ = local_ + "\\VirtualStore" + programFiles_.substr(2) + "\\Game";
    const std::string copy_ = copyFolder_ + "\\WG.WWP";
    const rmtest::Bytes bytes_ = rmtest::pattern(3000, 7);
};

// The copy has the file's bytes and time, in folders made for it, and nothing else is
// left beside it; the file itself is untouched.
TEST_F(PerUserCopyMade, HoldsTheFilesBytesAndTimeInFoldersMadeForIt) {
    ASSERT_FALSE(rmtest::exists(local_));
    const long long installedAt = modified(installed_);
    EXPECT_EQ(perUserCopyMadeFor(installed_), copy_);
    EXPECT_EQ(rmtest::readFile(copy_), bytes_);
    EXPECT_EQ(modified(copy_), installedAt);  // 2001, not now
    EXPECT_EQ(rmtest::entriesOf(copyFolder_), std::vector<std::string>{"WG.WWP"});
    EXPECT_EQ(rmtest::readFile(installed_), bytes_);
    EXPECT_EQ(modified(installed_), installedAt);
    // As `find` finds it: the copy in use, of the file under Program Files.
    EXPECT_EQ(fileWhosePerUserCopyIs(copy_), installed_);
    EXPECT_EQ(fileWhosePerUserCopyIs(installed_), std::nullopt);
}

// A copy there already, the game's own, is the copy: it is never written over.
TEST_F(PerUserCopyMade, NeverWritesOverACopyThere) {
    rmtest::makeFolders(copyFolder_);
    const rmtest::Bytes played = rmtest::pattern(100, 9);
    rmtest::writeFile(copy_, played);
    EXPECT_EQ(perUserCopyMadeFor(installed_), copy_);
    EXPECT_EQ(rmtest::readFile(copy_), played);
    EXPECT_EQ(rmtest::entriesOf(copyFolder_), std::vector<std::string>{"WG.WWP"});
}

// Outside the redirected folders Windows makes no copy, and neither does this.
TEST_F(PerUserCopyMade, NoneForAFileOutsideTheRedirectedFolders) {
    const std::string elsewhere = dir_.path() + "\\WG.WWP";
    rmtest::writeFile(elsewhere, bytes_);
    EXPECT_EQ(perUserCopyMadeFor(elsewhere), std::nullopt);
    EXPECT_FALSE(rmtest::exists(local_));
    EXPECT_EQ(fileWhosePerUserCopyIs(copy_), std::nullopt);  // not there: in use by no one
}

// Where the copy cannot be made, the failure names it and nothing is left in its place.
TEST_F(PerUserCopyMade, AFailureNamesTheCopyAndLeavesNone) {
    rmtest::makeFolders(local_);
    rmtest::writeFile(local_ + "\\VirtualStore", {});  // a file where a folder must be
    try {
        (void)perUserCopyMadeFor(installed_);
        ADD_FAILURE() << "made a copy below a file";
    } catch (const teamfile::UserError& e) {
        const std::string said = e.what();
        EXPECT_TRUE(said.starts_with("Cannot make the per-user copy " + copy_ + ": ")) << said;
    }
    EXPECT_FALSE(rmtest::exists(copy_));
}

}  // namespace
