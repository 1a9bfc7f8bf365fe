// One table of scenarios that the editor and every window run: what a user does (browse,
// choose, type, save), what happens to the file meanwhile (another writer, a failing disk),
// and what must follow (the list, the boxes, the messages, the team table, every byte of
// the file and of its safety copies). Each face supplies a Driver that acts through its
// own controls, or straight on the editor; the expectations are the same for all of them,
// so the Qt window, the Windows window and the editor cannot decide apart, and a save
// from any of them writes the same bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/team_file_places.h"
#include "support/test_support.h"

namespace faces {

// A user's hands on one face. Texts are UTF-8.
class Driver {
  public:
    virtual ~Driver() = default;

    // Browse, the open dialog answering `path`; or the user cancelling it.
    virtual void browse(const std::string& path) = 0;
    virtual void cancelBrowse() = 0;
    // Picks entry `entry` of the team list, another than the one selected, with the
    // keyboard.
    virtual void chooseTeam(int entry) = 0;
    virtual void pressBackspaceInTeamList() = 0;
    // Replaces the text of editor box `box` by typing.
    virtual void type(int box, const std::string& text) = 0;
    virtual void chooseRank(int position) = 0;
    virtual void save() = 0;
    // The answer the next question box gets.
    virtual void answerNextQuestion(editor::Answer answer) = 0;
    // The window's watch on its file reports a change, as it does once a burst of writes
    // to the file or its folder has settled.
    virtual void noticeFileChange() = 0;
    // "Safety Copies..." from the window's menu; its dialog, where it is shown, restores
    // row `row` (from the top), or is closed where nothing is given.
    virtual void openSafetyCopies(std::optional<std::size_t> row) = 0;
    // The system's clipboard comes to hold `text`, as another program puts it there.
    virtual void putOnClipboard(const std::string& text) = 0;
    // "Copy Team" and "Paste Team", with their keys.
    virtual void copyTeam() = 0;
    virtual void pasteTeam() = 0;
    // "Export Team..." from the window's menu, its save dialog answering `path` or
    // cancelled where nothing is given.
    virtual void exportTeam(const std::optional<std::string>& path) = 0;
    // "Import Team..." from the window's menu, its open dialog answering `path` or cancelled,
    // and the list of a team file's teams, where shown, choosing `entry` or closed.
    virtual void importTeam(const std::optional<std::string>& path,
                            std::optional<std::size_t> entry) = 0;
    // The search for team files the face started with ends, having found `found`; until
    // then it runs.
    virtual void searchEnds(const teamfile::TeamFilesFound& found) = 0;
    // "Team Files Found" from the window's menu: its entries as shown, each its caption,
    // with " (disabled)" after one that cannot be chosen.
    virtual std::vector<std::string> foundFilesMenu() = 0;
    // Its entry `entry` (from the top) chosen.
    virtual void chooseFoundFile(int entry) = 0;

    virtual std::vector<std::string> teamList() const = 0;
    virtual int teamSelection() const = 0;  // -1: none
    virtual std::string boxText(int box) const = 0;
    virtual int rank() const = 0;  // -1: none
    // The name the rank list shows for its selection; nothing where no list shows names.
    virtual std::optional<std::string> rankText() const = 0;
    virtual std::string path() const = 0;
    // Every message shown so far, in order: "information: TEXT", "error: TEXT" or
    // "question: TEXT".
    virtual std::vector<std::string> messages() const = 0;
    // How often the open dialog has been opened.
    virtual int fileDialogs() const = 0;
    // The rows each Safety Copies dialog shown so far was given, in order.
    virtual std::vector<std::vector<editor::CopyRow>> copyDialogs() const = 0;
    // The clipboard's text, as the system holds it.
    virtual std::string clipboard() const = 0;
    // The name each save dialog of Export Team offered, in order.
    virtual std::vector<std::string> exportOffers() const = 0;
    // The teams each list of Import Team showed, in order.
    virtual std::vector<std::vector<std::string>> importLists() const = 0;

