// The editor without any toolkit: a fake window records what it is told, so what the
// handlers decide is checked once for every window.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/io_error.h"

namespace {

class FakeFace final : public editor::Face {
  public:
    std::array<std::string, editor::kBoxCount> boxes{};
    int rank = -1;
    int team = -1;
    std::vector<std::string> teams;
    std::string path;
    std::vector<std::string> informations;
    std::vector<std::string> errors;
    std::optional<std::string> answer;

    std::string boxText(int box) const override { return boxes.at(static_cast<std::size_t>(box)); }
    void setBoxText(int box, const std::string& text) override {
        boxes.at(static_cast<std::size_t>(box)) = text;
    }
    int rankSelection() const override { return rank; }
    void setRankSelection(int position) override { rank = position; }
    int teamSelection() const override { return team; }
    void clearTeams() override {
        teams.clear();
        team = -1;
    }
    void addTeam(const std::string& text) override { teams.push_back(text); }
    void renameTeam(int entry, const std::string& text) override {
        teams.at(static_cast<std::size_t>(entry)) = text;
    }
    std::string filePath() const override { return path; }
    void setFilePath(const std::string& p) override { path = p; }
    std::optional<std::string> chooseFile() override { return answer; }
    void setDialogFileName(const std::string&) override {}
    void information(const std::string& text) override { informations.push_back(text); }
    void error(const std::string& text) override { errors.push_back(text); }
};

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
        {"a bug", [] { throw std::out_of_range("array::at"); },
         "Unexpected failure: array::at."},
        {"not even an exception", [] { throw 42; }, "Unexpected failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFace face;
        rmtest::SystemFile real;
        rmtest::FaultyFile file(real);
        file.failAt(rmtest::FaultyFile::kOpen, 1, c.fail);
        editor::Editor editor(face, file);
        face.answer = "WG.WWP";
        editor.browse();
        EXPECT_EQ(face.errors, std::vector<std::string>{c.shown});
        EXPECT_TRUE(face.teams.empty());
        EXPECT_EQ(face.path, "");  // a failed open keeps the path the list came from
    }
}

// Load a team, change one box, save: only that field changes in the file; a failed load
// in between blocks the save.
TEST(Editor, SavesOnlyWhatChangedAndNeverAHalfLoadedTeam) {
    rmtest::TeamFile built;
    for (int t = 0; t < 3; ++t) {
        built.add(rmtest::Bytes(5, 0x20))
            .addMarker()
            .add(rmtest::Bytes(rmtest::kRecordBytes, 0x31));
    }
    const rmtest::TempDir folder;
    const std::string path = folder.file("WG.WWP");
    rmtest::writeFile(path, built.bytes);
    rmtest::SystemFile file;
    FakeFace face;
    editor::Editor editor(face, file);
    face.answer = path;
    editor.browse();
    ASSERT_EQ(face.teams.size(), 2u);
    EXPECT_EQ(editor.teamCount(), 3);
    EXPECT_EQ(editor.teamPosition(2), static_cast<std::int32_t>(built.positions[1]));

    face.team = 1;
    editor.chooseTeam();
    ASSERT_TRUE(face.errors.empty());
    EXPECT_EQ(face.boxes[editor::counterBox(0)], "3223857");  // 31 31 31

    face.boxes[editor::counterBox(0)] = "7";
    editor.save();
    EXPECT_EQ(face.informations, std::vector<std::string>{"Team saved!"});
    rmtest::TeamFile expected = built;
    expected.setCounter(1, teamfile::Counter::MatchPlayed, 7);
    EXPECT_EQ(rmtest::readFile(path), expected.bytes);

    // The file cut inside team 1's record: its load fails part-way, and the boxes holding
    // a mix of two teams are not saved.
    rmtest::resizeFile(path, static_cast<std::int64_t>(built.positions[0] + 100));
    face.team = 0;
    editor.chooseTeam();
    EXPECT_EQ(face.errors, std::vector<std::string>{"Read beyond end of file."});
    face.boxes[editor::counterBox(1)] = "8";
    editor.save();
    EXPECT_EQ(face.informations.back(),
              "The team has not been loaded completely; choose it again before saving!");
    EXPECT_EQ(rmtest::fileSize(path), static_cast<std::int64_t>(built.positions[0] + 100));
}

// A save that renamed the team shows the new name in the list and keeps it in the table,
// as a new scan would find it; the entry stays chosen.
TEST(Editor, RenamedTeamIsListedUnderItsNewName) {
    rmtest::TeamFile built;
    for (int t = 0; t < 3; ++t) {
        built.add(rmtest::Bytes(5, 0x20)).addMarker().add(rmtest::Bytes(rmtest::kRecordBytes, 0x31));
    }
    const rmtest::TempDir folder;
    const std::string path = folder.file("WG.WWP");
    rmtest::writeFile(path, built.bytes);
    rmtest::SystemFile file;
    FakeFace face;
    editor::Editor editor(face, file);
    face.answer = path;
    editor.browse();
    face.team = 1;
    editor.chooseTeam();
    face.boxes[0] = "Caf\xC3\xA9";
    editor.save();
    EXPECT_EQ(face.informations, std::vector<std::string>{"Team saved!"});
    EXPECT_EQ(face.teams, (std::vector<std::string>{"111111111111111", "Caf\xC3\xA9"}));
    EXPECT_EQ(face.team, 1);
    EXPECT_EQ(editor.teamName(2), std::string("Caf\xE9") + std::string(11, '\0'));
}

}  // namespace
