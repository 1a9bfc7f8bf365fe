// No typed work lost without a word: leaving a team whose boxes were changed (another
// team, Browse, a file opened or dropped, closing the window) asks whether to save first,
// and each answer does what it says; nothing else asks. And a scan of another file empties
// the boxes that showed a team of the file before.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "fake_face.h"
#include "sample_teams.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/io_error.h"

namespace {

using editor::Answer;
using edt::FakeFace;
using edt::shownOf;
using rmtest::Bytes;

const std::vector<std::string> kTeams = {"Red Squadron", "Blue Moon", "Hidden"};
const std::vector<std::string> kOtherTeams = {"Green Giants", "Gold Rush", "Hidden Too"};
const std::string kQuestion = "question: Save the changes to Red Squadron? [Yes/No/Cancel]";
const std::string kTyped = "Typed Name";

// WG.WWP browsed and its first team, Red Squadron, chosen; OTHER.WWP beside it.
class SavePrompt : public ::testing::Test {
  protected:
    void SetUp() override {
        rmtest::writeFile(path_, edt::sampleTeams(kTeams).bytes);
        rmtest::writeFile(other_, edt::sampleTeams(kOtherTeams).bytes);
        face_.answer = path_;
        editor_.browse();
        face_.team = 0;
        editor_.chooseTeam();
        ASSERT_EQ(face_.boxes, shownOf(kTeams[0], 0));
        ASSERT_TRUE(face_.shown.empty());
    }

    // The fixture's file with Red Squadron renamed as typed.
    Bytes savedFile() const {
        rmtest::TeamFile f = edt::sampleTeams(kTeams);
        f.setName(0, 0, kTyped);
        return f.bytes;
    }

    const rmtest::TempDir folder_;
    const std::string path_ = folder_.file("WG.WWP");
    const std::string other_ = folder_.file("OTHER.WWP");
    rmtest::SystemFile real_;
    rmtest::FaultyFile file_{real_};
    rmtest::SystemGuards guards_;
    FakeFace face_;
    editor::Editor editor_{face_, file_, guards_};
};

// What takes the user away from the team whose boxes they changed.
enum class Leaving { AnotherTeam, Browse, Open, Close };
// What the user typed and answers.
enum class Reply { NothingTyped, Yes, No, Cancel, YesButRefused, YesButFails };

struct PromptCase {
    Leaving leaving;
    Reply reply;
};

std::string nameOf(Leaving l) {
    switch (l) {
        case Leaving::AnotherTeam:
            return "AnotherTeam";
        case Leaving::Browse:
            return "Browse";
        case Leaving::Open:
            return "OpenOrDrop";
        case Leaving::Close:
            break;
    }
    return "Close";
}

std::string nameOf(Reply r) {
    switch (r) {
        case Reply::NothingTyped:
            return "NothingTyped";
        case Reply::Yes:
            return "Yes";
        case Reply::No:
            return "No";
        case Reply::Cancel:
            return "Cancel";
        case Reply::YesButRefused:
            return "YesButTheSaveIsRefused";
        case Reply::YesButFails:
            break;
    }
    return "YesButTheSaveFails";
}

void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << nameOf(c.leaving) << ", " << nameOf(c.reply);
}

class SavePromptCases : public SavePrompt, public ::testing::WithParamInterface<PromptCase> {
  protected:
    // Does what takes the user away; for closing, whether the window may close.
    bool leave(Leaving leaving) {
        switch (leaving) {
            case Leaving::AnotherTeam:
                face_.team = 1;  // the list shows the choice before the editor hears of it
                editor_.chooseTeam();
                return true;
            case Leaving::Browse:
                face_.answer = other_;
                editor_.browse();
                return true;
            case Leaving::Open:
                editor_.open(other_);
                return true;
            case Leaving::Close:
                break;
        }
        return editor_.mayClose();
    }

