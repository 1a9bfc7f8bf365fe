// The command-line companion, run in-process on small team files made here.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "cli/changes.h"
#include "cli/output_text.h"
#include "rostermill_version.h"
#include "sample_file.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/backups.h"
#include "teamfile/io_error.h"
#include "teamfile/layout.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"
#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/win32_error.h"
#endif

namespace {

using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        original_ = sampleFile().bytes;
        write(original_);
    }

    void write(const Bytes& bytes) { rmtest::writeFile(path_, bytes); }
    Bytes read(const std::string& path) const { return rmtest::readFile(path); }
    // Runs with "FILE" standing for the team file's path and "DIR/" for its folder.
    int run(std::vector<std::string> args) {
        for (auto& a : args) {
            if (a == "FILE") a = path_;
            if (a.starts_with("DIR/")) a.replace(0, 3, dir_);
        }
        std::ostringstream out, err;
        rmtest::SystemFile file;
        rmtest::SystemGuards guards;
        const int status = cli::run(args, out, err, file, guards);
        out_ = out.str();
        err_ = err.str();
        EXPECT_FALSE(file.isOpen());
        return status;
    }

    rmtest::TempDir folder_;
    const std::string dir_ = folder_.path();
    const std::string path_ = dir_ + "/WG.WWP";
    Bytes original_;
    std::string out_, err_;
};

TEST_F(CliTest, ListShowsTheListedTeamsByPositionAndShownName) {
    const TeamFile f = sampleFile();
    EXPECT_EQ(run({"list", "FILE"}), 0);
    EXPECT_EQ(out_, "1\t" + std::to_string(f.positions[0]) + "\tRed\n2\t" +
                        std::to_string(f.positions[1]) + "\tCaf\xC3\xA9 \xE2\x82\xAC\n");
    EXPECT_EQ(err_, "");
}

// Nothing to list is an answer for a script; a person is told why on standard error.
TEST_F(CliTest, ListOfAFileWithoutListedTeamsPrintsNothingAndSaysSo) {
    for (const rmtest::Bytes& bytes : {rmtest::markerBytes(), rmtest::pattern(300, 1)}) {
        write(bytes);
        EXPECT_EQ(run({"list", "FILE"}), 0);
        EXPECT_EQ(out_, "");
        EXPECT_EQ(err_, "rostermill-cli: " + path_ + ": no team found.\n");
    }
    EXPECT_EQ(run({"list", "FILE", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
}

// -h and --help stand anywhere before "--", and do nothing else.
TEST_F(CliTest, HelpIsTakenAnywhereOnTheLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", "FILE", "-h"}, {"show", "--help", "FILE", "1"},
          {"set", "FILE", "1", "--played", "3", "--help"}, {"restore", "FILE", "-h"}}) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out_.rfind("usage: rostermill-cli list", 0), 0u) << out_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(read(path_), original_);
    }
}

TEST_F(CliTest, ShowPrintsEveryFieldAsTheWindowLoadsIt) {
    EXPECT_EQ(run({"show", "FILE", "1"}), 0);
    EXPECT_EQ(out_,
              "name\tRed\nworm1\tW1\nworm2\tW2\nworm3\tW3\nworm4\tW4\nworm5\tW5\nworm6\tW6\n"
              "worm7\tW7\nworm8\tW8\nplayed\t12\nkilled\t30\ndm-won\t5\ndm-lost\t7\n"
              "dm-killed\t41\ndm-died\t38\nrank\tNovice\n");
}

