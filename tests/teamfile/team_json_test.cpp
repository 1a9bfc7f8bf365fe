// A team carried as text: the object written from a loaded team, read back whole, and
// every text that is no team's refused with what and where, nothing taken.
#include "teamfile/exchange/team_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "teamfile/format/layout.h"

namespace {

using teamfile::FieldKind;
using teamfile::kFields;

// A team with a name of every kind the file holds: windows-1252 letters, a control
// character, quotes and a backslash; the largest counters a save takes; the last rank.
teamfile::ShownTeam sampleTeam() {
    teamfile::ShownTeam team;
    // The nine names go in field order, the team's name first and then worm1 to worm8, as the
    // expected JSON lists them; bytes above 0x7F such as 0xE9, 0xFF and 0x81 check that each is
    // written as its character's UTF-8, and the empty worm7 checks an empty string.
    const std::array<std::string, teamfile::kNameFieldCount> names = {
        "Caf\xE9 \x80uro", "Tab\there", "\"quoted\"", "Back\\slash", "Fifteen chars!!",
        "\xFF\xFE",        "C1\x81",    "",           "W8"};
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        team.showName(f, names[static_cast<std::size_t>(f)]);
    }
    // Counters count down from 14999999, the largest a save takes (15000000 is refused below), so
    // each gets its own value: played 14999999, killed 14999998, and so on to dm-died 14999994 for
    // the six in window order.
    std::int32_t value = 14999999;
    for (teamfile::Counter c : teamfile::kCountersInWindowOrder) team.showCounter(c, value--);
    // The last rank position, so the JSON must carry the last of kRankNames.
    team.showRank(teamfile::kRankCount - 1);
    return team;
}

// The values read, one comparable line: names as bytes, counters as given, the rank's
// position, "-" for a field not given.
std::string rendered(const teamfile::TeamValues& v) {
    std::string s;
    // Brackets keep an empty name, shown as [], apart from a name not given, shown as -.
    for (const auto& name : v.names) s += (name ? "[" + *name + "]" : "-") + " ";
    // A counter's text is kept as read, so "-0" stays "-0" rather than becoming 0.
    for (const auto& counter : v.counters) s += (counter ? counter->text : "-") + " ";
    return s + (v.rank ? std::to_string(*v.rank) : "-");
}

TEST(TeamJson, WrittenAsShowJsonPrintsItAndReadBackTheSame) {
    const teamfile::ShownTeam team = sampleTeam();
    const std::string json = teamfile::teamJson(team);
    EXPECT_EQ(json,
              "{\"name\": \"Caf\xC3\xA9 \xE2\x82\xACuro\", \"worm1\": \"Tab\\u0009here\", "
              "\"worm2\": \"\\\"quoted\\\"\", \"worm3\": \"Back\\\\slash\", "
              "\"worm4\": \"Fifteen chars!!\", \"worm5\": \"\xC3\xBF\xC3\xBE\", "
              "\"worm6\": \"C1\xC2\x81\", \"worm7\": \"\", \"worm8\": \"W8\", "
              "\"played\": 14999999, \"killed\": 14999998, \"dm-won\": 14999997, "
              "\"dm-lost\": 14999996, \"dm-killed\": 14999995, \"dm-died\": 14999994, "
              "\"rank\": \"" +
                  std::string(teamfile::kRankNames.back()) + "\"}");
    // With a team number, the member "team" comes first. The first 20 characters are exactly
    // {"team": 7, "name": , so nothing else is put before the name.
    EXPECT_EQ(teamfile::teamJson(team, 7).substr(0, 20), "{\"team\": 7, \"name\": ");

    // The label given as the second argument prefixes each counter's named text, as "clipboard:
    // played".
    const teamfile::TeamValues values = teamfile::readTeamJson(json, "clipboard");
    for (std::size_t f = 0; f < values.names.size(); ++f) {
        // Names read back as the same bytes the team holds, so the UTF-8 writing and the reading
        // undo each other.
        EXPECT_EQ(values.names[f], team.edits.names[f]) << kFields[f].key;
    }
    for (std::size_t c = 0; c < values.counters.size(); ++c) {
        ASSERT_TRUE(values.counters[c]);
        EXPECT_EQ(values.counters[c]->text, team.edits.counterTexts[c]);
        // Counter fields follow the nine name fields in kFields, hence the offset 9.
        EXPECT_EQ(values.counters[c]->named, "clipboard: " + std::string(kFields[9 + c].key));
    }
    // The rank reads back as its position, here the last one.
    EXPECT_EQ(values.rank, teamfile::kRankCount - 1);
}

// A team whose rank byte names no rank is written with a rank of null, which reads back
// as no rank given: the rank stays as the file holds it.
TEST(TeamJson, NoRankIsNullAndLeavesTheRankAlone) {
    teamfile::ShownTeam team = sampleTeam();
    // kRankCount + 3 is past the last rank, so the team holds a rank byte that no rank name stands
    // for.
    team.showRank(teamfile::kRankCount + 3);
    const std::string json = teamfile::teamJson(team);
    EXPECT_NE(json.find("\"rank\": null}"), std::string::npos) << json;
    // A null rank reads as an empty optional, not as a position, so the values carry no rank at
    // all.
    EXPECT_FALSE(teamfile::readTeamJson(json, "clipboard").rank);
}

