// A window for the editor without any toolkit: it records what it is told and answers the
// open dialog, the questions and the Safety Copies dialog as the test has set.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/face.h"
#include "support/test_support.h"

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
    std::optional<std::string> answer;  // the open dialog's: a path, or nothing for Cancel
    int dialogs = 0;                    // how often the open dialog was opened
    // The question box's answers, used in order; a question with none left fails the test.
    std::deque<editor::Answer> answers;
    // What happens elsewhere while a question box is open.
    std::function<void()> whileAsked;
    // The Safety Copies dialog's answer, and the rows each time it was shown; what happens
    // elsewhere while it is open.
    std::optional<std::size_t> copyChoice;
    std::vector<std::vector<editor::CopyRow>> copyDialogs;
    std::function<void()> whileCopiesShown;
    // Every box shown, in order: "information: TEXT", "error: TEXT", "question: TEXT" (with
    // " [Yes/No]" or " [Yes/No/Cancel]").
    std::vector<std::string> shown;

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
    void selectTeam(int entry) override {
        EXPECT_LT(entry, static_cast<int>(teams.size()));
        team = entry;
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
    editor::Answer ask(const std::string& text, editor::Choices choices) override {
        shown.push_back("question: " + text +
                        (choices == editor::Choices::YesNo ? " [Yes/No]" : " [Yes/No/Cancel]"));
        if (whileAsked) whileAsked();
        if (answers.empty()) {
            ADD_FAILURE() << "asked with no answer set: " << text;
            return editor::Answer::Cancel;
        }
        const editor::Answer given = answers.front();
        answers.pop_front();
        return given;
    }
    // Seconds since the epoch: the test sets the copies' times, the window formats them.
    std::string timeText(std::chrono::system_clock::time_point when) const override {
        return "second " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                              when.time_since_epoch())
                                              .count());
    }
    std::optional<std::size_t> chooseSafetyCopy(const std::vector<editor::CopyRow>& rows) override {
        copyDialogs.push_back(rows);
        if (whileCopiesShown) whileCopiesShown();
        return copyChoice;
    }

    // The clipboard's text.
    std::string clipboard;
    // The save dialog's answer, and the name it offered each time.
    std::optional<std::string> exportAnswer;
    std::vector<std::string> exportOffers;
    // The import's open dialog's answer; the team list's answer and what it showed.
    std::optional<std::string> importAnswer;
    int importDialogs = 0;
    std::optional<std::size_t> importedTeamChoice;
    std::vector<std::vector<std::string>> importLists;

    std::string clipboardText() const override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::optional<std::string> chooseExportFile(const std::string& offeredName) override {
        exportOffers.push_back(offeredName);
        return exportAnswer;
    }
    void writeTextFile(const std::string& path, const std::string& text) override {
        rmtest::writeFile(path, rmtest::Bytes(text.begin(), text.end()));
    }
    std::optional<std::string> chooseImportFile() override {
        ++importDialogs;
        return importAnswer;
    }
    std::optional<std::size_t> chooseImportedTeam(const std::string&,
                                                  const std::vector<std::string>& list) override {
        importLists.push_back(list);
        return importedTeamChoice;
    }
};

}  // namespace edt
