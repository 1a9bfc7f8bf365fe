#include "editor.h"

#include "teamfile/failure_text.h"
#include "teamfile/messages.h"
#include "teamfile/user_error.h"
#include "teamfile/windows1252.h"

namespace editor {

namespace {

// A name box can only hold characters with a byte of their own; one that does not would
// be a fault of the window's own checks.
class NameNotStorable final : public teamfile::UserError {
  public:
    explicit NameNotStorable(std::string_view name)
        : UserError(teamfile::messages::nameNotStorable(name)) {}
};

}  // namespace

Editor::Editor(Face& face, teamfile::FileAccess& file, teamfile::FileGuards& guards)
    : face_(face), file_(file), guards_(guards) {}

void Editor::run(const std::function<void()>& work) {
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
        if (const auto chosen = face_.chooseFile()) scan(*chosen);
    });
}

void Editor::open(const std::string& path) {
    run([&] {
        face_.setDialogFileName(path);
        scan(path);
    });
}

void Editor::scan(const std::string& path) {
    scanPath_ = path;
    teamfile::scanTeamFile(file_, path, *this);
}

void Editor::scanStarted() {
    // Only now is the path shown: a failed open keeps the path the team list came from.
    face_.setFilePath(scanPath_);
    teamCount_ = 0;
    listed_ = 0;
    for (auto& name : teamNames_) name.clear();
    face_.clearTeams();
    loaded_.reset();
}

void Editor::markerFound(std::int32_t teamPosition) {
    ++teamCount_;
    teamPos_[static_cast<std::size_t>(teamCount_)] = teamPosition;
}

void Editor::teamListed(const std::string& nameField) {
    // Entries are listed in table order: entry k stands for team k + 1.
    teamNames_[static_cast<std::size_t>(++listed_)] = nameField;
    face_.addTeam(teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(nameField)));
}

void Editor::chooseTeam() {
    run([this] {
        const int i = face_.teamSelection();
        if (i < 0) return;
        // Until this load completes, the boxes may hold a mix of two teams.
        loaded_.reset();
        const std::int32_t position = teamPos_[static_cast<std::size_t>(i + 1)];
        const auto result = teamfile::loadTeam(file_, face_.filePath(), position, *this);
        if (!result.loaded) {
            face_.information(result.message);
            return;
        }
        loaded_ = boxContents();
        loadedPosition_ = position;
    });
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

void Editor::save() {
    run([this] {
        const int i = face_.teamSelection();
        // Nothing to save into: said before the counters are looked at, whatever the boxes
        // hold (empty ones would be refused as no numbers, which is beside the point).
        if (i < 0) {
            face_.information(std::string(teamfile::messages::kChooseTeamFirst));
            return;
        }
        teamfile::SaveRequest request;
        request.path = face_.filePath();
        request.edits = boxContents();
        request.teamPosition = teamPos_[static_cast<std::size_t>(i + 1)];
        if (loaded_ && request.teamPosition == loadedPosition_) {
            request.changed = teamfile::changedFields(*loaded_, request.edits);
        }
        request.teamPositions.assign(teamPos_.begin() + 1, teamPos_.begin() + 1 + teamCount_);
        request.beforeFirstWrite = [&](const teamfile::FileState&) {
            return safetyCopies_.beforeFirstWrite(request.path).state;
        };
        request.afterLastWrite = [&] { safetyCopies_.afterWrites(request.path); };
        const auto result = teamfile::saveTeam(file_, guards_, request);
        if (result.saved) {
            // What was saved now stands in the file as the user saw it loaded.
            loaded_ = request.edits;
            if (request.changed->names[0]) showSavedTeamName(i, request.edits.names[0]);
        }
        face_.information(result.message);
    });
}

void Editor::showSavedTeamName(int entry, const std::string& name) {
    const auto field = teamfile::encodeName(name);
    std::string& listed = teamNames_[static_cast<std::size_t>(entry + 1)];
    listed.assign(field.begin(), field.end());
    face_.renameTeam(entry, teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(listed)));
}

}  // namespace editor
