// A window without a toolkit: it keeps what the editor tells it and answers the open
// dialog with whatever the test put there.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/face.h"

namespace edt {

class FakeFace final : public editor::Face {
  public:
    std::array<std::string, editor::kBoxCount> boxes{};
    int rank = -1;
    int team = -1;
    std::vector<std::string> teams;
    std::string path;
    std::vector<std::string> informations;
    std::vector<std::string> errors;
    std::vector<std::string> shown;     // both kinds in order: "information: TEXT", "error: TEXT"
    std::optional<std::string> answer;  // the open dialog's; nothing: Cancel
    int dialogs = 0;                    // how often the open dialog was opened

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
    std::optional<std::string> chooseFile() override {
        ++dialogs;
        return answer;
    }
    void setDialogFileName(const std::string&) override {}
    void information(const std::string& text) override {
        informations.push_back(text);
        shown.push_back("information: " + text);
    }
    void error(const std::string& text) override {
        errors.push_back(text);
        shown.push_back("error: " + text);
    }
};

}  // namespace edt
