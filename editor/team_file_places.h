// The team files found, for the open dialog's places and the window's "Team Files Found"
// menu: searched on a thread of its own from the window's start, so neither the start,
// nor Browse, nor the window's close waits for it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/paths.h"
#include "teamfile/search/team_file_search.h"

namespace editor {

class TeamFilePlaces {
  public:
    // The team files and the folders holding them, in the order the dialog and the menu
    // list them; `stop` is asked for when no one wants them any more.
    using Search = std::function<teamfile::TeamFilesFound(std::stop_token stop)>;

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

    // Whether the search still runs.
    bool searching();

    // What was found; nothing while the search still runs or when it failed, since a
    // dialog without them still opens any file.
    const teamfile::TeamFilesFound& found();
    // The folders found, as found() gives them.
    const std::vector<std::string>& folders() { return found().folders; }

  private:
    struct Running;
    std::shared_ptr<Running> running_;
    std::stop_source stop_;
    teamfile::TeamFilesFound found_;
    bool taken_ = false;  // found_ holds what the search found
};

// The search both windows start: this user's team files (team_file_search.h).
teamfile::TeamFilesFound teamFilesOfThisUser(std::stop_token stop);

// The window menu's submenu of the team files found, each entry named by its place; a
// choice opens its file as Browse does (Editor::openFound).
inline constexpr std::string_view kFoundFilesMenu = "&Team Files Found";
// Its one entry, not to be chosen, while the search runs, and when it found none.
inline constexpr std::string_view kStillSearching = "Still searching...";
inline constexpr std::string_view kNoneFound = "None found";

struct FoundFileEntry {
    std::string caption;
    // The file a choice opens; none for an entry that only tells how the search stands.
    std::optional<std::string> path;
};

// The submenu as `places` stands: a file's place (teamfile/search/place_label.h), with the
// file's folder after it where two files have the same place, since a game's folder may
// hold one in a folder of its own too; or the one entry saying the search runs or found
// none. Where `places` is none, none found.
std::vector<FoundFileEntry> foundFilesMenu(TeamFilePlaces* places, teamfile::paths::PathStyle style);

// The name the open dialog starts with: `name` itself when it names a folder (the file
// open now, or the one last chosen); a bare name goes into the first folder found.
std::string dialogStartName(const std::string& name, const std::vector<std::string>& found,
                            teamfile::paths::PathStyle style);

// Whether `path` passes through a hidden folder (a name starting with '.', as a Wine
// prefix's is), so that the dialog starting there shows hidden folders too.
bool insideHiddenFolder(std::string_view path, teamfile::paths::PathStyle style);

}  // namespace editor
