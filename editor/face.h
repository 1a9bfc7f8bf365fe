// What the editor needs of a window, in terms no toolkit owns: the boxes, the two lists,
// the path box, the open dialog and the two kinds of message. Each window (Qt, Win32)
// implements it over its own controls; texts cross it as UTF-8, paths as the core opens
// them.
#pragma once

#include <optional>
#include <string>

#include "teamfile/fields.h"

namespace editor {

// The boxes a load fills and a save reads, in the order of teamfile::kFields: the names,
// then the counters.
inline constexpr int kNameBoxCount = teamfile::kNameFieldCount;
inline constexpr int kCounterBoxCount = teamfile::kCounterCount;
inline constexpr int kBoxCount = kNameBoxCount + kCounterBoxCount;
constexpr int counterBox(int windowIndex) {
    return kNameBoxCount + windowIndex;
}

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
};

}  // namespace editor
