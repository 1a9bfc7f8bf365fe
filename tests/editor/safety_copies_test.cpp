// Going back from the window: every save that writes leaves a copy of the file before it;
// the Safety Copies dialog is given those copies, newest first, with what differs from the
// file now in a player's words; the copy chosen is restored after a question, all or
// nothing, and the team chosen before shows its restored values.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/copies_dialog.h"
#include "editor/copy_rows.h"
#include "editor/editor.h"
#include "fake_face.h"
#include "sample_teams.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "support/unshown_bytes.h"
#include "teamfile/copies/backups.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/access/io_error.h"
#include "teamfile/access/system_files.h"

namespace {

using editor::Answer;
using edt::FakeFace;
using edt::shownOf;
using rmtest::Bytes;
using rmtest::copyOf;

const std::vector<std::string> kTeams = {"Red Squadron", "Blue Moon", "Hidden"};

std::vector<std::string> numbersOf(const std::vector<editor::CopyRow>& rows) {
    std::vector<std::string> numbers;
    for (const auto& row : rows) numbers.push_back(row.copy.number.digits);
    return numbers;
}

// The platform's guards, whose lock can be made to fail as a file that cannot be opened
// for writing fails it.
class RefusableGuards final : public teamfile::FileGuards {
  public:
    bool refuseLock = false;

    std::unique_ptr<teamfile::FileLock> lockAgainstOurOwn(
        const std::string& path, std::chrono::milliseconds wait) override {
        if (refuseLock) throw teamfile::IoError(teamfile::io_code::kAccessDenied);
        return real_.lockAgainstOurOwn(path, wait);
    }
    std::unique_ptr<teamfile::Hold> holdInterruptions() override {
        return real_.holdInterruptions();
    }

  private:
    rmtest::SystemGuards real_;
};

// WG.WWP browsed and Red Squadron chosen, then two saves in this run: Red Squadron renamed
// with a worm, a counter and the rank changed, then Blue Moon's deathmatch worms lost.
class SafetyCopiesDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        rmtest::writeFile(path_, original_.bytes);
        face_.answer = path_;
        editor_.browse();
        choose(0);
        face_.boxes[0] = "Red Two";
        face_.boxes[3] = "Cedar";
        face_.boxes[editor::counterBox(0)] = "7";
        face_.rank = 0;
        editor_.save();
        afterFirstSave_ = rmtest::readFile(path_);
        choose(1);
        face_.boxes[editor::counterBox(5)] = "9";
        editor_.save();
        now_ = rmtest::readFile(path_);
        ASSERT_EQ(face_.shown,
                  (std::vector<std::string>{"information: Team saved!", "information: Team saved!"}));
        face_.shown.clear();
    }

    void choose(int entry) {
        face_.team = entry;
        editor_.chooseTeam();
    }

    // The rows the dialog was given the last time it was shown.
    const std::vector<editor::CopyRow>& rowsShown() const { return face_.copyDialogs.back(); }

    const rmtest::TempDir folder_;
    const rmtest::OwnCopiesFolder own_;
    const std::string path_ = folder_.file("WG.WWP");
    const rmtest::TeamFile original_ = edt::sampleTeams(kTeams);
    const std::chrono::system_clock::time_point started_ = std::chrono::system_clock::now();
    Bytes afterFirstSave_;
    Bytes now_;
    rmtest::SystemFile real_;
    rmtest::FaultyFile file_{real_};
    RefusableGuards guards_;
    FakeFace face_;
    editor::Editor editor_{face_, file_, guards_};
};

// Two saves in one run, two copies: each the file as it was right before that save.
TEST_F(SafetyCopiesDialog, EverySaveLeftTheFileBeforeItInACopy) {
    EXPECT_EQ(rmtest::readFile(copyOf(path_, "1")), original_.bytes);
    EXPECT_EQ(rmtest::readFile(copyOf(path_, "2")), afterFirstSave_);
    EXPECT_EQ(teamfile::listBackups(path_).size(), 2u);
}

