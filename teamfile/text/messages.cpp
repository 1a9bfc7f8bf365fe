/*
 * Builds the texts that need a value put in, such as limits, paths, causes and field lists, by
 * joining fixed wording around them, with no state kept between calls. Two private helpers supply
 * shared pieces: numbers grouped by dots and the sentence for a game run as administrator. The
 * limits come from the layout header, so a changed limit changes its text too.
 */
#include "teamfile/text/messages.h"

#include "teamfile/format/layout.h"

namespace teamfile::messages {

namespace {

// 15000000 as "15.000.000".
std::string groupedByDots(std::int64_t value) {
    std::string digits = std::to_string(value);
    // Dots go in from the right, so earlier positions stay valid: "15000000" gets a dot at 5
    // ("15000.000"), then at 2 ("15.000.000"), then stops at -1.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, '.');
    }
    return digits;
}

// What a player who runs the game as administrator needs to know of a per-user copy.
std::string runAsAdministrator(const std::string& named) {
    // Starts with a space because it follows a sentence that has just ended with a full stop.
    return " A game run as administrator reads " + named +
           " itself: to edit that one, run Rostermill as administrator too.";
}

}  // namespace

std::string counterTooLarge() {
    // Only this limit is grouped by dots; the name, counter and offset limits below go through
    // std::to_string as plain digits.
    return "Numerical values must be less than " + groupedByDots(kCounterLimit) + "!";
}

std::string usingPerUserCopy(const std::string& copy, const std::string& named) {
    // The per-user sentence and the administrator sentence differ between the two callers only in
    // how the copy came to be.
    return "Using the per-user copy " + copy + " in place of " + named +
           ": the game reads and writes that one." + runAsAdministrator(named);
}

std::string usingNewPerUserCopy(const std::string& copy, const std::string& named) {
    return "Using the per-user copy " + copy + ", made now, in place of " + named +
           ", which you may not write: the game reads and writes that one." +
           runAsAdministrator(named);
}

// The cause goes after a colon, unchanged and with no full stop; withFullStop adds one where it is
// shown.
std::string cannotMakePerUserCopy(const std::string& copy, std::string_view cause) {
    return "Cannot make the per-user copy " + copy + ": " + std::string(cause);
}

std::string nameTooLong() {
    return "Names must not be longer than " + std::to_string(kNameInputLimit) + " characters!";
}

std::string nameNotStorable(std::string_view name) {
    return "'" + std::string(name) + "' holds a character that a name cannot hold!";
}

// The character is passed in rather than found here, so the caller decides what counts as one
// character (one or more UTF-8 bytes).
std::string nameCharacterNotStorable(std::string_view name, std::string_view character) {
    return "'" + std::string(name) + "' holds '" + std::string(character) +
           "', a character that a name cannot hold!";
}

std::string counterTooLong() {
    return "Numerical values must not be longer than " + std::to_string(kCounterInputLimit) +
           " characters!";
}

std::string ioErrorNumbered(int code) {
    return "I/O error " + std::to_string(code);
}

std::string fileTooLarge() {
    // Printed as plain digits, with no grouping by dots.
    return "The team file is larger than " + std::to_string(kLargestOffset) + " bytes";
}

// Appended piece by piece: GCC 12 at -O3 sees a false overlap in "'" + std::string(text).
std::string notAnInteger(std::string_view text) {
    constexpr std::string_view kTail = "' is not a valid integer value";
    std::string message;
    // Reserves the exact length: 1 quote plus the text plus the tail.
    message.reserve(1 + text.size() + kTail.size());
    message.append(1, '\'').append(text).append(kTail);
    return message;
}

std::string replacedWhileSaving(const std::optional<std::string>& savedInto) {
    const std::string replaced =
        "The team file was replaced by another file while saving; the team file holds none of "
        "the changes";
    // No saved name means the file is gone. An empty one means it still exists under a name nobody
    // can tell. Any other value is that name.
    if (!savedInto) return replaced + ", and the file they went into is gone";
    if (savedInto->empty()) {
        return replaced + ", which went into the file it was, still kept under another name";
    }
    return replaced + ", which went into the file now named " + *savedInto;
}