    // The file access the face was given, to count its calls and make them fail.
    virtual rmtest::FaultyFile& fileAccess() = 0;
    // What decides behind the face, with the team table of the last scan.
    virtual const editor::Editor& decisions() const = 0;
};

// What must hold at some point of a scenario. Messages are always compared; the rest
// only where the scenario is about it.
struct State {
    // Every message shown so far, in order, over every run; "{file}" stands for the path
    // of the scenario's WG.WWP, "{made N}" for when copy N was made as the last Safety
    // Copies dialog's row said it.
    std::vector<std::string> messages = {};
    std::optional<std::vector<std::string>> teamList = {};
    std::optional<int> teamSelection = {};               // -1: none
    std::optional<std::vector<std::string>> boxes = {};  // the 15 editor boxes
    std::optional<int> rank = {};                        // -1: none selected
    std::optional<std::string> path = {};  // a file of the folder, or "" for an empty box
    // The team table holds the teams of this file of the folder, as many as it takes, by
    // the name fields the file holds now.
    std::optional<std::string> tableOf = {};
    // Counted from the start of the run or the last Mark step.
    std::optional<int> opens = {};         // of the team file
    std::optional<int> bytesWritten = {};  // into the team file through the file access
    std::optional<int> fileDialogs = {};
    // How many Safety Copies dialogs were shown, from the start of the run.
    std::optional<int> copyDialogs = {};
    // The last Safety Copies dialog's rows from the top, each "N: LINE; LINE": the copy's
    // number and what differs from the file now.
    std::optional<std::vector<std::string>> copyRows = {};
    std::optional<std::string> clipboard = {};  // "{folder}" stands for the scenario's folder
    // Every name Export Team's save dialog offered, and every list of Import Team.
    std::optional<std::vector<std::string>> exportOffers = {};
    std::optional<std::vector<std::vector<std::string>>> importLists = {};
    // The "Team Files Found" submenu's entries, as Driver::foundFilesMenu gives them;
    // "{folder}" stands for the scenario's folder.
    std::optional<std::vector<std::string>> foundFiles = {};
};

struct Step {
    enum Kind {
        Browse,  // `text`: the file's name in the scenario's folder
        CancelBrowse,
        ChooseTeam,  // `number`: the list entry
        Backspace,
        Type,        // `number`: the editor box; `text`: what is typed
        ChooseRank,  // `number`: the rank position
        Save,
        OtherWriter,   // another program changes WG.WWP (`change`), not yet noticed
        GameWrites,    // the same, and the window's watch notices it
        // Another program changes WG.WWP (`change`) in the midst of what follows: right
        // after the `number`-th write from here on, or right before each of the `number`
        // opens after the next one (a save opens the file, then again after each copy).
        WriterAfterWrite,
        WriterAtReopens,
        Notice,        // the window's watch reports a change, whatever there was
        RemoveFile,    // WG.WWP is deleted
        MakeReadOnly,  // WG.WWP loses its write permission
        FailAt,        // the `number`-th call of kind `op` from here on fails with `ioCode`
        FailWrites,    // writes from here on fail as a full disk once `number` bytes are in
        Mark,          // the counts in State start again
        Restart,       // the program is closed and started again
        Check,         // `expected` holds here
        Answer,        // `number`: the editor::Answer the next question box gets
        SafetyCopies,  // "Safety Copies...", restoring row `number` from the top; -1 closes

        ClipboardHolds,  // `text` is put on the clipboard
        CopyTeam,
        PasteTeam,
        ExportTeam,  // `text`: the file's name in the scenario's folder; "" cancels
        // `text`: the file's name in the folder, "" cancels; `number`: the team list's
        // entry, -1 closes the list
        ImportTeam,
        // The search for team files ends, having found the files of the scenario's folder
        // named in `text`, a line each: "NAME<tab>PLACE".
        SearchEnds,
        FoundFile,  // "Team Files Found": entry `number` chosen
    };
    Kind kind;
    int number = 0;
    std::string text = {};
    // The bytes of WG.WWP, with the team positions of the file the scenario started from.
    std::function<void(rmtest::TeamFile&)> change = {};
    rmtest::FaultyFile::Op op = rmtest::FaultyFile::kOpen;
    int ioCode = 0;
    std::shared_ptr<const State> expected = {};
};

// Another entry of the scenario's folder: a file built by `file`, or a folder.
struct Entry {
    std::string name;
    std::function<rmtest::TeamFile()> file = {};
};

// A file a step makes in the scenario's folder (Export Team), with the text it must hold.
struct Made {
    std::string name;
    std::string text;
};

// A safety copy WG.WWP.~number~ that must be there at the end: the file the scenario
// started from, changed by `change`.
struct Copy {
    int number;
    std::function<void(rmtest::TeamFile&)> change = {};
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
    State then = {};  // at the end
    // How the file's bytes must differ at the end from those it started with (none:
    // unchanged). A file removed by a step must be gone.
    std::function<void(rmtest::TeamFile&)> fileChange = {};
    // The folder holds nothing else at the end than WG.WWP, the entries in `alsoInFolder`
    // and these copies.
    std::vector<Copy> copies = {};
    // The team file WG.WWP as the scenario starts; none: the sample file.
    std::function<rmtest::TeamFile()> teamFile = {};
    std::vector<Entry> alsoInFolder = {};
    std::vector<Made> madeInFolder = {};
};

const std::vector<Scenario>& scenarios();

// The search a face starts with, held until the scenario ends it (Driver::searchEnds).
class HeldSearch {
  public:
    HeldSearch()
        : places_([found = found_.get_future().share()](std::stop_token) { return found.get(); }) {}
    editor::TeamFilePlaces& places() { return places_; }
    void end(teamfile::TeamFilesFound found) {
        found_.set_value(std::move(found));
        places_.waitForSearch();
    }

  private:
    // A search never ended ends, as the places go, with the promise broken: found nothing.
    std::promise<teamfile::TeamFilesFound> found_;
    editor::TeamFilePlaces places_;
};

// Starts the program afresh: a new window, or a new editor, over the file system.
using Start = std::function<std::unique_ptr<Driver>()>;

// Runs `scenario` in `folder` (a fresh one, where its team file is written as WG.WWP)
// and returns what went otherwise than expected; empty when all went as expected.
std::vector<std::string> run(const Scenario& scenario, const Start& start,
                             const std::string& folder);
// The same on a face already started, for scenarios that do not restart the program.
std::vector<std::string> run(const Scenario& scenario, Driver& driver, const std::string& folder);

// The scenario's name with letters and digits only, for test and file names:
// "edits_are_saved_byte_for_byte".
std::string identifierOf(const Scenario& scenario);

// Joins a path in `folder` as the platform writes it.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace faces