// Copies from both places in one series, newest first, each said against the file now;
// listing them reads only.
TEST_F(SafetyCopiesDialog, ListsEveryCopyNewestFirstWithWhatDiffersFromNow) {
    // The user's own place holds copy 3: the file now with Blue Moon's record cut off, so
    // Blue Moon is the last marker's team there, never listed.
    const auto places = teamfile::copyPlaces(path_);
    ASSERT_EQ(places.size(), 2u);
    teamfile::system_files::makeFolders(places[1].folder);
    const std::string ownCopy = places[1].pathOf({"3"});
    const Bytes cut(now_.begin(), now_.begin() + static_cast<std::ptrdiff_t>(original_.positions[1] +
                                                                             rmtest::kRecordBytes));
    rmtest::writeFile(ownCopy, cut);
    // Beside the file: one more marker after the last team, which makes "Hidden" listed;
    // a file that is no team file; the file as it is now.
    Bytes longer = now_;
    rmtest::putMarker(longer, longer.size());
    longer.resize(longer.size() + rmtest::kRecordBytes, 0x41);
    rmtest::writeFile(copyOf(path_, "4"), longer);
    rmtest::writeFile(copyOf(path_, "5"), rmtest::pattern(300, 9));
    rmtest::writeFile(copyOf(path_, "6"), now_);
    file_.resetCounts();

    editor_.safetyCopies();

    ASSERT_EQ(face_.copyDialogs.size(), 1u);
    const auto& rows = rowsShown();
    EXPECT_EQ(numbersOf(rows), (std::vector<std::string>{"6", "5", "4", "3", "2", "1"}));
    using Lines = std::vector<std::string>;
    const std::vector<Lines> said = {
        {"Same as now"},
        {"This copy cannot be compared: Not a team file: it holds no team marker."},
        {"Hidden: only in the copy"},
        {"Blue Moon: only now"},
        {"Blue Moon, Deathmatch Worms Lost: 9 → 206"},
        // Each field with the value now, then the one a restore puts back.
        {"Red Two, name: Red Two → Red Squadron", "Red Two, Worm 3: Cedar → W0-3",
         "Red Two, Games Played: 7 → 101", "Red Two, Rank: Absolute Beginner → Beginner",
         "Blue Moon, Deathmatch Worms Lost: 9 → 206"},
    };
    for (std::size_t i = 0; i < rows.size() && i < said.size(); ++i) {
        SCOPED_TRACE("copy " + rows[i].copy.number.digits);
        EXPECT_EQ(rows[i].differences, said[i]);
    }
    EXPECT_EQ(rows[3].copy.path, ownCopy);
    EXPECT_EQ(rows[5].copy.path, copyOf(path_, "1"));
    // The copies this run made carry the time they were made.
    for (const auto* row : {&rows[4], &rows[5]}) {
        EXPECT_GE(row->copy.madeAt, started_ - std::chrono::seconds(2));
        EXPECT_LE(row->copy.madeAt, std::chrono::system_clock::now() + std::chrono::seconds(2));
    }
    // Closed without a choice: nothing asked, written or copied.
    EXPECT_TRUE(face_.shown.empty());
    EXPECT_EQ(rmtest::readFile(path_), now_);
    EXPECT_EQ(teamfile::listBackups(path_).size(), 6u);
    EXPECT_EQ(file_.bytesWritten(), 0);
}

// A file now that cannot be read still lets its copies be listed, and put back.
TEST_F(SafetyCopiesDialog, FileNowThatCannotBeReadIsSaidOnEveryRow) {
    rmtest::writeFile(path_, rmtest::pattern(100, 3));
    editor_.safetyCopies();
    ASSERT_EQ(face_.copyDialogs.size(), 1u);
    for (const auto& row : rowsShown()) {
        EXPECT_EQ(row.differences, std::vector<std::string>{"The file now cannot be compared: Not a "
                                                            "team file: it holds no team marker."});
    }
}

TEST_F(SafetyCopiesDialog, NoDialogWithoutAFileOrACopy) {
    struct Case {
        const char* name;
        bool browsed;
        std::string said;
    };
    const Case cases[] = {
        {"no file open yet", false, "Open a team file first!"},
        {"a file without copies", true,
         "This file has no safety copy yet: one is made before every save that changes it."},
    };
    for (const auto& backup : teamfile::listBackups(path_)) {
        ASSERT_TRUE(rmtest::removeFile(backup.path));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFace face;
        editor::Editor editor(face, file_, guards_);
        if (c.browsed) {
            face.answer = path_;
            editor.browse();
        }
        editor.safetyCopies();
        EXPECT_EQ(face.shown, std::vector<std::string>{"information: " + c.said});
        EXPECT_TRUE(face.copyDialogs.empty());
    }
}

