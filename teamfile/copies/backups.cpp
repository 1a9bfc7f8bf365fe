#include "teamfile/copies/backups.h"

#include <algorithm>

#include "teamfile/text/messages.h"
#include "teamfile/copies/safety_copy.h"
#include "teamfile/access/system_files.h"

namespace teamfile {

namespace {

constexpr std::string_view kBefore = ".~";
constexpr std::string_view kAfter = "~";

// The number in "NAME.~N~", or nothing when `entry` is not a copy of the file named `name`.
// The name is compared as the folder compares names, which need not be byte for byte.
std::optional<CopyNumber> copyNumber(std::string_view entry, std::string_view name) {
    const auto before = entry.rfind(kBefore);
    if (before == std::string_view::npos || !entry.ends_with(kAfter) ||
        entry.size() <= before + kBefore.size() + kAfter.size() ||
        !system_files::sameName(entry.substr(0, before), name)) {
        return std::nullopt;
    }
    const std::string_view digits = entry.substr(
        before + kBefore.size(), entry.size() - before - kBefore.size() - kAfter.size());
    // A leading zero would give one number two names.
    if (digits[0] == '0') return std::nullopt;
    return CopyNumber::parse(digits);
}

}  // namespace

bool mayBeOurCopy(const system_files::FileFacts& file, const std::string& teamFile) {
    // No count at all (0) is a file system that keeps none; one above 1 is another name.
    if (!file.regular || file.names > 1) return false;
    if (const auto team = system_files::stateOf(teamFile);
        team && team->device == file.device && team->inode == file.inode) {
        return false;
    }
    return system_files::mayHaveMadeCopies(file.owner, teamFile);
}

CopyNumber CopyNumber::next() const {
    std::string following = digits;
    for (auto digit = following.rbegin(); digit != following.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return {following};
        }
        *digit = '0';
    }
    return {'1' + following};
}

std::optional<CopyNumber> CopyNumber::parse(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto first = text.find_first_not_of('0');
    return CopyNumber{first == std::string_view::npos ? "0" : std::string(text.substr(first))};
}

std::strong_ordering CopyNumber::operator<=>(const CopyNumber& other) const {
    if (digits.size() != other.digits.size()) return digits.size() <=> other.digits.size();
    return digits <=> other.digits;
}

std::string CopyPlace::pathOf(const CopyNumber& number) const {
    return stem + std::string(kBefore) + number.digits + std::string(kAfter);
}

std::vector<CopyPlace> copyPlaces(const std::string& teamFile) {
    // Beside the file, in its folder as given, so messages name the copy's folder as the
    // user named it; after the name the folder holds, one series for every spelling.
    std::vector<CopyPlace> places = {
        {system_files::folderOf(teamFile), system_files::withNameOnDisk(teamFile), std::nullopt}};
    const auto own = system_files::perUserCopiesFolder();
    const auto full = system_files::fullPath(teamFile);
    if (own && full) {
        const std::string stem = system_files::joined(*own, system_files::mirrored(*full));
        places.push_back({system_files::folderOf(stem), stem, own});
    }
    return places;
}

std::vector<Backup> listBackups(const std::string& teamFile) {
    std::vector<Backup> backups;
    for (const CopyPlace& place : copyPlaces(teamFile)) {
        // Copies in a folder of the user's that others may change could be anybody's.
        if (place.ownRoot && system_files::whyNotPrivate(*place.ownRoot, place.folder)) continue;
        const std::string name = system_files::nameOf(place.stem);
        std::vector<system_files::FolderEntry> entries;
        try {
            entries = system_files::listFolder(place.folder, [&](std::string_view entry) {
                return copyNumber(entry, name).has_value();
            });
        } catch (const system_files::SystemError& e) {
            throw SafetyCopyError(messages::cannotListSafetyCopies(place.folder, e.what()));
        }
        for (const auto& entry : entries) {
            const auto number = copyNumber(entry.name, name);
            // Only a file we may have made counts: a link, a second name of a file or
            // another's file planted under a copy's name is never read, numbered, pruned or
            // taken for the first copy.
            if (!number || !mayBeOurCopy(entry.facts, teamFile)) continue;
            backups.push_back(
                {.number = *number, .path = place.pathOf(*number), .madeAt = entry.modified});
        }
    }
    std::stable_sort(backups.begin(), backups.end(),
                     [](const Backup& a, const Backup& b) { return a.number < b.number; });
    return backups;
}

std::optional<Backup> findBackup(const std::string& teamFile,
                                 const std::optional<CopyNumber>& number) {
    const auto backups = listBackups(teamFile);
    if (!number) {
        if (backups.empty()) return std::nullopt;
        return backups.back();
    }
    for (const Backup& b : backups) {
        if (b.number == *number) return b;
    }
    return std::nullopt;
}

CopyNumber nextBackupNumber(const std::string& teamFile) {
    const auto backups = listBackups(teamFile);
    return backups.empty() ? CopyNumber{"1"} : backups.back().number.next();
}

void pruneBackups(const std::string& teamFile, const std::vector<std::string>& keep) {
    const auto backups = listBackups(teamFile);
    const auto count = static_cast<int>(backups.size());
    // Index 0 is the first copy ever made; the last kNewestCopiesKept are the newest.
    for (int i = 1; i < count - kNewestCopiesKept; ++i) {
        const std::string& path = backups[static_cast<std::size_t>(i)].path;
        if (std::find(keep.begin(), keep.end(), path) == keep.end()) system_files::removeFile(path);
    }
}

}  // namespace teamfile
