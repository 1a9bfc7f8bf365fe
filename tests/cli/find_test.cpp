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
    EXPECT_EQ(out_, wine + "\tWine: ~/.wine\n" + steam + "\tSteam: common/Game\n");
    EXPECT_EQ(err_, "");
    EXPECT_EQ(run({"find", "--json"}), 0);
    EXPECT_EQ(out_, "[{\"path\": \"" + wine + "\", \"place\": \"Wine: ~/.wine\"}, {\"path\": \"" +
                        steam + "\", \"place\": \"Steam: common/Game\"}]\n");
    EXPECT_EQ(err_, "");
}

// Two Proton prefixes of one game's folder name differ in the game Steam's manifests name.
TEST_F(FindTest, LabelsAProtonPrefixWithTheGameItsManifestNames) {
    const std::string named =
        put(".local/share/Steam/steamapps/compatdata/555/pfx/drive_c/SomeGame/WG.WWP");
    const std::string unnamed =
        put(".local/share/Steam/steamapps/compatdata/123450/pfx/drive_c/SomeGame/WG.WWP");
    rmtest::writeFile(home_ + "/.local/share/Steam/steamapps/appmanifest_555.acf",
                      rmtest::bytesOf("\"AppState\"\n{\n\t\"appid\"\t\"555\"\n"
                                      "\t\"name\"\t\"Some Game Deluxe\"\n}\n"));
    EXPECT_EQ(run({"find"}), 0);
    EXPECT_EQ(out_, unnamed + "\tSteam: compatdata/123450 (Proton)\n" + named +
                        "\tSteam: Some Game Deluxe (Proton)\n");
}

// A POSIX name may hold any byte but '/' and zero: the JSON stays JSON and still gives
// the exact bytes, and a terminal is sent no byte of a broken character.
TEST_F(FindTest, WritesANameOfNoUtf8AsValidTextAndItsExactBytes) {
    const std::string path = put(".wine/drive_c/G\x9b\xc3/WG.WWP");
    EXPECT_EQ(run({"find"}), 0);
    EXPECT_EQ(out_, home_ + "/.wine/drive_c/G\\x9b\\xc3/WG.WWP\tWine: ~/.wine\n");
    EXPECT_EQ(run({"find", "--json"}), 0);
    std::string hex;
    for (const unsigned char c : path) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    EXPECT_EQ(out_, "[{\"path\": \"" + home_ + "/.wine/drive_c/G\\udc9b\\udcc3/WG.WWP\", " +
                        "\"pathBytes\": \"" + hex + "\", \"place\": \"Wine: ~/.wine\"}]\n");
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
    EXPECT_EQ(out_, home_ + "/.wine/drive_c/a\\tb\"c/WG.WWP\tWine: ~/.wine\n");
    EXPECT_EQ(run({"find", "--json"}), 0);
    EXPECT_EQ(out_, "[{\"path\": \"" + home_ +
                        "/.wine/drive_c/a\\u0009b\\\"c/WG.WWP\", \"place\": \"Wine: ~/.wine\"}]\n");
}

}  // namespace
