/*
 * Writes one field of a loaded team as JSON text, chosen by the field's kind in kFields: a name
 * converted to UTF-8 from Windows-1252 and quoted, a counter in decimal, and the rank by its name,
 * or null when its position is negative.
 */
#include "teamfile/exchange/shown_fields.h"

#include "teamfile/exchange/json_string.h"
#include "teamfile/format/windows1252.h"

namespace teamfile {

namespace {

std::string nameOf(const ShownTeam& team, std::size_t field) {
    return utf8FromWindows1252(team.edits.names[field]);
}

std::string counterOf(const ShownTeam& team, std::size_t field) {
    // Counter rows follow the name rows in kFields, so the row minus kNameFieldCount indexes the
    // counters.
    return std::to_string(team.counters[field - kNameFieldCount]);
}

std::string rankOf(const ShownTeam& team) {
    return std::string(kRankNames[static_cast<std::size_t>(team.edits.rankPosition)]);
}

}  // namespace

std::string fieldJson(const ShownTeam& team, std::size_t field) {
    switch (kFields[field].kind) {
        case FieldKind::Name:
            return jsonString(nameOf(team, field));
        case FieldKind::Counter:
            return counterOf(team, field);
        case FieldKind::Rank:
            break;
    }
    return team.edits.rankPosition < 0 ? "null" : jsonString(rankOf(team));
}

}  // namespace teamfile