std::string changedWhileSaving(const std::vector<std::string_view>& written,
                               const std::string& before) {
    std::string said = "The team file changed while the team was being saved";
    // With nothing written, the text says so instead of printing an empty list.
    if (written.empty()) {
        said += "; it holds none of the changes";
    } else {
        said += ", after these changes were written into it: ";
        // With written {"name", "rank"}, this adds ", after these changes were written into it:
        // name, rank. The other changes were not written".
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (i > 0) said += ", ";
            said += written[i];
        }
        said += ". The other changes were not written";
    }
    // An empty path means no safety copy was made, so no copy is named.
    if (!before.empty()) said += ". " + before + " holds the file as it was before the save";
    return said;
}

std::string cannotMakeSafetyCopy(const std::string& copyPath, std::string_view cause) {
    return "Cannot make the safety copy " + copyPath + ": " + std::string(cause);
}

std::string cannotMakeSafetyCopyAnywhere(const std::string& besidePath, std::string_view cause,
                                         const std::string& ownPath, std::string_view ownCause) {
    // Builds on cannotMakeSafetyCopy, so its wording is kept in one place; the second cause
    // follows ", nor".
    return cannotMakeSafetyCopy(besidePath, cause) + ", nor " + ownPath + ": " + std::string(ownCause);
}

std::string cannotReadSafetyCopy(const std::string& copyPath, std::string_view cause) {
    return "Cannot read the safety copy " + copyPath + ": " + std::string(cause);
}

std::string cannotListSafetyCopies(const std::string& folder, std::string_view cause) {
    return "Cannot list the safety copies in " + folder + ": " + std::string(cause);
}

std::string safetyCopyEmpty(const std::string& copyPath) {
    return "The safety copy " + copyPath + " is empty";
}

std::string safetyCopyHoldsNoTeam(const std::string& copyPath) {
    return "The safety copy " + copyPath + " holds no team";
}

std::string restoreFailed(const std::string& copyPath, std::string_view cause,
                          const std::string& beforePath) {
    // The before-path is named so the user knows where the untouched file can also be found.
    return "Cannot restore " + copyPath + ": " + std::string(cause) +
           ". The file is as it was before, as " + beforePath + " holds it too";
}

std::string otherSaveKeptAside(const std::string& path, const std::string& keptAs,
                               const std::string& beforePath) {
    return "Another program saved " + path + " during the restore: what it saved is in " +
           keptAs + ", not in " + beforePath;
}

std::string otherSaveLost(const std::string& path, std::string_view cause,
                          const std::string& beforePath) {
    return "Another program saved " + path + " during the restore, and what it saved is lost (" +
           std::string(cause) + "): " + beforePath + " holds the file as it was before that";
}

std::string restoreFailedNotPutBack(const std::string& copyPath, std::string_view cause,
                                    std::string_view putBackCause, const std::string& beforePath) {
    return "Cannot restore " + copyPath + ": " + std::string(cause) +
           ". Nor could the file be put back as it was (" + std::string(putBackCause) +
           "): " + beforePath + " holds it as it was before";
}

std::string teamGoneFromFile(const std::string& team) {
    return "Another program has changed the team file, and " + team +
           " is no longer among its teams. Choose a team again.";
}

std::string changedWhereTyped(const std::string& team, const std::string& fields) {
    return "Another program has changed " + team +
           " in the team file where you have typed: " + fields +
           ". The boxes keep what you typed; Save Team writes it.";
}

std::string restoreCopyMade(const std::string& when) {
    return "Restore the copy made " + when +
           "? The file as it is now is kept as a safety copy too.";
}

std::string restoredTo(const std::string& when) {
    return "The file is back as it was on " + when +
           ". What it held until now is kept as the newest safety copy.";
}

std::string copyIsAt(const std::string& path) {
    return "No file manager could show the copy. It is here:\n" + path;
}

std::string restoreRefused(const std::string& why) {
    // Expects `why` with no ending stop, since "; nothing was restored." follows it.
    return why + "; nothing was restored.";
}

std::string unexpectedFailure(std::string_view what) {
    // Joins the fixed prefix from the header with the failure's own text.
    return std::string(kUnexpectedFailure) + ": " + std::string(what);
}

std::string withFullStop(std::string_view message) {
    std::string shown(message);
    // Compares raw bytes: letters and digits (above '.') gain a stop; '!', ')', '\'' and '.'
    // itself (at or below it) do not. An empty message stays empty.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown.push_back('.');
    return shown;
}

}  // namespace teamfile::messages
