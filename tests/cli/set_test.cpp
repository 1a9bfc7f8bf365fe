// `set`: only the fields given written, after a safety copy, into the team found and no other.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/changes.h"
#include "cli_fixture.h"
#include "teamfile/copies/backups.h"
#include "teamfile/format/layout.h"

namespace {

using clitest::CliTest;
using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;

TEST_F(CliTest, SetWritesOnlyTheChangedFieldsAfterASafetyCopy) {
    TeamFile expected = sampleFile();
    expected.setName(0, 0, "Caf\xE9");
    expected.setName(0, 3, "-Zed");
    expected.setCounter(0, teamfile::Counter::MatchPlayed, 255);
    expected.setRank(0, 38);
    // The same changes with values apart, with "=", and options before the operands.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "FILE", "1", "--name", "Caf\xC3\xA9", "--worm", "3",
                                   "-Zed", "--played", "$FF", "--rank", "eLiTe"},
          {"set", "--rank=eLiTe", "--worm=3", "-Zed", "FILE", "--played=$FF", "1",
           "--name=Caf\xC3\xA9"}}) {
        write(original_);
        rmtest::removeFile(path_ + ".~1~");
        EXPECT_EQ(run(args), 0) << args[1];
        EXPECT_EQ(out_, "Team saved!\n");
        EXPECT_EQ(err_, "");
        EXPECT_EQ(read(path_), expected.bytes);
        EXPECT_EQ(read(path_ + ".~1~"), original_);
    }
}

// The game removes team 1 while set runs, after set has found team 2: the records after it
// move up one place and the markers stay where they were. The team now in team 2's place is
// never written, whether the game wrote before the save opened the file or between the
// save's safety copy and its first write; with --no-backup the save's one opening is the
// last.
TEST_F(CliTest, SetNeverWritesIntoTheTeamThatMovedUp) {
    const auto teams = [](bool firstRemoved) {
        TeamFile f;
        f.add(rmtest::pattern(30, 1));
        const std::vector<std::string> names =
            firstRemoved ? std::vector<std::string>{"Blue", "Green"}
                         : std::vector<std::string>{"Red", "Blue", "Green"};
        for (const std::string& name : names) {
            f.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 2));
            f.setName(static_cast<int>(f.positions.size()) - 1, 0, name);
        }
        f.add(Bytes(firstRemoved ? rmtest::kRecordBytes + 20 : 0, 0));
        return f;
    };
    const Bytes before = teams(false).bytes;
    const Bytes after = teams(true).bytes;
    ASSERT_EQ(teams(true).positions[1], teams(false).positions[1]);

    // How many times set opens the file when nothing gets in its way; the save's are last.
    const auto opensOf = [&](const std::vector<std::string>& args) {
        write(before);
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        rmtest::SystemGuards guards;
        std::ostringstream out, err;
        EXPECT_EQ(cli::run(args, out, err, file, guards), 0) << err.str();
        for (const auto& copy : teamfile::listBackups(path_)) rmtest::removeFile(copy.path);
        return file.calls(rmtest::FaultyFile::kOpen);
    };
    const std::vector<std::string> set = {"set", path_, "2", "--name", "Blue Renamed"};
    std::vector<std::string> setWithoutCopy = set;
    setWithoutCopy.push_back("--no-backup");
    const int opens = opensOf(set);
    const int opensWithoutCopy = opensOf(setWithoutCopy);

    struct Case {
        const char* name;
        const std::vector<std::string>& args;
        int gameWritesBeforeOpen;
    };
    const Case cases[] = {
        {"before the save opens the file", set, opens - 1},
        {"between the save's copy and its first write", set, opens},
        {"before the save opens the file, no copy", setWithoutCopy, opensWithoutCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(before);
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        file.beforeOpen(c.gameWritesBeforeOpen, [&] { write(after); });
        rmtest::SystemGuards guards;
        std::ostringstream out, err;
        EXPECT_EQ(cli::run(c.args, out, err, file, guards), 1);  // refused: nothing written
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("The team file has changed since it was scanned!"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(read(path_), after);
        EXPECT_FALSE(real.isOpen());
        for (const auto& copy : teamfile::listBackups(path_)) rmtest::removeFile(copy.path);
    }
}

TEST_F(CliTest, SetWithoutBackupMakesNoCopy) {
    EXPECT_EQ(run({"set", "FILE", "2", "--killed", "9", "--no-backup"}), 0);
    EXPECT_FALSE(rmtest::exists(path_ + ".~1~"));
    EXPECT_NE(read(path_), original_);
}

TEST_F(CliTest, SetWithNothingChangedWritesNothingAndMakesNoCopy) {
    // Team 1's name has bytes after its zero and its rank byte is odd: both stay. The file
    // holds 12 games played, which 0xC and $c spell as well.
    for (const char* played : {"12", "0xC", "$c", " +12"}) {
        SCOPED_TRACE(played);
        EXPECT_EQ(run({"set", "FILE", "1", "--name", "Red", "--played", played, "--rank",
                       std::string(teamfile::kRankNames[3])}),
                  0);
        EXPECT_EQ(out_, "Nothing to change.\n");
        EXPECT_EQ(read(path_), original_);
        EXPECT_FALSE(rmtest::exists(path_ + ".~1~"));
    }
}

TEST_F(CliTest, AFailedSafetyCopyBlocksTheSave) {
    // A stray copy whose name is as long as a name can be: the next number has no name.
    const std::string digits(246, '9');
    rmtest::writeFile(path_ + ".~" + digits + "~", {});
    EXPECT_EQ(run({"set", "FILE", "1", "--played", "13"}), 2);
    EXPECT_EQ(err_, "rostermill-cli: Cannot make the safety copy " + path_ + ".~1" +
                        std::string(246, '0') +
                        "~: no copy number is left, as a longer name does not fit; move the old "
                        "copies elsewhere.\n");
    EXPECT_EQ(read(path_), original_);
}

// Every set that writes copies the file first, so the newest copy is always the file as it
// was before the last set; one that writes nothing makes none. The first copy and the
// kNewestCopiesKept newest stay.
TEST_F(CliTest, EverySetThatWritesLeavesTheFileBeforeItInTheNewestCopy) {
    constexpr int kSets = teamfile::kNewestCopiesKept + 2;
    for (int n = 1; n <= kSets; ++n) {
        SCOPED_TRACE("set " + std::to_string(n));
        const Bytes before = read(path_);
        ASSERT_EQ(run({"set", "FILE", "1", "--played", std::to_string(n)}), 0) << err_;
        const auto copies = teamfile::listBackups(path_);
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(copies.back().number.digits, std::to_string(n));
        EXPECT_EQ(read(copies.back().path), before);
    }
    ASSERT_EQ(run({"set", "FILE", "1", "--played", std::to_string(kSets)}), 0);
    EXPECT_EQ(out_, "Nothing to change.\n");
    const auto copies = teamfile::listBackups(path_);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(teamfile::kNewestCopiesKept + 1));
    EXPECT_EQ(copies.back().number.digits, std::to_string(kSets));
    EXPECT_EQ(read(copies.front().path), original_);
}

