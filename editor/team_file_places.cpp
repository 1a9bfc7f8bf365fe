#include "team_file_places.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "teamfile/search/team_file_search.h"

namespace editor {

// What the search's thread and the window share; whichever lets go last frees it.
struct TeamFilePlaces::Running {
    std::mutex mutex;
    std::condition_variable ended;
    // Set once, when the search has ended.
    std::optional<teamfile::TeamFilesFound> found;
};

TeamFilePlaces::TeamFilePlaces(Search search) : running_(std::make_shared<Running>()) {
    std::thread([running = running_, search = std::move(search), stop = stop_.get_token()] {
        teamfile::TeamFilesFound found;
        try {
            found = search(stop);
        } catch (...) {
            found = {};  // a search that failed leaves the dialog as it was
        }
        const std::lock_guard lock(running->mutex);
        running->found = std::move(found);
        running->ended.notify_all();
    }).detach();
}

TeamFilePlaces::~TeamFilePlaces() {
    stop_.request_stop();
}

void TeamFilePlaces::waitForSearch() {
    std::unique_lock lock(running_->mutex);
    running_->ended.wait(lock, [&] { return running_->found.has_value(); });
}

bool TeamFilePlaces::searching() {
    const std::lock_guard lock(running_->mutex);
    return !running_->found.has_value();
}

const teamfile::TeamFilesFound& TeamFilePlaces::found() {
    // Taken once: a home of many libraries finds thousands of files, and the path box and
    // the menu ask again each time they are shown.
    if (taken_) return found_;
    const std::lock_guard lock(running_->mutex);
    if (running_->found) {
        found_ = *running_->found;
        taken_ = true;
    }
    return found_;
}

teamfile::TeamFilesFound teamFilesOfThisUser(std::stop_token stop) {
    return teamfile::findTeamFiles(teamfile::searchStartOfThisUser(), {.stop = std::move(stop)});
}

std::vector<FoundFileEntry> foundFilesMenu(TeamFilePlaces* places,
                                           teamfile::paths::PathStyle style) {
    if (places != nullptr && places->searching()) return {{std::string(kStillSearching), {}}};
    const teamfile::TeamFilesFound none;
    const teamfile::TeamFilesFound& found = places != nullptr ? places->found() : none;
    if (found.files.empty()) return {{std::string(kNoneFound), {}}};
    std::vector<FoundFileEntry> entries;
    const std::size_t count = std::min(found.files.size(), found.places.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string caption = found.places[i];
        const auto shared = std::ranges::count(found.places.begin(),
                                               found.places.begin() + static_cast<std::ptrdiff_t>(count),
                                               found.places[i]);
        if (shared > 1) {
            caption += " - " + teamfile::paths::folderOf(found.files[i], style);
        }
        entries.push_back({std::move(caption), found.files[i]});
    }
    return entries;
}

std::string dialogStartName(const std::string& name, const std::vector<std::string>& found,
                            teamfile::paths::PathStyle style) {
    // "D:WG.WWP" names drive D's current folder: no bare name either.
    const bool bare = teamfile::paths::nameOf(name, style) == name &&
                      (style != teamfile::paths::PathStyle::kWindows ||
                       name.find(':') == std::string::npos);
    if (!bare || found.empty()) return name;
    return teamfile::paths::joined(found.front(), name, style);
}

bool insideHiddenFolder(std::string_view path, teamfile::paths::PathStyle style) {
    const std::string folder = teamfile::paths::folderOf(path, style);
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = start;
        while (end < folder.size() && !teamfile::paths::isSeparator(folder[end], style)) ++end;
        const std::string_view name = std::string_view(folder).substr(start, end - start);
        // "." and ".." are no hidden folders, only ways of naming one.
        if (name.starts_with('.') && name != "." && name != "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace editor
