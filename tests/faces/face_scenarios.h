// One table of scenarios that every window runs: what a user does (browse, choose, type,
// save) and what must follow (the list, the boxes, the messages, every byte of the file).
// Each window supplies a Driver that acts through its own controls; the expectations are
// the same for all of them, so the Qt window and the Windows window cannot behave apart,
// and a save from either writes the same bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace faces {

// A user's hands on one window. Texts are UTF-8.
class Driver {
  public:
    virtual ~Driver() = default;

    // Browse, the open dialog answering `path`; or the user cancelling it.
    virtual void browse(const std::string& path) = 0;
    virtual void cancelBrowse() = 0;
    // Picks entry `entry` of the team list with the keyboard.
    virtual void chooseTeam(int entry) = 0;
    virtual void pressBackspaceInTeamList() = 0;
    // Replaces the text of editor box `box` by typing.
    virtual void type(int box, const std::string& text) = 0;
    virtual void chooseRank(int position) = 0;
    virtual void save() = 0;

    virtual std::vector<std::string> teamList() const = 0;
    virtual std::string boxText(int box) const = 0;
    virtual int rank() const = 0;
    virtual std::string path() const = 0;
    // Every message shown so far, in order: "information: TEXT" or "error: TEXT".
    virtual std::vector<std::string> messages() const = 0;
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
        OtherWriter,  // another program changes the file (`change`)
    };
    Kind kind;
    int number = 0;
    std::string text = {};
    std::function<void(rmtest::Bytes&)> change = {};
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::string> messages = {};  // every message shown, in order
    // How the file's bytes must differ from the sample's at the end (none: unchanged).
    std::function<void(rmtest::Bytes&)> fileChange = {};
    // The team list, the boxes, the rank and the path box at the end, where the scenario
    // is about them.
    std::optional<std::vector<std::string>> teamList = {};
    std::optional<std::vector<std::string>> boxes = {};  // the 15 editor boxes
    std::optional<int> rank = {};                        // -1: none selected
    std::optional<std::string> path = {};  // a file of the folder, or "" for an empty box
};

const std::vector<Scenario>& scenarios();

// Runs `scenario` in `folder` (a fresh one, where the sample file is written as WG.WWP)
// and returns what went otherwise than expected; empty when all went as expected.
std::vector<std::string> run(const Scenario& scenario, Driver& driver, const std::string& folder);

// The scenario's name with letters and digits only, for test and file names:
// "edits_are_saved_byte_for_byte".
std::string identifierOf(const Scenario& scenario);

// Joins a path in `folder` as the platform writes it.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace faces
