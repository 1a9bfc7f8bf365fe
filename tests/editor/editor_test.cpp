// The editor without any toolkit: a fake window records what it is told, so what the
// handlers decide is checked once for every window.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_face.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/io_error.h"

namespace {

using edt::FakeFace;

// A failure meant for the user shows its own text; anything else is a fault of the
// program and says so, never passing for a file error.
TEST(Editor, FailuresReachTheErrorBoxAsWhatTheyAre) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* shown;
    };
    const Case cases[] = {
        {"file error", [] { throw teamfile::IoError(teamfile::io_code::kFileNotFound); },
         "File not found."},
        {"a bug", [] { throw std::out_of_range("array::at"); }, "Unexpected failure: array::at."},
        {"not even an exception", [] { throw 42; }, "Unexpected failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFace face;
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        file.failAt(rmtest::FaultyFile::kOpen, 1, c.fail);
        rmtest::SystemGuards guards;
        editor::Editor editor(face, file, guards);
        face.answer = "WG.WWP";
        editor.browse();
        EXPECT_EQ(face.errors, std::vector<std::string>{c.shown});
        EXPECT_TRUE(face.teams.empty());
        EXPECT_EQ(face.path, "");  // a failed open keeps the path the list came from
    }
}

// Three teams of 0x31 bytes, two of them listed, browsed by the editor over a fake window.
class BrowsedEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int t = 0; t < 3; ++t) {
            built_.add(rmtest::Bytes(5, 0x20))
                .addMarker()
                .add(rmtest::Bytes(rmtest::kRecordBytes, 0x31));
        }
        rmtest::writeFile(path_, built_.bytes);
        face_.answer = path_;
        editor_.browse();
    }

    rmtest::TeamFile built_;
    const rmtest::TempDir folder_;
    const std::string path_ = folder_.file("WG.WWP");
    rmtest::SystemFile file_;
    rmtest::SystemGuards guards_;
    FakeFace face_;
    editor::Editor editor_{face_, file_, guards_};
};

// Load a team, change one box, save: only that field changes in the file; a failed load
// in between blocks the save.
TEST_F(BrowsedEditor, SavesOnlyWhatChangedAndNeverAHalfLoadedTeam) {
    ASSERT_EQ(face_.teams.size(), 2u);
    EXPECT_EQ(editor_.teamCount(), 3);
    EXPECT_EQ(editor_.teamPosition(2), static_cast<std::int32_t>(built_.positions[1]));

    face_.team = 1;
    editor_.chooseTeam();
    ASSERT_TRUE(face_.errors.empty());
    EXPECT_EQ(face_.boxes[editor::counterBox(0)], "3223857");  // 31 31 31

    face_.boxes[editor::counterBox(0)] = "7";
    editor_.save();
    EXPECT_EQ(face_.informations, std::vector<std::string>{"Team saved!"});
    rmtest::TeamFile expected = built_;
    expected.setCounter(1, teamfile::Counter::MatchPlayed, 7);
    EXPECT_EQ(rmtest::readFile(path_), expected.bytes);

    // The file cut inside team 1's record: its load fails part-way, and the boxes holding
    // a mix of two teams are not saved.
    rmtest::resizeFile(path_, static_cast<std::int64_t>(built_.positions[0] + 100));
    face_.team = 0;
    editor_.chooseTeam();
    EXPECT_EQ(face_.errors, std::vector<std::string>{"Read beyond end of file."});
    face_.boxes[editor::counterBox(1)] = "8";
    editor_.save();
    EXPECT_EQ(face_.informations.back(),
              "The team has not been loaded completely; choose it again before saving!");
    EXPECT_EQ(rmtest::fileSize(path_), static_cast<std::int64_t>(built_.positions[0] + 100));
}

// A save that renamed the team shows the new name in the list and keeps it in the table,
// as a new scan would find it; the entry stays chosen.
TEST_F(BrowsedEditor, RenamedTeamIsListedUnderItsNewName) {
    face_.team = 1;
    editor_.chooseTeam();
    face_.boxes[0] = "Caf\xC3\xA9";
    editor_.save();
    EXPECT_EQ(face_.informations, std::vector<std::string>{"Team saved!"});
    EXPECT_EQ(face_.teams, (std::vector<std::string>{"111111111111111", "Caf\xC3\xA9"}));
    EXPECT_EQ(face_.team, 1);
    EXPECT_EQ(editor_.teamName(2), std::string("Caf\xE9") + std::string(11, '\0'));
}

}  // namespace
