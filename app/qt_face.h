// What the editor asks of the Qt window (editor::Face), done on the form's controls: the
// boxes and the two lists, the path box and the watch on its file, the open dialog, the
// message boxes and the Safety Copies dialog.
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/face.h"

class Dialogs;
class FileWatch;
class QLineEdit;
class TForm1;

class QtFace final : public editor::Face {
  public:
    // Each outlives the face: the form owns it.
    QtFace(TForm1& form, Dialogs& dialogs, FileWatch& watch)
        : form_(form), dialogs_(dialogs), watch_(watch) {}

    std::string boxText(int index) const override;
    void setBoxText(int index, const std::string& text) override;
    int rankSelection() const override;
    void setRankSelection(int position) override;
    int teamSelection() const override;
    void clearTeams() override;
    void addTeam(const std::string& text) override;
    void renameTeam(int entry, const std::string& text) override;
    void selectTeam(int entry) override;
    std::string filePath() const override;
    void setFilePath(const std::string& path) override;
    std::optional<std::string> chooseFile() override;
    void setDialogFileName(const std::string& path) override;
    void information(const std::string& text) override;
    void error(const std::string& text) override;
    editor::Answer ask(const std::string& text, editor::Choices choices) override;
    std::string timeText(std::chrono::system_clock::time_point when) const override;
    std::optional<std::size_t> chooseSafetyCopy(const std::vector<editor::CopyRow>& rows) override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;
    std::optional<std::string> chooseExportFile(const std::string& offeredName) override;
    void writeTextFile(const std::string& path, const std::string& text) override;
    std::optional<std::string> chooseImportFile() override;
    std::optional<std::size_t> chooseImportedTeam(const std::string& filePath,
                                                  const std::vector<std::string>& teams) override;

    // The path box shown again, with what tells the file from the team files `found` now.
    void fitPath(const std::vector<std::string>& found);

  private:
    // The editor's box `index`: the names, then the counters in window order.
    QLineEdit* box(int index) const;
    // The folder of the team file open, where a team's own file is first looked for.
    QByteArray folderOpen() const;

    TForm1& form_;
    Dialogs& dialogs_;
    FileWatch& watch_;
    // The path box's path as the file system holds it; the box shows it as text, which
    // need not give the bytes back (and the box is not for typing).
    std::string filePath_;
    std::vector<std::string> found_;  // the team files found, when the box was last fitted
};
