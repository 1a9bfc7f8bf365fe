/*
 * Reads two states of a team file and compares them team by team. readTeams scans once, keeping
 * every marker position and every byte read, then loads each listed team. teamChanges walks both
 * position lists in step like a merge, yielding teams present on one side only or the fields that
 * differ. inPlayerWords turns those changes into the lines a user reads, using sameBytes to word
 * the case with no change.
 */
#include "teamfile/operations/team_changes.h"

#include <utility>

#include "teamfile/format/escaped_text.h"
#include "teamfile/operations/load.h"
#include "teamfile/text/messages.h"
#include "teamfile/operations/scan.h"
#include "teamfile/format/windows1252.h"

namespace teamfile {

namespace {

// The markers and listed names of one scan, in file order, and every byte it read: the
// bytes compared are the ones the teams were found in, read once.
struct ScannedTeams final : ScanReceiver {
    // Holds every marker found, including the last one, which is never listed; listed counts one
    // fewer, so readTeams loads only the first listed positions.
    std::vector<std::int32_t> positions;
    std::size_t listed = 0;
    std::vector<Byte> bytes;
    // A fresh receiver is made for each scan, so there is nothing earlier to drop.
    void scanStarted() override {}
    void markerFound(std::int32_t p) override { positions.push_back(p); }
    void teamListed(const std::string&) override { ++listed; }
    void bytesScanned(const Byte* data, std::size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
    }
};

// Compares the stored name bytes and counter values rather than their printed text.
bool sameField(const ShownTeam& a, const ShownTeam& b, std::size_t field) {
    switch (kFields[field].kind) {
        case FieldKind::Name:
            return a.edits.names[field] == b.edits.names[field];
        case FieldKind::Counter:
            return a.counters[field - kNameFieldCount] == b.counters[field - kNameFieldCount];
        case FieldKind::Rank:
            break;
    }
    return a.edits.rankPosition == b.edits.rankPosition;
}

// The team's name as the team list shows it; "Team N" for a name with nothing to show.
std::string teamWords(const TeamChange& change) {
    const std::string& name = change.named().edits.names[0];
    if (name.empty()) return "Team " + std::to_string(change.number);
    return escapedText(utf8FromWindows1252(name));
}

// A field's value as the companion prints it, "(none)" where that shows nothing.
std::string valueWords(const ShownTeam& team, std::size_t field) {
    std::string text = fieldText(team, field);
    return text.empty() ? std::string(messages::kNoValue) : text;
}

}  // namespace

FileTeams readTeams(FileAccess& file, const std::string& path, Access access) {
    ScannedTeams scanned;
    scanTeamFile(file, path, scanned, access);
    // An empty list means no marker at all; a file whose only marker is the unlisted last one
    // passes with no teams.
    if (scanned.positions.empty()) throw FileError(std::string(messages::kNotATeamFile));
    FileTeams read{path, {}, {}, {}};
    for (std::size_t i = 0; i < scanned.listed; ++i) {
        ShownTeam team;
        const auto loaded = loadTeam(file, path, scanned.positions[i], team, access);
        // The first refused load aborts the whole read, so a FileTeams is never returned partly
        // filled.
        if (!loaded.loaded) throw FileError(loaded.message);
        read.positions.push_back(scanned.positions[i]);
        read.teams.push_back(team);
    }
    read.bytes = std::move(scanned.bytes);
    return read;
}

std::vector<TeamChange> teamChanges(const FileTeams& before, const FileTeams& after) {
    std::vector<TeamChange> found;
    std::size_t b = 0, a = 0;
    while (b < before.positions.size() || a < after.positions.size()) {
        const bool hasBefore = b < before.positions.size();
        const bool hasAfter = a < after.positions.size();
        // Both lists rise in file order, so the smaller position is a team the other side lacks
        // and equal positions are the same team. With before {10, 50} and after {10, 30, 50}, 10
        // is matched, 30 is only after as team 2, and 50 is matched.
        if (hasBefore && (!hasAfter || before.positions[b] < after.positions[a])) {
            found.push_back({static_cast<int>(b + 1), &before.teams[b], nullptr, {}});
            ++b;
        } else if (hasAfter && (!hasBefore || after.positions[a] < before.positions[b])) {
            found.push_back({static_cast<int>(a + 1), nullptr, &after.teams[a], {}});
            ++a;
        } else {
            // A matched team is numbered by its index in the new file and kept only when at least
            // one field differs.
            TeamChange change{static_cast<int>(a + 1), &before.teams[b], &after.teams[a], {}};
            for (std::size_t f = 0; f < kFields.size(); ++f) {
                if (!sameField(*change.before, *change.after, f)) change.fields.push_back(f);
            }
            if (!change.fields.empty()) found.push_back(change);
            ++b;
            ++a;
        }
    }
    return found;
}

bool sameBytes(const FileTeams& before, const FileTeams& after) {
    return before.bytes == after.bytes;
}

std::vector<std::string> inPlayerWords(const std::vector<TeamChange>& changes, bool sameBytes) {
    if (changes.empty()) {
        // With no change, sameBytes alone decides between saying the copy equals the file and
        // saying only unlisted bytes differ.
        return {std::string(sameBytes ? messages::kSameAsNow : messages::kOtherBytesDiffer)};
    }
    std::vector<std::string> lines;
    for (const TeamChange& change : changes) {
        // Only a team on one side uses this single line; a team on both sides adds its own lines
        // and skips it through continue.
        std::string line = teamWords(change) + ": ";
        if (change.after == nullptr) {
            line += messages::kOnlyInTheCopy;
        } else if (change.before == nullptr) {
            line += messages::kOnlyNow;
        } else {
            // A line per field: a team with many changes stays readable, and a value's own
            // commas cannot run into the next field's.
            const std::string team = teamWords(change);
            for (std::size_t field : change.fields) {
                // The value now comes first, then the value a restore would put back.
                lines.push_back(messages::fieldPutBack(team, kPlayerWords[field],
                                                       valueWords(*change.after, field),
                                                       valueWords(*change.before, field)));
            }
            continue;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace teamfile
