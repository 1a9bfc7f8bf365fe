// `set --from`: the object `show --json` prints, taken as if its keys were options.
#include <gtest/gtest.h>

#include <functional>

#include "companion_run.h"
#include "sample_file.h"
#include "teamfile/copies/backups.h"

namespace {

using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;
using teamfile::Counter;

// The field bytes of the record at `position`: the nine names, the six counters, the rank.
Bytes fieldBytes(const Bytes& file, std::size_t position) {
    // Gathers the fields in one fixed order: the nine names of kNameBytes each at the kNameAt
    // offsets, then three bytes per counter at kCounterAt, then the single rank byte. withFields
    // reads its input back in exactly this order, so the two must change together. Offsets are
    // relative to `position`, the start of the record, and the record must lie wholly inside
    // `file`.
    Bytes fields;
    // Appends the bytes from position + at up to position + at + size, so each field's bytes
    // follow the last without any gap.
    const auto take = [&](std::size_t at, std::size_t size) {
        fields.insert(fields.end(), file.begin() + static_cast<std::ptrdiff_t>(position + at),
                      file.begin() + static_cast<std::ptrdiff_t>(position + at + size));
    };
    for (std::size_t at : rmtest::kNameAt) take(at, rmtest::kNameBytes);
    // Three bytes hold up to 16777215, so the largest counter in kTeams, 14999999, fits.
    for (std::size_t at : rmtest::kCounterAt) take(at, 3);
    take(rmtest::kRankAt, 1);
    return fields;
}

// `file` with the field bytes of the record at `position` replaced by `fields`.
Bytes withFields(Bytes file, std::size_t position, const Bytes& fields) {
    // `from` is a cursor through `fields`, advanced by each put. `fields` must hold as many bytes
    // as fieldBytes returns and in the same order, or the fields land shifted.
    auto from = fields.begin();
    const auto put = [&](std::size_t at, std::size_t size) {
        // Overwrites the field in place at position + at, so every byte outside the named fields,
        // such as markers and padding, stays as `file` had it.
        std::copy(from, from + static_cast<std::ptrdiff_t>(size),
                  file.begin() + static_cast<std::ptrdiff_t>(position + at));
        from += static_cast<std::ptrdiff_t>(size);
    };
    for (std::size_t at : rmtest::kNameAt) put(at, rmtest::kNameBytes);
    for (std::size_t at : rmtest::kCounterAt) put(at, 3);
    put(rmtest::kRankAt, 1);
    // `file` was taken by value, so the caller's bytes are untouched and the changed copy is
    // returned.
    return file;
}

// One row of test data, turned into a file by withTeam and compared with what the companion
// writes.
struct Team {
    const char* name;
    // Nine entries are needed, since withTeam reads them by field number up to kNameFieldCount.
    std::vector<std::string> names;  // raw bytes, team then worms 1 to 8
    std::uint32_t counters[teamfile::kCounterCount];
    rmtest::Byte rank;  // as the window writes it: twice the rank's place in the list
};

// Teams whose every field byte a save writes as it stands: names zero-padded, the rank's
// even byte.
const Team kTeams[] = {
    {"accents",
     {"Caf\xE9 Cr\xE8me", "Zo\xEB", "\xC6r\xF8",
      "Stra\xDF"
      "e",
      "na\xEFve", "\x80uro", "\xD1u", "\xA9 \xAE \xB0", "\xFF\xFE\xFD"},
     {1, 2, 3, 4, 5, 6},
     2 * 12},
    {"control characters",
     {"Tab\there", "Two\nlines", "\x1b[31mRed", "Del\x7f", "C1\x81\x9f", "Back\\slash",
      "\"quoted\"", "\x01\x02\x03", "Over\rwrite"},
     {0, 0, 0, 0, 0, 0},
     0},
    {"the largest counters and names",
     {"Fifteen chars!!", "123456789012345", "W2", "W3", "W4", "W5", "W6", "W7", "W8"},
     {14999999, 14999999, 14999999, 14999999, 14999999, 14999999},
     2 * 19},
};

// Starts from the sample file and overwrites only the first team's fields with `t`, leaving the
// second team as the sample has it. counters[i] goes to the i-th counter of
// kCountersInWindowOrder, not to Counter's own order.
TeamFile withTeam(const Team& t) {
    TeamFile f = sampleFile();
    for (int field = 0; field < teamfile::kNameFieldCount; ++field) {
        f.setName(0, field, t.names[static_cast<std::size_t>(field)]);
    }
    for (std::size_t i = 0; i < teamfile::kCountersInWindowOrder.size(); ++i) {
        f.setCounter(0, teamfile::kCountersInWindowOrder[i], t.counters[i]);
    }
    // The rank is written as a raw byte, so kTeams must already hold the even byte the window
    // would write.
    f.setRank(0, t.rank);
    return f;
}

using SetFrom = clitest::CompanionRun;

// What show prints of team 1 of one file, set into team 2 of another, reproduces the
// team byte for byte, read from standard input and from a file, with a safety copy.
TEST_F(SetFrom, ShowJsonIntoAnotherFileReproducesTheTeam) {
    for (const Team& t : kTeams) {
        SCOPED_TRACE(t.name);
        const TeamFile source = withTeam(t);
        rmtest::writeFile(file("A.WWP"), source.bytes);
        ASSERT_EQ(run({"show", "DIR/A.WWP", "1", "--json"}), 0) << err_;
        // Kept in its own string, because each later run replaces out_, as the check for "Team
        // saved!" below shows.
        const std::string json = out_;
        rmtest::writeFile(file("team.json"), rmtest::bytesOf(json));

        const TeamFile target = sampleFile();
        // For example, the target's second record (positions[1]) receives the source's first
        // record's fields. Everything else stays the target's, so only the field bytes may differ
        // between the two files.
        const Bytes expected = withFields(target.bytes, target.positions[1],
                                          fieldBytes(source.bytes, source.positions[0]));
        // With "--from -" the object comes from the standard input handed to run; the second form
        // reads team.json. The JSON is passed to both runs but only read by the first.
        for (const std::vector<std::string>& from :
             {std::vector<std::string>{"--from", "-"}, {"--from=DIR/team.json"}}) {
            SCOPED_TRACE(from.back());
            // Rewritten on each pass, so the file form starts from the same target and not from
            // the stdin form's result.
            rmtest::writeFile(file("B.WWP"), target.bytes);
            std::vector<std::string> args = {"set", "DIR/B.WWP", "2"};
            args.insert(args.end(), from.begin(), from.end());
            ASSERT_EQ(run(args, json), 0) << err_ << json;
            EXPECT_EQ(out_, "Team saved!\n");
            EXPECT_EQ(rmtest::readFile(file("B.WWP")), expected);
            // The newest safety copy, the last one listBackups returns, must hold the target as it
            // was before this save.
            EXPECT_EQ(rmtest::readFile(teamfile::listBackups(file("B.WWP")).back().path),
                      target.bytes);
            // Nothing left to change the second time.
            EXPECT_EQ(run(args, json), 0) << err_;
            EXPECT_EQ(out_, "Nothing to change.\n");
        }
    }
}

// Options win over the object's keys; a key an option gives is not used, so its value is
// not checked. "team", as show prints it for several teams, is taken and not used; a rank
// of null leaves the rank as it is.
TEST_F(SetFrom, OptionsWinAndTheTeamKeyAndANullRankChangeNothing) {
    // Options override name and played, so the JSON's 15000000, which the CounterTooLarge case
    // refuses, is never checked. worm2 and killed come from the object, team 7 is ignored, and
    // rank null keeps the sample's rank byte 7.
    TeamFile expected = sampleFile();
    rmtest::writeFile(file("WG.WWP"), expected.bytes);
    const std::string json =
        R"({"team": 7, "name": "Far too long for a name", "worm2": "Two", "played": 15000000,)"
        R"( "killed": 9, "rank": null})";
    EXPECT_EQ(run({"set", "DIR/WG.WWP", "1", "--from", "-", "--played", "5", "--name", "Opt",
                   "--no-backup"},
                  json),
              0)
        << err_;
    expected.setName(0, 0, "Opt");
    expected.setName(0, 2, "Two");
    expected.setCounter(0, Counter::MatchPlayed, 5);
    expected.setCounter(0, Counter::MatchKilled, 9);
    EXPECT_EQ(rmtest::readFile(file("WG.WWP")), expected.bytes);  // rank byte 7 kept
    // An empty object with no options changes no field, so the companion reports that and writes
    // nothing.
    EXPECT_EQ(run({"set", "DIR/WG.WWP", "1", "--from", "-"}, "{}"), 0);
    EXPECT_EQ(out_, "Nothing to change.\n");
}

// One refused input. status is the expected exit code, and err is the expected standard error.
// errIsPrefix compares only its start, for messages such as the list of ranks that run too long to
// spell out.
struct Refused {
    const char* name;
    std::string json;               // standard input
    std::vector<std::string> more;  // after "set DIR/WG.WWP 1 --from -"
    int status;
    std::string err;
    bool errIsPrefix = false;
};

// gtest uses this to name a failing case by its name rather than printing its raw bytes.
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class SetFromRefusal : public clitest::CompanionRun,
                       public ::testing::WithParamInterface<Refused> {};

// Each refusal is what the option would give, named by the key, and writes nothing.
TEST_P(SetFromRefusal, NamesTheKeyAndLeavesTheFileAlone) {
    const Refused& c = GetParam();
    const Bytes original = sampleFile().bytes;
    rmtest::writeFile(file("WG.WWP"), original);
    std::vector<std::string> args = {"set", "DIR/WG.WWP", "1", "--from", "-"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    EXPECT_EQ(run(args, c.json), c.status);
    const std::string expected = inDir(c.err);
    EXPECT_EQ(c.errIsPrefix ? err_.substr(0, expected.size()) : err_, expected);
    EXPECT_EQ(out_, "");
    // The file is unchanged and no safety copy exists, so each refusal comes before the copy as
    // well as before the save.
    EXPECT_EQ(rmtest::readFile(file("WG.WWP")), original);
    EXPECT_TRUE(teamfile::listBackups(file("WG.WWP")).empty());
}

// The prefix of every message about the object read from standard input.
const std::string kSaid = "rostermill-cli: standard input: ";

// The cases use exit status 1 for values the field's own checks refuse, 2 for wrong types,
// malformed or missing input and unknown keys, and 64 for usage errors.
// ALaterKeyRefusedWritesNoEarlierOne shows that a valid earlier key is not saved when a later one
// fails.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SetFromRefusal,
    ::testing::Values(
        Refused{"CounterTooLarge",
                R"({"played": 15000000})",
                {},
                1,
                kSaid + "played: Numerical values must be less than 15.000.000!\n"},
        Refused{"CounterNegative",
                R"({"dm-died": -1})",
                {},
                1,
                kSaid + "dm-died: Numerical values must not be negative!\n"},
        Refused{"CounterTooLong",
                R"({"killed": 123456789})",
                {},
                1,
                kSaid + "killed: Numerical values must not be longer than 8 characters!\n"},
        Refused{"CounterNotWhole",
                R"({"dm-won": 1.5})",
                {},
                2,
                kSaid + "dm-won: '1.5' is not a valid integer value.\n"},
        Refused{"CounterAsAString",
                R"({"played": "12"})",
                {},
                2,
                kSaid + "played: a number is needed, not a string.\n"},
        Refused{"NameTooLong",
                R"({"worm3": "Sixteen chars!!!"})",
                {},
                1,
                kSaid + "worm3: Names must not be longer than 15 characters!\n"},
        Refused{"NameWithoutByte",
                R"({"name": "Caf\u00e9 \u4e2d"})",
                {},
                1,
                kSaid + "name: 'Caf\xC3\xA9 \xE4\xB8\xAD' holds '\xE4\xB8\xAD', a character that a "
                        "name cannot hold!\n"},
        Refused{"NameWithAZero",
                R"({"name": "a\u0000b"})",
                {},
                1,
                kSaid + "name: 'a\\x00b' holds '\\x00', a character that a name cannot hold!\n"},
        Refused{"NameAsANumber",
                R"({"name": 5})",
                {},
                2,
                kSaid + "name: a string is needed, not a number.\n"},
        Refused{"UnknownRank",
                R"({"rank": "Admiral"})",
                {},
                64,
                kSaid + "rank: 'Admiral' is not a rank name; the ranks are:\n  Absolute Beginner,",
                true},
        Refused{"RankAsANumber",
                R"({"rank": 3})",
                {},
                2,
                kSaid + "rank: a rank name or null is needed, not a number.\n"},
        Refused{"TeamAsAString",
                R"({"team": "1"})",
                {},
                2,
                kSaid + "team: a number is needed, not a string.\n"},
        Refused{"UnknownKey",
                R"({"name": "Ok", "colour": "red"})",
                {},
                2,
                kSaid + "colour: no field has this key; the keys are those show --json prints.\n"},
        Refused{"KeyWithAControlCharacter",
                "{\"a\\u001bb\": 1}",
                {},
                2,
                kSaid + "a\\x1bb: no field has this key; the keys are those show --json prints.\n"},
        Refused{"ALaterKeyRefusedWritesNoEarlierOne",
                R"({"name": "Ok", "played": -1})",
                {},
                1,
                kSaid + "played: Numerical values must not be negative!\n"},
        Refused{"AnOptionRefusedAfterTheKeys",
                R"({"name": "Ok"})",
                {"--killed", "-2"},
                1,
                "rostermill-cli: --killed: Numerical values must not be negative!\n"},
        Refused{"SeveralTeams",
                R"([{"team": 1}])",
                {},
                2,
                kSaid + "an object is needed, as show --json prints for one team, not an array.\n"},
        Refused{"Malformed",
                "{\"name\": \"Red\",\n}",
                {},
                2,
                kSaid + "line 2, column 1: a key in double quotes is needed.\n"},
        Refused{"Nothing",
                "",
                {},
                2,
                kSaid + "line 1, column 1: a value is needed, and the text ends.\n"},
        Refused{"FromTwice",
                "{}",
                {"--from", "DIR/x.json"},
                64,
                "rostermill-cli: --from may be given once only; try 'rostermill-cli --help'\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The --from source is named in the message when it cannot be used: a file that is missing, or a
// file or standard input past the size limit.
TEST_F(SetFrom, AFileThatCannotBeReadIsNamed) {
    const Bytes original = sampleFile().bytes;
    rmtest::writeFile(file("WG.WWP"), original);
    EXPECT_EQ(run({"set", "DIR/WG.WWP", "1", "--from", "DIR/none.json"}), 2);
    EXPECT_EQ(err_, inDir("rostermill-cli: DIR/none.json: File not found.\n"));
    // (1 << 20) + 1 is 1048577 spaces, one byte past the 1048576 the message names. The same
    // length comes through standard input below.
    rmtest::writeFile(file("big.json"), Bytes((1 << 20) + 1, ' '));
    EXPECT_EQ(run({"set", "DIR/WG.WWP", "1", "--from", "DIR/big.json"}), 2);
    EXPECT_EQ(err_, inDir("rostermill-cli: DIR/big.json: larger than the 1048576 bytes a "
                          "team's object can take.\n"));
    EXPECT_EQ(run({"set", "DIR/WG.WWP", "1", "--from", "-"}, std::string((1 << 20) + 1, ' ')), 2);
    EXPECT_EQ(err_,
              "rostermill-cli: standard input: larger than the 1048576 bytes a team's object can "
              "take.\n");
    // None of the three refused runs wrote the file or left a safety copy.
    EXPECT_EQ(rmtest::readFile(file("WG.WWP")), original);
    EXPECT_TRUE(teamfile::listBackups(file("WG.WWP")).empty());
}

}  // namespace
