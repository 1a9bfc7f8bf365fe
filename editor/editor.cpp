#include "editor.h"

#include "copy_rows.h"
#include "teamfile/access/io_error.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/text/messages.h"
#include "teamfile/operations/restore.h"
#include "teamfile/text/user_error.h"
#include "teamfile/format/windows1252.h"

namespace editor {

namespace {

namespace messages = teamfile::messages;

// A name box can only hold characters with a byte of their own; one that does not would
// be a fault of the window's own checks.
class NameNotStorable final : public teamfile::UserError {
  public:
    explicit NameNotStorable(std::string_view name)
        : UserError(messages::nameNotStorable(name)) {}
};

// How often a file that changes while the team shown is looked for in it is read again.
constexpr int kReadsAgain = 2;

// What box `box` shows of `team`, as a load shows it.
std::string shownText(const teamfile::TeamEdits& team, int box) {
    if (box < kNameBoxCount) {
        return teamfile::utf8FromWindows1252(team.names[static_cast<std::size_t>(box)]);
    }
    return team.counterTexts[static_cast<std::size_t>(box - kNameBoxCount)];
}

}  // namespace

Editor::Editor(Face& face, teamfile::FileAccess& file, teamfile::FileGuards& guards,
               teamfile::PerUserCopies& perUserCopies)
    : face_(face), file_(file), guards_(guards), perUserCopies_(perUserCopies) {}

void Editor::run(const std::function<void()>& work) {
    ++running_;
    reportFailures(work);
    --running_;
    // A change seen while the handler waited for the player is looked at now that it is
    // done with the team it worked on.
    if (running_ == 0 && changeSeen_) {
        changeSeen_ = false;
        run([this] { lookAtFile(); });
    }
}

void Editor::reportFailures(const std::function<void()>& work) {
    std::string failure;
    try {
        work();
        return;
    } catch (...) {
        failure = teamfile::failureText();
    }
    try {
        face_.error(failure);
    } catch (...) {
        // Nothing is left to report it with; the window stays usable.
    }
}

void Editor::browse() {
    run([this] {
        if (!settleTypedChanges()) return;
        if (const auto chosen = face_.chooseFile()) scanChosen(*chosen);
    });
}

void Editor::open(const std::string& path) {
    run([&] {
        if (!settleTypedChanges()) return;
        face_.setDialogFileName(path);
        scanChosen(path);
    });
}

void Editor::findFilesWith(TeamFilePlaces* places, teamfile::paths::PathStyle style) {
    places_ = places;
    placesStyle_ = style;
}

std::vector<FoundFileEntry> Editor::foundFiles() const {
    return foundFilesMenu(places_, placesStyle_);
}

void Editor::openFound(std::size_t entry) {
    const std::vector<FoundFileEntry> entries = foundFiles();
    if (entry < entries.size() && entries[entry].path) open(*entries[entry].path);
}

void Editor::scanChosen(const std::string& path) {
    if (const auto copy = perUserCopies_.inUse(path)) {
        face_.information(messages::usingPerUserCopy(*copy, path));
        scan(*copy);
        return;
    }
    try {
        scan(path);
    } catch (const teamfile::IoError& e) {
        // Only a denied open makes a copy: it has shown nothing yet, so the copy's scan
        // takes the file's place cleanly.
        if (e.code() != teamfile::io_code::kAccessDenied || scanShown_) throw;
        const auto made = perUserCopies_.makeFor(path);
        if (!made) throw;
        face_.information(messages::usingNewPerUserCopy(*made, path));
        scan(*made);
    }
}

void Editor::scan(const std::string& path) {
    scanPath_ = path;
    scanShown_ = false;
    teamfile::scanTeamFile(file_, path, *this);
    known_ = scanning_;
}

void Editor::scanStarted() {
    // The boxes show a team of the file open before, if there was one.
    const bool anotherFile = !face_.filePath().empty() && scanPath_ != face_.filePath();
    // Only now is the path shown: a failed open keeps the path the team list came from.
    face_.setFilePath(scanPath_);
    scanShown_ = true;
    teamCount_ = 0;
    listed_ = 0;
    for (auto& name : teamNames_) name.clear();
    face_.clearTeams();
    loaded_.reset();
    if (anotherFile) emptyBoxes();
    known_.reset();
    scanning_ = {};
}

void Editor::bytesScanned(const teamfile::Byte* data, std::size_t size) {
    scanning_.add(data, size);
}

void Editor::markerFound(std::int32_t teamPosition) {
    ++teamCount_;
    teamPos_[static_cast<std::size_t>(teamCount_)] = teamPosition;
}

void Editor::teamListed(const std::string& nameField) {
    // Entries are listed in table order: entry k stands for team k + 1.
    teamNames_[static_cast<std::size_t>(++listed_)] = nameField;
    face_.addTeam(listedName(listed_ - 1));
}

std::string Editor::listedName(int entry) const {
    const std::string& field = teamNames_.at(static_cast<std::size_t>(entry + 1));
    return teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(field));
}

