// Saving one team: the counters checked before the file is touched, then only the fields
// the user changed written, each with one request, into a file still shaped as scanned.
//
// How a save ends is told by one rule, whatever the check that stops it: until its first
// write request the team file holds nothing of the save, so a file not as needed (changed
// since the scan, another file in its place, a record that does not fit) is a refusal, a
// SaveResult with nothing written, said as information. Once a field has been asked to be
// written, the file holds part of the save, so whatever stops it is a failure, raised as a
// FileError whose message says what the file now holds; the window shows an error and the
// companion ends with its failure status. Failures of the system or of our own processes
// (IoError, FileBusyError, a safety copy that cannot be made) are raised wherever they
// happen, so each of those is always a failure too. A restore keeps to the same rule.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/text/user_error.h"

#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/copies/safety_copy.h"

namespace teamfile {

// What the window shows, as the save reads it.
struct TeamEdits {
    std::array<std::string, kNameFieldCount> names;       // name bytes, team then worms 1-8
    std::array<std::string, kCounterCount> counterTexts;  // as typed, in window order
    int rankPosition = -1;                                // -1: no rank selected

    bool operator==(const TeamEdits&) const = default;
};

// The refusal a save gives for one counter text (out of range or negative), or nothing
// when the text is accepted. A text that is no number raises ConversionError.
[[nodiscard]] std::optional<std::string> counterRefusal(std::string_view text);

// Which fields a save writes.
struct FieldSet {
    std::array<bool, kNameFieldCount> names{};
    std::array<bool, kCounterCount> counters{};  // window order
    bool rank = false;

    bool any() const;
};

// The boxes that show something else than the load showed: what the user changed. A
// field the user did not touch is never written, whatever the file holds by now.
FieldSet changedFields(const TeamEdits& loaded, const TeamEdits& now);

// The team file lost its marker or the team loaded, or shrank, after the save wrote into
// it: it was replaced or rewritten part-way. The message names the fields that stay
// written (`written`, in a player's words; none when the one written was cut back off) and
// the safety copy that holds the file as it was before the save (`before`; empty without
// one).
class FileChangedError : public FileError {
  public:
    FileChangedError(const std::vector<std::string_view>& written, const std::string& before);
};

// Another file took the path's place by the time the fields were on the disk: they went
// into the file the save had open, which no longer has the name (the message says where it
// is now, or that it is gone), and the team file the path names holds none of them.
class FileReplacedError : public FileError {
  public:
    explicit FileReplacedError(const std::optional<std::string>& savedInto);
};

struct SaveRequest {
    std::string path;
    std::optional<std::int32_t> teamPosition;  // nothing: no team chosen
    TeamEdits edits;
    // The window checks all six boxes, changed or not; the companion has checked the
    // counters it was given and leaves the others, as the file holds them, unchecked.
    bool checkEveryCounter = true;
    // Nothing when the team was not loaded completely: then what the user changed cannot
    // be told from what a failed load left in the boxes.
    std::optional<FieldSet> changed;
    // The nine names of the team the user loaded, as the load showed them: each up to its
    // first zero byte. The record at the team position must still hold them. When the game
    // removes a team, the records after it move up while the markers stay where they were,
    // so a marker alone cannot tell another team from the one loaded. Bytes after a name's
    // zero are not compared: no one is shown them, and the game may leave anything there.
    std::array<std::string, kNameFieldCount> loadedNames;
    // Every team position of the last scan: no byte of another team's marker is written.
    std::vector<std::int32_t> teamPositions;
    // The companion holds the lock from its scan to its save: that lock; nothing when the
    // save is to take one of its own (the window's). Only the file locked is written.
    const FileLock* heldLock = nullptr;
    std::chrono::milliseconds lockWait = kLockWait;
    // Right before its first write (never when nothing is to be written) the save makes a
    // safety copy of the file the path names, then writes only into that very file holding
    // the very bytes of the copy, copying again if another program wrote in between; a copy
    // that cannot be made raises SafetyCopyError with nothing written. Only `set
    // --no-backup` asks for none: the file is then written through the handle it was
    // checked through.
    bool safetyCopy = true;
};

struct [[nodiscard]] SaveResult {
    bool saved = false;
    std::string message;  // the information message to show: "Team saved!" or the refusal
};

// Refusals (a counter out of range or negative, no team chosen, a team not loaded
// completely, a record that does not fit in the file or would overwrite another team's
// marker, a file that no longer has the marker before the team or no longer holds the team
// loaded there, another file in the path's place than the one locked, one the game kept
// writing while it was copied) come back as results and write nothing. A counter text that
// is no number raises ConversionError, a file failure IoError, another of our processes
// holding the file FileBusyError; bytes written before a file failure stay written. The
// record is checked when the file is opened, again after the safety copy, and before each
// field: found otherwise before the first field, a refusal; between fields, or cut short
// while a field was written so that the write grew it (it is cut back), FileChangedError.
// Every field goes through one handle; what was written is flushed to the disk, and the
// path must still name that file, before the save counts as done (else FileReplacedError).
// The lock, unless the request holds one, and the held interruptions come from `guards`:
// interrupting signals wait until the fields are written.
SaveResult saveTeam(FileAccess& file, FileGuards& guards, const SaveRequest& request);

// The same save with its safety copy made by `makeCopy` instead of a SafetyCopies of its
// own (which is what saveTeam above uses): the seam through which tests make a copy fail,
// or a game write right after it. It is asked only when the request wants a copy.
using MakeSafetyCopy = std::function<SafetyCopies::Judged(const std::string& path)>;
SaveResult saveTeam(FileAccess& file, FileGuards& guards, const SaveRequest& request,
                    const MakeSafetyCopy& makeCopy);

}  // namespace teamfile
