// The numbered safety copies of a team file, "WG.WWP.~1~", "WG.WWP.~2~", ...: number 1 is
// the first copy ever made, the highest the newest.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace teamfile {

// Besides the first copy ever made, which is never removed, this many of the newest stay.
inline constexpr int kNewestCopiesKept = 5;

struct Backup {
    int number = 0;
    std::string path;
    std::chrono::system_clock::time_point madeAt;  // the copy's modification time
};

std::string backupPath(const std::string& teamFile, int number);

// The copies beside `teamFile`, oldest (lowest number) first.
std::vector<Backup> listBackups(const std::string& teamFile);

// One more than the highest number in use, so a number is never given twice.
int nextBackupNumber(const std::string& teamFile);

// Removes the copies between the first one and the newest kNewestCopiesKept. A copy that
// cannot be removed is left: keeping one too many never loses anything.
void pruneBackups(const std::string& teamFile);

}  // namespace teamfile