TEST_F(CliTest, ShowAsJsonUsesNumbersAndNullForNoRank) {
    EXPECT_EQ(run({"show", "FILE", "2", "--json"}), 0);
    EXPECT_EQ(
        out_,
        "{\"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\", \"worm1\": \"\", \"worm2\": \"\", "
        "\"worm3\": \"\", \"worm4\": \"\", \"worm5\": \"\", \"worm6\": \"\", \"worm7\": \"\", "
        "\"worm8\": \"\", \"played\": 0, \"killed\": 0, \"dm-won\": 0, \"dm-lost\": 0, "
        "\"dm-killed\": 0, \"dm-died\": 0, \"rank\": null}\n");
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // exact, or a prefix when it ends in "..."; DIR is the test's folder
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// A usage error is one line that points to the help.
std::string usage(const std::string& message) {
    return "rostermill-cli: " + message + "; try 'rostermill-cli --help'\n";
}

class CliStatusTest : public CliTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CliStatusTest, EndsWithItsStatusAndMessageAndLeavesTheFileAlone) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(run(c.args), c.status);
    std::string expected = c.err;
    if (const auto dir = expected.find("DIR"); dir != std::string::npos) {
        expected.replace(dir, 3, dir_);
    }
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(err_.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    } else {
        EXPECT_EQ(err_, expected);
    }
    EXPECT_EQ(out_, "");
    EXPECT_EQ(read(path_), original_);
    EXPECT_FALSE(rmtest::exists(path_ + ".~1~"));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CliStatusTest,
    ::testing::Values(
        StatusCase{
            "NoTeamN", {"show", "FILE", "3"}, 1, "rostermill-cli: No team 3 in this file.\n"},
        StatusCase{"NoTeamAmongSeveral",
                   {"show", "FILE", "1", "3", "2"},
                   1,
                   "rostermill-cli: No team 3 in this file.\n"},
        StatusCase{"NoTeamZero",
                   {"set", "FILE", "0", "--played", "1"},
                   1,
                   "rostermill-cli: No team 0 in this file.\n"},
        StatusCase{"RangeRefusal",
                   {"set", "FILE", "1", "--played", "15000000"},
                   1,
                   "rostermill-cli: --played: Numerical values must be less than 15.000.000!\n"},
        StatusCase{"RangeBeforeLaterBadText",
                   {"set", "FILE", "1", "--played", "20000000", "--killed", "abc"},
                   1,
                   "rostermill-cli: --played: Numerical values must be less than 15.000.000!\n"},
        StatusCase{"CountersCheckedInWindowOrderNotCommandLineOrder",
                   {"set", "FILE", "1", "--dm-won", "-1", "--killed", "16000000"},
                   1,
                   "rostermill-cli: --killed: Numerical values must be less than 15.000.000!\n"},
        StatusCase{"NegativeRefusal",
                   {"set", "FILE", "1", "--dm-died", "-5"},
                   1,
                   "rostermill-cli: --dm-died: Numerical values must not be negative!\n"},
        StatusCase{"CounterTextTooLong",
                   {"set", "FILE", "1", "--played", "123456789"},
                   1,
                   "rostermill-cli: --played: Numerical values must not be longer than 8 "
                   "characters!\n"},
        StatusCase{"NameTooLong",
                   {"set", "FILE", "1", "--name", "Sixteen chars!!!"},
                   1,
                   "rostermill-cli: --name: Names must not be longer than 15 characters!\n"},
        StatusCase{"NameWithoutByte",
                   {"set", "FILE", "1", "--worm", "2", "\xE4\xB8\xAD"},
                   1,
                   "rostermill-cli: --worm 2: '\xE4\xB8\xAD' holds a character that a name "
                   "cannot hold!\n"},
        StatusCase{"ConversionError",
                   {"set", "FILE", "1", "--killed", "abc"},
                   2,
                   "rostermill-cli: --killed: 'abc' is not a valid integer value.\n"},
        StatusCase{"MissingFolder",
                   {"list", "/nonexistent-folder/WG.WWP"},
                   2,
                   "rostermill-cli: /nonexistent-folder/WG.WWP: Invalid filename.\n"},
        StatusCase{"MissingFile",
                   {"show", "DIR/none.wwp", "1"},
                   2,
                   "rostermill-cli: DIR/none.wwp: File not found.\n"},
        StatusCase{"BackupsOfAMissingFile",
                   {"backups", "DIR/none.wwp"},
                   2,
                   "rostermill-cli: DIR/none.wwp: File not found.\n"},
        StatusCase{"RestoreOfAMissingFile",
                   {"restore", "DIR/none.wwp"},
                   2,
                   "rostermill-cli: DIR/none.wwp: File not found.\n"},
        StatusCase{"NoCommand", {}, 64, usage("a command is needed")},
        StatusCase{"FindWithAnOperand", {"find", "FILE"}, 64, usage("find takes no operand")},
        StatusCase{"UnknownCommand", {"frobnicate"}, 64, usage("unknown command 'frobnicate'")},
        StatusCase{"OptionBeforeTheCommand",
                   {"--json", "list", "FILE"},
                   64,
                   usage("unknown option --json")},
        StatusCase{"UnknownOptionAlone", {"--frobnicate"}, 64, usage("unknown option --frobnicate")},
        StatusCase{"RankOfTwoWordsWithoutQuotes",
                   {"set", "FILE", "1", "--rank", "absolute", "Beginner"},
                   64,
                   usage("'absolute Beginner' is one rank: put it in quotes, as --rank "
                         "'absolute Beginner'")},
        StatusCase{"BadTeamNumber",
                   {"show", "FILE", "x1"},
                   64,
                   usage("N must be a team number from 1, not 'x1'")},
        StatusCase{"AllWithNumbers",
                   {"show", "FILE", "all", "2"},
                   64,
                   usage("all stands alone, without team numbers")},
        StatusCase{"AfterDoubleDashAnOptionIsAnOperand",
                   {"list", "FILE", "--", "--json"},
                   64,
                   usage("N must be a team number from 1, not '--json'")},
        StatusCase{"ShowWithoutTeam", {"show", "FILE"}, 64, usage("show takes FILE N...|all")},
        StatusCase{"SetWithTwoTeams",
                   {"set", "FILE", "1", "2", "--played", "1"},
                   64,
                   usage("set takes FILE N")},
        StatusCase{"SetWithAll",
                   {"set", "FILE", "all"},
                   64,
                   usage("N must be a team number from 1, not 'all'")},
        StatusCase{"WormOutOfRange",
                   {"set", "FILE", "1", "--worm", "9", "A"},
                   64,
                   usage("--worm takes K from 1 to 8, not '9'")},
        StatusCase{"UnknownRank",
                   {"set", "FILE", "1", "--rank=Admiral"},
                   64,
                   "rostermill-cli: 'Admiral' is not a rank name; the ranks are:\n..."},
        StatusCase{
            "MissingValue", {"set", "FILE", "1", "--played"}, 64, usage("--played needs a value")},
        StatusCase{"MissingSecondValue",
                   {"set", "FILE", "1", "--worm=3"},
                   64,
                   usage("--worm needs a value")},
        StatusCase{"UnknownOption",
                   {"set", "FILE", "1", "--colour", "red"},
                   64,
                   usage("unknown option --colour")},
        StatusCase{"OptionOfAnotherCommand",
                   {"list", "FILE", "--no-backup"},
                   64,
                   usage("unknown option --no-backup")},
        StatusCase{"ValueOnAnOptionWithout",
                   {"set", "FILE", "1", "--played", "3", "--no-backup=yes"},
                   64,
                   usage("--no-backup takes no value")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, HelpListsTheCommandsAndEveryRank) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"set", "--help"},
                                                 {"show", "FILE", "--help"}}) {
        EXPECT_EQ(run(args), 0) << args[0];
        EXPECT_EQ(err_, "");
        for (const char* line :
             {"usage: rostermill-cli list FILE", "       rostermill-cli show FILE",
              "       rostermill-cli set FILE N"}) {
            EXPECT_NE(out_.find(line), std::string::npos) << line;
        }
        for (std::string_view rank : teamfile::kRankNames) {
            EXPECT_NE(out_.find(rank), std::string::npos) << rank;
        }
    }
}

