// The scenario table in groups, a file each, and the steps and messages they are
// written with.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "face_scenarios.h"
#include "team_files.h"

namespace faces {

std::vector<Scenario> browseScenarios();   // browse_scenarios.cpp
std::vector<Scenario> loadScenarios();     // load_scenarios.cpp
std::vector<Scenario> saveScenarios();     // save_scenarios.cpp
std::vector<Scenario> questionScenarios(); // question_scenarios.cpp
std::vector<Scenario> refusalScenarios();  // refusal_scenarios.cpp
std::vector<Scenario> failureScenarios();  // failure_scenarios.cpp
std::vector<Scenario> sharingScenarios();  // sharing_scenarios.cpp
std::vector<Scenario> watchScenarios();    // watch_scenarios.cpp
std::vector<Scenario> copiesScenarios();   // copies_scenarios.cpp
std::vector<Scenario> carryScenarios();    // carry_scenarios.cpp
std::vector<Scenario> foundScenarios();    // found_scenarios.cpp

namespace steps {

using Change = std::function<void(rmtest::TeamFile&)>;

inline Step browse(std::string name = "WG.WWP") {
    return {Step::Browse, 0, std::move(name)};
}
inline Step cancelBrowse() {
    return {Step::CancelBrowse};
}
inline Step choose(int entry) {
    return {Step::ChooseTeam, entry};
}
inline Step backspace() {
    return {Step::Backspace};
}
inline Step typeInto(int box, std::string text) {
    return {Step::Type, box, std::move(text)};
}
inline Step chooseRank(int position) {
    return {Step::ChooseRank, position};
}
inline Step save() {
    return {Step::Save};
}
// The answer the next question box gets.
inline Step answer(editor::Answer given) {
    return {Step::Answer, static_cast<int>(given)};
}
// "Safety Copies...", its dialog restoring row `row` from the top, or closed (-1).
inline Step safetyCopies(int row = -1) {
    return {Step::SafetyCopies, row};
}
// The clipboard comes to hold `text` ("{folder}" the scenario's folder).
inline Step clipboardHolds(std::string text) {
    return {Step::ClipboardHolds, 0, std::move(text)};
}
inline Step copyTeam() {
    return {Step::CopyTeam};
}
inline Step pasteTeam() {
    return {Step::PasteTeam};
}
// "Export Team...", saving as `name` in the folder; "" cancels the dialog.
inline Step exportTeam(std::string name) {
    return {Step::ExportTeam, 0, std::move(name)};
}
// "Import Team..." from `name` in the folder ("" cancels), choosing entry `entry` of the
// team list where one is shown (-1 closes it).
inline Step importTeam(std::string name, int entry = -1) {
    return {Step::ImportTeam, entry, std::move(name)};
}

// The search for team files ends, having found the folder's files in `lines`, each
// "NAME<tab>PLACE".
inline Step searchEnds(std::string lines) {
    return {Step::SearchEnds, 0, std::move(lines)};
}
// "Team Files Found": entry `entry` chosen.
inline Step foundFile(int entry) {
    return {Step::FoundFile, entry};
}
// Another program writes the file; the window has not noticed it (yet).
inline Step otherWriter(Change change) {
    return {Step::OtherWriter, 0, "", std::move(change)};
}
// Another program writes the file, and the window's watch tells it so.
inline Step gameWrites(Change change) {
    return {Step::GameWrites, 0, "", std::move(change)};
}
// Another program writes the file right after the `nth` write from here on (a save's
// fields), or right before each of the `times` reopenings of a save after its copies.
inline Step writerAfterWrite(int nth, Change change) {
    return {Step::WriterAfterWrite, nth, "", std::move(change)};
}
inline Step writerAtReopens(int times, Change change) {
    return {Step::WriterAtReopens, times, "", std::move(change)};
}
inline Step notice() {
    return {Step::Notice};
}
inline Step removeFile() {
    return {Step::RemoveFile};
}
inline Step makeReadOnly() {
    return {Step::MakeReadOnly};
}
inline Step failAt(rmtest::FaultyFile::Op op, int nth, int ioCode) {
    return {Step::FailAt, nth, "", {}, op, ioCode};
}
inline Step failWritesAfter(int bytes) {
    return {Step::FailWrites, bytes};
}
inline Step mark() {
    return {Step::Mark};
}
inline Step restart() {
    return {Step::Restart};
}
inline Step check(State expected) {
    return {Step::Check,
            0,
            "",
            {},
            rmtest::FaultyFile::kOpen,
            0,
            std::make_shared<const State>(std::move(expected))};
}

}  // namespace steps

// Messages as the faces report them.
inline std::string information(const std::string& text) {
    return "information: " + text;
}
inline std::string error(const std::string& text) {
    return "error: " + text;
}
inline std::string question(const std::string& text) {
    return "question: " + text;
}
inline const std::string kSaved = information("Team saved!");
inline const std::string kChooseFirst = information("Choose a team first!");
inline const std::string kNotLoadedCompletely =
    information("The team has not been loaded completely; choose it again before saving!");
inline const std::string kChangedSinceScan =
    information("The team file has changed since it was scanned!");
inline std::string teamGone(const std::string& team) {
    return information("Another program has changed the team file, and " + team +
                       " is no longer among its teams. Choose a team again.");
}
inline std::string changedWhereTyped(const std::string& team, const std::string& fields) {
    return information("Another program has changed " + team +
                       " in the team file where you have typed: " + fields +
                       ". The boxes keep what you typed; Save Team writes it.");
}

// `boxes` with box `box` holding `text`.
inline std::vector<std::string> with(std::vector<std::string> boxes, int box, std::string text) {
    boxes.at(static_cast<std::size_t>(box)) = std::move(text);
    return boxes;
}
// Fifteen empty boxes, as the window starts.
inline std::vector<std::string> emptyBoxes() {
    return std::vector<std::string>(teamfile::kNameFieldCount + teamfile::kCounterCount);
}

}  // namespace faces
