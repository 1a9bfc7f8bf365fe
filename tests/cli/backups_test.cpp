// `backups`: the safety copies listed one to a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli_fixture.h"

namespace {

using clitest::CliTest;

#ifndef _WIN32
// A folder name with a tab or a line end would forge a column or a line of the listing.
TEST_F(CliTest, BackupsEscapesPathsAsNamesAre) {
    const std::string folder = dir_ + "/a\tb\nc";
    ASSERT_TRUE(rmtest::makeFolder(folder));
    rmtest::writeFile(folder + "/WG.WWP", original_);
    ASSERT_EQ(run({"set", folder + "/WG.WWP", "1", "--played", "3"}), 0) << err_;
    EXPECT_EQ(run({"backups", folder + "/WG.WWP"}), 0);
    const std::string shown = dir_ + "/a\\tb\\nc/WG.WWP.~1~\n";
    ASSERT_GE(out_.size(), shown.size());
    EXPECT_EQ(out_.substr(out_.size() - shown.size()), shown);
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 1);
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\t'), 2);
}
#endif

}  // namespace
