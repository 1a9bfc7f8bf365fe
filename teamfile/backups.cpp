/*
 * Finds the numbered copies "NAME.~N~" beside a team file, gives the next free number and removes
 * the middle copies. listBackups scans the file's folder and reads each entry's number with
 * copyNumber. nextBackupNumber and pruneBackups each rescan the folder, so both see it as it is at
 * the moment of the call.
 */
#include "teamfile/backups.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace teamfile {

namespace fs = std::filesystem;

namespace {

// The number in "NAME.~N~", or 0 when `entry` is not a copy of the file named `name`.
int copyNumber(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".~";
    if (entry.size() <= prefix.size() + 1 || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.back() != '~') {
        return 0;
    }
    const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - 1);
    // Leading zeros are refused so each number has one name, and at most nine digits keep
    // std::stoi within int; "NAME.~007~" gives 0.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return std::stoi(digits);
}

}  // namespace

std::string backupPath(const std::string& teamFile, int number) {
    return teamFile + ".~" + std::to_string(number) + "~";
}

std::vector<Backup> listBackups(const std::string& teamFile) {
    const fs::path file(teamFile);
    const std::string name = file.filename().string();
    // A bare file name has no parent path, so the working folder is scanned.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::vector<Backup> backups;
    std::error_code ec;
    // An error opening or advancing the iterator ends the scan quietly, and the copies found so
    // far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const int number = copyNumber(it->path().filename().string(), name);
        std::error_code statError;
        if (number == 0 || !it->is_regular_file(statError)) continue;
        const auto written = fs::last_write_time(it->path(), statError);
        if (statError) continue;
        backups.push_back({number, backupPath(teamFile, number),
                           std::chrono::file_clock::to_sys(written)});
    }
    std::sort(backups.begin(), backups.end(),
              [](const Backup& a, const Backup& b) { return a.number < b.number; });
    return backups;
}

int nextBackupNumber(const std::string& teamFile) {
    const auto backups = listBackups(teamFile);
    // Copies 1, 2 and 7 give 8, so gaps are never refilled.
    return backups.empty() ? 1 : backups.back().number + 1;
}

void pruneBackups(const std::string& teamFile) {
    const auto backups = listBackups(teamFile);
    // With 8 copies the loop removes indices 1 and 2, keeping index 0 and the five newest; with 6
    // or fewer it removes nothing.
    const auto count = static_cast<int>(backups.size());
    // Index 0 is the first copy ever made; the last kNewestCopiesKept are the newest.
    for (int i = 1; i < count - kNewestCopiesKept; ++i) {
        std::error_code ignored;
        fs::remove(backups[static_cast<std::size_t>(i)].path, ignored);
    }
}

}  // namespace teamfile
