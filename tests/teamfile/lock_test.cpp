// The lock our own processes share, through the platform's guards: the same behaviour on
// every platform, so it is written once. What each platform must add (that the data stay
// free to other programs) is tested in each platform's own suite.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/io_error.h"

namespace {

using std::chrono::milliseconds;

class FileLock : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("WG.WWP");
        rmtest::writeFile(path_, rmtest::bytesOf("ABCDEFGH"));
    }
    // Whether another holder gets the lock within `wait`.
    bool othersCanLock(milliseconds wait = milliseconds(0)) {
        rmtest::SystemGuards other;
        try {
            other.lockAgainstOurOwn(path_, wait);
            return true;
        } catch (const teamfile::FileBusyError&) {
            return false;
        }
    }
    rmtest::TempDir dir_;
    std::string path_;
};

TEST_F(FileLock, HeldUntilReleasedAndTakenAgainAfter) {
    rmtest::SystemGuards holder;
    auto lock = holder.lockAgainstOurOwn(path_, milliseconds(0));
    EXPECT_FALSE(othersCanLock(milliseconds(60)));
    lock.reset();
    EXPECT_TRUE(othersCanLock());
}

// The load and the save open and close the file once per field; a lock tied to the
// process rather than to its own handle would be dropped at the first of those closes.
TEST_F(FileLock, SurvivesTheOperationsOwnOpensAndCloses) {
    rmtest::SystemGuards holder;
    const auto lock = holder.lockAgainstOurOwn(path_, milliseconds(0));
    rmtest::SystemFile worker;
    for (int i = 0; i < 3; ++i) {
        worker.open(path_);
        worker.close();
    }
    EXPECT_FALSE(othersCanLock());
}

TEST_F(FileLock, MissingFileFailsAsAnOpenWould) {
    rmtest::SystemGuards holder;
    try {
        holder.lockAgainstOurOwn(dir_.file("missing.wwp"), milliseconds(0));
        ADD_FAILURE() << "locked a missing file";
    } catch (const teamfile::IoError& e) {
        EXPECT_EQ(e.code(), teamfile::io_code::kFileNotFound);
        EXPECT_STREQ(e.what(), "File not found");
    }
}

}  // namespace
