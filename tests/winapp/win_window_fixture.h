// What every test of the Windows window needs: dialogs that answer without blocking and
// keep what was shown, the window over a file that counts calls, and a user's actions sent
// as the window messages a mouse and keyboard would produce.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "faces/face_scenarios.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "win32_dialogs.h"

namespace wwt {

class FakeDialogs final : public winapp::Dialogs {
  public:
    // Answers for chooseFile, used in order; nullopt is the user pressing Cancel.
    std::deque<std::optional<std::wstring>> answers;
    int chooseCalls = 0;
    std::wstring lastInitialName;
    std::wstring lastFilter;
    // Answers for question (IDYES, IDNO, IDCANCEL), used in order; with none left, the
    // question is answered as Esc answers it.
    std::deque<int> questionAnswers;
    // "information: TEXT", "error: TEXT" or "question: TEXT", UTF-8, in order.
    std::vector<std::string> shown;
    // What each Safety Copies dialog was given, and the answers it gets, used in order; with
    // none left, it is closed.
    std::vector<winapp::CopyListing> copyListings;
    std::deque<std::optional<std::size_t>> copyChoices;
    // The copies "Show in Folder" was pressed for.
    std::vector<std::wstring> foldersShown;
    bool noFileManager = false;  // nothing shows a copy
    // Export Team's save dialog: its answer, and the path it offered each time.
    std::optional<std::wstring> exportAnswer;
    std::vector<std::wstring> exportOffers;
    // Import Team's open dialog and team list: their answers, and each list shown.
    std::optional<std::wstring> importAnswer;
    std::vector<std::wstring> importFolders;  // the folder each import dialog started in
    std::optional<std::size_t> importedTeamChoice;
    std::vector<std::vector<std::wstring>> importLists;

    std::optional<std::wstring> chooseFile(HWND owner, const std::wstring& initialName,
                                           const std::wstring& filter) override;
    void information(HWND owner, const std::wstring& text) override;
    void error(HWND owner, const std::wstring& text) override;
    int question(HWND owner, const std::wstring& text, UINT buttons) override;
    std::optional<std::size_t> chooseSafetyCopy(HWND owner, const winapp::CopyListing& listing) override;
    bool showInFolder(HWND owner, const std::wstring& copyPath) override;
    std::optional<std::wstring> chooseExportFile(HWND, const std::wstring& offeredPath) override {
        exportOffers.push_back(offeredPath);
        return exportAnswer;
    }
    std::optional<std::wstring> chooseImportFile(HWND, const std::wstring& folder) override {
        importFolders.push_back(folder);
        return importAnswer;
    }
    std::optional<std::size_t> chooseImportedTeam(HWND, const std::wstring&,
                                                  const std::vector<std::wstring>& teams) override {
        importLists.push_back(teams);
        return importedTeamChoice;
    }
};

// A watch that posts only when told to, and keeps the paths it was given.
class FakeFileWatch final : public winapp::FileWatch {
  public:
    std::vector<std::string> watched;
    bool stopped = false;

    void watch(HWND window, UINT message, const std::string& path) override {
        window_ = window;
        message_ = message;
        watched.push_back(path);
    }
    void stop() override { stopped = true; }
    // What the system's watch posts at every change in the folder.
    void report() const { PostMessageW(window_, message_, 0, 0); }

  private:
    HWND window_ = nullptr;
    UINT message_ = 0;
};

// Handles every message waiting for this thread, as the program's loop does.
void pump(TForm1* form = nullptr);
// Tells `window` it is now on a monitor of `dpi`, where it may keep its place, as the
// system does when it is moved there.
void moveToDpi(HWND window, int dpi);

// The window, created and shown, with the actions a user takes on it.
class Window final : public faces::Driver {
  public:
    // Over the fake watch, unless given the system's.
    explicit Window(std::unique_ptr<winapp::FileWatch> systemWatch = nullptr);

    FakeDialogs dialogs;
    rmtest::SystemFile realFile;
    rmtest::FaultyFile* file = nullptr;  // owned by the form
    FakeFileWatch* watch = nullptr;      // owned by the form; none over the system's
    faces::HeldSearch search;            // outlives the form that looks at it
    TForm1 form;

    HWND control(editor::Control id) const { return form.control(id); }
    HWND box(int index) const { return control(editor::boxControl(index)); }
    // A key pressed on the focused control, through the program's message loop.
    void key(UINT virtualKey, bool shift = false, bool control = false);
    void click(editor::Control button);
    std::wstring text(HWND control) const;
    int selection(editor::Control list) const;

    // faces::Driver
    void browse(const std::string& path) override;
    void cancelBrowse() override;
    void chooseTeam(int entry) override;
    void pressBackspaceInTeamList() override;
    void type(int box, const std::string& text) override;
    void typeWide(HWND box, const std::wstring& text);
    void chooseRank(int position) override;
    void save() override;
    void answerNextQuestion(editor::Answer answer) override;
    void noticeFileChange() override;
    void openSafetyCopies(std::optional<std::size_t> row) override;
    void putOnClipboard(const std::string& text) override;
    void copyTeam() override;
    void pasteTeam() override;
    void exportTeam(const std::optional<std::string>& path) override;
    void importTeam(const std::optional<std::string>& path,
                    std::optional<std::size_t> entry) override;
    std::string clipboard() const override;
    std::vector<std::string> exportOffers() const override;
    std::vector<std::vector<std::string>> importLists() const override;
    void searchEnds(const teamfile::TeamFilesFound& found) override;
    std::vector<std::string> foundFilesMenu() override;
    void chooseFoundFile(int entry) override;
    std::vector<std::string> teamList() const override;
    int teamSelection() const override { return selection(editor::Control::cmbTeam); }
    std::string boxText(int box) const override;
    int rank() const override;
    std::optional<std::string> rankText() const override;
    std::string path() const override;
    std::vector<std::string> messages() const override { return dialogs.shown; }
    int fileDialogs() const override { return dialogs.chooseCalls; }
    std::vector<std::vector<editor::CopyRow>> copyDialogs() const override;
    rmtest::FaultyFile& fileAccess() override { return *file; }
    const editor::Editor& decisions() const override { return form.decisions(); }

  private:
    void chooseWithKeys(editor::Control list, int entry);
    // The system menu's "Team Files Found", filled as it is when it opens.
    HMENU openFoundFilesMenu();
};

// Runs the shared scenario of that name on `window`, the start of a test of the window's
// own: the test fails for each thing that went otherwise than the scenario expects, and when
// no scenario has the name.
void runScenario(const std::string& name, Window& window, const std::string& folder);

}  // namespace wwt
