// What the window's handlers decide, written once for every window: the team table of the
// last scan, which list entry stands for which team, the team as its last complete load
// showed it, the question before typed changes would be lost, the safety copies and how
// failures reach the user. A window forwards its events here and shows what the editor
// tells its Face.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "face.h"
#include "file_digest.h"
#include "team_file_places.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/access/per_user_copies.h"
#include "teamfile/operations/load.h"
#include "teamfile/operations/save.h"
#include "teamfile/operations/scan.h"
#include "teamfile/operations/shown_team.h"

namespace editor {

// How long the file and its folder are to be still after a change before a window calls
// Editor::fileChanged: the writes of one save by the game make one change.
inline constexpr std::chrono::milliseconds kFileChangeSettles{250};

class Editor final : private teamfile::ScanReceiver, private teamfile::TeamDisplay {
  public:
    // `perUserCopies`: where the system keeps its own copy of a file the game may not
    // write (Windows' VirtualStore), the file the game uses and so the one opened.
    Editor(Face& face, teamfile::FileAccess& file, teamfile::FileGuards& guards,
           teamfile::PerUserCopies& perUserCopies = teamfile::noPerUserCopies());

    // Each of these first asks about typed changes (see mayClose) when it would leave the
    // team they were typed for, and does nothing more on Cancel or a save that did not
    // succeed.

    // "Browse...": the open dialog, then a scan of the chosen file. A scan of a file other
    // than the one open empties the boxes and the rank, which showed a team of that one.
    // Where the file has a per-user copy, that copy is scanned instead; where it has none
    // and may not be opened to write, the copy the system would give the game is made and
    // scanned. Either is said in an information message, after the question about typed
    // changes, so nothing is said of a file that a Cancel then leaves unopened.
    void browse();
    // A file given on the command line or dropped onto the window: as if chosen.
    void open(const std::string& path);
    // A choice in the team list, or Backspace there: the selected team is loaded. The team
    // loaded already is loaded again without a question: the way back to what the file
    // holds. On Cancel the list selects the team loaded again.
    void chooseTeam();
    // The window is closing. When the boxes or the rank differ from what the loaded team
    // showed, asks "Save the changes to TEAM?" (TEAM as the list shows it): Yes saves as
    // "Save Team" does, No drops the changes, Cancel keeps everything. True when the window
    // may close: No, or Yes and the save succeeded.
    bool mayClose();

    // "Save Team": the counters checked, then what the user changed written back. Once
    // saved, the file is shown again as fileChanged shows it, so every box shows what the
    // file holds now, another program's values included.
    void save();

    // "Safety Copies": the copies of the file open (copyRows) in the Safety Copies dialog;
    // the one chosen is restored after a Yes to "Restore the copy made TIME? ...", all or
    // nothing, as the companion's `restore` does. The file is then scanned again and the
    // team chosen before, found by its position, chosen and loaded again, and an
    // information message says to when the file was put back. With no file
    // open, or no copy, an information message says so instead of the dialog. Typed
    // changes are asked about before the dialog, since a restore loads over them.
    void safetyCopies();

    // Carrying a team (team_carry.cpp). Each needs a team chosen, and says so otherwise.
    // "Copy Team": the chosen team as the boxes show it, as the companion's `show --json`
    // prints one team, onto the clipboard; the counters are checked first, as Save does.
    void copyTeam();
    // "Paste Team": a team in that form on the clipboard fills the boxes and the rank as
    // typing would, so nothing is written before Save and the question before typed
    // changes are lost covers it. Anything else is refused, saying what and where, and
    // nothing changes.
    void pasteTeam();
    // "Export Team...": the chosen team, as Copy Team gives it, into a file of its own
    // chosen in the save dialog, which offers "TEAM NAME.json".
    void exportTeam();
    // "Import Team...": a team's own file (or the companion's `show --json` of one team),
    // or a team file or one of its safety copies and then one of its teams from a list,
    // fills the boxes as Paste Team does. That file is only ever read.
    void importTeam();
    // The team files the search found, for the window menu's "Team Files Found", their
    // paths in `style`; none given, none found.
    void findFilesWith(TeamFilePlaces* places, teamfile::paths::PathStyle style);
    // "Team Files Found": its entries as the search stands now (foundFilesMenu).
    std::vector<FoundFileEntry> foundFiles() const;
    // Entry `entry` of foundFiles() chosen: its file opened as open() does, the question
    // about typed changes first. An entry with no file, or none at `entry`, does nothing.
    void openFound(std::size_t entry);

    // The window's watch saw a change at the file open or in its folder (a burst of writes
    // gives one call). Where the file holds something else than at the window's last scan
    // or its own last save, another program has changed it: it is scanned again, the team
    // loaded is followed by its nine names to where it is now (or the player is told it
    // is gone), every box and the rank the player has not typed in show the file's
    // values, and what was typed stays typed; only a change to a field the player has
    // typed in is said. A file that cannot be read now changes nothing. Called while a
    // handler waits for the player (a question, a dialog), it is looked at once that
    // handler is done.
    void fileChanged();

