// What the window's handlers decide, written once for every window: the team table of the
// last scan, which list entry stands for which team, the team as its last complete load
// showed it, the safety copies, and how failures reach the user. A window forwards its
// four events here and shows what the editor tells its Face.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "face.h"
#include "teamfile/file_access.h"
#include "teamfile/file_guards.h"
#include "teamfile/load.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"
#include "teamfile/scan.h"

namespace editor {

class Editor final : private teamfile::ScanReceiver, private teamfile::TeamDisplay {
  public:
    Editor(Face& face, teamfile::FileAccess& file, teamfile::FileGuards& guards);

    // "Browse...": the open dialog, then a scan of the chosen file.
    void browse();
    // A file given on the command line or dropped onto the window: as if chosen.
    void open(const std::string& path);
    // A choice in the team list, or Backspace there: the selected team is loaded.
    void chooseTeam();
    // "Save Team": the counters checked, then what the user changed written back.
    void save();

    // The team table, indexed from 1 as the team list's entry k stands for team k + 1.
    int teamCount() const { return teamCount_; }
    std::int32_t teamPosition(int team) const { return teamPos_.at(static_cast<std::size_t>(team)); }
    const std::string& teamName(int team) const {
        return teamNames_.at(static_cast<std::size_t>(team));
    }

  private:
    // Runs a handler's work; any failure ends it there and goes to the error box, never
    // into the window's event loop.
    void run(const std::function<void()>& work);
    void scan(const std::string& path);
    // What the boxes show, as a save reads it.
    teamfile::TeamEdits boxContents() const;
    // After a save that renamed the team: the team table and the list show the new name.
    void showSavedTeamName(int entry, const std::string& name);

    // ScanReceiver
    void scanStarted() override;
    void markerFound(std::int32_t teamPosition) override;
    void teamListed(const std::string& nameField) override;
    // TeamDisplay
    void showName(int field, const std::string& name) override;
    void showCounter(teamfile::Counter counter, std::int32_t value) override;
    void showRank(int position) override;

    Face& face_;
    teamfile::FileAccess& file_;
    teamfile::FileGuards& guards_;  // the save's lock and held signals
    std::string scanPath_;  // the path being scanned, shown once its open has succeeded

    // Slot 0 is never used: entry k of the team list stands for team k + 1.
    std::array<std::string, teamfile::kTeamTableSize + 1> teamNames_{};
    std::array<std::int32_t, teamfile::kTeamTableSize + 1> teamPos_{};
    int teamCount_ = 0;
    int listed_ = 0;  // entries in the team list

    teamfile::SafetyCopies safetyCopies_;  // files this run has copied before writing
    // What the last complete load showed (or the last save wrote), and for which team: a
    // save writes only the boxes that differ from it. Nothing after a failed load.
    std::optional<teamfile::TeamEdits> loaded_;
    std::int32_t loadedPosition_ = 0;
};

}  // namespace editor
