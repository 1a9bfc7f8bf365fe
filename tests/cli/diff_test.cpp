// `diff`: a team file against its safety copy or another file, as text, as JSON and by
// its exit status.
#include <gtest/gtest.h>

#include <optional>

#include "companion_run.h"
#include "sample_file.h"
#include "support/unshown_bytes.h"
#include "teamfile/copies/backups.h"

namespace {

using clitest::sampleFile;
using rmtest::Bytes;
using rmtest::TeamFile;

// The sample with one more team listed: its third marker gets a record and a marker after.
TeamFile withThirdTeam() {
    TeamFile f = sampleFile();
    f.addMarker().add(Bytes(rmtest::kRecordBytes, 0x22));
    for (int field = 0; field < teamfile::kNameFieldCount; ++field) f.setName(2, field, "");
    f.setName(2, 0, "Third");
    return f;
}

// One marker, so no team listed: a team file without teams, not a file that is none.
Bytes oneMarker() {
    TeamFile f;
    f.add(Bytes(7, 0x30)).addMarker().add(Bytes(rmtest::kRecordBytes, 0x11));
    return f.bytes;
}

Bytes notATeamFile() {
    return rmtest::pattern(3000, 7);
}

struct DiffCase {
    const char* name;
    Bytes file;                  // DIR/WG.WWP, the new side
    std::optional<Bytes> copy;   // DIR/WG.WWP.~1~
    std::optional<Bytes> other;  // DIR/OTHER.WWP
    std::vector<std::string> args;
    int status;
    std::string text;  // standard output; DIR/ is the test's folder
    std::string json;  // the same with --json
    std::string err;   // either way
};

void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

TeamFile changedSample() {
    TeamFile f = sampleFile();
    f.setName(1, 0, "Caf\xE9\t2");
    f.setCounter(1, teamfile::Counter::MatchPlayed, 14999999);
    f.setRank(1, 38);  // from no rank to Elite
    return f;
}

const std::string kHeader = "old\tDIR/WG.WWP.~1~\nnew\tDIR/WG.WWP\n";
const std::string kJsonHeader =
    "{\"old\": \"DIR/WG.WWP.~1~\", \"new\": \"DIR/WG.WWP\", \"teams\": ";

class DiffTest : public clitest::CompanionRun, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(DiffTest, SaysWhatDiffersAsTextAndJsonWithDiffsStatus) {
    const DiffCase& c = GetParam();
    rmtest::writeFile(file("WG.WWP"), c.file);
    if (c.copy) rmtest::writeFile(file("WG.WWP.~1~"), *c.copy);
    if (c.other) rmtest::writeFile(file("OTHER.WWP"), *c.other);
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        std::vector<std::string> args = c.args;
        if (json) args.push_back("--json");
        EXPECT_EQ(run(args), c.status);
        EXPECT_EQ(out_, inDir(json ? c.json : c.text, json));
        EXPECT_EQ(err_, inDir(c.err));
        // It only reads: every file as it was, no copy made.
        EXPECT_EQ(rmtest::readFile(file("WG.WWP")), c.file);
        EXPECT_EQ(teamfile::listBackups(file("WG.WWP")).size(), c.copy ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiffTest,
    ::testing::Values(
        DiffCase{"NoChange",
                 sampleFile().bytes,
                 sampleFile().bytes,
                 {},
                 {"diff", "DIR/WG.WWP"},
                 0,
                 "",
                 kJsonHeader + "[], \"sameBytes\": true}\n",
                 ""},
        DiffCase{"ANameACounterAndTheRankChanged",
                 changedSample().bytes,
                 sampleFile().bytes,
                 {},
                 {"diff", "DIR/WG.WWP", "1"},
                 1,
                 kHeader +
                     "\nteam\t2\tCaf\xC3\xA9\\t2\nname\tCaf\xC3\xA9 \xE2\x82\xAC\tCaf\xC3\xA9\\t2\n"
                     "played\t0\t14999999\nrank\t\tElite\n",
                 kJsonHeader + "[{\"team\": 2, \"name\": \"Caf\xC3\xA9\\u00092\", \"fields\": "
                               "{\"name\": {\"old\": \"Caf\xC3\xA9 \xE2\x82\xAC\", \"new\": "
                               "\"Caf\xC3\xA9\\u00092\"}, \"played\": {\"old\": 0, \"new\": "
                               "14999999}, \"rank\": {\"old\": null, \"new\": \"Elite\"}}}], "
                               "\"sameBytes\": false}\n",
                 ""},
        DiffCase{
            "ATeamAdded",
            withThirdTeam().bytes,
            sampleFile().bytes,
            {},
            {"diff", "DIR/WG.WWP"},
            1,
            kHeader + "\nteam\t3\tThird\tonly in new\n",
            kJsonHeader +
                "[{\"team\": 3, \"name\": \"Third\", \"only\": \"new\"}], \"sameBytes\": false}\n",
            ""},
        DiffCase{
            "ATeamMissing",
            sampleFile().bytes,
            withThirdTeam().bytes,
            {},
            {"diff", "DIR/WG.WWP"},
            1,
            kHeader + "\nteam\t3\tThird\tonly in old\n",
            kJsonHeader +
                "[{\"team\": 3, \"name\": \"Third\", \"only\": \"old\"}], \"sameBytes\": false}\n",
            ""},
        DiffCase{
            "AnotherFileIsTheOldSide",
            changedSample().bytes,
            {},
            sampleFile().bytes,
            {"diff", "DIR/WG.WWP", "DIR/OTHER.WWP"},
            1,
            "old\tDIR/OTHER.WWP\nnew\tDIR/WG.WWP\n\nteam\t2\tCaf\xC3\xA9\\t2\n"
            "name\tCaf\xC3\xA9 \xE2\x82\xAC\tCaf\xC3\xA9\\t2\nplayed\t0\t14999999\nrank\t\tElite\n",
            "{\"old\": \"DIR/OTHER.WWP\", \"new\": \"DIR/WG.WWP\", \"teams\": [{\"team\": 2, "
            "\"name\": \"Caf\xC3\xA9\\u00092\", \"fields\": {\"name\": {\"old\": \"Caf\xC3\xA9 "
            "\xE2\x82\xAC\", \"new\": \"Caf\xC3\xA9\\u00092\"}, \"played\": {\"old\": 0, \"new\": "
            "14999999}, \"rank\": {\"old\": null, \"new\": \"Elite\"}}}], \"sameBytes\": false}\n",
            ""},
        DiffCase{"TheOldSideListsNoTeam",
                 sampleFile().bytes,
                 oneMarker(),
                 {},
                 {"diff", "DIR/WG.WWP"},
                 1,
                 kHeader + "\nteam\t1\tRed\tonly in new\n\nteam\t2\tCaf\xC3\xA9 \xE2\x82\xAC\tonly "
                           "in new\n",
                 kJsonHeader +
                     "[{\"team\": 1, \"name\": \"Red\", \"only\": \"new\"}, {\"team\": 2, "
                     "\"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\", \"only\": \"new\"}], \"sameBytes\": "
                     "false}\n",
                 "rostermill-cli: DIR/WG.WWP.~1~: no team found.\n"},
        DiffCase{"ACopyNumberThatDoesNotExist",
                 sampleFile().bytes,
                 sampleFile().bytes,
                 {},
                 {"diff", "DIR/WG.WWP", "2"},
                 2,
                 "",
                 "",
                 "rostermill-cli: There is no safety copy 2 of this file; backups lists them.\n"},
        DiffCase{"NoCopyAtAll",
                 sampleFile().bytes,
                 {},
                 {},
                 {"diff", "DIR/WG.WWP"},
                 2,
                 "",
                 "",
                 "rostermill-cli: There is no safety copy of this file.\n"},
        DiffCase{"TheOldSideIsNotATeamFile",
                 sampleFile().bytes,
                 {},
                 notATeamFile(),
                 {"diff", "DIR/WG.WWP", "DIR/OTHER.WWP"},
                 2,
                 "",
                 "",
                 "rostermill-cli: DIR/OTHER.WWP: Not a team file: it holds no team marker.\n"},
        DiffCase{"TheNewSideIsNotATeamFile",
                 notATeamFile(),
                 sampleFile().bytes,
                 {},
                 {"diff", "DIR/WG.WWP"},
                 2,
                 "",
                 "",
                 "rostermill-cli: DIR/WG.WWP: Not a team file: it holds no team marker.\n"},
        DiffCase{"TheNewSideIsMissingWithoutACopy",
                 {},
                 {},
                 {},
                 {"diff", "DIR/none.wwp"},
                 2,
                 "",
                 "",
                 "rostermill-cli: DIR/none.wwp: File not found.\n"},
        DiffCase{"TheOldSideCannotBeRead",
                 sampleFile().bytes,
                 {},
                 {},
                 {"diff", "DIR/WG.WWP", "DIR/OTHER.WWP"},
                 2,
                 "",
                 "",
                 "rostermill-cli: DIR/OTHER.WWP: File not found.\n"},
        DiffCase{"AUsageErrorIsNoTrouble",
                 sampleFile().bytes,
                 {},
                 {},
                 {"diff", "DIR/WG.WWP", "1", "2"},
                 64,
                 "",
                 "",
                 "rostermill-cli: diff takes FILE [N|OTHER]; try 'rostermill-cli --help'\n"}),
    [](const auto& info) { return std::string(info.param.name); });

using DiffCopies = clitest::CompanionRun;

// A copy whose teams all agree with the file but whose bytes do not is no copy of the same
// file: a restore would change it. diff says so and ends as for a difference.
TEST_F(DiffCopies, BytesNoFieldShowsAreADifference) {
    for (const rmtest::UnshownChange& c : rmtest::unshownChanges()) {
        SCOPED_TRACE(c.name);
        TeamFile copy = sampleFile();
        c.change(copy, 1);  // team 2 has no rank
        rmtest::writeFile(file("WG.WWP"), sampleFile().bytes);
        rmtest::writeFile(file("WG.WWP.~1~"), copy.bytes);
        EXPECT_EQ(run({"diff", "DIR/WG.WWP"}), 1);
        EXPECT_EQ(out_, inDir(kHeader + "\nother bytes differ\n"));
        EXPECT_EQ(run({"diff", "DIR/WG.WWP", "--json"}), 1);
        EXPECT_EQ(out_, inDir(kJsonHeader + "[], \"sameBytes\": false}\n", true));
        EXPECT_EQ(err_, "");
    }
}

// Copies are numbered in one series beside the file and in the user's own place; the
// newest of them is the old side unless one is named.

TEST_F(DiffCopies, TakesTheNewestCopyUnlessOneIsNamed) {
    TeamFile f = sampleFile();
    rmtest::writeFile(file("WG.WWP"), f.bytes);
    ASSERT_EQ(run({"set", "DIR/WG.WWP", "1", "--played", "13"}), 0) << err_;
    ASSERT_EQ(run({"set", "DIR/WG.WWP", "1", "--played", "14"}), 0) << err_;
    EXPECT_EQ(run({"diff", "DIR/WG.WWP"}), 1);
    EXPECT_EQ(out_,
              inDir("old\tDIR/WG.WWP.~2~\nnew\tDIR/WG.WWP\n\nteam\t1\tRed\nplayed\t13\t14\n"));
    EXPECT_EQ(run({"diff", "DIR/WG.WWP", "001"}), 1);
    EXPECT_EQ(out_,
              inDir("old\tDIR/WG.WWP.~1~\nnew\tDIR/WG.WWP\n\nteam\t1\tRed\nplayed\t12\t14\n"));
}

}  // namespace
