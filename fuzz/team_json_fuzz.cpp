// A team's object as a window pastes or imports it, on whatever the clipboard or a file
// can hold: it is read or refused as a UserError naming where, never anything else. What
// is read is what a save takes (names of at most their field's bytes and no zero,
// counters in range, a rank that exists), and written back as the object a copy writes,
// it reads back the same. The companion's reading of any part of a team refuses alike.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "teamfile/exchange/team_json.h"
#include "teamfile/format/layout.h"
#include "teamfile/text/integer_text.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

constexpr std::string_view kWhere = "clipboard";

bool saidWhere(const teamfile::UserError& e) {
    return std::string_view(e.what()).starts_with(std::string(kWhere) + ": ");
}

// A loaded team holding the values read, as a copy would start from.
teamfile::ShownTeam shownTeam(const teamfile::TeamValues& values) {
    teamfile::ShownTeam team;
    for (int f = 0; f < teamfile::kNameFieldCount; ++f) {
        team.showName(f, *values.names[static_cast<std::size_t>(f)]);
    }
    for (teamfile::Counter c : teamfile::kCountersInWindowOrder) {
        team.showCounter(c,
                         teamfile::textToInteger(values.counters[teamfile::windowIndex(c)]->text));
    }
    team.showRank(values.rank ? *values.rank : teamfile::kRankCount);
    return team;
}

void requireTakenByASave(const teamfile::TeamValues& values) {
    for (const auto& name : values.names) {
        require(name && name->size() <= static_cast<std::size_t>(teamfile::kNameSize) &&
                name->find('\0') == std::string::npos);
    }
    for (const auto& counter : values.counters) {
        require(counter.has_value());
        const std::int32_t value = teamfile::textToInteger(counter->text);
        require(value >= 0 && value < teamfile::kCounterLimit);
    }
    require(!values.rank || (*values.rank >= 0 && *values.rank < teamfile::kRankCount));
}

bool sameValues(const teamfile::TeamValues& a, const teamfile::TeamValues& b) {
    if (a.names != b.names || a.rank != b.rank) return false;
    for (std::size_t c = 0; c < a.counters.size(); ++c) {
        if (teamfile::textToInteger(a.counters[c]->text) !=
            teamfile::textToInteger(b.counters[c]->text)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)teamfile::teamValuesFromJson(text, std::string(kWhere));
    } catch (const teamfile::UserError& e) {
        require(saidWhere(e));
    }
    teamfile::TeamValues values;
    try {
        values = teamfile::readTeamJson(text, std::string(kWhere));
    } catch (const teamfile::UserError& e) {
        require(saidWhere(e));
        return 0;
    }
    requireTakenByASave(values);
    const std::string again = teamfile::teamJson(shownTeam(values));
    try {
        require(sameValues(teamfile::readTeamJson(again, std::string(kWhere)), values));
    } catch (const teamfile::UserError&) {
        std::abort();
    }
    return 0;
}
