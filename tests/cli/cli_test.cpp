// The command-line companion, run in-process on small team files made here.
#include "cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "system_file.h"
#include "teamfile/layout.h"
#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/win32_error.h"
#endif

namespace {

using Bytes = std::vector<teamfile::Byte>;
namespace fs = std::filesystem;

// Three markers, so two listed teams; every record complete.
struct TeamFile {
    Bytes bytes;
    std::vector<std::size_t> positions;

    TeamFile() {
        for (int t = 0; t < 3; ++t) {
            bytes.resize(bytes.size() + 7, static_cast<teamfile::Byte>(0x30 + t));  // filler
            bytes.insert(bytes.end(), teamfile::kTeamMarker.begin(), teamfile::kTeamMarker.end());
            positions.push_back(bytes.size());
            bytes.resize(bytes.size() + teamfile::kRecordSize, 0x11);
        }
    }
    void name(int team, int field, std::string_view raw) {
        const auto encoded = teamfile::encodeName(raw);
        std::copy(encoded.begin(), encoded.end(), at(team, teamfile::nameOffset(field)));
    }
    void counter(int team, teamfile::Counter c, std::int32_t v) {
        const auto encoded = teamfile::encodeCounter(v);
        std::copy(encoded.begin(), encoded.end(), at(team, teamfile::counterOffset(c)));
    }
    void rank(int team, teamfile::Byte b) { *at(team, teamfile::kRankOffset) = b; }
    Bytes::iterator at(int team, std::int32_t offset) {
        return bytes.begin() +
               static_cast<std::ptrdiff_t>(positions[static_cast<std::size_t>(team)] +
                                           static_cast<std::size_t>(offset));
    }
};

TeamFile sampleFile() {
    TeamFile f;
    f.name(0, 0, "Red\0xyz");  // shown up to the first zero byte
    for (int w = 1; w <= 8; ++w) f.name(0, w, "W" + std::to_string(w));
    f.name(1, 0, "Caf\xE9 \x80");
    for (int w = 1; w <= 8; ++w) f.name(1, w, "");
    const std::int32_t values[] = {12, 30, 5, 7, 41, 38};
    for (std::size_t i = 0; i < 6; ++i) {
        f.counter(0, teamfile::kCountersInWindowOrder[i], values[i]);
        f.counter(1, teamfile::kCountersInWindowOrder[i], 0);
    }
    f.rank(0, 7);   // Novice
    f.rank(1, 41);  // no rank
    return f;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::mt19937_64 random{std::random_device{}()};
        dir_ = (fs::temp_directory_path() / ("rostermill-cli-" + std::to_string(random()))).string();
        ASSERT_TRUE(fs::create_directory(dir_));
        path_ = dir_ + "/WG.WWP";
        original_ = sampleFile().bytes;
        write(original_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const Bytes& bytes) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Bytes read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Runs with "FILE" standing for the team file's path.
    int run(std::vector<std::string> args) {
        for (auto& a : args) {
            if (a == "FILE") a = path_;
        }
        std::ostringstream out, err;
        rmtest::SystemFile file;
        const int status = cli::run(args, out, err, file);
        out_ = out.str();
        err_ = err.str();
        EXPECT_FALSE(file.isOpen());
        return status;
    }

    std::string dir_, path_;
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

TEST_F(CliTest, ListOfAFileWithoutListedTeamsPrintsNothing) {
    Bytes one(teamfile::kTeamMarker.begin(), teamfile::kTeamMarker.end());
    write(one);
    EXPECT_EQ(run({"list", "FILE"}), 0);
    EXPECT_EQ(out_, "");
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
    std::string err;  // exact, or a prefix when it ends in "..."
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class CliStatusTest : public CliTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CliStatusTest, EndsWithItsStatusAndMessageAndLeavesTheFileAlone) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(run(c.args), c.status);
    if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(err_.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3));
    } else {
        EXPECT_EQ(err_, c.err);
    }
    EXPECT_EQ(read(path_), original_);
    EXPECT_FALSE(fs::exists(path_ + ".~1~"));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CliStatusTest,
    ::testing::Values(
        StatusCase{"NoTeamN", {"show", "FILE", "3"}, 1, "No team 3 in this file.\n"},
        StatusCase{
            "NoTeamZero", {"set", "FILE", "0", "--played", "1"}, 1, "No team 0 in this file.\n"},
        StatusCase{"RangeRefusal",
                   {"set", "FILE", "1", "--played", "15000000"},
                   1,
                   "Numerical values must be less than 15.000.000!\n"},
        StatusCase{"RangeBeforeLaterBadText",
                   {"set", "FILE", "1", "--played", "20000000", "--killed", "abc"},
                   1,
                   "Numerical values must be less than 15.000.000!\n"},
        StatusCase{"NegativeRefusal",
                   {"set", "FILE", "1", "--dm-died", "-5"},
                   1,
                   "Numerical values must not be negative!\n"},
        StatusCase{"CounterTextTooLong",
                   {"set", "FILE", "1", "--played", "123456789"},
                   1,
                   "Numerical values must not be longer than 8 characters!\n"},
        StatusCase{"NameTooLong",
                   {"set", "FILE", "1", "--name", "Sixteen chars!!!"},
                   1,
                   "Names must not be longer than 15 characters!\n"},
        StatusCase{"NameWithoutByte",
                   {"set", "FILE", "1", "--worm", "2", "\xE4\xB8\xAD"},
                   1,
                   "'\xE4\xB8\xAD' holds a character that a name cannot hold!\n"},
        StatusCase{"ConversionError",
                   {"set", "FILE", "1", "--killed", "abc"},
                   2,
                   "'abc' is not a valid integer value.\n"},
        StatusCase{"MissingFile", {"list", "/nonexistent-folder/WG.WWP"}, 2, "Invalid filename.\n"},
        StatusCase{"NoCommand", {}, 64, "rostermill-cli: a command is needed..."},
        StatusCase{
            "UnknownCommand", {"frobnicate"}, 64, "rostermill-cli: unknown command frobnicate..."},
        StatusCase{"BadTeamNumber", {"show", "FILE", "x1"}, 64, "rostermill-cli: N must be..."},
        StatusCase{"WormOutOfRange",
                   {"set", "FILE", "1", "--worm", "9", "A"},
                   64,
                   "rostermill-cli: --worm takes..."},
        StatusCase{"UnknownRank",
                   {"set", "FILE", "1", "--rank", "Admiral"},
                   64,
                   "rostermill-cli: 'Admiral' is not a rank name..."},
        StatusCase{"MissingValue",
                   {"set", "FILE", "1", "--played"},
                   64,
                   "rostermill-cli: --played needs..."},
        StatusCase{"UnknownOption",
                   {"set", "FILE", "1", "--colour", "red"},
                   64,
                   "rostermill-cli: unknown option --colour..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, HelpPrintsTheUsage) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.find("usage: rostermill-cli list FILE"), std::string::npos);
}

TEST_F(CliTest, SetWritesOnlyTheChangedFieldsAfterASafetyCopy) {
    EXPECT_EQ(run({"set", "FILE", "1", "--name", "Caf\xC3\xA9", "--worm", "3", "Zed", "--played",
                   "$FF", "--rank", "eLiTe"}),
              0);
    EXPECT_EQ(out_, "Team saved!\n");
    EXPECT_EQ(err_, "");

    TeamFile expected = sampleFile();
    expected.name(0, 0, "Caf\xE9");
    expected.name(0, 3, "Zed");
    expected.counter(0, teamfile::Counter::MatchPlayed, 255);
    expected.rank(0, 38);
    EXPECT_EQ(read(path_), expected.bytes);
    EXPECT_EQ(read(path_ + ".~1~"), original_);
}

TEST_F(CliTest, SetWithoutBackupMakesNoCopy) {
    EXPECT_EQ(run({"set", "FILE", "2", "--killed", "9", "--no-backup"}), 0);
    EXPECT_FALSE(fs::exists(path_ + ".~1~"));
    EXPECT_NE(read(path_), original_);
}

TEST_F(CliTest, SetWithNothingChangedWritesNothingAndMakesNoCopy) {
    // Team 1's name has bytes after its zero and its rank byte is odd: both stay.
    EXPECT_EQ(run({"set", "FILE", "1", "--name", "Red", "--played", "12"}), 0);
    EXPECT_EQ(out_, "Team saved!\n");
    EXPECT_EQ(read(path_), original_);
    EXPECT_FALSE(fs::exists(path_ + ".~1~"));
}

TEST_F(CliTest, AFailedSafetyCopyBlocksTheSave) {
    fs::create_directory(path_ + ".~1~");
    EXPECT_EQ(run({"set", "FILE", "1", "--played", "13"}), 2);
#ifdef _WIN32
    // Replacing a folder is refused as access denied, in the system's own words.
    const std::string cause = teamfile::win32::systemMessage(ERROR_ACCESS_DENIED);
#else
    const std::string cause = "Is a directory";
#endif
    EXPECT_EQ(err_, "Cannot make the safety copy " + path_ + ".~1~: " + cause + ".\n");
    EXPECT_EQ(read(path_), original_);
}

}  // namespace
