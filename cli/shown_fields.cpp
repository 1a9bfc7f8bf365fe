/*
 * Turns one field of a loaded team, chosen by its row in teamfile::kFields, into its JSON value
 * according to that row's kind.
 */
#include "cli/shown_fields.h"

#include "cli/output_text.h"
#include "teamfile/format/windows1252.h"

namespace cli {

namespace {

using teamfile::FieldKind;
using teamfile::kFields;

std::string nameOf(const teamfile::ShownTeam& team, std::size_t field) {
    return teamfile::utf8FromWindows1252(team.edits.names[field]);
}

// Counters follow the names in kFields, so the row less kNameFieldCount is the counter's index.
std::string counterOf(const teamfile::ShownTeam& team, std::size_t field) {
    return std::to_string(team.counters[field - teamfile::kNameFieldCount]);
}

std::string rankOf(const teamfile::ShownTeam& team) {
    return std::string(teamfile::kRankNames[static_cast<std::size_t>(team.edits.rankPosition)]);
}

}  // namespace

std::string fieldJson(const teamfile::ShownTeam& team, std::size_t field) {
    switch (kFields[field].kind) {
        case FieldKind::Name:
            return jsonString(nameOf(team, field));
        case FieldKind::Counter:
            return counterOf(team, field);
        case FieldKind::Rank:
            break;
    }
    // Only a Rank row reaches here; a negative rankPosition means no rank and gives null,
    // otherwise the rank's name as a string.
    return team.edits.rankPosition < 0 ? "null" : jsonString(rankOf(team));
}

}  // namespace cli