// The copy chosen, Yes to the question: the file is the copy's, the file before it is in
// a new copy, and Blue Moon, chosen before, is chosen again and shows its restored values.
TEST_F(SafetyCopiesDialog, RestoresTheCopyChosenAndShowsTheTeamChosenAsRestored) {
    face_.copyChoice = 1;  // copy 1, the file as this run found it
    face_.answers = {Answer::Yes};
    editor_.safetyCopies();

    ASSERT_EQ(face_.copyDialogs.size(), 1u);
    ASSERT_EQ(rowsShown().at(1).copy.number.digits, "1");
    // Then what happened, and to when: otherwise the boxes would only change.
    EXPECT_EQ(face_.shown,
              (std::vector<std::string>{
                  "question: Restore the copy made " + rowsShown()[1].made +
                      "? The file as it is now is kept as a safety copy too. [Yes/No]",
                  "information: The file is back as it was on " + rowsShown()[1].made +
                      ". What it held until now is kept as the newest safety copy."}));
    EXPECT_EQ(rmtest::readFile(path_), original_.bytes);
    EXPECT_EQ(rmtest::readFile(copyOf(path_, "3")), now_);
    EXPECT_EQ(face_.teams, (std::vector<std::string>{kTeams[0], kTeams[1]}));
    EXPECT_EQ(face_.team, 1);
    EXPECT_EQ(face_.boxes, shownOf(kTeams[1], 1));
    EXPECT_EQ(face_.rank, edt::rankOf(1));
    // What the boxes show is the team as loaded: leaving it asks nothing.
    EXPECT_TRUE(editor_.mayClose());
    EXPECT_EQ(face_.shown.size(), 2u);
}

// Where the restored file has no listed team at the place of the one chosen, none is
// chosen and the boxes show none.
TEST_F(SafetyCopiesDialog, TeamNotInTheRestoredFileLeavesNoneChosen) {
    const Bytes onlyRed(original_.bytes.begin(),
                        original_.bytes.begin() +
                            static_cast<std::ptrdiff_t>(original_.positions[1] + rmtest::kRecordBytes));
    rmtest::writeFile(copyOf(path_, "3"), onlyRed);
    face_.copyChoice = 0;
    face_.answers = {Answer::Yes};
    editor_.safetyCopies();

    EXPECT_EQ(rmtest::readFile(path_), onlyRed);
    EXPECT_EQ(face_.teams, std::vector<std::string>{kTeams[0]});
    EXPECT_EQ(face_.team, -1);
    EXPECT_EQ(face_.boxes, (std::array<std::string, editor::kBoxCount>{}));
    EXPECT_EQ(face_.rank, -1);
}