int Editor::entryAt(std::int32_t position) const {
    for (int entry = 0; entry < listed_; ++entry) {
        if (teamPos_[static_cast<std::size_t>(entry + 1)] == position) return entry;
    }
    return -1;
}

void Editor::chooseTeam() {
    run([this] {
        const int entry = face_.teamSelection();
        if (entry < 0) return;
        if (entry != loadedEntry_ && !settleTypedChanges()) return;
        face_.selectTeam(entry);
        load(entry);
    });
}

void Editor::load(int entry) {
    // Until this load completes, the boxes may hold a mix of two teams.
    loaded_.reset();
    const std::int32_t position = teamPos_[static_cast<std::size_t>(entry + 1)];
    const auto result = teamfile::loadTeam(file_, face_.filePath(), position, *this);
    if (!result.loaded) {
        face_.information(result.message);
        return;
    }
    loaded_ = boxContents();
    loadedEntry_ = entry;
}

void Editor::showName(int field, const std::string& name) {
    face_.setBoxText(field, teamfile::utf8FromWindows1252(name));
}

void Editor::showCounter(teamfile::Counter counter, std::int32_t value) {
    face_.setBoxText(counterBox(static_cast<int>(teamfile::windowIndex(counter))),
                     std::to_string(value));
}

void Editor::showRank(int position) {
    face_.setRankSelection(position < teamfile::kRankCount ? position : -1);
}

void Editor::emptyBoxes() {
    for (int box = 0; box < kBoxCount; ++box) face_.setBoxText(box, {});
    face_.setRankSelection(-1);
}

teamfile::TeamEdits Editor::boxContents() const {
    teamfile::TeamEdits edits;
    for (int field = 0; field < kNameBoxCount; ++field) {
        const std::string text = face_.boxText(field);
        auto bytes = teamfile::windows1252FromUtf8(text);
        if (!bytes) throw NameNotStorable(text);
        edits.names[static_cast<std::size_t>(field)] = std::move(*bytes);
    }
    for (int i = 0; i < kCounterBoxCount; ++i) {
        edits.counterTexts[static_cast<std::size_t>(i)] = face_.boxText(counterBox(i));
    }
    edits.rankPosition = face_.rankSelection();
    return edits;
}

bool Editor::typedChanges() const {
    if (!loaded_) return false;
    try {
        return boxContents() != *loaded_;
    } catch (const NameNotStorable&) {
        return true;  // no load shows such a name
    }
}

bool Editor::settleTypedChanges() {
    if (!typedChanges()) return true;
    const Answer answer =
        face_.ask(messages::saveChangesTo(listedName(loadedEntry_)), Choices::YesNoCancel);
    if (answer == Answer::No) return true;
    // The team asked about is the one chosen while it is saved or kept.
    face_.selectTeam(loadedEntry_);
    if (answer != Answer::Yes) return false;
    // What the file holds after this save is the window's own only when nothing else has
    // written it since the scan (the game may have, while the question was open).
    const bool asScanned = fileHolds(known_);
    if (!saveEntry(loadedEntry_)) return false;
    if (asScanned) rememberFile();
    return true;
}

bool Editor::fileHolds(const std::optional<FileDigest>& digest) {
    if (!digest) return false;
    try {
        return digestOf(file_, face_.filePath()) == *digest;
    } catch (const teamfile::FileError&) {
        return false;
    }
}

void Editor::rememberFile() {
    try {
        known_ = digestOf(file_, face_.filePath());
    } catch (const teamfile::FileError&) {
        known_.reset();  // the next change seen scans again
    }
}

