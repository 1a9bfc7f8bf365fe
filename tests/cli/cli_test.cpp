// The command-line companion's `run`, in-process on small team files made here: the help,
// the version, every status and its message, failures said as what they are, and what
// every command shares (the text output's escapes, reading without write access).
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/output_text.h"
#include "cli_fixture.h"
#include "rostermill_version.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/access/io_error.h"
#include "teamfile/format/layout.h"
#include "teamfile/copies/safety_copy.h"
#include "teamfile/operations/save.h"

namespace {

using clitest::CliTest;
using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;

// -h and --help stand anywhere before "--", and do nothing else.
TEST_F(CliTest, HelpIsTakenAnywhereOnTheLine) {
    // Each list puts the help flag somewhere else: last, before FILE, after an option's value, and
    // on a command that writes.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", "FILE", "-h"}, {"show", "--help", "FILE", "1"},
          {"set", "FILE", "1", "--played", "3", "--help"}, {"restore", "FILE", "-h"}}) {
        // Labels each round with its last argument so a failure can be told apart from the others.
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args), 0);
        // rfind with position 0 only matches at the start, so this checks that out_ begins with
        // the list usage. Every command, set and restore included, prints the same general help,
        // not help of its own.
        EXPECT_EQ(out_.rfind("usage: rostermill-cli list", 0), 0u) << out_;
        EXPECT_EQ(err_, "");
        // The file is byte for byte as SetUp wrote it, so a help flag stops set and restore before
        // they write anything.
        EXPECT_EQ(read(path_), original_);
    }
}

// One row of the parameterised status test: the argument line, the exit status and what standard
// error must hold.
struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    // In the rows below, 1 is a refused value or a missing team, 2 a failed conversion or file,
    // and 64 a misuse of the command line.
    int status;
    std::string err;  // exact, or a prefix when it ends in "..."; DIR is the test's folder
};

// Found by googletest through argument-dependent lookup, so a failing row is printed by its name
// rather than as its fields.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// A usage error is one line that points to the help.
std::string usage(const std::string& message) {
    // Every usage row below builds its expected text here, so all of them share the same prefix
    // and the same pointer to the help.
    return "rostermill-cli: " + message + "; try 'rostermill-cli --help'\n";
}

// Takes the temporary folder and file from CliTest and one StatusCase per instance from the
// parameter interface.
class CliStatusTest : public CliTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CliStatusTest, EndsWithItsStatusAndMessageAndLeavesTheFileAlone) {
    const StatusCase& c = GetParam();
    // run replaces FILE and DIR/ in the arguments, but the expected message still needs the folder
    // put in.
    EXPECT_EQ(run(c.args), c.status);
    std::string expected = c.err;
    // Only the first DIR is replaced, which is enough because each row names at most one path. For
    // example, "rostermill-cli: DIR/none.wwp: File not found.\n" gets the test's folder in place
    // of DIR.
    if (const auto dir = expected.find("DIR"); dir != std::string::npos) {
        expected.replace(dir, 3, dir_);
    }
    // A trailing "..." makes the row a prefix. For UnknownRank, only the text up to "the ranks
    // are:\n" is compared, so the rank list after it can change without breaking the row. If err_
    // is shorter than the prefix, substr returns all of it and the comparison fails.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(err_.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    } else {
        EXPECT_EQ(err_, expected);
    }
    // A refusal writes nothing to standard output, leaves the team file as it was, and makes no
    // .~1~ copy beside it.
    EXPECT_EQ(out_, "");
    EXPECT_EQ(read(path_), original_);
    EXPECT_FALSE(rmtest::exists(path_ + ".~1~"));
}

