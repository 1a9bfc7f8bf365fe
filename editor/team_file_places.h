// The folders where team files were found, for the open dialog's places: searched on a
// thread of its own from the window's start, so neither the start, nor Browse, nor the
// window's close waits for it.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/paths.h"

namespace editor {

class TeamFilePlaces {
  public:
    // The folders holding a team file, in the order the dialog lists them; `stop` is
    // asked for when no one wants them any more.
    using Search = std::function<std::vector<std::string>(std::stop_token stop)>;

    // Starts `search` at once on a thread of its own.
    explicit TeamFilePlaces(Search search);
    // Asks a search still running to stop and leaves it to end on its own: a folder on a
    // network mount that no longer answers can hold a system call up for minutes. The
    // thread owns all it touches, so it may outlive this and the window.
    ~TeamFilePlaces();
    TeamFilePlaces(const TeamFilePlaces&) = delete;
    TeamFilePlaces& operator=(const TeamFilePlaces&) = delete;

    // Until the search has ended.
    void waitForSearch();

    // The folders found; none while the search still runs or when it failed, since a
    // dialog without them still opens any file.
    const std::vector<std::string>& folders();

  private:
    struct Running;
    std::shared_ptr<Running> running_;
    std::stop_source stop_;
    std::vector<std::string> found_;
};

// The search both windows start: the folders of this user's team files (team_file_search.h).
std::vector<std::string> teamFileFoldersOfThisUser(std::stop_token stop);

// The name the open dialog starts with: `name` itself when it names a folder (the file
// open now, or the one last chosen); a bare name goes into the first folder found.
std::string dialogStartName(const std::string& name, const std::vector<std::string>& found,
                            teamfile::paths::PathStyle style);

// Whether `path` passes through a hidden folder (a name starting with '.', as a Wine
// prefix's is), so that the dialog starting there shows hidden folders too.
bool insideHiddenFolder(std::string_view path, teamfile::paths::PathStyle style);

}  // namespace editor
