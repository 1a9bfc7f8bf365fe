// What the editor asks of the Win32 window (editor::Face), done on the form's controls:
// the boxes and the two lists, the path box and the watch on its file's folder, the open
// dialog with the name it starts with, the message boxes and the Safety Copies dialog.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/face.h"

class TForm1;

namespace winapp {

class Dialogs;
class FileWatch;

class Win32Face final : public editor::Face {
  public:
    // Each outlives the face: the form owns it.
    Win32Face(TForm1& form, Dialogs& dialogs, FileWatch& watch);

    // The open dialog's file name: kDialogFileName at first, then the path last confirmed.
    const std::wstring& openMainFileName() const { return openMainFileName_; }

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

  private:
    TForm1& form_;
    Dialogs& dialogs_;
    FileWatch& watch_;
    std::string filePath_;
    std::wstring openMainFileName_;
    std::wstring openMainFilter_;
};

}  // namespace winapp
