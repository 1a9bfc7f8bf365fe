// The places as shapes of folders to a fixed depth, and the walk that lists each folder of
// a shape once.
#include "teamfile/search/team_file_search.h"

#include <algorithm>
#include <span>
#include <unordered_set>
#include <utility>

#include "teamfile/search/place_label.h"
#include "teamfile/search/search_system.h"
#include "teamfile/search/steam_library_folders.h"
#include "teamfile/text/letter_case.h"

namespace teamfile {

namespace {

using search_system::Identity;

// What to look for in a folder: the team file in it, and shapes below it. A step's pattern
// is a literal name, which may span folders ("AppData/Local/VirtualStore") and is taken as
// written, or a pattern with '*' for any characters, matched against the folder's entries
// in any letter case. All constant and never destroyed: a search a closed window left
// running may still walk them while the process ends.
struct Shape;
struct Step {
    std::string_view pattern;
    const Shape* shape;
};
struct Shape {
    bool teamFileHere = false;
    std::span<const Step> below = {};
};

constexpr Shape kTeamFileHere{.teamFileHere = true};
// A game's folder: the team file in it or one level deeper.
constexpr Step kGameFolderSteps[] = {{"*", &kTeamFileHere}};
constexpr Shape kGameFolder{.teamFileHere = true, .below = kGameFolderSteps};
// A drive, Steam's common folder or a Program Files folder: games' folders.
constexpr Step kFolderOfGamesSteps[] = {{"*", &kGameFolder}};
constexpr Shape kFolderOfGames{.below = kFolderOfGamesSteps};
// Program Files and Program Files (x86) as the VirtualStore mirrors them.
constexpr Step kVirtualStoreSteps[] = {{"Program Files*", &kFolderOfGames}};
constexpr Shape kVirtualStore{.below = kVirtualStoreSteps};
constexpr Step kUserProfileSteps[] = {{"AppData/Local/VirtualStore", &kVirtualStore}};
constexpr Shape kUserProfile{.below = kUserProfileSteps};
constexpr Step kUsersSteps[] = {{"*", &kUserProfile}};
constexpr Shape kUsers{.below = kUsersSteps};
// A Wine prefix: its drive C and its users' VirtualStore.
constexpr Step kPrefixSteps[] = {{"drive_c", &kFolderOfGames}, {"drive_c/users", &kUsers}};
constexpr Shape kPrefix{.below = kPrefixSteps};
constexpr Step kFolderOfPrefixesSteps[] = {{"*", &kPrefix}};
constexpr Shape kFolderOfPrefixes{.below = kFolderOfPrefixesSteps};
constexpr Step kProtonPrefixSteps[] = {{"pfx", &kPrefix}};
constexpr Shape kProtonPrefix{.below = kProtonPrefixSteps};
constexpr Step kProtonPrefixesSteps[] = {{"*", &kProtonPrefix}};
constexpr Shape kProtonPrefixes{.below = kProtonPrefixesSteps};
// A Steam library: its games' folders and a Proton prefix per game.
constexpr Step kSteamLibrarySteps[] = {{"steamapps/common", &kFolderOfGames},
                                       {"steamapps/compatdata", &kProtonPrefixes}};
constexpr Shape kSteamLibrary{.below = kSteamLibrarySteps};

// How a Steam folder names its other libraries.
constexpr std::string_view kLibraryFolders = "steamapps/libraryfolders.vdf";
// Far larger than any real one, which holds a few lines per library.
constexpr std::size_t kLibraryFoldersMostBytes = 1 << 20;

// `name` matches `pattern`, '*' standing for any characters, letters in any case.
bool nameMatches(std::string_view pattern, std::string_view name) {
    const auto star = pattern.find('*');
    if (star == std::string_view::npos) {
        return sameLettersAnyCase(pattern, name);
    }
    if (name.size() < star || !nameMatches(pattern.substr(0, star), name.substr(0, star))) {
        return false;
    }
    const std::string_view rest = pattern.substr(star + 1);
    for (std::size_t from = star; from <= name.size(); ++from) {
        if (nameMatches(rest, name.substr(from))) return true;
    }
    return false;
}

bool isLiteral(std::string_view pattern) {
    return pattern.find('*') == std::string_view::npos;
}

// The folders of a literal step, with the path style's separator.
std::string below(const std::string& folder, std::string_view literal, paths::PathStyle style) {
    std::string path = folder;
    for (std::size_t start = 0; start <= literal.size();) {
        const auto end = std::min(literal.find('/', start), literal.size());
        path = paths::joined(path, literal.substr(start, end - start), style);
        start = end + 1;
    }
    return path;
}

// A team file found, and what tells it from the others.
struct Candidate {
    std::string path;
    Identity file;
};

struct Place {
    std::string folder;
    const Shape* shape;
    bool steamFolder = false;  // its libraryfolders.vdf names more libraries
};

class Search {
  public:
    Search(const SearchStart& start, const SearchLimits& limits)
        : start_(start), style_(start.style), limits_(limits),
          deadline_(Clock::now() + limits.time) {}

    void place(const Place& p) {
        if (p.steamFolder) {
            library(p.folder);
            const auto text = search_system::smallTextFile(below(p.folder, kLibraryFolders, style_),
                                                           kLibraryFoldersMostBytes);
            for (const std::string& folder : steamLibraryFolders(text.value_or(""))) {
                if (over()) return;
                library(folder);
            }
        } else {
            searchOnce(p.folder, *p.shape);
        }
    }

    TeamFilesFound found() && { return std::move(found_); }

