// `find` over a home made up here, named by $HOME as the companion reads it: what it prints
// and how it ends when it finds team files and when it finds none.
#include <gtest/gtest.h>

#include <string>

#include "companion_run.h"
#include "support/test_support.h"

namespace {

class FindTest : public clitest::CompanionRun {
  protected:
    // A team file's path below the home, made with its folders.
    std::string put(const std::string& below) {
        const std::string path = home_ + "/" + below;
        rmtest::makeFolders(path.substr(0, path.rfind('/')));
        rmtest::writeFile(path, rmtest::bytesOf("team file"));
        return path;
    }

    const std::string home_ = dir_.path() + "/home";
    const rmtest::ScopedEnvironment homeVariable_{"HOME", home_};
    const rmtest::ScopedEnvironment noPrefix_{"WINEPREFIX", std::nullopt};
};

TEST_F(FindTest, PrintsTheTeamFilesFoundOneALineOrAsJson) {
    const std::string wine = put(".wine/drive_c/Program Files/Game/WG.WWP");
    const std::string steam = put(".local/share/Steam/steamapps/common/Game/wg.wwp");
    EXPECT_EQ(run({"find"}), 0);
    EXPECT_EQ(out_, wine + "\n" + steam + "\n");
    EXPECT_EQ(err_, "");
    EXPECT_EQ(run({"find", "--json"}), 0);
    EXPECT_EQ(out_, "[\"" + wine + "\", \"" + steam + "\"]\n");
    EXPECT_EQ(err_, "");
}

// None found is an answer a script can read, and a refusal's status and message.
TEST_F(FindTest, NoneFoundEndsWithStatusOneAndSaysSo) {
    put(".wine/drive_c/Program Files/Publisher/Game/WG.WWP");  // deeper than the search goes
    const std::string said =
        "rostermill-cli: No team file found where games and their Windows prefixes are kept.\n";
    EXPECT_EQ(run({"find"}), 1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, said);
    EXPECT_EQ(run({"find", "--json"}), 1);
    EXPECT_EQ(out_, "[]\n");
    EXPECT_EQ(err_, said);
}

// A folder's name may hold a tab or a line end, which would forge a line of the listing,
// and a quote, which would end a JSON string.
TEST_F(FindTest, EscapesPathsAsTheOtherCommandsDo) {
    const std::string path = put(".wine/drive_c/a\tb\"c/WG.WWP");
    EXPECT_EQ(run({"find"}), 0);
    EXPECT_EQ(out_, home_ + "/.wine/drive_c/a\\tb\"c/WG.WWP\n");
    EXPECT_EQ(run({"find", "--json"}), 0);
    EXPECT_EQ(out_, "[\"" + home_ + "/.wine/drive_c/a\\u0009b\\\"c/WG.WWP\"]\n");
}

}  // namespace
