#include "team_file_places.h"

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
    std::optional<std::vector<std::string>> folders;
};

TeamFilePlaces::TeamFilePlaces(Search search) : running_(std::make_shared<Running>()) {
    std::thread([running = running_, search = std::move(search), stop = stop_.get_token()] {
        std::vector<std::string> folders;
        try {
            folders = search(stop);
        } catch (...) {
            folders.clear();  // a search that failed leaves the dialog as it was
        }
        const std::lock_guard lock(running->mutex);
        running->folders = std::move(folders);
        running->ended.notify_all();
    }).detach();
}

TeamFilePlaces::~TeamFilePlaces() {
    stop_.request_stop();
}

void TeamFilePlaces::waitForSearch() {
    std::unique_lock lock(running_->mutex);
    running_->ended.wait(lock, [&] { return running_->folders.has_value(); });
}

const std::vector<std::string>& TeamFilePlaces::folders() {
    const std::lock_guard lock(running_->mutex);
    if (running_->folders) found_ = *running_->folders;
    return found_;
}

std::vector<std::string> teamFileFoldersOfThisUser(std::stop_token stop) {
    return teamfile::findTeamFiles(teamfile::searchStartOfThisUser(), {.stop = std::move(stop)})
        .folders;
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
