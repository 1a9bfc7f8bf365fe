/*
 * Turns one kFields row of a loaded team into printable text, choosing the conversion by the row's
 * kind.
 */
#include "teamfile/operations/shown_team.h"

#include "teamfile/format/escaped_text.h"
#include "teamfile/format/windows1252.h"

namespace teamfile {

std::string fieldText(const ShownTeam& team, std::size_t field) {
    switch (kFields[field].kind) {
        case FieldKind::Name:
            return escapedText(utf8FromWindows1252(team.edits.names[field]));
        case FieldKind::Counter:
            // Counter rows follow the name rows in kFields, so subtracting kNameFieldCount gives
            // the counter's window index.
            return std::to_string(team.counters[field - kNameFieldCount]);
        case FieldKind::Rank:
            break;
    }
    if (team.edits.rankPosition < 0) return {};
    return std::string(kRankNames[static_cast<std::size_t>(team.edits.rankPosition)]);
}

}  // namespace teamfile
