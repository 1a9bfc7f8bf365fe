// The numbered safety copies of a team file, "WG.WWP.~1~", "WG.WWP.~2~", ...: number 1 is
// the first copy ever made, the highest the newest. They stand beside the file, or, when its
// folder cannot take them, in a folder of the user's own (system_files::perUserCopiesFolder)
// under the file's full path; both places count as one series.
#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/system_files.h"

namespace teamfile {

// Besides the first copy ever made, which is never removed, this many of the newest stay.
inline constexpr int kNewestCopiesKept = 5;

// A copy's number as the decimal digits of its name, with no leading zero and of any
// length, so that no name a copy can have is ever too large to read.
struct CopyNumber {
    std::string digits;

    // "41" follows "40", "1000" follows "999".
    CopyNumber next() const;
    // Number 1: the first copy ever made of the file, the file as it was first found.
    bool first() const { return digits == "1"; }
    // Nothing when `text` holds anything but digits; leading zeros are dropped ("07" is 7).
    static std::optional<CopyNumber> parse(std::string_view text);
    bool operator==(const CopyNumber&) const = default;
    std::strong_ordering operator<=>(const CopyNumber& other) const;
};

struct Backup {
    CopyNumber number;
    std::string path;
    std::chrono::system_clock::time_point madeAt;  // the copy's modification time
};

// Where copies of one team file go: a folder and the name the numbers are appended to.
struct CopyPlace {
    std::string folder;
    std::string stem;  // the path up to ".~N~"
    // For the user's own place: the folder of the user's own copies it lies in, which is
    // made for the user alone and used only while it stays so. Nothing beside the file.
    std::optional<std::string> ownRoot;

    std::string pathOf(const CopyNumber& number) const;
};

// Beside the file first, then the user's own place when the environment names one.
std::vector<CopyPlace> copyPlaces(const std::string& teamFile);

// Whether the file under a copy's name may be a copy we made of the team file at
// `teamFile`: a regular file of its own, with no other name (a hard link is the file it
// links, which may be the team file itself, and changes with it), not the team file, and
// of an owner that may have made copies (system_files::mayHaveMadeCopies). A file that is
// not is never read, restored, listed, numbered after or pruned; its name stays taken.
bool mayBeOurCopy(const system_files::FileFacts& file, const std::string& teamFile);

// The copies in every place, oldest (lowest number) first.
std::vector<Backup> listBackups(const std::string& teamFile);

// Copy `number`, or the newest copy without one; nothing when there is no such copy.
std::optional<Backup> findBackup(const std::string& teamFile,
                                 const std::optional<CopyNumber>& number);

// One more than the highest number in use in any place, so a number is never given twice.
CopyNumber nextBackupNumber(const std::string& teamFile);

// Removes the copies between the first one and the newest kNewestCopiesKept, in every
// place, except those named in `keep`. A copy that cannot be removed is left: keeping one
// too many never loses anything.
void pruneBackups(const std::string& teamFile, const std::vector<std::string>& keep);

}  // namespace teamfile