  private:
    void library(const std::string& folder) {
        searchOnce(style_ == paths::PathStyle::kWindows ? windowsSeparators(folder) : folder,
                   kSteamLibrary);
    }

    // Steam's registry value is written with '/': shown with the Windows separator.
    static std::string windowsSeparators(std::string path) {
        std::ranges::replace(path, '/', '\\');
        return path;
    }

    // A folder reached twice (~/.steam/steam is a link to ~/.local/share/Steam, and a Steam
    // folder names itself as a library) is searched the first time only.
    void searchOnce(const std::string& folder, const Shape& shape) {
        if (over()) return;
        const auto identity = search_system::folderIdentity(folder);
        if (!identity) return;
        if (!searched_.insert({*identity, &shape}).second) return;
        std::vector<Candidate> candidates;
        walk(folder, shape, candidates);
        std::ranges::sort(candidates, {}, &Candidate::path);
        for (auto& [path, file] : candidates) {
            if (!files_.insert(file).second) continue;
            std::string holder = paths::folderOf(path, style_);
            if (folders_.insert(holder).second) found_.folders.push_back(std::move(holder));
            found_.places.push_back(placeLabel(path, start_, appName(),
                                               search_system::perUserCopyInUse(path)));
            found_.files.push_back(std::move(path));
        }
    }

    // A Proton prefix's game, named in its library's manifest.
    SteamAppName appName() const {
        return [style = style_](const std::string& library, std::string_view appId) {
            const std::string manifest =
                below(library, "steamapps/appmanifest_" + std::string(appId) + ".acf", style);
            const auto text = search_system::smallTextFile(manifest, kLibraryFoldersMostBytes);
            return text ? steamAppManifestName(*text) : std::nullopt;
        };
    }

    // Time is up, or the one who waits has asked us to stop.
    bool over() const { return limits_.stop.stop_requested() || Clock::now() >= deadline_; }

    void walk(const std::string& folder, const Shape& shape, std::vector<Candidate>& candidates) {
        bool listed = shape.teamFileHere;
        for (const Step& step : shape.below) {
            if (isLiteral(step.pattern)) {
                walk(below(folder, step.pattern, style_), *step.shape, candidates);
            } else {
                listed = true;
            }
        }
        const std::size_t left = limits_.entriesInAll - found_.entriesListed;
        if (!listed || left == 0 || over()) return;
        const auto entries =
            search_system::listFolder(folder, std::min(limits_.entriesPerFolder, left));
        found_.entriesListed += entries.size();
        for (const search_system::Entry& entry : entries) {
            if (over()) return;
            const std::string path = paths::joined(folder, entry.name, style_);
            if (shape.teamFileHere && nameMatches(kTeamFileName, entry.name)) {
                if (const auto file = search_system::regularFileIdentity(path)) {
                    candidates.push_back({path, *file});
                }
            }
            if (!entry.mayBeFolder) continue;
            for (const Step& step : shape.below) {
                if (!isLiteral(step.pattern) && nameMatches(step.pattern, entry.name)) {
                    walk(path, *step.shape, candidates);
                }
            }
        }
    }

    using Clock = std::chrono::steady_clock;

    // A folder searched, and for which shape.
    struct Searched {
        Identity folder;
        const Shape* shape;
        bool operator==(const Searched&) const = default;
    };
    struct SearchedHash {
        std::size_t operator()(const Searched& s) const {
            return search_system::IdentityHash{}(s.folder) ^ std::hash<const Shape*>{}(s.shape);
        }
    };

    const SearchStart& start_;
    paths::PathStyle style_;
    SearchLimits limits_;
    Clock::time_point deadline_;
    std::unordered_set<Searched, SearchedHash> searched_;
    std::unordered_set<Identity, search_system::IdentityHash> files_;
    std::unordered_set<std::string> folders_;
    TeamFilesFound found_;
};

// The places of a POSIX home, in the order they are searched.
std::vector<Place> posixPlaces(const SearchStart& start) {
    std::vector<Place> places;
    const auto home = [&](std::string_view literal) {
        return below(start.home, literal, paths::PathStyle::kPosix);
    };
    if (!start.home.empty()) places.push_back({home(".wine"), &kPrefix});
    if (start.winePrefix && !start.winePrefix->empty())
        places.push_back({*start.winePrefix, &kPrefix});
    if (start.home.empty()) return places;
    for (std::string_view steam : {".steam/steam", ".steam/root", ".local/share/Steam",
                                   ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                   ".var/app/com.valvesoftware.Steam/data/Steam"}) {
        places.push_back({home(steam), nullptr, true});
    }
    for (std::string_view prefixes : {"Games", ".local/share/bottles/bottles",
                                      ".var/app/com.usebottles.bottles/data/bottles/bottles"}) {
        places.push_back({home(prefixes), &kFolderOfPrefixes});
    }
    return places;
}

std::vector<Place> windowsPlaces(const SearchStart& start) {
    std::vector<Place> places;
    if (start.steamFolder) places.push_back({*start.steamFolder, nullptr, true});
    for (const std::string& drive : start.fixedDrives) places.push_back({drive, &kFolderOfGames});
    if (start.localAppData) {
        places.push_back({below(*start.localAppData, "VirtualStore", paths::PathStyle::kWindows),
                          &kVirtualStore});
    }
    return places;
}

}  // namespace

TeamFilesFound findTeamFiles(const SearchStart& start, const SearchLimits& limits) {
    Search search(start, limits);
    const bool windows = start.style == paths::PathStyle::kWindows;
    for (const Place& place : windows ? windowsPlaces(start) : posixPlaces(start)) {
        search.place(place);
    }
    return std::move(search).found();
}

}  // namespace teamfile