    // The window as the user went on to have it.
    void expectWentOn(Leaving leaving) {
        switch (leaving) {
            case Leaving::AnotherTeam:
                EXPECT_EQ(face_.team, 1);
                EXPECT_EQ(face_.boxes, shownOf(kTeams[1], 1));
                EXPECT_EQ(face_.rank, edt::rankOf(1));
                return;
            case Leaving::Browse:
            case Leaving::Open:
                EXPECT_EQ(face_.path, other_);
                EXPECT_EQ(face_.teams, (std::vector<std::string>{kOtherTeams[0], kOtherTeams[1]}));
                EXPECT_EQ(face_.team, -1);
                // The boxes showed a team of the file before.
                EXPECT_EQ(face_.boxes, (std::array<std::string, editor::kBoxCount>{}));
                EXPECT_EQ(face_.rank, -1);
                return;
            case Leaving::Close:
                return;  // what mayClose answered is checked by the caller
        }
    }
};

TEST_P(SavePromptCases, EachAnswerDoesWhatItSays) {
    const auto [leaving, reply] = GetParam();
    const Bytes original = rmtest::readFile(path_);
    auto typed = shownOf(kTeams[0], 0);
    std::vector<std::string> shown;
    switch (reply) {
        case Reply::NothingTyped:
            break;
        case Reply::Yes:
        case Reply::No:
        case Reply::Cancel:
        case Reply::YesButFails:
            typed[0] = kTyped;
            break;
        case Reply::YesButRefused:
            typed[0] = kTyped;
            typed[editor::counterBox(0)] = "-1";
            break;
    }
    face_.boxes = typed;
    if (reply != Reply::NothingTyped) shown.push_back(kQuestion);
    switch (reply) {
        case Reply::NothingTyped:
            break;
        case Reply::Yes:
            face_.answers = {Answer::Yes};
            shown.push_back("information: Team saved!");
            break;
        case Reply::No:
            face_.answers = {Answer::No};
            break;
        case Reply::Cancel:
            face_.answers = {Answer::Cancel};
            break;
        case Reply::YesButRefused:
            face_.answers = {Answer::Yes};
            shown.push_back("information: Numerical values must not be negative!");
            break;
        case Reply::YesButFails:
            face_.answers = {Answer::Yes};
            file_.resetCounts();
            file_.failAt(rmtest::FaultyFile::kWrite, 1,
                         teamfile::IoError(teamfile::io_code::kDiskFull));
            shown.push_back("error: Disk full.");
            break;
    }

    const bool mayClose = leave(leaving);

    EXPECT_EQ(face_.shown, shown);
    EXPECT_TRUE(face_.answers.empty());
    EXPECT_EQ(rmtest::readFile(path_), reply == Reply::Yes ? savedFile() : original);
    const bool wentOn = reply == Reply::NothingTyped || reply == Reply::Yes || reply == Reply::No;
    if (leaving == Leaving::Close) {
        EXPECT_EQ(mayClose, wentOn);
    }
    if (wentOn) {
        expectWentOn(leaving);
        return;
    }
    // Everything as it was, what was typed and the team list's choice included.
    EXPECT_EQ(face_.team, 0);
    EXPECT_EQ(face_.boxes, typed);
    EXPECT_EQ(face_.rank, edt::rankOf(0));
    EXPECT_EQ(face_.path, path_);
    EXPECT_EQ(face_.teams, (std::vector<std::string>{kTeams[0], kTeams[1]}));
}

