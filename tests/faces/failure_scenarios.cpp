// Saves that meet a file changed, gone or failing: each says why, and the folder keeps
// nothing but the file and, after a write, its copy.
#include "scenario_groups.h"

namespace faces {

namespace {

using namespace steps;
using teamfile::Counter;

// "WG.WWP.~" and "~" around these digits make a name of 255 bytes, the longest there is.
constexpr std::size_t kStrayDigits = 246;

// Team 2 chosen, its name changed, then `sabotage` before the save.
std::vector<Scenario> saveFileFailures() {
    const Change cutInside = [](rmtest::TeamFile& f) {
        f.bytes.resize(f.positions[1] + rmtest::kRecordBytes - 1);
    };
    const Change cutAfter = [](rmtest::TeamFile& f) {
        f.bytes.resize(f.positions[1] + rmtest::kRecordBytes);
    };
    const Change shift = [](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), 0x01); };
    const std::string strayCopy = "WG.WWP.~" + std::string(kStrayDigits, '9') + "~";
    struct Row {
        const char* name;
        std::vector<Step> sabotage;
        std::string message;
        Change onDisk = {};  // what the sabotage did to the file's bytes
        bool saved = false;
        std::vector<Entry> alsoInFolder = {};
        std::vector<std::string> thenSaid = {};  // after the save's own message
    };
    const std::vector<Row> rows = {
        {"deleted after the scan", {removeFile()}, error("File not found.")},
        {"made read-only", {makeReadOnly()}, error("File access denied.")},
        {"record one byte short",
         {otherWriter(cutInside)},
         information("Team record runs past the end of the file!"),
         cutInside},
        {"rewritten one byte later", {otherWriter(shift)}, kChangedSinceScan, shift},
        {"the safety copy cannot be made",
         {},
         error("Cannot make the safety copy {file}.~1" + std::string(kStrayDigits, '0') +
               "~: no copy number is left, as a longer name does not fit; move the old copies "
               "elsewhere."),
         {},
         false,
         {{strayCopy, [] { return rmtest::TeamFile{}; }}}},
        // The record fits exactly: the save goes through. Its marker is now the file's
        // last, which is counted but never listed: the window shows the file again
        // without it.
        {"the file ends with the record",
         {otherWriter(cutAfter)},
         kSaved,
         cutAfter,
         true,
         {},
         {teamGone("Changed")}},
    };
    std::vector<Scenario> out;
    for (const Row& row : rows) {
        Scenario s{.name = std::string("a save of a file ") + row.name,
                   .steps = {browse(), choose(1), typeInto(0, "Changed")},
                   .then = {.messages = {row.message}},
                   .teamFile = threeTeams,
                   .alsoInFolder = row.alsoInFolder};
        s.steps.insert(s.steps.end(), row.sabotage.begin(), row.sabotage.end());
        s.steps.push_back(mark());
        s.steps.push_back(save());
        s.then.messages.insert(s.then.messages.end(), row.thenSaid.begin(), row.thenSaid.end());
        const Change onDisk = row.onDisk;
        if (row.saved) {
            s.fileChange = [onDisk](rmtest::TeamFile& f) {
                onDisk(f);
                f.setName(1, 0, "Changed");
            };
            // The file as it was before the write, kept beside it.
            s.copies = {{1, onDisk}};
        } else {
            s.fileChange = onDisk;
            s.then.bytesWritten = 0;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The disk fills during the save: the failure is the whole answer, no "Team saved!"
// after it, and what was written before it stays.
std::vector<Scenario> writeFailures() {
    std::vector<Scenario> out;
    for (const auto& [name, bytes] :
         {std::pair{"at the first byte", 0}, std::pair{"after the name, at the counter", 15}}) {
        const bool nameWritten = bytes >= 15;
        out.push_back({.name = std::string("a write failure stops the save ") + name,
                       .steps = {browse(), choose(1), typeInto(0, "Changed"),
                                 typeInto(box(Counter::MatchPlayed), "1000000"),
                                 failWritesAfter(bytes), save()},
                       .then = {.messages = {error("Disk full.")}},
                       .fileChange =
                           [nameWritten](rmtest::TeamFile& f) {
                               if (nameWritten) f.setName(1, 0, "Changed");
                           },
                       .copies = {{1}},
                       .teamFile = threeTeams});
    }
    return out;
}

// The game writes while a save is under way. Before the first field the file holds nothing
// of the save: each write the save finds after its copy is copied too, and one that keeps
// coming is a refusal. After a field, part of the save is in the file: an error, naming
// what stays written and the copy that holds the file as it was.
std::vector<Scenario> changedDuringTheSave() {
    const Change append = [](rmtest::TeamFile& f) { f.bytes.push_back(0x42); };
    const Change shift = [](rmtest::TeamFile& f) { f.bytes.insert(f.bytes.begin(), 0x01); };
    const auto times = [append](int n) {
        return [append, n](rmtest::TeamFile& f) {
            for (int i = 0; i < n; ++i) append(f);
        };
    };
    std::vector<Scenario> out;
    out.push_back({.name = "a save of a file the game writes each time it is copied",
                   .steps = {browse(), choose(1), typeInto(0, "Changed"),
                             writerAtReopens(3, append), mark(), save()},
                   .then = {.messages = {kChangedSinceScan}, .bytesWritten = 0},
                   .fileChange = times(3),
                   .copies = {{1}, {2, times(1)}, {3, times(2)}},
                   .teamFile = threeTeams});
    out.push_back(
        {.name = "a save of a file the game rewrites after the first field",
         .steps = {browse(), choose(1), typeInto(0, "Changed"),
                   typeInto(box(Counter::MatchPlayed), "42"), writerAfterWrite(1, shift), save()},
         .then = {.messages = {error("The team file changed while the team was being saved, "
                                     "after these changes were written into it: name. The other "
                                     "changes were not written. {file}.~1~ holds the file as it "
                                     "was before the save.")}},
         .fileChange =
             [shift](rmtest::TeamFile& f) {
                 f.setName(1, 0, "Changed");
                 shift(f);
             },
         .copies = {{1}},
         .teamFile = threeTeams});
    return out;
}

}  // namespace

std::vector<Scenario> failureScenarios() {
    std::vector<Scenario> out = saveFileFailures();
    for (Scenario& s : writeFailures()) out.push_back(std::move(s));
    for (Scenario& s : changedDuringTheSave()) out.push_back(std::move(s));
    return out;
}

}  // namespace faces
