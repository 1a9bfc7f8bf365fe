#include "copy_rows.h"

#include <optional>

#include "teamfile/backups.h"
#include "teamfile/failure_text.h"
#include "teamfile/messages.h"
#include "teamfile/team_changes.h"
#include "teamfile/user_error.h"

namespace editor {

std::vector<CopyRow> copyRows(teamfile::FileAccess& file, const std::string& path) {
    const std::vector<teamfile::Backup> backups = teamfile::listBackups(path);
    std::vector<CopyRow> rows;
    if (backups.empty()) return rows;
    std::optional<teamfile::FileTeams> now;
    std::string nowFailure;
    try {
        now = teamfile::readTeams(file, path, teamfile::Access::kReadOnly);
    } catch (const teamfile::UserError&) {
        nowFailure = teamfile::messages::fileNowNotCompared(teamfile::failureText());
    }
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
        CopyRow row{backup->number.digits, backup->path, backup->madeAt, {}};
        if (!now) {
            row.differences = {nowFailure};
        } else {
            try {
                const teamfile::FileTeams copy =
                    teamfile::readTeams(file, backup->path, teamfile::Access::kSafetyCopy);
                row.differences = teamfile::inPlayerWords(teamfile::teamChanges(copy, *now));
            } catch (const teamfile::UserError&) {
                row.differences = {teamfile::messages::copyNotCompared(teamfile::failureText())};
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace editor