// Closed, answered No, refused or failed: the file, its copies and the window stay as they
// were; a refusal is said in the information message, a failure in the error box.
TEST_F(SafetyCopiesDialog, NoRestoreChangesNothing) {
    struct Case {
        const char* name;
        std::optional<std::size_t> choice;
        std::vector<Answer> answers;
        std::function<void()> meanwhile;  // while the dialog is open
        std::string shown;                // after the question, if any
    };
    const std::string copy2 = copyOf(path_, "2");
    const Case cases[] = {
        {"closed", std::nullopt, {}, {}, ""},
        {"No", 0, {Answer::No}, {}, ""},
        {"the copy emptied meanwhile", 0, {Answer::Yes},
         [copy2] { rmtest::writeFile(copy2, {}); },
         "information: The safety copy " + copy2 + " is empty; nothing was restored."},
        {"the copy removed meanwhile", 0, {Answer::Yes},
         [copy2] { ASSERT_TRUE(rmtest::removeFile(copy2)); },
         "error: Cannot read the safety copy " + copy2 + ": "},
        {"the file cannot be locked", 0, {Answer::Yes},
         [this] { guards_.refuseLock = true; },
         "error: File access denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(1);
        face_.shown.clear();
        face_.copyChoice = c.choice;
        face_.answers.assign(c.answers.begin(), c.answers.end());
        face_.whileCopiesShown = c.meanwhile;
        const auto boxes = face_.boxes;

        editor_.safetyCopies();

        const std::size_t asked = c.answers.empty() ? 0 : 1;
        ASSERT_EQ(face_.shown.size(), asked + (c.shown.empty() ? 0 : 1));
        if (!c.shown.empty()) {
            EXPECT_EQ(face_.shown.back().rfind(c.shown, 0), 0u) << face_.shown.back();
        }
        EXPECT_EQ(rmtest::readFile(path_), now_);
        // No copy made (the one removed is gone).
        EXPECT_EQ(teamfile::nextBackupNumber(path_).digits, rmtest::exists(copy2) ? "3" : "2");
        EXPECT_EQ(face_.teams, (std::vector<std::string>{"Red Two", kTeams[1]}));
        EXPECT_EQ(face_.team, 1);
        EXPECT_EQ(face_.boxes, boxes);
        rmtest::writeFile(copy2, afterFirstSave_);
        guards_.refuseLock = false;
    }
}

// A restore in place whose file the game writes again after each of the restore's copies
// writes nothing: said as information, as a save refused before its first write.
TEST_F(SafetyCopiesDialog, RestoreOfAFileTheGameKeepsWritingIsRefused) {
    rmtest::linkFile(path_, folder_.file("second name"));  // restored in place
    face_.copyChoice = 0;
    face_.answers = {Answer::Yes};
    Bytes now = now_;
    face_.whileCopiesShown = [&] {
        // The restore's first opening checks the file; each after it follows a copy.
        file_.beforeOpensFrom(file_.calls(rmtest::FaultyFile::kOpen) + 2, [&] {
            now.push_back(0x43);
            rmtest::writeFile(path_, now);
        });
    };
    editor_.safetyCopies();
    ASSERT_EQ(face_.shown.size(), 2u);
    EXPECT_EQ(face_.shown.back(),
              "information: The team file changed while the restore was copying it; nothing was "
              "restored. Try again when the game has finished saving.");
    EXPECT_EQ(rmtest::readFile(path_), now);
}

// A copy whose teams all agree with the file now, but not its bytes, would change the file
// if restored: never "Same as now".
TEST_F(SafetyCopiesDialog, CopyDifferingOnlyWhereNoFieldShowsSaysSo) {
    rmtest::TeamFile noRank = original_;
    noRank.setRank(0, 41);
    rmtest::writeFile(path_, noRank.bytes);
    for (const rmtest::UnshownChange& c : rmtest::unshownChanges()) {
        SCOPED_TRACE(c.name);
        rmtest::TeamFile copy = noRank;
        c.change(copy, 0);
        rmtest::writeFile(copyOf(path_, "3"), copy.bytes);
        editor_.safetyCopies();
        ASSERT_EQ(rowsShown().at(0).copy.number.digits, "3");
        EXPECT_EQ(rowsShown()[0].differences,
                  std::vector<std::string>{"Same teams; other bytes of the file differ"});
    }
    rmtest::writeFile(copyOf(path_, "3"), noRank.bytes);
    editor_.safetyCopies();
    EXPECT_EQ(rowsShown().at(0).differences, std::vector<std::string>{"Same as now"});
}

// A name's control characters would break the dialog's line or forge another: each row
// says them as the companion prints them.
TEST_F(SafetyCopiesDialog, NamesWithControlCharactersAreSaidEscaped) {
    rmtest::TeamFile renamed = original_;
    renamed.setName(0, 0, "\x1b]0;Red\x07\nTwo");
    rmtest::writeFile(path_, renamed.bytes);
    editor_.safetyCopies();
    ASSERT_EQ(rowsShown().back().copy.number.digits, "1");
    EXPECT_EQ(rowsShown().back().differences,
              std::vector<std::string>{
                  "\\x1b]0;Red\\x07\\nTwo, name: \\x1b]0;Red\\x07\\nTwo → Red Squadron"});
}

// Each row says when its copy was made, as the window says a time; rows whose times read
// the same (copies a second apart where the window shows seconds) each add their number.
TEST_F(SafetyCopiesDialog, RowsWhoseTimesReadTheSameSayTheirNumbers) {
    rmtest::writeFile(copyOf(path_, "3"), now_);
    const auto text = [](std::chrono::system_clock::time_point when) {
        return std::to_string(when.time_since_epoch().count());
    };
    const auto rows = editor::copyRows(file_, path_, text);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> made;
    for (const auto& row : rows) {
        EXPECT_EQ(row.made.rfind(text(row.copy.madeAt), 0), 0u) << row.made;
        made.push_back(row.made);
    }
    // Copy 3 was written last, by the test, and reads apart from the others.
    EXPECT_EQ(made[0], text(rows[0].copy.madeAt));

    const auto sameMinute = [&](std::chrono::system_clock::time_point when) {
        return when == rows[0].copy.madeAt ? std::string("18:05") : std::string("18:04");
    };
    made.clear();
    for (const auto& row : editor::copyRows(file_, path_, sameMinute)) made.push_back(row.made);
    EXPECT_EQ(made, (std::vector<std::string>{"18:05", "18:04 (copy 2)", "18:04 (copy 1)"}));
}

// The dialog's Made column marks copy 1, the file as first found, whatever else the
// series holds; the time the question and the message say stays the time alone.
TEST_F(SafetyCopiesDialog, FirstCopyIsMarkedAsFirstFound) {
    rmtest::writeFile(copyOf(path_, "10"), now_);
    const auto rows = editor::copyRows(file_, path_, [](auto) { return std::string("18:04"); });
    ASSERT_EQ(numbersOf(rows), (std::vector<std::string>{"10", "2", "1"}));
    std::vector<std::string> column;
    for (const auto& row : rows) {
        const auto lines = editor::kCopyColumns.front().lines(row);
        ASSERT_EQ(lines.size(), 1u);
        column.push_back(lines[0]);
    }
    EXPECT_EQ(column, (std::vector<std::string>{"18:04 (copy 10)", "18:04 (copy 2)",
                                                "18:04 (copy 1) (as first found)"}));
    EXPECT_EQ(rows[2].made, "18:04 (copy 1)");
}

// A name typed and not saved: the restore's dialog is not shown before the question every
// action that would lose typed changes asks. Yes saves them first (a copy keeps them when
// the restore replaces the file, and the dialog lists that save's copy), No lets the
// restore load over them, Cancel changes nothing.
TEST_F(SafetyCopiesDialog, TypedChangesAreAskedAboutBeforeTheDialog) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;  // to the question about typed changes, then the restore's
        std::size_t copyChoice;
        std::vector<std::string> listed;  // the copies the dialog lists; none: not shown
        Bytes file;                       // the file afterwards: copy 1 restored, or as it was
    };
    const std::string typedChanges = "question: Save the changes to Blue Moon? [Yes/No/Cancel]";
    rmtest::TeamFile typedSaved{now_, original_.positions};
    typedSaved.setName(1, 0, "Typed");
    const Case cases[] = {
        {"Yes", {Answer::Yes, Answer::Yes}, 2, {"3", "2", "1"}, original_.bytes},
        {"No", {Answer::No, Answer::Yes}, 1, {"2", "1"}, original_.bytes},
        {"Cancel", {Answer::Cancel}, 0, {}, now_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::TempDir folder;
        const std::string path = folder.file("WG.WWP");
        rmtest::writeFile(path, now_);
        rmtest::writeFile(copyOf(path, "1"), original_.bytes);
        rmtest::writeFile(copyOf(path, "2"), afterFirstSave_);
        FakeFace face;
        editor::Editor editor(face, file_, guards_);
        face.answer = path;
        editor.browse();
        face.team = 1;
        editor.chooseTeam();
        face.boxes[0] = "Typed";
        face.answers.assign(c.answers.begin(), c.answers.end());
        face.copyChoice = c.copyChoice;

        editor.safetyCopies();

        ASSERT_FALSE(face.shown.empty());
        EXPECT_EQ(face.shown.front(), typedChanges);
        if (c.listed.empty()) {
            EXPECT_EQ(face.shown.size(), 1u);
            EXPECT_TRUE(face.copyDialogs.empty());
            EXPECT_EQ(face.boxes[0], "Typed");
        } else {
            ASSERT_EQ(face.copyDialogs.size(), 1u);
            EXPECT_EQ(numbersOf(face.copyDialogs.back()), c.listed);
            EXPECT_EQ(face.boxes, shownOf(kTeams[1], 1));
        }
        EXPECT_EQ(rmtest::readFile(path), c.file);
        // Saved first, the typed name is in the copy the restore kept of the file before it.
        const bool saved = c.answers.front() == Answer::Yes;
        EXPECT_EQ(rmtest::exists(copyOf(path, "4")), saved);
        if (saved) {
            EXPECT_EQ(rmtest::readFile(copyOf(path, "4")), typedSaved.bytes);
        }
    }
}

}  // namespace