// The members of the sample team's object, as key and JSON value text, in order.
using Members = std::vector<std::pair<std::string, std::string>>;

Members sampleMembers() {
    Members members;
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        // Each field's value is chosen by its kind: names "Worm", counters 12, and the rank
        // "Elite", which the cases below read as position 19.
        std::string value = kFields[f].kind == FieldKind::Name      ? "\"Worm\""
                            : kFields[f].kind == FieldKind::Counter ? "12"
                                                                    : "\"Elite\"";
        members.emplace_back(std::string(kFields[f].key), value);
    }
    return members;
}

// The object with `key` given `value` (appended when it has no member yet), or without
// the member when `value` is empty.
std::string object(const std::string& key = "", const std::string& value = "") {
    // The members are rebuilt on each call in kFields order, so a replaced member keeps its place
    // and only a new key goes to the end.
    Members members = sampleMembers();
    const auto at =
        std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    // An empty value means remove: object("worm4") gives the object without worm4, for the
    // missing-key cases.
    if (at != members.end() && value.empty()) {
        members.erase(at);
    } else if (at != members.end()) {
        // The value is spliced in as raw JSON text, unquoted and unchecked. This lets a case write
        // a second key inside it, as in 1, "played": 2.
        at->second = value;
    } else if (!key.empty()) {
        members.emplace_back(key, value);
    }
    std::string s = "{";
    // s.size() > 1 means a member already follows the opening brace, so this one is preceded by ",
    // ".
    for (const auto& [k, v] : members) s += (s.size() > 1 ? ", \"" : "\"") + k + "\": " + v;
    return s + "}";
}

TEST(TeamJson, AcceptsTheEdgesOfEveryField) {
    struct Case {
        std::string json;
        std::string read;
    };
    // Eight [Worm] entries for worm1 to worm8; each case puts the team's own name before them.
    const std::string names = "[Worm] [Worm] [Worm] [Worm] [Worm] [Worm] [Worm] [Worm] ";
    const Case cases[] = {
        {object(), "[Worm] " + names + "12 12 12 12 12 12 19"},
        {object("team", "5"), "[Worm] " + names + "12 12 12 12 12 12 19"},
        {object("rank", "null"), "[Worm] " + names + "12 12 12 12 12 12 -"},
        {object("rank", "\"absolute beginner\""), "[Worm] " + names + "12 12 12 12 12 12 0"},
        {object("name", "\"\""), "[] " + names + "12 12 12 12 12 12 19"},
        {object("name", "\"\\u00ff\\u20ac \\u00e9\""),
         "[\xFF\x80 \xE9] " + names + "12 12 12 12 12 12 19"},
        {object("name", "\"Fifteen chars!!\""),
         "[Fifteen chars!!] " + names + "12 12 12 12 12 12 19"},
        {object("played", "14999999"), "[Worm] " + names + "14999999 12 12 12 12 12 19"},
        {object("dm-died", "0"), "[Worm] " + names + "12 12 12 12 12 0 19"},
        {object("dm-died", "-0"), "[Worm] " + names + "12 12 12 12 12 -0 19"},
        {"\xEF\xBB\xBF" + object() + "\r\n", "[Worm] " + names + "12 12 12 12 12 12 19"},
    };
    for (const Case& c : cases) {
        // The trace shows the JSON of a failing case.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(rendered(teamfile::readTeamJson(c.json, "clipboard")), c.read);
    }
}

