// The scenarios every window runs, driven straight on the editor over a fake window: what
// the handlers decide, with no toolkit in between.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "faces/face_scenarios.h"
#include "fake_face.h"
#include "support/system_file.h"

namespace {

// Drives the shared window scenarios through the editor alone. Each action sets what the fake face
// will report or answer, then calls the editor handler a real window would call. Each query reads
// back what the editor left on the fake face.
class EditorDriver final : public faces::Driver {
  public:
    // The editor takes its places from the held search, so the found-files menu stays in its
    // searching state until a scenario calls searchEnds. The path style follows the platform the
    // tests are built for, so paths are joined and split as that platform's windows do it.
    EditorDriver() {
#ifdef _WIN32
        editor_.findFilesWith(&search_.places(), teamfile::paths::PathStyle::kWindows);
#else
        editor_.findFilesWith(&search_.places(), teamfile::paths::PathStyle::kPosix);
#endif
    }

    // The fake face hands this path to the editor as the file dialog's answer.
    void browse(const std::string& path) override {
        face_.answer = path;
        editor_.browse();
    }
    // With no answer set, the dialog counts as cancelled, so browse runs with nothing chosen.
    void cancelBrowse() override {
        face_.answer.reset();
        editor_.browse();
    }
    void chooseTeam(int entry) override {
        // The list's selection changes first, as in a window, and the editor reads it when told of
        // the choice.
        face_.team = entry;
        editor_.chooseTeam();
    }
    // The selection is left as it is, so the editor sees the same team chosen again, which reloads
    // it from the file.
    void pressBackspaceInTeamList() override { editor_.chooseTeam(); }
    // Only the box changes; the editor is not called here and reads the boxes when a later handler
    // needs them.
    void type(int box, const std::string& text) override {
        face_.boxes.at(static_cast<std::size_t>(box)) = text;
    }
    void chooseRank(int position) override { face_.rank = position; }
    void save() override { editor_.save(); }
    // Answers queue in order, and each question the editor asks takes the next one.
    void answerNextQuestion(editor::Answer answer) override { face_.answers.push_back(answer); }
    void noticeFileChange() override { editor_.fileChanged(); }
    // The row the fake face will give for the safety copies dialog is set before the editor opens
    // that dialog.
    void openSafetyCopies(std::optional<std::size_t> row) override {
        face_.copyChoice = row;
        editor_.safetyCopies();
    }
    void putOnClipboard(const std::string& text) override { face_.clipboard = text; }
    void copyTeam() override { editor_.copyTeam(); }
    void pasteTeam() override { editor_.pasteTeam(); }
    // As with browse, the dialog's answers are set on the fake face before the handler runs and
    // asks for them.
    void exportTeam(const std::optional<std::string>& path) override {
        face_.exportAnswer = path;
        editor_.exportTeam();
    }
    void importTeam(const std::optional<std::string>& path,
                    std::optional<std::size_t> entry) override {
        face_.importAnswer = path;
        face_.importedTeamChoice = entry;
        editor_.importTeam();
}

    void searchEnds(const teamfile::TeamFilesFound& found) override { search_.end(found); }
    // Lists each entry as the menu would show it, marking an entry that opens nothing as disabled.
    std::vector<std::string> foundFilesMenu() override {
        std::vector<std::string> shown;
        for (const editor::FoundFileEntry& entry : editor_.foundFiles()) {
            shown.push_back(entry.caption + (entry.path ? "" : " (disabled)"));
        }
        return shown;
    }
    void chooseFoundFile(int entry) override {
        editor_.openFound(static_cast<std::size_t>(entry));
    }

    std::vector<std::string> teamList() const override { return face_.teams; }
    int teamSelection() const override { return face_.team; }
    std::string boxText(int box) const override { return face_.boxText(box); }
    int rank() const override { return face_.rank; }
    std::optional<std::string> rankText() const override { return std::nullopt; }
    std::string path() const override { return face_.path; }
    // As the windows' dialog fakes list them: a question without the fake face's note of
    // its choices, which the editor's own tests check.
    std::vector<std::string> messages() const override {
        std::vector<std::string> shown = face_.shown;
        for (std::string& m : shown) {
            // The fake face's questions end with their choices, such as " [Yes/No/Cancel]".
            // Cutting from the last " [" leaves the question as the other windows' fakes list it.
            if (m.rfind("question: ", 0) == 0) m.erase(m.rfind(" ["));
        }
        return shown;
    }
    int fileDialogs() const override { return face_.dialogs; }
    std::vector<std::vector<editor::CopyRow>> copyDialogs() const override {
        return face_.copyDialogs;
    }
    std::string clipboard() const override { return face_.clipboard; }
    std::vector<std::string> exportOffers() const override { return face_.exportOffers; }
    std::vector<std::vector<std::string>> importLists() const override { return face_.importLists; }
    rmtest::FaultyFile& fileAccess() override { return file_; }
    const editor::Editor& decisions() const override { return editor_; }

  private:
    // Members are built in declaration order, so the file access, guards and search all exist
    // before editor_, which is built from them.
    edt::FakeFace face_;
    rmtest::SystemFile real_;
    rmtest::FaultyFile file_{real_};
    rmtest::SystemGuards guards_;
    faces::HeldSearch search_;
    editor::Editor editor_{face_, file_, guards_};
};

class SharedScenario : public testing::TestWithParam<std::size_t> {};

// start makes a new EditorDriver whenever run asks for one, and the scenario works in its own
// temporary folder. Every problem run reports becomes a separate failure, prefixed by the
// scenario's name.
TEST_P(SharedScenario, GoesAsInEveryWindow) {
    const faces::Scenario& scenario = faces::scenarios()[GetParam()];
    rmtest::TempDir dir;
    const faces::Start start = [] { return std::make_unique<EditorDriver>(); };
    for (const std::string& problem : faces::run(scenario, start, dir.path())) {
        ADD_FAILURE() << scenario.name << ": " << problem;
    }
}

// Each instance is named by its scenario's identifier, so a failure reads as that scenario.
std::string scenarioName(const testing::TestParamInfo<std::size_t>& info) {
    return faces::identifierOf(faces::scenarios()[info.param]);
}

INSTANTIATE_TEST_SUITE_P(All, SharedScenario,
                         testing::Range<std::size_t>(0, faces::scenarios().size()), scenarioName);

}  // namespace
