// The texts a user can see, shared by every front end. Texts that speak of a limit are
// made from the limit itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/format/escaped_text.h"

namespace teamfile::messages {

inline constexpr std::string_view kTeamSaved = "Team saved!";
inline constexpr std::string_view kCounterNegative = "Numerical values must not be negative!";
inline constexpr std::string_view kChooseTeamFirst = "Choose a team first!";
inline constexpr std::string_view kRecordPastEnd = "Team record runs past the end of the file!";
inline constexpr std::string_view kFileChangedSinceScan =
    "The team file has changed since it was scanned!";
inline constexpr std::string_view kTeamNotLoaded =
    "The team has not been loaded completely; choose it again before saving!";
inline constexpr std::string_view kOverlapsAnotherTeam =
    "This team's record overlaps the marker of another team; saving it would destroy "
    "that team!";
// The fields went into the file the save had open, but another file has taken its name:
// where they are now, if that file still has a name (an empty one when it has a name
// nobody can tell).
std::string replacedWhileSaving(const std::optional<std::string>& savedInto);
// The team file changed part-way through a save, after it had been written into: the
// fields that stay written, in a player's words (none when the one written was cut back
// off), and the safety copy that holds the file as it was before (empty: none was made).
std::string changedWhileSaving(const std::vector<std::string_view>& written,
                               const std::string& before);
inline constexpr std::string_view kFileBusy =
    "The team file is being saved by another Rostermill; nothing was written, try again";

// "Numerical values must be less than 15.000.000!": the counter limit, grouped by dots.
std::string counterTooLarge();
// A name or counter typed longer than its box takes (the companion, which has no boxes).
std::string nameTooLong();
std::string counterTooLong();
// A name, as the user gave it, holding a character with no byte of its own.
std::string nameNotStorable(std::string_view name);
// The same, saying which character: "'Caf日' holds '日', a character that a name cannot hold!".
std::string nameCharacterNotStorable(std::string_view name, std::string_view character);

// A team's object, as the companion's `show --json` prints it and a window copies it,
// that cannot be taken; `where` is the file or the place it came from, `named` that and
// the key.
inline constexpr std::string_view kShowJson = "show --json";
inline std::string teamObjectNotAnObject(const std::string& where, const std::string& kind) {
    return where + ": an object is needed, as " + std::string(kShowJson) +
           " prints for one team, not " + kind;
}
inline std::string teamObjectUnknownKey(const std::string& named) {
    return named + ": no field has this key; the keys are those " + std::string(kShowJson) +
           " prints";
}
inline std::string teamObjectWrongType(const std::string& named, std::string_view needed,
                                       const std::string& kind) {
    return named + ": " + std::string(needed) + " is needed, not " + kind;
}
// A team's object without a key that every team's object has.
inline std::string teamObjectMissingKey(const std::string& where, std::string_view key) {
    return where + ": \"" + std::string(key) + "\" is missing; a team's object has every key " +
           std::string(kShowJson) + " prints";
}
inline std::string teamObjectTooLarge(const std::string& where, std::size_t largest) {
    return where + ": larger than the " + std::to_string(largest) +
           " bytes a team's object can take";
}
// A rank given by a name no rank has.
inline std::string notARankName(const std::string& name) {
    return "'" + escapedText(name) + "' is not a rank name";
}

// A team file named under Program Files whose per-user copy in the VirtualStore is opened
// instead, since the game reads and writes that one; the second where the copy has just
// been made, since the user may not write the file named. Both say what a player who runs
// the game as administrator needs: such a game reads the file named.
std::string usingPerUserCopy(const std::string& copy, const std::string& named);
std::string usingNewPerUserCopy(const std::string& copy, const std::string& named);
// "Cannot make the per-user copy PATH: CAUSE".
std::string cannotMakePerUserCopy(const std::string& copy, std::string_view cause);

// The file errors, by the code they stand for.
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidFilename = "Invalid filename";
inline constexpr std::string_view kTooManyOpenFiles = "Too many open files";
inline constexpr std::string_view kAccessDenied = "File access denied";
inline constexpr std::string_view kReadBeyondEnd = "Read beyond end of file";
inline constexpr std::string_view kDiskFull = "Disk full";
// "I/O error N": any code without a text of its own.
std::string ioErrorNumbered(int code);
// A file whose offsets do not fit 32 bits.
std::string fileTooLarge();
// "'TEXT' is not a valid integer value".
std::string notAnInteger(std::string_view text);

// The safety copy could not be made: "Cannot make the safety copy PATH: CAUSE".
std::string cannotMakeSafetyCopy(const std::string& copyPath, std::string_view cause);
inline constexpr std::string_view kNotARegularFile = "not a regular file";
inline constexpr std::string_view kChangedWhileCopied =
    "the team file changed while it was being copied";
inline constexpr std::string_view kNoCopyNumberLeft =
    "no copy number is left, as a longer name does not fit; move the old copies elsewhere";
// Neither the file's folder nor the user's own place could take the copy.
std::string cannotMakeSafetyCopyAnywhere(const std::string& besidePath, std::string_view cause,
                                         const std::string& ownPath, std::string_view ownCause);
std::string cannotReadSafetyCopy(const std::string& copyPath, std::string_view cause);
// A folder that may hold copies could not be listed: "Cannot list the safety copies in
// FOLDER: CAUSE".
std::string cannotListSafetyCopies(const std::string& folder, std::string_view cause);
inline constexpr std::string_view kChangedWhileRead = "the copy changed while it was being read";
inline constexpr std::string_view kNotOurCopy =
    "it is not a file of its own (no link, no second name) that this user or the team file's "
    "owner made";

// A copy that is no team file is not put back unless the user insists.
std::string safetyCopyEmpty(const std::string& copyPath);
std::string safetyCopyHoldsNoTeam(const std::string& copyPath);
// The team file kept changing, or another file took its place, between the restore's copy
// of it and its first write: refused, nothing written.
inline constexpr std::string_view kChangedWhileRestoring =
    "The team file changed while the restore was copying it; nothing was restored. Try again "
    "when the game has finished saving.";
// A restore that failed part-way, and what became of the file; both name the copy that
// holds the file as it was before.
std::string restoreFailed(const std::string& copyPath, std::string_view cause,
                          const std::string& beforePath);
std::string restoreFailedNotPutBack(const std::string& copyPath, std::string_view cause,
                                    std::string_view putBackCause, const std::string& beforePath);
// Another program put its own file in the team file's place while a restore switched files,
// where the system could not switch them in one step: where what it wrote was kept, or
// why it could not be.
std::string otherSaveKeptAside(const std::string& path, const std::string& keptAs,
                               const std::string& beforePath);
std::string otherSaveLost(const std::string& path, std::string_view cause,
                          const std::string& beforePath);

// A file with not one team marker, which cannot be compared with another.
inline constexpr std::string_view kNotATeamFile = "Not a team file: it holds no team marker";

// What differs between a team file's safety copy and the file now, in a player's words:
// a line per field, "TEAM, FIELD: NOW → IN THE COPY", or a team on one side only.
inline std::string fieldPutBack(const std::string& team, std::string_view field,
                                const std::string& now, const std::string& inTheCopy) {
    return team + ", " + std::string(field) + ": " + now + " \xE2\x86\x92 " + inTheCopy;
}
// A value with nothing to show: an empty name, no rank.
inline constexpr std::string_view kNoValue = "(none)";
inline constexpr std::string_view kSameAsNow = "Same as now";
// Every team's fields agree, yet a restore would change the file: bytes no field shows.
inline constexpr std::string_view kOtherBytesDiffer = "Same teams; other bytes of the file differ";
inline constexpr std::string_view kOnlyInTheCopy = "only in the copy";
inline constexpr std::string_view kOnlyNow = "only now";
// When a copy was made, with its number where another copy's time reads the same.
inline std::string madeAsCopy(const std::string& time, const std::string& number) {
    return time + " (copy " + number + ")";
}
// The first copy ever made of a file, which is never removed: the file as it was found.
inline std::string madeFirst(const std::string& time) {
    return time + " (as first found)";
}
// Instead of the differences, when one side cannot be read: the failure's text.
inline std::string copyNotCompared(std::string_view cause) {
    return "This copy cannot be compared: " + std::string(cause);
}
inline std::string fileNowNotCompared(std::string_view cause) {
    return "The file now cannot be compared: " + std::string(cause);
}

// Before typed changes would be gone: asked with Yes, No and Cancel.
inline std::string saveChangesTo(const std::string& team) {
    return "Save the changes to " + team + "?";
}
// Another program has changed the file open, and the team the window showed is no
// longer among the teams it lists.
std::string teamGoneFromFile(const std::string& team);
// Another program has changed fields of the team shown that the player has typed in too:
// `fields` in a player's words. The boxes keep what was typed.
std::string changedWhereTyped(const std::string& team, const std::string& fields);
// Before a safety copy is put back in the window: `when` as the user's system writes
// dates and times.
std::string restoreCopyMade(const std::string& when);
// After a safety copy was put back in the window.
std::string restoredTo(const std::string& when);
// "Show in Folder" where no file manager could show the copy: where it is, to be copied.
std::string copyIsAt(const std::string& path);
inline constexpr std::string_view kOpenTeamFileFirst = "Open a team file first!";
inline constexpr std::string_view kNoSafetyCopyYet =
    "This file has no safety copy yet: one is made before every save that changes it.";
// A copy the window does not put back: why, and that the file is untouched.
std::string restoreRefused(const std::string& why);

// A failure no text was written for: a fault of the program, and said to be one.
std::string unexpectedFailure(std::string_view what);
inline constexpr std::string_view kUnexpectedFailure = "Unexpected failure";

// An error is shown with a full stop added when its last character sorts above "."
// in byte order: "File not found" gains one, "Disk full." or "...!" do not.
std::string withFullStop(std::string_view message);

}  // namespace teamfile::messages
