// Two states of a team file compared team by team, and said in a player's words: each
// field by its own name with its two values, in window order, teams matched by their
// place in the file.
#include "teamfile/operations/team_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/system_file.h"
#include "support/test_support.h"
#include "support/unshown_bytes.h"

namespace {

using teamfile::Counter;
using teamfile::FileTeams;
using teamfile::ShownTeam;

// A team as a load shows it: a name, worms "a" to "h", counters 1 to 6, rank position 2.
ShownTeam team(const std::string& name) {
    ShownTeam t;
    t.showName(0, name);
    for (int w = 1; w <= teamfile::kWormCount; ++w) t.showName(w, std::string(1, char('a' + w - 1)));
    for (std::size_t c = 0; c < teamfile::kCountersInWindowOrder.size(); ++c) {
        t.showCounter(teamfile::kCountersInWindowOrder[c], static_cast<std::int32_t>(c + 1));
    }
    t.showRank(2);
    return t;
}

FileTeams teams(std::vector<std::int32_t> positions, std::vector<ShownTeam> shown) {
    return {"file", std::move(positions), std::move(shown), {}};
}

std::vector<std::string> said(const FileTeams& copy, const FileTeams& now) {
    return teamfile::inPlayerWords(teamfile::teamChanges(copy, now),
                                   teamfile::sameBytes(copy, now));
}

// Each field alone, changed in the file now, is said by its own name, with its value now
// and the value a restore puts back; a value with nothing to show says so.
TEST(TeamChanges, EachFieldIsSaidByItsNameWithBothValues) {
    struct Case {
        std::function<void(ShownTeam&)> change;
        const char* line;
    };
    const Case cases[] = {
        {[](ShownTeam& t) { t.showName(0, "Red Two"); }, "Red Two, name: Red Two → Red"},
        {[](ShownTeam& t) { t.showName(1, "z"); }, "Red, Worm 1: z → a"},
        {[](ShownTeam& t) { t.showName(2, ""); }, "Red, Worm 2: (none) → b"},
        {[](ShownTeam& t) { t.showName(3, "Zo\xEB"); }, "Red, Worm 3: Zoë → c"},
        {[](ShownTeam& t) { t.showName(4, "z, y"); }, "Red, Worm 4: z, y → d"},
        {[](ShownTeam& t) { t.showName(5, "z"); }, "Red, Worm 5: z → e"},
        {[](ShownTeam& t) { t.showName(6, "z"); }, "Red, Worm 6: z → f"},
        {[](ShownTeam& t) { t.showName(7, "z"); }, "Red, Worm 7: z → g"},
        {[](ShownTeam& t) { t.showName(8, "z\n"); }, "Red, Worm 8: z\\n → h"},
        {[](ShownTeam& t) { t.showCounter(Counter::MatchPlayed, 0); }, "Red, Games Played: 0 → 1"},
        {[](ShownTeam& t) { t.showCounter(Counter::MatchKilled, -5); }, "Red, Worms Killed: -5 → 2"},
        {[](ShownTeam& t) { t.showCounter(Counter::DMWon, 0); }, "Red, Deathmatch Games Won: 0 → 3"},
        {[](ShownTeam& t) { t.showCounter(Counter::DMLost, 0); },
         "Red, Deathmatch Games Lost: 0 → 4"},
        {[](ShownTeam& t) { t.showCounter(Counter::DMKilled, 0); },
         "Red, Deathmatch Worms Killed: 0 → 5"},
        {[](ShownTeam& t) { t.showCounter(Counter::DMDied, 0); },
         "Red, Deathmatch Worms Lost: 0 → 6"},
        {[](ShownTeam& t) { t.showRank(3); }, "Red, Rank: Novice → Rookie"},
        {[](ShownTeam& t) { t.showRank(teamfile::kRankCount); }, "Red, Rank: (none) → Rookie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ShownTeam now = team("Red");
        c.change(now);
        EXPECT_EQ(said(teams({100}, {team("Red")}), teams({100}, {now})),
                  std::vector<std::string>{c.line});
    }
    // The other way round: what a restore puts back may be the empty value.
    ShownTeam copy = team("Red");
    copy.showName(2, "");
    copy.showRank(teamfile::kRankCount);
    EXPECT_EQ(said(teams({100}, {copy}), teams({100}, {team("Red")})),
              (std::vector<std::string>{"Red, Worm 2: b → (none)", "Red, Rank: Rookie → (none)"}));
}

TEST(TeamChanges, TeamsAreSaidInFileOrderWithTheirFieldsInWindowOrder) {
    ShownTeam red = team("Red");
    red.showRank(7);
    red.showCounter(Counter::DMDied, 40);
    red.showName(8, "Hazel");
    red.showName(3, "Cedar");
    red.showCounter(Counter::MatchPlayed, 9);
    ShownTeam nameless = team("");
    nameless.showCounter(Counter::DMWon, 0);
    // Matched by their places: 100 and 300 in both; 200 only in the copy, 400 only now.
    const FileTeams copy = teams({100, 200, 300}, {team("Red"), team("Gone"), team("")});
    const FileTeams now = teams({100, 300, 400}, {red, nameless, team("New")});
    EXPECT_EQ(said(copy, now),
              (std::vector<std::string>{"Red, Worm 3: Cedar → c", "Red, Worm 8: Hazel → h",
                                        "Red, Games Played: 9 → 1",
                                        "Red, Deathmatch Worms Lost: 40 → 6",
                                        "Red, Rank: Above Average → Rookie",
                                        "Gone: only in the copy",
                                        "Team 2, Deathmatch Games Won: 0 → 3", "New: only now"}));
}

TEST(TeamChanges, NothingDifferentIsSameAsNow) {
    const FileTeams side = teams({100, 300}, {team("Red"), team("Blue")});
    EXPECT_TRUE(teamfile::teamChanges(side, side).empty());
    EXPECT_EQ(said(side, side), std::vector<std::string>{"Same as now"});
    // No team on either side is no difference either.
    EXPECT_EQ(said(teams({}, {}), teams({}, {})), std::vector<std::string>{"Same as now"});
}

// Names are the file's bytes, said as the window shows them; control characters, which
// would break the dialog's line or drive a terminal, as escapes.
TEST(TeamChanges, NamesAreSaidAsTheWindowShowsThem) {
    EXPECT_EQ(said(teams({}, {}), teams({100}, {team("Caf\xE9 \x80")})),
              std::vector<std::string>{"Caf\xC3\xA9 \xE2\x82\xAC: only now"});
    EXPECT_EQ(said(teams({}, {}), teams({100}, {team("\x1b[31mRed\tTwo\n\x81")})),
              std::vector<std::string>{"\\x1b[31mRed\\tTwo\\n\\u0081: only now"});
}

// Two real files, read as the dialog and `diff` read them.
class FileChanges : public ::testing::Test {
  protected:
    FileTeams read(const std::string& name, const rmtest::Bytes& bytes) {
        const std::string path = dir_.file(name);
        rmtest::writeFile(path, bytes);
        return teamfile::readTeams(file_, path, teamfile::Access::kReadOnly);
    }
    // One listed team with no rank (byte 41), and the last marker's record, never listed.
    static rmtest::TeamFile base() {
        rmtest::TeamFile f;
        f.add(rmtest::pattern(12, 1)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 2));
        f.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 3));
        f.setName(0, 0, "Red");
        for (int w = 1; w <= teamfile::kWormCount; ++w) f.setName(0, w, "W");
        f.setRank(0, 41);
        return f;
    }
    rmtest::TempDir dir_;
    rmtest::SystemFile file_;
};

// Every byte counts: a copy whose teams all agree with the file but whose bytes do not
// would change the file if restored, and is never "Same as now".
TEST_F(FileChanges, BytesNoFieldShowsAreSaidAsOtherBytes) {
    const FileTeams now = read("now", base().bytes);
    EXPECT_TRUE(teamfile::sameBytes(read("same", base().bytes), now));
    EXPECT_EQ(said(read("same", base().bytes), now), std::vector<std::string>{"Same as now"});
    for (const rmtest::UnshownChange& c : rmtest::unshownChanges()) {
        SCOPED_TRACE(c.name);
        rmtest::TeamFile f = base();
        c.change(f, 0);
        const FileTeams copy = read("copy", f.bytes);
        EXPECT_TRUE(teamfile::teamChanges(copy, now).empty());
        EXPECT_FALSE(teamfile::sameBytes(copy, now));
        EXPECT_EQ(said(copy, now),
                  std::vector<std::string>{"Same teams; other bytes of the file differ"});
    }
}

}  // namespace