// A counter the file holds out of range is not the user's to answer for when another
// field is set; one the user gives is checked.
TEST_F(CliTest, SetChecksOnlyTheCountersItIsGiven) {
    TeamFile f = sampleFile();
    f.setCounter(0, teamfile::Counter::DMDied, 15000001);
    original_ = f.bytes;
    write(original_);
    EXPECT_EQ(run({"set", "FILE", "1", "--name", "Blue", "--no-backup"}), 0) << err_;
    f.setName(0, 0, "Blue");
    EXPECT_EQ(read(path_), f.bytes);

    EXPECT_EQ(run({"set", "FILE", "1", "--played", "15000000", "--no-backup"}), 1);
    EXPECT_EQ(err_, "rostermill-cli: --played: Numerical values must be less than 15.000.000!\n");
    EXPECT_EQ(run({"set", "FILE", "1", "--dm-died", "4", "--no-backup"}), 0) << err_;
    f.setCounter(0, teamfile::Counter::DMDied, 4);
    EXPECT_EQ(read(path_), f.bytes);
}

TEST_F(CliTest, AnUnknownRankListsEveryRank) {
    EXPECT_EQ(run({"set", "FILE", "1", "--rank", "Admiral"}), 64);
    for (std::string_view rank : teamfile::kRankNames) {
        EXPECT_NE(err_.find(rank), std::string::npos) << rank;
    }
    EXPECT_EQ(err_.find("--help"), std::string::npos);
}

// `set` hands over only the options it declares for the rows of the field table; an
// option with no row is the program's fault, said as one rather than read from past the
// table's end.
TEST(Changes, AnOptionWithoutAFieldRowIsAFault) {
    std::istringstream in;
    std::ostringstream out, err;
    rmtest::SystemFile file;
    rmtest::SystemGuards guards;
    cli::Context context{in, out, err, file, guards};
    const std::vector<cli::GivenOption> options{{"--colour", {"3"}}};
    EXPECT_THROW(cli::changesFrom(options, std::nullopt, context), std::logic_error);
}

}  // namespace
