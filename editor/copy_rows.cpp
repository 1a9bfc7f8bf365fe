/*
 * Builds the Safety Copies dialog's rows. The current file is read once, read-only, and each
 * listed copy is compared with it. A read failure on either side becomes that row's only line in
 * place of differences. Once every row exists, each gets its time text, and duplicate times are
 * told apart.
 */
#include "copy_rows.h"

#include <map>
#include <optional>

#include "teamfile/copies/backups.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/text/messages.h"
#include "teamfile/operations/team_changes.h"
#include "teamfile/text/user_error.h"

namespace editor {

namespace {

// Each row's time as `timeText` says it; where two rows read the same (copies a second
// apart, when the window shows seconds), each of them with its number.
void sayWhenMade(
    std::vector<CopyRow>& rows,
    const std::function<std::string(std::chrono::system_clock::time_point)>& timeText) {
    // Counts rows per time text, so the second pass can tell which texts repeat.
    std::map<std::string, int> readings;
    for (CopyRow& row : rows) {
        row.made = timeText(row.copy.madeAt);
        ++readings[row.made];
    }
    for (CopyRow& row : rows) {
        // For example, two copies a second apart that both read "10:02" give a count of 2, so both
        // rows add their copy's number.
        if (readings[row.made] > 1)
            row.made = teamfile::messages::madeAsCopy(row.made, row.copy.number.digits);
    }
}

}  // namespace

std::vector<CopyRow> copyRows(
    teamfile::FileAccess& file, const std::string& path,
    const std::function<std::string(std::chrono::system_clock::time_point)>& timeText) {
    const std::vector<teamfile::Backup> backups = teamfile::listBackups(path);
    std::vector<CopyRow> rows;
    // With no copies, the current file is never read.
    if (backups.empty()) return rows;
    std::optional<teamfile::FileTeams> now;
    std::string nowFailure;
    try {
        now = teamfile::readTeams(file, path, teamfile::Access::kReadOnly);
    } catch (const teamfile::UserError&) {
        // The one failure text is reused for every row, since no row can be compared.
        nowFailure = teamfile::messages::fileNowNotCompared(teamfile::failureText());
    }
    // Walked from the end, so the rows come newest first.
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
        CopyRow row{.copy = *backup};
        if (!now) {
            row.differences = {nowFailure};
        } else {
            try {
                const teamfile::FileTeams copy =
                    teamfile::readTeams(file, backup->path, teamfile::Access::kSafetyCopy);
                row.differences = teamfile::inPlayerWords(teamfile::teamChanges(copy, *now),
                                                          teamfile::sameBytes(copy, *now));
            } catch (const teamfile::UserError&) {
                // An unreadable copy fails only its own row.
                row.differences = {teamfile::messages::copyNotCompared(teamfile::failureText())};
            }
        }
        rows.push_back(std::move(row));
    }
    sayWhenMade(rows, timeText);
    return rows;
}

}  // namespace editor
