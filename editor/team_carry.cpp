// Carrying a team: Copy Team, Paste Team, Export Team... and Import Team..., the Editor's
// handlers that take a team out of the boxes or put one into them.
#include "team_carry.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor.h"
#include "teamfile/exchange/team_json.h"
#include "teamfile/format/windows1252.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/text/letter_case.h"
#include "teamfile/text/messages.h"
#include "teamfile/text/user_error.h"

namespace editor {

namespace {

namespace messages = teamfile::messages;

// What is read of a file to import: a team's own file is far smaller, and the reader
// refuses a text that is longer still.
constexpr std::size_t kLargestTeamText = teamfile::kLargestTeamObject;

// No file name may hold these on Windows; '/' none on Linux either.
bool forbiddenInFileName(unsigned char c) {
    return c < 0x20 ||
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// Names Windows keeps for its devices, with any extension.
bool deviceName(std::string_view base) {
    std::string upper;
    for (char c : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

// The first bytes of the open file, at most `most`.
std::string readStart(teamfile::FileAccess& file, std::size_t most) {
    std::string text;
    std::vector<teamfile::Byte> block(4096);
    while (text.size() < most) {
        const std::size_t got =
            file.readBlock(block.data(), std::min(block.size(), most - text.size()));
        if (got == 0) break;
        text.append(reinterpret_cast<const char*>(block.data()), got);
    }
    return text;
}

// A team's own file holds text whose first character, after a byte order mark and white
// space, opens a JSON value; a team file starts with bytes of its own.
bool looksLikeText(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    const auto first = start.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (start[first] == '{' || start[first] == '[');
}

bool namedAsTeamOfItsOwn(const std::string& path) {
    return teamfile::endsWithAnyCase(path, kTeamFileExtension);
}

// The teams of another team file, as a scan lists them: nothing else of the editor's
// changes.
class ListedTeams final : public teamfile::ScanReceiver {
  public:
    std::vector<std::int32_t> positions;
    std::vector<std::string> names;  // as the list shows them

    void scanStarted() override {
        positions.clear();
        names.clear();
    }
    void markerFound(std::int32_t teamPosition) override { positions.push_back(teamPosition); }
    void teamListed(const std::string& nameField) override {
        names.push_back(teamfile::utf8FromWindows1252(teamfile::nameUpToFirstZero(nameField)));
    }
};

}  // namespace

std::string exportFileName(std::string_view teamName) {
    std::string name;
    for (const char c : teamName)
        name += forbiddenInFileName(static_cast<unsigned char>(c)) ? '_' : c;
    // Windows drops trailing dots and spaces from a name, and Linux hides one that starts
    // with a dot.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
    if (name.empty()) name = "Team";
    if (deviceName(name)) name += '_';
    return name + std::string(kTeamFileExtension);
}

void Editor::copyTeam() {
    run([this] {
        if (const auto text = chosenTeamText()) face_.setClipboardText(*text);
    });
}

void Editor::pasteTeam() {
    run([this] {
        if (face_.teamSelection() < 0) {
            face_.information(std::string(messages::kChooseTeamFirst));
            return;
        }
        fillFromText(face_.clipboardText(), std::string(messages::kClipboard));
    });
}

void Editor::exportTeam() {
    run([this] {
        const auto text = chosenTeamText();
        if (!text) return;
        const auto path = face_.chooseExportFile(exportFileName(face_.boxText(0)));
        if (!path) return;
        // A line of text, as the companion prints it.
        face_.writeTextFile(*path, *text + "\n");
    });
}

void Editor::importTeam() {
    run([this] {
        if (face_.teamSelection() < 0) {
            face_.information(std::string(messages::kChooseTeamFirst));
            return;
        }
        const auto path = face_.chooseImportFile();
        if (!path) return;
        std::string start;
        {
            file_.open(*path, teamfile::Access::kReadOnly);
            teamfile::CloseOnExit closing(file_);
            start = readStart(file_, kLargestTeamText + 1);
        }
        if (namedAsTeamOfItsOwn(*path) || looksLikeText(start)) {
            fillFromText(start, *path);
        } else {
            importFromTeamFile(*path);
        }
    });
}

std::optional<std::string> Editor::chosenTeamText() {
    if (face_.teamSelection() < 0) {
        face_.information(std::string(messages::kChooseTeamFirst));
        return std::nullopt;
    }
    const teamfile::TeamEdits edits = boxContents();
    teamfile::ShownTeam team;
    team.edits = edits;
    for (std::size_t i = 0; i < edits.counterTexts.size(); ++i) {
        // The save's own check, with its words: a team copied can be saved as it is.
        if (const auto refused = teamfile::counterRefusal(edits.counterTexts[i])) {
            face_.information(*refused);
            return std::nullopt;
        }
        team.counters[i] = teamfile::textToInteger(edits.counterTexts[i]);
    }
    return teamfile::teamJson(team);
}

void Editor::fillFromText(std::string_view text, const std::string& where) {
    teamfile::TeamValues team;
    try {
        team = teamfile::readTeamJson(text, where);
    } catch (const teamfile::FileError&) {
        throw;
    } catch (const teamfile::UserError& refusal) {
        face_.information(refusal.what());
        return;
    }
    for (int field = 0; field < kNameBoxCount; ++field) {
        if (const auto& name = team.names[static_cast<std::size_t>(field)]) showName(field, *name);
    }
    for (int i = 0; i < kCounterBoxCount; ++i) {
        if (const auto& counter = team.counters[static_cast<std::size_t>(i)]) {
            face_.setBoxText(counterBox(i), counter->text);
        }
    }
    if (team.rank) face_.setRankSelection(*team.rank);
}

void Editor::importFromTeamFile(const std::string& path) {
    ListedTeams teams;
    teamfile::scanTeamFile(file_, path, teams, teamfile::Access::kReadOnly);
    if (teams.names.empty()) {
        face_.information(messages::holdsNoTeam(path));
        return;
    }
    const auto chosen = face_.chooseImportedTeam(path, teams.names);
    if (!chosen || *chosen >= teams.names.size()) return;
    teamfile::ShownTeam team;
    const auto result = teamfile::loadTeam(file_, path, teams.positions[*chosen], team,
                                           teamfile::Access::kReadOnly);
    if (!result.loaded) {
        face_.information(result.message);
        return;
    }
    for (int field = 0; field < kNameBoxCount; ++field) {
        showName(field, team.edits.names[static_cast<std::size_t>(field)]);
    }
    for (int i = 0; i < kCounterBoxCount; ++i) {
        face_.setBoxText(counterBox(i), team.edits.counterTexts[static_cast<std::size_t>(i)]);
    }
    if (team.edits.rankPosition >= 0) face_.setRankSelection(team.edits.rankPosition);
}

}  // namespace editor