// The help's paragraphs are made with words taken from the declarations and constants,
// so their lines are broken where the words fall: as many words to a line as fit 80
// columns, and a word longer than that on a line of its own.
TEST(OutputText, FilledPutsAsManyWordsOnALineAsFit) {
    const std::string w78(78, 'a'), w79(79, 'b'), w81(81, 'c');
    const struct {
        std::string paragraph;
        std::string lines;
    } cases[] = {
        {"a few words", "a few words\n"},
        {w78 + " z", w78 + " z\n"},  // 80 columns exactly
        {w79 + " z y", w79 + "\nz y\n"},
        {"z " + w81 + " y", "z\n" + w81 + "\ny\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::filled(c.paragraph), c.lines) << c.paragraph;
}

TEST_F(CliTest, HelpLinesFitEightyColumns) {
    EXPECT_EQ(run({"--help"}), 0);
    std::istringstream help(out_);
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(CliTest, AnUnknownRankListsEveryRank) {
    EXPECT_EQ(run({"set", "FILE", "1", "--rank", "Admiral"}), 64);
    for (std::string_view rank : teamfile::kRankNames) {
        EXPECT_NE(err_.find(rank), std::string::npos) << rank;
    }
    EXPECT_EQ(err_.find("--help"), std::string::npos);
}

// A failure of the team file is said with its path, any other with what it names itself;
// one no text was written for is a fault of the program and says so, never passing for a
// file error.
TEST_F(CliTest, AnUnexpectedFailureSaysSo) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* said;
    };
    const Case cases[] = {
        {"a bug", [] { throw std::out_of_range("vector"); },
         "rostermill-cli: Unexpected failure: vector.\n"},
        {"a file error", [] { throw teamfile::IoError(teamfile::io_code::kFileNotFound); },
         "rostermill-cli: FILE: File not found.\n"},
        {"the file changed part-way through a save",
         [] { throw teamfile::FileChangedError({"name"}, ""); },
         "rostermill-cli: FILE: The team file changed while the team was being saved, after "
         "these changes were written into it: name. The other changes were not written.\n"},
        {"the file held by another", [] { throw teamfile::FileBusyError(); },
         "rostermill-cli: FILE: The team file is being saved by another Rostermill; nothing "
         "was written, try again.\n"},
        {"a safety copy's failure names the copy, not the file",
         [] { throw teamfile::SafetyCopyError("Cannot read the safety copy C: gone"); },
         "rostermill-cli: Cannot read the safety copy C: gone.\n"},
        {"not even an exception", [] { throw 42; }, "rostermill-cli: Unexpected failure.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        file.failAt(rmtest::FaultyFile::kOpen, 1, c.raise);
        rmtest::SystemGuards guards;
        std::ostringstream out, err;
        EXPECT_EQ(cli::run({"show", "FILE", "1"}, out, err, file, guards), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.said);
    }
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

TEST_F(CliTest, VersionIsTheProjectVersion) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out_, "rostermill-cli " ROSTERMILL_VERSION "\n");
    EXPECT_EQ(err_, "");
}

TEST_F(CliTest, ListChoosesTeamsAndPrintsJson) {
    const TeamFile f = sampleFile();
    const std::string red = "\t" + std::to_string(f.positions[0]) + "\tRed\n";
    const std::string cafe = "\t" + std::to_string(f.positions[1]) + "\tCaf\xC3\xA9 \xE2\x82\xAC\n";
    const std::string redJson =
        "{\"team\": 1, \"position\": " + std::to_string(f.positions[0]) + ", \"name\": \"Red\"}";
    const std::string cafeJson = "{\"team\": 2, \"position\": " + std::to_string(f.positions[1]) +
                                 ", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"list", "FILE", "all"}, "1" + red + "2" + cafe},
        {{"list", "FILE", "2"}, "2" + cafe},
        {{"list", "FILE", "2", "1"}, "2" + cafe + "1" + red},
        {{"list", "--json", "FILE"}, "[" + redJson + ", " + cafeJson + "]\n"},
        {{"list", "FILE", "--json", "2"}, "[" + cafeJson + "]\n"},
    };
    for (const auto& [args, expected] : cases) {
        EXPECT_EQ(run(args), 0) << args.back();
        EXPECT_EQ(out_, expected);
        EXPECT_EQ(err_, "");
    }
}