bool Editor::mayClose() {
    bool may = false;
    run([&] {
        may = settleTypedChanges();
        // A window that closes shows nothing more.
        if (may) changeSeen_ = false;
    });
    return may;
}

void Editor::save() {
    run([this] {
        const int entry = face_.teamSelection();
        // Nothing to save into: said before the counters are looked at, whatever the boxes
        // hold (empty ones would be refused as no numbers, which is beside the point).
        if (entry < 0) {
            face_.information(std::string(messages::kChooseTeamFirst));
            return;
        }
        if (saveEntry(entry)) showFileAgain();
    });
}

bool Editor::saveEntry(int entry) {
    teamfile::SaveRequest request;
    request.path = face_.filePath();
    request.edits = boxContents();
    request.teamPosition = teamPos_[static_cast<std::size_t>(entry + 1)];
    if (loaded_ && entry == loadedEntry_) {
        request.changed = teamfile::changedFields(*loaded_, request.edits);
        request.loadedNames = loaded_->names;
    }
    request.teamPositions.assign(teamPos_.begin() + 1, teamPos_.begin() + 1 + teamCount_);
    const auto result = teamfile::saveTeam(file_, guards_, request);
    if (result.saved) {
        // What was saved now stands in the file as the user saw it loaded.
        loaded_ = request.edits;
        if (request.changed->names[0]) showSavedTeamName(entry, request.edits.names[0]);
    }
    face_.information(result.message);
    return result.saved;
}

void Editor::showSavedTeamName(int entry, const std::string& name) {
    const auto field = teamfile::encodeName(name);
    std::string& listed = teamNames_[static_cast<std::size_t>(entry + 1)];
    listed.assign(field.begin(), field.end());
    face_.renameTeam(entry, listedName(entry));
}

void Editor::safetyCopies() {
    run([this] {
        const std::string path = face_.filePath();
        if (path.empty()) {
            face_.information(std::string(messages::kOpenTeamFileFirst));
            return;
        }
        const auto timeText = [this](auto when) { return face_.timeText(when); };
        std::vector<CopyRow> rows = copyRows(file_, path, timeText);
        if (rows.empty()) {
            face_.information(std::string(messages::kNoSafetyCopyYet));
            return;
        }
        // Asked before the dialog: a save made after a copy was chosen would make a copy of
        // its own, which can push the one chosen out of those kept, and what the rows say
        // differs from the file would no longer be so.
        if (typedChanges()) {
            if (!settleTypedChanges()) return;
            rows = copyRows(file_, path, timeText);
        }
        const auto chosen = face_.chooseSafetyCopy(rows);
        if (!chosen) return;
        const CopyRow& row = rows.at(*chosen);
        const auto question = messages::restoreCopyMade(row.made);
        if (face_.ask(question, Choices::YesNo) != Answer::Yes) return;
        restore(path, row.copy.path, row.made);
    });
}

void Editor::restore(const std::string& path, const std::string& copyPath,
                     const std::string& made) {
    std::optional<std::int32_t> position;  // of the team chosen
    if (const int chosen = face_.teamSelection(); chosen >= 0) {
        position = teamPos_[static_cast<std::size_t>(chosen + 1)];
    }
    const auto result = teamfile::restoreBackup(file_, guards_, path, copyPath, false);
    if (!result.restored) {
        face_.information(result.refusedTheCopy ? messages::restoreRefused(result.refusal)
                                                : result.refusal);
        return;
    }
    // Another program's save that the switch could not keep as its copy, and where it went.
    if (!result.notice.empty()) face_.information(result.notice);
    scan(path);
    // The boxes showed the team as it was; where the restored file lists no team at that
    // place, they show none.
    const int again = position ? entryAt(*position) : -1;
    if (again < 0) {
        emptyBoxes();
    } else {
        face_.selectTeam(again);
        load(again);
    }
    // Said once the boxes show it: otherwise they would only change, unexplained.
    face_.information(messages::restoredTo(made));
}

void Editor::fileChanged() {
    if (running_ > 0) {
        changeSeen_ = true;
        return;
    }
    run([this] { lookAtFile(); });
}

