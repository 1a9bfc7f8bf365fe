// `carry`: a team from one team file into another, as `show --json` into `set --from`
// would carry it, and refused as that would refuse it, each side naming its own file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion_run.h"
#include "teamfile/copies/backups.h"

namespace {

using rmtest::Bytes;
using rmtest::TeamFile;
using teamfile::Counter;

// `count` listed teams (a marker more than that, as the game writes them), each with
// names and counters of its own and a rank; the records are filler where no field is.
TeamFile teamsFile(int count, std::uint32_t seed) {
    TeamFile f;
    for (int t = 0; t <= count; ++t) {
        f.add(rmtest::pattern(5, seed + static_cast<std::uint32_t>(t)))
            .addMarker()
            .add(rmtest::pattern(rmtest::kRecordBytes, seed * 7 + static_cast<std::uint32_t>(t)));
    }
    for (int t = 0; t <= count; ++t) {
        f.setName(t, 0, "Team " + std::to_string(seed) + "-" + std::to_string(t + 1));
        for (int w = 1; w <= teamfile::kWormCount; ++w) {
            f.setName(t, w, "W" + std::to_string(w) + "/" + std::to_string(seed));
        }
        std::uint32_t value = seed * 100 + static_cast<std::uint32_t>(t);
        for (Counter c : teamfile::kCountersInWindowOrder) f.setCounter(t, c, value++);
        f.setRank(t, static_cast<rmtest::Byte>(2 * ((seed + static_cast<std::uint32_t>(t)) % 20)));
    }
    return f;
}

class Carry : public clitest::CompanionRun {
  protected:
    std::string shown(const std::string& path, const std::string& n) {
        EXPECT_EQ(run({"show", path, n, "--json"}), 0) << err_;
        return out_;
    }
};

// Team 2 of A taken to team 5 of B by the object show --json prints and set --from reads,
// and by carry: both leave B the same bytes, and show --json of the team is then the same
// text in both files (one team is shown without its number, so the text is all of it).
TEST_F(Carry, WritesWhatShowJsonIntoSetFromWrites) {
    TeamFile a = teamsFile(3, 1);
    a.setName(1, 0, "Caf\xE9 \x80 \"q\"");
    a.setName(1, 3, "Tab\there\\");
    a.setName(1, 8, "");
    a.setCounter(1, Counter::DMDied, 14999999);
    const TeamFile b = teamsFile(6, 2);
    rmtest::writeFile(file("A.WWP"), a.bytes);
    rmtest::writeFile(file("B.WWP"), b.bytes);
    const std::string json = shown("DIR/A.WWP", "2");

    ASSERT_EQ(run({"set", "DIR/B.WWP", "5", "--from", "-", "--no-backup"}, json), 0) << err_;
    const Bytes bySet = rmtest::readFile(file("B.WWP"));
    EXPECT_EQ(shown("DIR/B.WWP", "5"), json);

    rmtest::writeFile(file("B.WWP"), b.bytes);
    ASSERT_EQ(run({"carry", "DIR/A.WWP", "2", "DIR/B.WWP", "5"}), 0) << err_;
    EXPECT_EQ(out_, "Team saved!\n");
    EXPECT_EQ(rmtest::readFile(file("B.WWP")), bySet);
    EXPECT_EQ(shown("DIR/B.WWP", "5"), json);
    EXPECT_EQ(rmtest::readFile(file("A.WWP")), a.bytes);
    const auto copies = teamfile::listBackups(file("B.WWP"));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(rmtest::readFile(copies[0].path), b.bytes);
    EXPECT_TRUE(teamfile::listBackups(file("A.WWP")).empty());

    // Carried again, nothing differs: nothing written, no copy made.
    ASSERT_EQ(run({"carry", "DIR/A.WWP", "2", "DIR/B.WWP", "5"}), 0) << err_;
    EXPECT_EQ(out_, "Nothing to change.\n");
    EXPECT_EQ(teamfile::listBackups(file("B.WWP")).size(), 1u);
}

// Within one file, without a copy; a team with no rank leaves the rank where it goes as
// it is, as a rank of null does for set --from.
TEST_F(Carry, WithinOneFileWithoutACopyAndNoRankLeavesTheRank) {
    TeamFile a = teamsFile(3, 4);
    a.setRank(0, 41);
    rmtest::writeFile(file("A.WWP"), a.bytes);
    ASSERT_EQ(run({"carry", "DIR/A.WWP", "1", "DIR/A.WWP", "3", "--no-backup"}), 0) << err_;
    TeamFile expected = a;
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        expected.setName(2, f, f == 0 ? "Team 4-1" : "W" + std::to_string(f) + "/4");
    }
    std::uint32_t value = 400;
    for (Counter c : teamfile::kCountersInWindowOrder) expected.setCounter(2, c, value++);
    EXPECT_EQ(rmtest::readFile(file("A.WWP")), expected.bytes);
    EXPECT_TRUE(teamfile::listBackups(file("A.WWP")).empty());
}

