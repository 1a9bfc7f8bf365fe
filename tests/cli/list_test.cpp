// `list`: the teams listed by number, position and name, as text and as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::CliTest;
using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;

// Each listed team gets one tab-separated line holding its number counting from 1, its position as
// recorded in the sample file, and its shown name, with the name's bytes passed through unchanged.
TEST_F(CliTest, ListShowsTheListedTeamsByPositionAndShownName) {
    const TeamFile f = sampleFile();
    EXPECT_EQ(run({"list", "FILE"}), 0);
    EXPECT_EQ(out_, "1\t" + std::to_string(f.positions[0]) + "\tRed\n2\t" +
                        std::to_string(f.positions[1]) + "\tCaf\xC3\xA9 \xE2\x82\xAC\n");
    EXPECT_EQ(err_, "");
}

// Nothing to list is an answer for a script; a person is told why on standard error.
TEST_F(CliTest, ListOfAFileWithoutListedTeamsPrintsNothingAndSaysSo) {
    // Neither byte set is expected to hold a listed team, yet each run still exits 0 with empty
    // standard output.
    for (const rmtest::Bytes& bytes : {rmtest::markerBytes(), rmtest::pattern(300, 1)}) {
        write(bytes);
        EXPECT_EQ(run({"list", "FILE"}), 0);
        EXPECT_EQ(out_, "");
        EXPECT_EQ(err_, "rostermill-cli: " + path_ + ": no team found.\n");
    }
    // This runs on the file left by the last loop pass; with --json the empty answer becomes an
    // empty array.
    EXPECT_EQ(run({"list", "FILE", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
}

TEST_F(CliTest, ListChoosesTeamsAndPrintsJson) {
    const TeamFile f = sampleFile();
    const std::string red = "\t" + std::to_string(f.positions[0]) + "\tRed\n";
    const std::string cafe = "\t" + std::to_string(f.positions[1]) + "\tCaf\xC3\xA9 \xE2\x82\xAC\n";
    const std::string redJson =
        "{\"team\": 1, \"position\": " + std::to_string(f.positions[0]) + ", \"name\": \"Red\"}";
    const std::string cafeJson = "{\"team\": 2, \"position\": " + std::to_string(f.positions[1]) +
                                 ", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}";
    // Teams print in the order asked, so "2 1" lists the second team first, "all" gives every
    // team, and --json may stand before or after FILE.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"list", "FILE", "all"}, "1" + red + "2" + cafe},
        {{"list", "FILE", "2"}, "2" + cafe},
        {{"list", "FILE", "2", "1"}, "2" + cafe + "1" + red},
        {{"list", "--json", "FILE"}, "[" + redJson + ", " + cafeJson + "]\n"},
        {{"list", "FILE", "--json", "2"}, "[" + cafeJson + "]\n"},
    };
    for (const auto& [args, expected] : cases) {
        // Streaming the last argument labels which case failed.
        EXPECT_EQ(run(args), 0) << args.back();
        EXPECT_EQ(out_, expected);
        EXPECT_EQ(err_, "");
    }
}

TEST_F(CliTest, ListAsJsonEscapesNames) {
    TeamFile f = sampleFile();
    f.setName(0, 0, "a\"b\\c\x01");
    // The edited bytes must be written back before the command, which reads the file, can see the
    // new name.
    write(f.bytes);
    EXPECT_EQ(run({"list", "FILE", "1", "--json"}), 0);
    EXPECT_EQ(out_, "[{\"team\": 1, \"position\": " + std::to_string(f.positions[0]) +
                        ", \"name\": \"a\\\"b\\\\c\\u0001\"}]\n");
}

}  // namespace