void Editor::lookAtFile() {
    const std::string path = face_.filePath();
    if (path.empty()) return;
    try {
        // Seen already: the window's own save, a safety copy made beside the file.
        const FileDigest now = digestOf(file_, path);
        if (known_ && now == *known_) return;
    } catch (const teamfile::FileError&) {
        // Gone or unreadable for now (a game between its writes): the next change seen, or
        // the player's next action, finds out.
        return;
    }
    showFileAgain();
}

void Editor::showFileAgain() {
    const std::optional<teamfile::TeamEdits> was = loaded_;
    // What the boxes and the rank list show now, typed or not.
    std::array<std::string, kBoxCount> texts;
    for (int box = 0; box < kBoxCount; ++box) {
        texts[static_cast<std::size_t>(box)] = face_.boxText(box);
    }
    const int rank = face_.rankSelection();
    std::int32_t position = 0;
    std::string name;
    if (was) {
        position = teamPos_[static_cast<std::size_t>(loadedEntry_ + 1)];
        name = listedName(loadedEntry_);
    }

    scan(face_.filePath());
    // Nothing was loaded completely: no team to follow, nothing typed for one.
    if (!was) return;
    teamfile::ShownTeam team;
    int entry = entryWithNames(was->names, position, team);
    // Not found in a file written again while it was read: it is read once more, since
    // only the file as scanned can tell that the team is gone.
    for (int read = 0; entry < 0 && read < kReadsAgain && !fileHolds(known_); ++read) {
        scan(face_.filePath());
        entry = entryWithNames(was->names, position, team);
    }
    if (entry < 0) {
        loadedEntry_ = -1;
        emptyBoxes();
        face_.information(messages::teamGoneFromFile(name));
        return;
    }
    face_.selectTeam(entry);
    for (int field = 0; field < kNameBoxCount; ++field) {
        showName(field, team.edits.names[static_cast<std::size_t>(field)]);
    }
    for (int i = 0; i < kCounterBoxCount; ++i) {
        face_.setBoxText(counterBox(i), team.edits.counterTexts[static_cast<std::size_t>(i)]);
    }
    face_.setRankSelection(team.edits.rankPosition);
    loaded_ = boxContents();
    loadedEntry_ = entry;

    // What the player typed stays typed: it still differs from the team as loaded now.
    // Where the file changed it too, the player is told.
    std::string overwritten;  // those fields, in a player's words
    const auto keep = [&](bool fileChangedIt, std::size_t field) {
        if (!fileChangedIt) return;
        if (!overwritten.empty()) overwritten += ", ";
        overwritten += teamfile::kPlayerWords[field];
    };
    for (int box = 0; box < kBoxCount; ++box) {
        const std::string& typed = texts[static_cast<std::size_t>(box)];
        const std::string before = shownText(*was, box);
        if (typed == before) continue;
        const std::string now = shownText(*loaded_, box);
        keep(now != before && now != typed, static_cast<std::size_t>(box));
        face_.setBoxText(box, typed);
    }
    if (rank != was->rankPosition) {
        const int now = loaded_->rankPosition;
        keep(now != was->rankPosition && now != rank, teamfile::kFields.size() - 1);
        face_.setRankSelection(rank);
    }
    if (!overwritten.empty()) {
        face_.information(messages::changedWhereTyped(listedName(entry), overwritten));
    }
}

int Editor::entryWithNames(const std::array<std::string, teamfile::kNameFieldCount>& names,
                           std::int32_t position, teamfile::ShownTeam& found) {
    // The team where it was first, then every other in file order.
    const int same = entryAt(position);
    std::vector<int> candidates;
    if (same >= 0) candidates.push_back(same);
    for (int entry = 0; entry < listed_; ++entry) {
        if (entry != same) candidates.push_back(entry);
    }
    for (const int entry : candidates) {
        // Only a team listed under the same name can be the one; its worms tell.
        if (teamfile::nameUpToFirstZero(teamNames_[static_cast<std::size_t>(entry + 1)]) !=
            names[0]) {
            continue;
        }
        teamfile::ShownTeam team;
        const auto result = teamfile::loadTeam(file_, face_.filePath(),
                                               teamPos_[static_cast<std::size_t>(entry + 1)], team);
        if (result.loaded && team.edits.names == names) {
            found = std::move(team);
            return entry;
        }
    }
    return -1;
}

}  // namespace editor