// The order of the rows matters for some checks. RangeBeforeLaterBadText expects the range refusal
// (status 1) even though a later value is not a number.
// CountersCheckedInWindowOrderNotCommandLineOrder expects --killed to be reported before --dm-won,
// although --dm-won comes first on the line. The name lambda makes each row's name its test name.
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
                   {"set", "FILE", "1", "--worm", "2", "Ab\xE4\xB8\xAD\xC3\xA9"},
                   1,
                   "rostermill-cli: --worm 2: 'Ab\xE4\xB8\xAD\xC3\xA9' holds '\xE4\xB8\xAD', a "
                   "character that a name cannot hold!\n"},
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
        // A field given twice, in any spelling, as --from given twice.
        StatusCase{"CounterTwice",
                   {"set", "FILE", "1", "--played", "3", "--played=4"},
                   64,
                   usage("--played may be given once only")},
        StatusCase{"NameTwice",
                   {"set", "FILE", "1", "--name", "A", "--killed", "1", "--name", "B"},
                   64,
                   usage("--name may be given once only")},
        StatusCase{"RankTwice",
                   {"set", "FILE", "1", "--rank", "Elite", "--rank", "elite"},
                   64,
                   usage("--rank may be given once only")},
        StatusCase{"SameWormTwice",
                   {"set", "FILE", "1", "--worm", "2", "A", "--worm", "3", "B", "--worm=2", "C"},
                   64,
                   usage("--worm 2 may be given once only")},
        // What the user typed is said back with its control characters escaped.
        StatusCase{"UnknownCommandEscaped",
                   {"\x1b]0;owned\x07"},
                   64,
                   usage("unknown command '\\x1b]0;owned\\x07'")},
        StatusCase{"UnknownOptionEscaped",
                   {"list", "FILE", "--\x1b[2J"},
                   64,
                   usage("unknown option --\\x1b[2J")},
        StatusCase{"TeamNumberEscaped",
                   {"show", "FILE", "1\r2"},
                   64,
                   usage("N must be a team number from 1, not '1\\r2'")},
        StatusCase{"CopyNumberEscaped",
                   {"restore", "FILE", "\x1b[31m1"},
                   64,
                   usage("N must be the number of a copy as backups lists it, not '\\x1b[31m1'")},
        StatusCase{"WormNumberEscaped",
                   {"set", "FILE", "1", "--worm", "\n", "A"},
                   64,
                   usage("--worm takes K from 1 to 8, not '\\n'")},
        StatusCase{"RankEscaped",
                   {"set", "FILE", "1", "--rank", "Elite\x1b[0m"},
                   64,
                   "rostermill-cli: 'Elite\\x1b[0m' is not a rank name; the ranks are:\n..."},
        StatusCase{"CounterTextEscaped",
                   {"set", "FILE", "1", "--killed", "1\x1b[8m"},
                   2,
                   "rostermill-cli: --killed: '1\\x1b[8m' is not a valid integer value.\n"},
        StatusCase{"ValueOnAnOptionWithout",
                   {"set", "FILE", "1", "--played", "3", "--no-backup=yes"},
                   64,
                   usage("--no-backup takes no value")}),
    [](const auto& info) { return std::string(info.param.name); });

// The top-level help and a command's help, whether or not FILE is given, are the same full text.
TEST_F(CliTest, HelpListsTheCommandsAndEveryRank) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"set", "--help"},
                                                 {"show", "FILE", "--help"}}) {
        EXPECT_EQ(run(args), 0) << args[0];
        EXPECT_EQ(err_, "");
        // The continuation lines are indented to line up under the text after "usage: ".
        for (const char* line :
             {"usage: rostermill-cli list FILE", "       rostermill-cli show FILE",
              "       rostermill-cli set FILE N"}) {
            EXPECT_NE(out_.find(line), std::string::npos) << line;
        }
        // Each rank comes from teamfile::kRankNames, so the help can't drift from the ranks the
        // file format knows.
        for (std::string_view rank : teamfile::kRankNames) {
            EXPECT_NE(out_.find(rank), std::string::npos) << rank;
        }
    }
}

// The help's paragraphs are made with words taken from the declarations and constants,
// so their lines are broken where the words fall: as many words to a line as fit 80
// columns, and a word longer than that on a line of its own.
TEST(OutputText, FilledPutsAsManyWordsOnALineAsFit) {
    // The lengths are chosen around the 80-column limit. 78 + 1 space + 1 = 80 fits on one line.
    // 79 + 1 + 1 = 81 does not, so z starts the next line. An 81-character word can never fit, so
    // it gets a line of its own between its neighbours.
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
    // The result ends every line, the last one included, with a newline.
    for (const auto& c : cases) EXPECT_EQ(cli::filled(c.paragraph), c.lines) << c.paragraph;
}

TEST_F(CliTest, HelpLinesFitEightyColumns) {
    EXPECT_EQ(run({"--help"}), 0);
    std::istringstream help(out_);
    // size() counts bytes, so a line stays within 80 columns only while the help holds single-byte
    // characters.
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Written for a person: a command is named as a word, not marked up as a program's text.
TEST_F(CliTest, HelpHasNoBackquotes) {
    EXPECT_EQ(run({"--help"}), 0);
    // A single backquote anywhere in the help makes this fail, and the whole help is printed to
    // show where.
    EXPECT_EQ(out_.find('`'), std::string::npos) << out_;
}

// A failure of the team file is said with its path, any other with what it names itself;
// one no text was written for is a fault of the program and says so, never passing for a
// file error.
TEST_F(CliTest, AnUnexpectedFailureSaysSo) {
    // raise throws at the moment the file is opened, so the failure starts inside run just as a
    // real one would.
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* said;
    };
    // The rows cover each way of saying a failure: a standard exception with its text, a file
    // error, a save cut short by a change, a busy file, a copy's failure that names itself, and
    // something thrown that is not an exception.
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
        // The cases below are driven through cli::run directly, not through the fixture's run, so
        // the literal "FILE" is the path and messages show it as "FILE:".
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        // FaultyFile wraps a real file and calls c.raise at the open given by kOpen and 1, instead
        // of opening.
        file.failAt(rmtest::FaultyFile::kOpen, 1, c.raise);
        rmtest::SystemGuards guards;
        std::ostringstream out, err;
        // Every kind of failure here ends with status 2 and nothing on standard output.
        EXPECT_EQ(cli::run({"show", "FILE", "1"}, out, err, file, guards), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.said);
    }
}

