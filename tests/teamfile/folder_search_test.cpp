// The safety copies' folder listing on Windows (run under Wine here): a folder listed
// whole, no folder at all, and a search the system ends part-way, which must raise rather
// than pass for the folder's end.
#include "teamfile/win32/folder_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_support.h"
#include "teamfile/access/system_files.h"
#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::system_files::FolderSearch;

std::string nameOf(const FolderSearch& search) {
    return teamfile::win32::utf8FromWide(search.entry().cFileName);
}

// A folder with three files, and the names a search of it gives.
class FolderSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"WG.WWP", "WG.WWP.~1~", "WG.WWP.~2~"}) {
            rmtest::writeFile(folder_.file(name), {1, 2, 3});
        }
    }
    rmtest::TempDir folder_;
};

TEST_F(FolderSearchTest, GivesEveryEntryThenEnds) {
    std::set<std::string> names;
    for (FolderSearch search(folder_.path()); search.found(); search.next()) {
        names.insert(nameOf(search));
    }
    names.erase(".");
    names.erase("..");
    EXPECT_EQ(names, (std::set<std::string>{"WG.WWP", "WG.WWP.~1~", "WG.WWP.~2~"}));
}

TEST_F(FolderSearchTest, NoSuchFolderHasNoEntry) {
    for (const std::string& path : {folder_.file("none"), folder_.file("WG.WWP")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(FolderSearch(path).found());
    }
}

// The search after the first entry: one more entry, then the system gives up as when the
// share or the disk behind the folder goes away.
int nextCalls = 0;
BOOL WINAPI failingOnSecondCall(HANDLE search, LPWIN32_FIND_DATAW found) {
    if (++nextCalls < 2) return ::FindNextFileW(search, found);
    ::SetLastError(ERROR_NETNAME_DELETED);
    return FALSE;
}

TEST_F(FolderSearchTest, ASearchEndedPartWayRaises) {
    nextCalls = 0;
    FolderSearch search(folder_.path(), failingOnSecondCall);
    ASSERT_TRUE(search.found());
    search.next();
    ASSERT_TRUE(search.found());
    try {
        search.next();
        FAIL() << "the listing ended quietly after " << nameOf(search);
    } catch (const teamfile::system_files::SystemError& e) {
        EXPECT_EQ(e.ioError().code(), ERROR_NETNAME_DELETED);
        EXPECT_FALSE(search.found());
    }
}

}  // namespace
