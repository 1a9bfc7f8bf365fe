// `show`: every field of the teams asked for, as the window loads them, as text and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::CliTest;

// The text form prints one field per line as key, tab, value: the name, worm1 to worm8, the six
// counters, then the rank.
TEST_F(CliTest, ShowPrintsEveryFieldAsTheWindowLoadsIt) {
    EXPECT_EQ(run({"show", "FILE", "1"}), 0);
    EXPECT_EQ(out_,
              "name\tRed\nworm1\tW1\nworm2\tW2\nworm3\tW3\nworm4\tW4\nworm5\tW5\nworm6\tW6\n"
              "worm7\tW7\nworm8\tW8\nplayed\t12\nkilled\t30\ndm-won\t5\ndm-lost\t7\n"
              "dm-killed\t41\ndm-died\t38\nrank\tNovice\n");
}

// Team 2 has no rank, which JSON gives as null where the text form leaves the value empty; JSON
// counters are bare numbers, not strings.
TEST_F(CliTest, ShowAsJsonUsesNumbersAndNullForNoRank) {
    EXPECT_EQ(run({"show", "FILE", "2", "--json"}), 0);
    EXPECT_EQ(
        out_,
        "{\"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\", \"worm1\": \"\", \"worm2\": \"\", "
        "\"worm3\": \"\", \"worm4\": \"\", \"worm5\": \"\", \"worm6\": \"\", \"worm7\": \"\", "
        "\"worm8\": \"\", \"played\": 0, \"killed\": 0, \"dm-won\": 0, \"dm-lost\": 0, "
        "\"dm-killed\": 0, \"dm-died\": 0, \"rank\": null}\n");
}

TEST_F(CliTest, ShowOfSeveralTeamsNumbersEach) {
    // Teams come out in the order asked, here 2 before 1; with several, each starts with a "team"
    // line, and one blank line separates them.
    EXPECT_EQ(run({"show", "FILE", "2", "1"}), 0);
    const std::string second =
        "team\t2\nname\tCaf\xC3\xA9 \xE2\x82\xAC\nworm1\t\nworm2\t\nworm3\t\nworm4\t\n"
        "worm5\t\nworm6\t\nworm7\t\nworm8\t\nplayed\t0\nkilled\t0\ndm-won\t0\ndm-lost\t0\n"
        "dm-killed\t0\ndm-died\t0\nrank\t\n";
    const std::string first =
        "team\t1\nname\tRed\nworm1\tW1\nworm2\tW2\nworm3\tW3\nworm4\tW4\nworm5\tW5\n"
        "worm6\tW6\nworm7\tW7\nworm8\tW8\nplayed\t12\nkilled\t30\ndm-won\t5\ndm-lost\t7\n"
        "dm-killed\t41\ndm-died\t38\nrank\tNovice\n";
    EXPECT_EQ(out_, second + "\n" + first);

    // "all" follows file order, and JSON puts several teams in an array, each object opening with
    // its team number.
    EXPECT_EQ(run({"show", "--json", "FILE", "all"}), 0);
    EXPECT_TRUE(out_.starts_with("[{\"team\": 1, \"name\": \"Red\", ")) << out_;
    EXPECT_NE(out_.find("\"rank\": \"Novice\"}, {\"team\": 2, \"name\": \"Caf"), std::string::npos);
    EXPECT_TRUE(out_.ends_with(", \"rank\": null}]\n")) << out_;
}

// A file holding only a marker lists no team, so the text output is empty while JSON from show and
// list is an empty array.
TEST_F(CliTest, AllOfAFileWithoutListedTeamsIsEmpty) {
    write(rmtest::markerBytes());
    EXPECT_EQ(run({"show", "FILE", "all"}), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(run({"show", "FILE", "all", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
    EXPECT_EQ(run({"list", "FILE", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
}

}  // namespace