TEST_F(CliTest, VersionIsTheProjectVersion) {
    EXPECT_EQ(run({"--version"}), 0);
    // Adjacent literals join only if ROSTERMILL_VERSION is itself a string literal, so this also
    // checks how the macro is defined.
    EXPECT_EQ(out_, "rostermill-cli " ROSTERMILL_VERSION "\n");
    EXPECT_EQ(err_, "");
}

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
        // Starts each case from a fresh sample so one case's names don't carry into the next.
        TeamFile f = sampleFile();
        // Writes the raw bytes into the two names that the name and worm4 lines below look for.
        f.setName(0, 0, c.raw);
        f.setName(0, 4, c.raw);
        write(f.bytes);
        EXPECT_EQ(run({"list", "FILE", "1"}), 0);
        // A list line is the team number, its position from the sample, and the escaped name,
        // separated by tabs.
        EXPECT_EQ(out_, "1\t" + std::to_string(f.positions[0]) + "\t" + c.text + "\n");
        EXPECT_EQ(run({"show", "FILE", "1"}), 0);
        EXPECT_NE(out_.find("name\t" + c.text + "\n"), std::string::npos) << out_;
        EXPECT_NE(out_.find("worm4\t" + c.text + "\n"), std::string::npos) << out_;
        // Exactly 16 lines for one shown team proves that no raw line feed from a name split a
        // line.
        EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 16);
    }
}

#ifndef _WIN32
// A path given with a control character is said back escaped, as the listings show paths.
TEST_F(CliTest, PathsInMessagesAreEscaped) {
    // The file is 64 zero bytes, so list finds no team in it, yet still ends with 0.
    const std::string noTeam = dir_ + "/no\x1b[2Jteam.wwp";
    rmtest::writeFile(noTeam, rmtest::Bytes(64, 0));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // DIR is the test's folder
    };
    // Each row reaches a path through a different command or option: show's FILE, diff's second
    // file, set's --from and list's FILE.
    const Case cases[] = {
        {{"show", "DIR/a\x1b]0;x\x07.wwp", "1"},
         2,
         "rostermill-cli: DIR/a\\x1b]0;x\\x07.wwp: File not found.\n"},
        {{"diff", "FILE", "DIR/o\tld.wwp"}, 2, "rostermill-cli: DIR/o\\tld.wwp: File not found.\n"},
        {{"set", "FILE", "1", "--from", "DIR/n\new.json"},
         2,
         "rostermill-cli: DIR/n\\new.json: File not found.\n"},
        {{"list", "DIR/no\x1b[2Jteam.wwp"},
         0,
         "rostermill-cli: DIR/no\\x1b[2Jteam.wwp: no team found.\n"},
    };
    for (const Case& c : cases) {
        // c.args[1] is the path-bearing argument in each row except the --from one, where the
        // trace shows FILE.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(run(c.args), c.status);
        std::string expected = c.err;
        // Only the first DIR is replaced, since each expected message holds one path.
        expected.replace(expected.find("DIR"), 3, dir_);
        EXPECT_EQ(err_, expected);
    }
}
#endif

// A file on a read-only medium, or one the user may only read, can still be listed and
// shown; only the commands that write need write access.
TEST_F(CliTest, ReadingCommandsNeedNoWriteAccess) {
    // A first save leaves a safety copy, so backups has something to list once the file is
    // read-only.
    ASSERT_EQ(run({"set", "FILE", "1", "--played", "3"}), 0);  // a copy for `backups`
    // Keeps the file as that save left it, to show at the end that the refused writes changed
    // nothing.
    const Bytes saved = read(path_);
    rmtest::makeReadOnly(path_);
    for (const std::vector<std::string>& reading :
         {std::vector<std::string>{"list", "FILE"}, {"show", "FILE", "all"}, {"backups", "FILE"}}) {
        SCOPED_TRACE(reading[0]);
        // err_ is printed on failure, so a refused read shows its reason.
        EXPECT_EQ(run(reading), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_NE(out_, "");
    }
    for (const std::vector<std::string>& writing :
         {std::vector<std::string>{"set", "FILE", "1", "--played", "4"}, {"restore", "FILE"}}) {
        SCOPED_TRACE(writing[0]);
        // Both writing commands fail with status 2 before writing, and the message gives the real
        // path because run put it in place of FILE.
        EXPECT_EQ(run(writing), 2);
        EXPECT_EQ(err_, "rostermill-cli: " + path_ + ": File access denied.\n");
    }
    // The bytes are those of the first save, so neither refused command wrote part of the file.
    EXPECT_EQ(read(path_), saved);
}

}  // namespace