// What a refusal is: a value no box takes, a rank's name no rank has, or a text that is no
// team's object at all, and its message.
std::string refusal(const std::string& json) {
    try {
        // A text that is read is rendered as well, so a case that should fail but is read shows
        // what was taken.
        return "read: " + rendered(teamfile::readTeamJson(json, "clipboard"));
    } catch (const teamfile::ValueRefused& e) {
        return std::string("refused: ") + e.what();
    } catch (const teamfile::UnknownRank& e) {
        // named() carries the label and key, "clipboard: rank", and name() carries the rank's name
        // as given, "Admiral".
        return std::string("rank: ") + e.what() + " [" + e.named() + "|" + e.name() + "]";
    } catch (const teamfile::UserError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(TeamJson, RefusesWhatIsNoTeamSayingWhatAndWhere) {
    struct Case {
        const char* name;
        std::string json;
        std::string said;
    };
    // Every message starts with the label passed to readTeamJson.
    const std::string s = "clipboard: ";
    // In KeyTwice, the column is 167: the brace and the name member take 15 characters, and eight
    // worm members of 17 each reach 151. Then , "played":  ends at 163, and 1,  puts the second
    // key's quote at 167, counting from 1. Utf16 starts with the UTF-16 byte order mark FF FE. The
    // two escapes in NameEmoji form one character, shown as four UTF-8 bytes. CounterTooLong's
    // nine characters give the length message, not the 15.000.000 one.
    const Case cases[] = {
        {"NoJson", "Red Team", "error: " + s + "line 1, column 1: a value is needed here"},
        {"Nothing", "", "error: " + s + "line 1, column 1: a value is needed, and the text ends"},
        {"Utf16", std::string("\xFF\xFE{\0}\0", 6),
         "error: " + s + "line 1, column 1: the text is UTF-16; it is read as UTF-8"},
        {"SeveralTeams", "[" + object("team", "1") + "]",
         "error: " + s + "an object is needed, as show --json prints for one team, not an array"},
        {"KeyTwice", object("played", "1, \"played\": 2"),
         "error: " + s + "line 1, column 167: the key \"played\" is given twice"},
        {"UnknownKey", object("colour", "\"red\""),
         "error: " + s + "colour: no field has this key; the keys are those show --json prints"},
        {"MissingKey", object("worm4"),
         "error: " + s + "\"worm4\" is missing; a team's object has every key show --json prints"},
        {"MissingRank", object("rank"),
         "error: " + s + "\"rank\" is missing; a team's object has every key show --json prints"},
        {"NameNoString", object("worm2", "7"),
         "error: " + s + "worm2: a string is needed, not a number"},
        {"NameNoByte", object("worm3", "\"Ab\\u65e5c\""),
         "refused: " + s +
             "worm3: 'Ab\xE6\x97\xA5"
             "c' holds '\xE6\x97\xA5', a character that a name cannot hold!"},
        {"NameEmoji", object("name", "\"\\ud83d\\ude00\""),
         "refused: " + s +
             "name: '\xF0\x9F\x98\x80' holds '\xF0\x9F\x98\x80', a character that a name cannot "
             "hold!"},
        {"NameZero", object("worm8", "\"a\\u0000\""),
         "refused: " + s + "worm8: 'a\\x00' holds '\\x00', a character that a name cannot hold!"},
        {"NameTooLong", object("worm1", "\"Sixteen chars!!!\""),
         "refused: " + s + "worm1: Names must not be longer than 15 characters!"},
        {"CounterNotWhole", object("killed", "1.5"),
         "error: " + s + "killed: '1.5' is not a valid integer value"},
        {"CounterExponent", object("killed", "1e3"),
         "error: " + s + "killed: '1e3' is not a valid integer value"},
        {"CounterAtTheLimit", object("dm-won", "15000000"),
         "refused: " + s + "dm-won: Numerical values must be less than 15.000.000!"},
        {"CounterNegative", object("dm-lost", "-1"),
         "refused: " + s + "dm-lost: Numerical values must not be negative!"},
        {"CounterTooLong", object("dm-killed", "123456789"),
         "refused: " + s + "dm-killed: Numerical values must not be longer than 8 characters!"},
        {"CounterNoNumber", object("played", "\"12\""),
         "error: " + s + "played: a number is needed, not a string"},
        {"CounterNull", object("played", "null"),
         "error: " + s + "played: a number is needed, not null"},
        {"RankUnknown", object("rank", "\"Admiral\""),
         "rank: " + s + "rank: 'Admiral' is not a rank name [clipboard: rank|Admiral]"},
        {"RankNoString", object("rank", "3"),
         "error: " + s + "rank: a rank name or null is needed, not a number"},
        {"TeamNoNumber", object("team", "\"1\""),
         "error: " + s + "team: a number is needed, not a string"},
        {"TooLarge", object() + std::string(teamfile::kLargestTeamObject, ' '),
         "error: " + s + "larger than the 1048576 bytes a team's object can take"},
    };
    for (const Case& c : cases) {
        // Cases are traced by name, as their JSON is long.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.json), c.said);
    }
}

// The first key refused in the object's order is the one said, except that counters are
// checked after every other field, as a save checks the boxes.
TEST(TeamJson, SaysTheFirstRefusalInKeyOrderWithTheCountersLast) {
    // worm9 is put first, before the negative played value, so the unknown key is the refusal
    // said.
    std::string unknownFirst = object("played", "-1");
    unknownFirst.insert(1, "\"worm9\": 1, ");
    EXPECT_EQ(refusal(unknownFirst),
              "error: clipboard: worm9: no field has this key; the keys are those show --json "
              "prints");
    // played is moved to the front with -1, so it comes before every name in the text.
    std::string counterFirst = object("played").replace(0, 1, "{\"played\": -1, ");
    // 15 is the length of "worm1": "Worm". The name becomes 16 characters, and its refusal is said
    // even though played comes first, because counters are checked last.
    counterFirst.replace(counterFirst.find("\"worm1\": \"Worm\""), 15,
                         "\"worm1\": \"Sixteen chars!!!\"");
    EXPECT_EQ(refusal(counterFirst),
              "refused: clipboard: worm1: Names must not be longer than 15 characters!");
    // With no name at fault, the counter's refusal is the one said.
    EXPECT_EQ(refusal(object("played").replace(0, 1, "{\"played\": -1, ")),
              "refused: clipboard: played: Numerical values must not be negative!");
}

}  // namespace