std::vector<PromptCase> allPromptCases() {
    std::vector<PromptCase> cases;
    for (Leaving l : {Leaving::AnotherTeam, Leaving::Browse, Leaving::Open, Leaving::Close}) {
        for (Reply r : {Reply::NothingTyped, Reply::Yes, Reply::No, Reply::Cancel,
                        Reply::YesButRefused, Reply::YesButFails}) {
            cases.push_back({l, r});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LeavingTypedChanges, SavePromptCases,
                         ::testing::ValuesIn(allPromptCases()),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                             return nameOf(info.param.leaving) + "_" + nameOf(info.param.reply);
                         });

// Once the saved name is the team's, the list shows it, whichever team comes next.
TEST_F(SavePrompt, SavedFirstTheTeamIsListedUnderItsNewName) {
    face_.boxes[0] = kTyped;
    face_.answers = {Answer::Yes};
    face_.team = 1;
    editor_.chooseTeam();
    EXPECT_EQ(face_.teams, (std::vector<std::string>{kTyped, kTeams[1]}));
}

// Any box or the rank counts; what was typed back to what the team showed does not.
TEST_F(SavePrompt, AsksWhenABoxOrTheRankDiffersFromTheLoad) {
    struct Case {
        const char* name;
        std::function<void(FakeFace&)> type;
        bool asks;
    };
    const Case cases[] = {
        {"team name", [](FakeFace& f) { f.boxes[0] = "Other"; }, true},
        {"worm 8", [](FakeFace& f) { f.boxes[8] = ""; }, true},
        {"a counter", [](FakeFace& f) { f.boxes[editor::counterBox(5)] = "7"; }, true},
        {"the same counter written otherwise",
         [](FakeFace& f) { f.boxes[editor::counterBox(0)] = "0101"; }, true},
        {"the rank", [](FakeFace& f) { f.rank = 0; }, true},
        {"a name the file cannot store", [](FakeFace& f) { f.boxes[1] = "\xE2\x98\x83"; }, true},
        {"typed and typed back", [](FakeFace& f) {
             f.boxes[0] = "Other";
             f.boxes[0] = kTeams[0];
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        face_.team = 0;
        editor_.chooseTeam();  // the file's values again
        face_.shown.clear();
        c.type(face_);
        if (c.asks) face_.answers = {Answer::No};
        face_.team = 1;
        editor_.chooseTeam();
        EXPECT_EQ(face_.shown, c.asks ? std::vector<std::string>{kQuestion}
                                      : std::vector<std::string>{});
        EXPECT_EQ(face_.boxes, shownOf(kTeams[1], 1));
    }
}

// The same team again (Backspace, or its entry chosen once more) is the way back to what
// the file holds, without a question; nothing is written.
TEST_F(SavePrompt, SameTeamAgainReloadsItSilently) {
    const Bytes original = rmtest::readFile(path_);
    face_.boxes[0] = kTyped;
    face_.rank = 0;
    editor_.chooseTeam();
    EXPECT_TRUE(face_.shown.empty());
    EXPECT_EQ(face_.boxes, shownOf(kTeams[0], 0));
    EXPECT_EQ(face_.rank, edt::rankOf(0));
    EXPECT_EQ(rmtest::readFile(path_), original);
}

// Boxes a failed load left are no team's: leaving them asks nothing, and Save Team still
// refuses them.
TEST_F(SavePrompt, NothingIsAskedAfterALoadThatFailed) {
    rmtest::resizeFile(path_, static_cast<std::int64_t>(edt::sampleTeams(kTeams).positions[1] + 50));
    face_.team = 1;
    editor_.chooseTeam();
    ASSERT_EQ(face_.errors, std::vector<std::string>{"Read beyond end of file."});
    face_.boxes[0] = kTyped;
    face_.shown.clear();
    face_.team = 0;
    editor_.chooseTeam();
    EXPECT_TRUE(face_.shown.empty());
    EXPECT_EQ(face_.boxes, shownOf(kTeams[0], 0));
    EXPECT_TRUE(editor_.mayClose());
}

// A scan of another file empties the boxes and the rank, which showed a team of the file
// before; the same file scanned again, or a file that cannot be opened, leaves them.
TEST_F(SavePrompt, ScanOfAnotherFileEmptiesTheBoxes) {
    struct Case {
        const char* name;
        std::string file;
        bool empties;
    };
    const Case cases[] = {
        {"another file", other_, true},
        {"the same file", path_, false},
        {"a file that is not there", folder_.file("NOPE.WWP"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor_.open(path_);
        face_.team = 0;
        editor_.chooseTeam();
        editor_.open(c.file);
        if (c.empties) {
            EXPECT_EQ(face_.boxes, (std::array<std::string, editor::kBoxCount>{}));
            EXPECT_EQ(face_.rank, -1);
        } else {
            EXPECT_EQ(face_.boxes, shownOf(kTeams[0], 0));
            EXPECT_EQ(face_.rank, edt::rankOf(0));
        }
    }
}

// The game writes while the question is open, and the window's watch reports it: the
// answer goes to the team asked about, and the change is looked at once the handler is
// done with it, never under it.
TEST_F(SavePrompt, AChangeSeenWhileAskingIsLookedAtAfterTheAnswer) {
    using teamfile::Counter;
    const auto gameWrote = [](rmtest::TeamFile& f) {
        f.setCounter(0, Counter::MatchPlayed, 99);
        f.setName(1, 0, "Blue Renamed");
    };
    face_.boxes[editor::counterBox(0)] = "13";
    face_.answers = {Answer::Yes};
    face_.whileAsked = [&] {
        rmtest::TeamFile f = edt::sampleTeams(kTeams);
        gameWrote(f);
        rmtest::writeFile(path_, f.bytes);
        editor_.fileChanged();
    };
    face_.team = 1;
    editor_.chooseTeam();

    EXPECT_EQ(face_.shown, (std::vector<std::string>{kQuestion, "information: Team saved!"}));
    rmtest::TeamFile expected = edt::sampleTeams(kTeams);
    gameWrote(expected);
    expected.setCounter(0, Counter::MatchPlayed, 13);
    EXPECT_EQ(rmtest::readFile(path_), expected.bytes);
    // The team chosen as the file holds it now, in the list as the file lists it.
    EXPECT_EQ(face_.team, 1);
    EXPECT_EQ(face_.boxes, shownOf("Blue Renamed", 1));
    EXPECT_EQ(face_.teams, (std::vector<std::string>{kTeams[0], "Blue Renamed"}));
}

// The game writes again while the window looks for the team shown in what it wrote
// first: the team is looked for in the file as it is then, not said to be gone.
TEST_F(SavePrompt, ATeamMovedWhileTheFileIsReadIsStillFollowed) {
    using teamfile::Counter;
    face_.boxes[editor::counterBox(1)] = "77";
    rmtest::TeamFile first = edt::sampleTeams(kTeams);
    first.setCounter(0, Counter::MatchPlayed, 99);
    rmtest::writeFile(path_, first.bytes);
    // Then Green Giants' marker and record before Red Squadron's, which moves one record
    // on: Green Giants stands where Red Squadron stood.
    const rmtest::TeamFile other = edt::sampleTeams(kOtherTeams);
    const auto markerOf = [](const rmtest::TeamFile& f, int team) {
        return f.bytes.begin() +
               static_cast<std::ptrdiff_t>(f.positions[static_cast<std::size_t>(team)] -
                                           teamfile::kMarkerSize);
    };
    Bytes second = first.bytes;
    second.insert(second.begin() + (markerOf(first, 0) - first.bytes.begin()), markerOf(other, 0),
                  markerOf(other, 1));
    // The report's read, the scan's and its two names', then the look at the team shown.
    const int lookAtTeam = file_.calls(rmtest::FaultyFile::kOpen) + 5;
    file_.beforeOpen(lookAtTeam, [&] { rmtest::writeFile(path_, second); });

    editor_.fileChanged();

    EXPECT_TRUE(face_.shown.empty());
    EXPECT_EQ(face_.teams, (std::vector<std::string>{kOtherTeams[0], kTeams[0], kTeams[1]}));
    EXPECT_EQ(face_.team, 1);
    auto shown = shownOf(kTeams[0], 0);
    shown[static_cast<std::size_t>(editor::counterBox(0))] = "99";
    shown[static_cast<std::size_t>(editor::counterBox(1))] = "77";
    EXPECT_EQ(face_.boxes, shown);
}

}  // namespace
