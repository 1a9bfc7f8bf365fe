// Every field of a team record, written down once: where it lies after the team
// position, how many bytes it takes, what the companion calls it, what the window labels
// it and how much a user may enter. Faces and tests read it from here; a new field is
// one more row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace teamfile {

inline constexpr int kNameSize = 15;
inline constexpr int kCounterSize = 3;
inline constexpr int kNameFieldCount = 9;  // team name, then worms 1 to 8
inline constexpr int kWormCount = kNameFieldCount - 1;

// The six counters in window order: match group first, then deathmatch.
enum class Counter { MatchPlayed, MatchKilled, DMWon, DMLost, DMKilled, DMDied };
inline constexpr std::array<Counter, 6> kCountersInWindowOrder = {
    Counter::MatchPlayed, Counter::MatchKilled, Counter::DMWon,
    Counter::DMLost,      Counter::DMKilled,    Counter::DMDied};
inline constexpr int kCounterCount = static_cast<int>(kCountersInWindowOrder.size());

// A counter's place in window order (the index into TeamEdits::counterTexts).
constexpr std::size_t windowIndex(Counter c) {
    return static_cast<std::size_t>(c);
}

// What a user may enter: a name as many characters as its field has bytes (each stored
// character is one byte), a counter 8 characters; a save refuses counters from the limit
// on.
inline constexpr int kNameInputLimit = kNameSize;
inline constexpr int kCounterInputLimit = 8;
inline constexpr std::int32_t kCounterLimit = 15000000;

enum class FieldKind { Name, Counter, Rank };

struct Field {
    FieldKind kind;
    std::int32_t offset;      // bytes after the team position
    int size;                 // bytes
    std::string_view option;  // the companion's option; "--worm" takes the worm's number first
    std::string_view key;     // the companion's name for it in `show`
    std::string_view label;   // the window's label in front of its box
    int inputLimit;           // characters a user may enter; 0 for the rank, a list
};

// In window order: the nine names (team, worms 1 to 8, stride 17), the six counters, the
// rank, whose byte is the record's last.
inline constexpr std::array<Field, kNameFieldCount + kCounterCount + 1> kFields = {{
    {FieldKind::Name, 0, kNameSize, "--name", "name", "Name", kNameInputLimit},
    {FieldKind::Name, 17, kNameSize, "--worm", "worm1", "Worm 1", kNameInputLimit},
    {FieldKind::Name, 34, kNameSize, "--worm", "worm2", "Worm 2", kNameInputLimit},
    {FieldKind::Name, 51, kNameSize, "--worm", "worm3", "Worm 3", kNameInputLimit},
    {FieldKind::Name, 68, kNameSize, "--worm", "worm4", "Worm 4", kNameInputLimit},
    {FieldKind::Name, 85, kNameSize, "--worm", "worm5", "Worm 5", kNameInputLimit},
    {FieldKind::Name, 102, kNameSize, "--worm", "worm6", "Worm 6", kNameInputLimit},
    {FieldKind::Name, 119, kNameSize, "--worm", "worm7", "Worm 7", kNameInputLimit},
    {FieldKind::Name, 136, kNameSize, "--worm", "worm8", "Worm 8", kNameInputLimit},
    {FieldKind::Counter, 230, kCounterSize, "--played", "played", "Games Played",
     kCounterInputLimit},
    {FieldKind::Counter, 246, kCounterSize, "--killed", "killed", "Worms Killed",
     kCounterInputLimit},
    {FieldKind::Counter, 219, kCounterSize, "--dm-won", "dm-won", "Games Won",
     kCounterInputLimit},
    {FieldKind::Counter, 226, kCounterSize, "--dm-lost", "dm-lost", "Games Lost",
     kCounterInputLimit},
    {FieldKind::Counter, 234, kCounterSize, "--dm-killed", "dm-killed", "Worms Killed",
     kCounterInputLimit},
    {FieldKind::Counter, 258, kCounterSize, "--dm-died", "dm-died", "Worms Lost",
     kCounterInputLimit},
    {FieldKind::Rank, 2019, 1, "--rank", "rank", "Rank", 0},
}};

// What a player calls each field of kFields, row for row: its label, a deathmatch
// counter's with the group's name, as "Worms Killed" stands in both groups. A comparison
// of two states of a team is said in these words.
inline constexpr std::array<std::string_view, kFields.size()> kPlayerWords = {
    "name", "Worm 1", "Worm 2", "Worm 3", "Worm 4", "Worm 5", "Worm 6", "Worm 7", "Worm 8",
    "Games Played", "Worms Killed",
    "Deathmatch Games Won", "Deathmatch Games Lost", "Deathmatch Worms Killed",
    "Deathmatch Worms Lost",
    "Rank"};

// Name field n: 0 is the team name, 1 to 8 are worms 1 to 8.
constexpr const Field& nameField(int n) {
    return kFields[static_cast<std::size_t>(n)];
}
constexpr const Field& counterField(Counter c) {
    return kFields[kNameFieldCount + windowIndex(c)];
}
constexpr const Field& rankField() {
    return kFields.back();
}

constexpr std::int32_t nameOffset(int n) {
    return nameField(n).offset;
}
constexpr std::int32_t counterOffset(Counter c) {
    return counterField(c).offset;
}
inline constexpr std::int32_t kRankOffset = rankField().offset;
inline constexpr std::int32_t kRecordSize = kRankOffset + 1;  // a complete record ends here

constexpr bool fieldsInWindowOrder() {
    for (int n = 0; n < kNameFieldCount; ++n) {
        if (nameField(n).kind != FieldKind::Name || nameField(n).offset != 17 * n) return false;
    }
    for (std::size_t i = 0; i < kCountersInWindowOrder.size(); ++i) {
        if (windowIndex(kCountersInWindowOrder[i]) != i ||
            counterField(kCountersInWindowOrder[i]).kind != FieldKind::Counter) {
            return false;
        }
    }
    return rankField().kind == FieldKind::Rank;
}
static_assert(fieldsInWindowOrder(), "names, counters and rank, each in window order");

}  // namespace teamfile