struct Refused {
    const char* name;
    std::vector<std::string> args;  // after "carry"
    int status;
    std::string err;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class CarryRefusal : public clitest::CompanionRun, public ::testing::WithParamInterface<Refused> {};

// Each refusal names the file, the team or the field it is about, and neither file
// changes nor gains a copy.
TEST_P(CarryRefusal, NamesWhereAndChangesNothing) {
    const Refused& c = GetParam();
    TeamFile a = teamsFile(2, 1);
    a.setCounter(1, Counter::MatchKilled, 15000000);
    // Team 2's record runs past the end, the list's last marker 40 bytes into it: its
    // load fails as show's would.
    TeamFile cut = teamsFile(1, 3);
    cut.bytes.resize(cut.positions[1] + 40);
    cut.addMarker();
    const Bytes b = teamsFile(2, 2).bytes;
    rmtest::writeFile(file("A.WWP"), a.bytes);
    rmtest::writeFile(file("B.WWP"), b);
    rmtest::writeFile(file("Cut.WWP"), cut.bytes);
    rmtest::writeFile(file("None.WWP"), rmtest::pattern(3000, 9));
    std::vector<std::string> args = {"carry"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), c.status);
    EXPECT_EQ(err_, inDir(c.err));
    EXPECT_EQ(out_, "");
    EXPECT_EQ(rmtest::readFile(file("A.WWP")), a.bytes);
    EXPECT_EQ(rmtest::readFile(file("B.WWP")), b);
    EXPECT_TRUE(teamfile::listBackups(file("A.WWP")).empty());
    EXPECT_TRUE(teamfile::listBackups(file("B.WWP")).empty());
}

const std::string kHelp = "; try 'rostermill-cli --help'\n";

INSTANTIATE_TEST_SUITE_P(
    Refusals, CarryRefusal,
    ::testing::Values(
        Refused{"CounterAtTheLimit",
                {"DIR/A.WWP", "2", "DIR/B.WWP", "1"},
                1,
                "rostermill-cli: DIR/A.WWP team 2: killed: Numerical values must be less than "
                "15.000.000!\n"},
        Refused{"NoSuchTeamToTake",
                {"DIR/A.WWP", "3", "DIR/B.WWP", "1"},
                1,
                "rostermill-cli: DIR/A.WWP: No team 3 in this file.\n"},
        Refused{"NoSuchTeamToWrite",
                {"DIR/A.WWP", "1", "DIR/B.WWP", "3"},
                1,
                "rostermill-cli: DIR/B.WWP: No team 3 in this file.\n"},
        Refused{"NoTeamInTheFile",
                {"DIR/None.WWP", "1", "DIR/B.WWP", "1"},
                1,
                "rostermill-cli: DIR/None.WWP: No team 1 in this file.\n"},
        Refused{"RecordCutShort",
                {"DIR/Cut.WWP", "2", "DIR/B.WWP", "1"},
                2,
                "rostermill-cli: DIR/Cut.WWP: Read beyond end of file.\n"},
        Refused{"NoFileToTakeFrom",
                {"DIR/Gone.WWP", "1", "DIR/B.WWP", "1"},
                2,
                "rostermill-cli: DIR/Gone.WWP: File not found.\n"},
        Refused{"NoFileToWrite",
                {"DIR/A.WWP", "1", "DIR/Gone.WWP", "1"},
                2,
                "rostermill-cli: DIR/Gone.WWP: File not found.\n"},
        Refused{"NotATeamNumber",
                {"DIR/A.WWP", "1", "DIR/B.WWP", "two"},
                64,
                "rostermill-cli: N must be a team number from 1, not 'two'" + kHelp},
        Refused{"TooFewOperands",
                {"DIR/A.WWP", "1", "DIR/B.WWP"},
                64,
                "rostermill-cli: carry takes FROM N TO M" + kHelp},
        Refused{"NoOptionOfSet",
                {"DIR/A.WWP", "1", "DIR/B.WWP", "1", "--played", "3"},
                64,
                "rostermill-cli: unknown option --played" + kHelp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
