// `restore`: a safety copy put back, the file as it was kept in a new copy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::CliTest;
using rmtest::Bytes;

TEST_F(CliTest, BackupsListsTheCopiesAndRestorePutsOneBack) {
    // None yet: said alike by each, a listing with no line ending well.
    EXPECT_EQ(run({"backups", "FILE"}), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "rostermill-cli: There is no safety copy of this file.\n");
    EXPECT_EQ(run({"restore", "FILE"}), 1);
    EXPECT_EQ(err_, "rostermill-cli: There is no safety copy of this file.\n");

    ASSERT_EQ(run({"set", "FILE", "1", "--played", "21"}), 0);
    const Bytes afterFirst = read(path_);
    ASSERT_EQ(run({"set", "FILE", "2", "--played", "22"}), 0);  // a new run: a new copy

    EXPECT_EQ(run({"backups", "FILE"}), 0);
    EXPECT_EQ(err_, "");
    std::istringstream lines(out_);
    std::vector<std::string> paths;
    for (std::string line; std::getline(lines, line);) {
        const auto lastTab = line.rfind('\t');
        ASSERT_NE(lastTab, std::string::npos) << line;
        // N, then the local time as YYYY-MM-DD HH:MM:SS, then the path.
        EXPECT_EQ(line.find('\t'), 1u) << line;
        EXPECT_EQ(lastTab - line.find('\t') - 1, 19u) << line;
        paths.push_back(line.substr(lastTab + 1));
    }
    EXPECT_EQ(paths, (std::vector<std::string>{path_ + ".~1~", path_ + ".~2~"}));

    EXPECT_EQ(run({"restore", "FILE", "1"}), 0);
    EXPECT_EQ(out_, "Restored " + path_ + ".~1~; the file as it was is in " + path_ + ".~3~.\n");
    EXPECT_EQ(read(path_), original_);
    EXPECT_EQ(run({"restore", "FILE"}), 0);  // the newest: the state just replaced
    EXPECT_NE(read(path_), original_);
    EXPECT_NE(read(path_), afterFirst);

    EXPECT_EQ(run({"restore", "FILE", "9"}), 1);
    EXPECT_EQ(err_,
              "rostermill-cli: There is no safety copy 9 of this file; backups lists them.\n");
    EXPECT_EQ(run({"restore", "FILE", "x"}), 64);
}

// Copies that are no team file are put back only when asked to; numbers of any length are
// named as `backups` lists them.
TEST_F(CliTest, RestoreRefusesACopyWithoutATeamUnlessForced) {
    rmtest::writeFile(path_ + ".~1000000000~", {});
    EXPECT_EQ(run({"restore", "FILE"}), 1);
    EXPECT_EQ(err_, "rostermill-cli: The safety copy " + path_ +
                        ".~1000000000~ is empty; nothing was restored (--force restores it all "
                        "the same).\n");
    EXPECT_EQ(read(path_), original_);
    EXPECT_EQ(run({"backups", "FILE"}), 0);
    EXPECT_EQ(out_.substr(0, 11), "1000000000\t");

    EXPECT_EQ(run({"restore", "FILE", "1000000000", "--force"}), 0) << err_;
    EXPECT_EQ(out_, "Restored " + path_ + ".~1000000000~; the file as it was is in " + path_ +
                        ".~1000000001~.\n");
    EXPECT_EQ(read(path_), Bytes{});
    EXPECT_EQ(run({"restore", "FILE", "001000000001"}), 0) << err_;
    EXPECT_EQ(read(path_), original_);
}

}  // namespace