    // The team table, indexed from 1 as the team list's entry k stands for team k + 1.
    int teamCount() const { return teamCount_; }
    std::int32_t teamPosition(int team) const { return teamPos_.at(static_cast<std::size_t>(team)); }
    const std::string& teamName(int team) const {
        return teamNames_.at(static_cast<std::size_t>(team));
    }

  private:
    // Runs a handler's work; any failure ends it there and goes to the error box, never
    // into the window's event loop. A change the watch reported meanwhile is looked at
    // once the work is done.
    void run(const std::function<void()>& work);
    void reportFailures(const std::function<void()>& work);
    void scan(const std::string& path);
    // Scans the file the game uses for the path the player gave, as browse says.
    void scanChosen(const std::string& path);
    // What fileChanged does once no handler is running.
    void lookAtFile();
    // Scans the file open again and shows what it holds, the team loaded followed.
    void showFileAgain();
    // The list entry that holds a team with these names, the one at `position` first; -1.
    int entryWithNames(const std::array<std::string, teamfile::kNameFieldCount>& names,
                       std::int32_t position, teamfile::ShownTeam& found);
    // Whether the file open holds what `digest` says; false when it cannot be read.
    bool fileHolds(const std::optional<FileDigest>& digest);
    // After a save of the window's own: what the file holds now is no other program's.
    void rememberFile();
    // Loads the team of list entry `entry` into the boxes.
    void load(int entry);
    // Saves into the team of list entry `entry`; true when saved. The save's message is
    // shown either way.
    bool saveEntry(int entry);
    // What the boxes show, as a save reads it.
    teamfile::TeamEdits boxContents() const;
    // The boxes or the rank differ from what the loaded team showed.
    bool typedChanges() const;
    // Asks about typed changes, as mayClose says; true when the caller may go on.
    bool settleTypedChanges();
    void emptyBoxes();
    // The list entry of the team at `position`, or -1.
    int entryAt(std::int32_t position) const;
    // List entry `entry` as the list shows it.
    std::string listedName(int entry) const;
    // After a save that renamed the team: the team table and the list show the new name.
    void showSavedTeamName(int entry, const std::string& name);
    // Puts the copy made `made` (as the dialog said it) back, and says so.
    void restore(const std::string& path, const std::string& copyPath, const std::string& made);
    // The chosen team as the boxes show it, in the form Copy Team gives; nothing, having
    // said why, when no team is chosen or a counter would be refused by a save.
    std::optional<std::string> chosenTeamText();
    // Fills the boxes and the rank with `text`, a team in that form read from `where`;
    // refused as a whole, changing nothing, when it is no such team.
    void fillFromText(std::string_view text, const std::string& where);
    // The team chosen from the teams of the team file at `path`, read only, fills the boxes.
    void importFromTeamFile(const std::string& path);

    // ScanReceiver
    void scanStarted() override;
    void markerFound(std::int32_t teamPosition) override;
    void teamListed(const std::string& nameField) override;
    void bytesScanned(const teamfile::Byte* data, std::size_t size) override;
    // TeamDisplay
    void showName(int field, const std::string& name) override;
    void showCounter(teamfile::Counter counter, std::int32_t value) override;
    void showRank(int position) override;

    Face& face_;
    TeamFilePlaces* places_ = nullptr;
    teamfile::paths::PathStyle placesStyle_ = teamfile::paths::PathStyle::kPosix;
    teamfile::FileAccess& file_;
    teamfile::FileGuards& guards_;  // the lock and held signals of a save or restore
    teamfile::PerUserCopies& perUserCopies_;
    std::string scanPath_;  // the path being scanned, shown once its open has succeeded
    bool scanShown_ = false;  // the scan running or last run got past its open

    // Slot 0 is never used: entry k of the team list stands for team k + 1.
    std::array<std::string, teamfile::kTeamTableSize + 1> teamNames_{};
    std::array<std::int32_t, teamfile::kTeamTableSize + 1> teamPos_{};
    int teamCount_ = 0;
    int listed_ = 0;  // entries in the team list

    // What the last complete load showed (or the last save wrote), and for which list
    // entry: a save writes only the boxes that differ from it. Nothing after a failed load.
    std::optional<teamfile::TeamEdits> loaded_;
    int loadedEntry_ = -1;

    // What the file held at the last complete scan or the window's own last save; nothing
    // when that is not known.
    std::optional<FileDigest> known_;
    FileDigest scanning_;      // of the scan running
    int running_ = 0;          // handlers running (one, or none)
    bool changeSeen_ = false;  // fileChanged was called while one ran
};

}  // namespace editor
