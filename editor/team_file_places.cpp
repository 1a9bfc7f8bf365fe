#include "team_file_places.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <utility>

namespace editor {

TeamFilePlaces::TeamFilePlaces(Search search)
    : running_(std::async(std::launch::async, std::move(search))) {}

TeamFilePlaces::~TeamFilePlaces() {
    waitForSearch();
}

void TeamFilePlaces::waitForSearch() {
    if (running_.valid()) running_.wait();
}

const std::vector<std::string>& TeamFilePlaces::folders() {
    if (running_.valid() && running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
            found_ = running_.get();
        } catch (const std::exception&) {
            found_.clear();  // a search that failed leaves the dialog as it was
        }
    }
    return found_;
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
