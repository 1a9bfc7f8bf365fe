// What the editor needs of a window, in terms no toolkit owns: the boxes, the two lists,
// the path box, the open dialog, the two kinds of message, the question box and the Safety
// Copies dialog. Each window (Qt, Win32) implements it over its own controls; texts cross
// it as UTF-8, paths as the core opens them.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "teamfile/copies/backups.h"
#include "teamfile/format/fields.h"

namespace editor {

// The boxes a load fills and a save reads, in the order of teamfile::kFields: the names,
// then the counters.
inline constexpr int kNameBoxCount = teamfile::kNameFieldCount;
inline constexpr int kCounterBoxCount = teamfile::kCounterCount;
inline constexpr int kBoxCount = kNameBoxCount + kCounterBoxCount;
constexpr int counterBox(int windowIndex) {
    return kNameBoxCount + windowIndex;
}

// The buttons of a question box, Yes the default (Enter) in both. Esc, or closing the box,
// answers Cancel where it is offered, otherwise No.
enum class Choices { YesNo, YesNoCancel };
enum class Answer { Yes, No, Cancel };

// One safety copy of the file open, as the Safety Copies dialog lists it. Both windows show
// it through kCopyColumns (copies_dialog.h): a new fact of a copy goes into teamfile::Backup
// or here, and into that table, and no window changes.
struct CopyRow {
    // Its number, as the companion's `backups` and `restore` name it; where it is, for
    // "Show in Folder"; when it was made.
    teamfile::Backup copy;
    // When it was made, as the dialog shows it: Face::timeText, with the copy's number
    // after it where another row's time reads the same.
    std::string made = {};
    // What differs from the file now, in a player's words: a line per field that differs,
    // with the value now and the value a restore puts back ("Red Squadron, Worm 3: Zoë →
    // Ash"), a line per team on one side only ("Blue Moon: only in the copy"), the one line
    // "Same as now", or the one line saying why the two cannot be compared.
    std::vector<std::string> differences = {};
};

class Face {
  public:
    virtual ~Face() = default;

    virtual std::string boxText(int box) const = 0;
    virtual void setBoxText(int box, const std::string& text) = 0;

    // -1 when no rank is selected; a position the list does not have selects none.
    virtual int rankSelection() const = 0;
    virtual void setRankSelection(int position) = 0;

    // -1 when no team is selected.
    virtual int teamSelection() const = 0;
    // Empties the team list, leaving nothing selected.
    virtual void clearTeams() = 0;
    // Appends an entry without selecting it.
    virtual void addTeam(const std::string& text) = 0;
    // Gives entry `entry` another text, keeping which entry is selected.
    virtual void renameTeam(int entry, const std::string& text) = 0;
    // Selects entry `entry` (-1: none) as the program does, so no choice of the user's
    // follows: the editor's own, when a choice is taken back.
    virtual void selectTeam(int entry) = 0;

    // The path box: what the last scan opened.
    virtual std::string filePath() const = 0;
    virtual void setFilePath(const std::string& path) = 0;

    // The open dialog (kDialogFileName and kDialogFilter at first), modal: the chosen path,
    // or nothing when the user cancels. A confirmed path becomes the dialog's file name.
    virtual std::optional<std::string> chooseFile() = 0;
    // The dialog's file name, set as if the path had been chosen in it.
    virtual void setDialogFileName(const std::string& path) = 0;
    // The information message: the text exactly as given.
    virtual void information(const std::string& text) = 0;
    // The error box: the text as it is to be shown (full stop already applied).
    virtual void error(const std::string& text) = 0;
    // The question box, modal: the text exactly as given, with the buttons asked for.
    virtual Answer ask(const std::string& text, Choices choices) = 0;

    // A time as the user's system writes dates and times, to the second: when a copy was
    // made, in the Safety Copies dialog and in the question before it is restored.
    virtual std::string timeText(std::chrono::system_clock::time_point when) const = 0;
    // The Safety Copies dialog, modal: `rows` newest first, as the editor gives them. The
    // row the user chose to restore, or nothing when the dialog was closed. Showing a copy
    // in the file manager is the dialog's own business; the restore, with its question,
    // is the editor's.
    virtual std::optional<std::size_t> chooseSafetyCopy(const std::vector<CopyRow>& rows) = 0;
};

}  // namespace editor