TEST_F(CliTest, ListAsJsonEscapesNames) {
    TeamFile f = sampleFile();
    f.setName(0, 0, "a\"b\\c\x01");
    write(f.bytes);
    EXPECT_EQ(run({"list", "FILE", "1", "--json"}), 0);
    EXPECT_EQ(out_, "[{\"team\": 1, \"position\": " + std::to_string(f.positions[0]) +
                        ", \"name\": \"a\\\"b\\\\c\\u0001\"}]\n");
}

TEST_F(CliTest, ShowOfSeveralTeamsNumbersEach) {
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

    EXPECT_EQ(run({"show", "--json", "FILE", "all"}), 0);
    EXPECT_TRUE(out_.starts_with("[{\"team\": 1, \"name\": \"Red\", ")) << out_;
    EXPECT_NE(out_.find("\"rank\": \"Novice\"}, {\"team\": 2, \"name\": \"Caf"), std::string::npos);
    EXPECT_TRUE(out_.ends_with(", \"rank\": null}]\n")) << out_;
}

TEST_F(CliTest, AllOfAFileWithoutListedTeamsIsEmpty) {
    write(rmtest::markerBytes());
    EXPECT_EQ(run({"show", "FILE", "all"}), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(run({"show", "FILE", "all", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
    EXPECT_EQ(run({"list", "FILE", "--json"}), 0);
    EXPECT_EQ(out_, "[]\n");
}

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

}  // namespace

namespace {

// A name's control characters would forge a column, a line or a terminal command in text
// output; they come out as escapes there, and as JSON escapes in JSON.
TEST_F(CliTest, ControlCharactersInNamesAreEscapedInTextOutput) {
    struct Case {
        const char* name;
        std::string raw;   // the name's bytes in the file
        std::string text;  // as text output shows it
    };
    const Case cases[] = {
        {"tab", "Tab\there", "Tab\\there"},
        {"line feed", "Two\nlines", "Two\\nlines"},
        {"carriage return", "Over\rwrite", "Over\\rwrite"},
        {"terminal escape", "\x1b[31mRed", "\\x1b[31mRed"},
        {"delete", "Del\x7f", "Del\\x7f"},
        {"C1 control from byte 0x81", "C1\x81", "C1\\u0081"},
        {"backslash", "Back\\slash", "Back\\\\slash"},
        {"printable high byte", "Caf\xE9", "Caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamFile f = sampleFile();
        f.setName(0, 0, c.raw);
        f.setName(0, 4, c.raw);
        write(f.bytes);
        EXPECT_EQ(run({"list", "FILE", "1"}), 0);
        EXPECT_EQ(out_, "1\t" + std::to_string(f.positions[0]) + "\t" + c.text + "\n");
        EXPECT_EQ(run({"show", "FILE", "1"}), 0);
        EXPECT_NE(out_.find("name\t" + c.text + "\n"), std::string::npos) << out_;
        EXPECT_NE(out_.find("worm4\t" + c.text + "\n"), std::string::npos) << out_;
        EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 16);
    }
}

TEST_F(CliTest, BackupsListsTheCopiesAndRestorePutsOneBack) {
    EXPECT_EQ(run({"backups", "FILE"}), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(run({"restore", "FILE"}), 1);
    EXPECT_EQ(err_, "rostermill-cli: There is no safety copy of this file.\n");

    ASSERT_EQ(run({"set", "FILE", "1", "--played", "21"}), 0);
    const Bytes afterFirst = read(path_);
    ASSERT_EQ(run({"set", "FILE", "2", "--played", "22"}), 0);  // a new run: a new copy

    EXPECT_EQ(run({"backups", "FILE"}), 0);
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
    EXPECT_EQ(err_, "rostermill-cli: There is no safety copy 9 of this file; `backups` lists "
                    "them.\n");
    EXPECT_EQ(run({"restore", "FILE", "x"}), 64);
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

// A file on a read-only medium, or one the user may only read, can still be listed and
// shown; only the commands that write need write access.
TEST_F(CliTest, ReadingCommandsNeedNoWriteAccess) {
    ASSERT_EQ(run({"set", "FILE", "1", "--played", "3"}), 0);  // a copy for `backups`
    const Bytes saved = read(path_);
    rmtest::makeReadOnly(path_);
    for (const std::vector<std::string>& reading :
         {std::vector<std::string>{"list", "FILE"}, {"show", "FILE", "all"}, {"backups", "FILE"}}) {
        SCOPED_TRACE(reading[0]);
        EXPECT_EQ(run(reading), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_NE(out_, "");
    }
    for (const std::vector<std::string>& writing :
         {std::vector<std::string>{"set", "FILE", "1", "--played", "4"}, {"restore", "FILE"}}) {
        SCOPED_TRACE(writing[0]);
        EXPECT_EQ(run(writing), 2);
        EXPECT_EQ(err_, "rostermill-cli: " + path_ + ": File access denied.\n");
    }
    EXPECT_EQ(read(path_), saved);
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
