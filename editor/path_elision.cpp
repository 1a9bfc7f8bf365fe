#include "path_elision.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace editor {
namespace {

// The path cut after each separator run: "C:\", "Games\", "WG.WWP". Joining the pieces
// gives the path back, so every separator stays as the user typed it.
std::vector<std::string_view> pieces(std::string_view path, teamfile::paths::PathStyle style) {
    const auto separates = [&](char c) { return teamfile::paths::isSeparator(c, style); };
    std::vector<std::string_view> result;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < path.size()) {
        if (!separates(path[i])) {
            ++i;
            continue;
        }
        while (i < path.size() && separates(path[i])) ++i;
        result.push_back(path.substr(start, i - start));
        start = i;
    }
    if (start < path.size()) result.push_back(path.substr(start));
    return result;
}

bool startsUtf8Character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The most characters of the start and the end of `text`, as evenly as fits, around the
// ellipsis.
std::string elidedCharacters(std::string_view text, const FitsBox& fits) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsUtf8Character(text[i])) starts.push_back(i);
    }
    const auto keep = [&](std::size_t characters) {
        const std::size_t head = (characters + 1) / 2;
        const std::size_t tail = characters / 2;
        const std::size_t headEnd = head < starts.size() ? starts[head] : text.size();
        const std::size_t tailStart = tail == 0 ? text.size() : starts[starts.size() - tail];
        return std::string(text.substr(0, headEnd)) + std::string(kElision) +
               std::string(text.substr(tailStart));
    };
    std::size_t kept = 0;
    while (kept + 1 < starts.size() && fits(keep(kept + 1))) ++kept;
    return keep(kept);
}

// `path` with the home folder written "~", when it lies below it.
std::string homeAbbreviated(std::string_view path, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/" || !path.starts_with(home) || path.size() <= home.size() ||
        path[home.size()] != '/') {
        return std::string(path);
    }
    return "~" + std::string(path.substr(home.size()));
}

// Which pieces of a path are shown: a first run from its start, a last run to its end, and
// any runs between; each gap between two runs shows as the ellipsis.
using Kept = std::vector<bool>;

std::string shownText(const std::vector<std::string_view>& parts, const Kept& kept) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (kept[i]) {
            text += parts[i];
        } else if (i + 1 == parts.size() || kept[i + 1]) {
            // The folders left out end with a separator, which the ellipsis keeps.
            text += std::string(kElision) + parts[i].back();
        }
    }
    return text;
}

// Whether `other` could be the path `kept` shows of `parts`: it starts with the first run,
// ends with the last, and holds the runs between in order, each gap at least one piece.
bool couldBe(const std::vector<std::string_view>& parts, const Kept& kept,
             const std::vector<std::string_view>& other) {
    std::vector<std::vector<std::string_view>> runs;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!kept[i]) continue;
        if (i == 0 || !kept[i - 1]) runs.emplace_back();
        runs.back().push_back(parts[i]);
    }
    if (runs.size() == 1) return parts == other;  // nothing left out
    const auto runAt = [&](const std::vector<std::string_view>& run, std::size_t at) {
        return at + run.size() <= other.size() &&
               std::equal(run.begin(), run.end(), other.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const auto& last = runs.back();
    if (!runAt(runs.front(), 0) || other.size() < last.size() ||
        !runAt(last, other.size() - last.size())) {
        return false;
    }
    const std::size_t lastStart = other.size() - last.size();
    std::size_t at = runs.front().size();  // the first piece a gap may take
    for (std::size_t r = 1; r + 1 < runs.size(); ++r) {
        std::size_t from = at + 1;
        while (from + runs[r].size() < lastStart && !runAt(runs[r], from)) ++from;
        if (from + runs[r].size() >= lastStart) return false;
        at = from + runs[r].size();
    }
    return at < lastStart;
}

// How many pieces two paths share from their start, and from their end.
struct Shared {
    std::size_t fromStart = 0;
    std::size_t fromEnd = 0;
};
Shared sharedPieces(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    Shared shared;
    while (shared.fromStart < a.size() && shared.fromStart < b.size() &&
           a[shared.fromStart] == b[shared.fromStart]) {
        ++shared.fromStart;
    }
    while (shared.fromEnd < a.size() && shared.fromEnd < b.size() &&
           a[a.size() - 1 - shared.fromEnd] == b[b.size() - 1 - shared.fromEnd]) {
        ++shared.fromEnd;
    }
    return shared;
}

// The pieces to keep beside the first and the last so that no other file found could be
// the path shown: for each that could, the first piece where the two differ, else the
// last, else all. The files most like the path go first, since what tells it from its
// nearest neighbour often tells it from the rest too ("555" from "123450" and from
// "common" alike).
Kept tellingApart(const std::vector<std::string_view>& parts, Kept kept,
                  const std::vector<std::vector<std::string_view>>& others) {
    std::vector<std::pair<Shared, const std::vector<std::string_view>*>> nearestFirst;
    for (const auto& other : others) {
        if (other != parts) nearestFirst.emplace_back(sharedPieces(parts, other), &other);
    }
    std::ranges::stable_sort(nearestFirst, [](const auto& a, const auto& b) {
        return a.first.fromStart + a.first.fromEnd > b.first.fromStart + b.first.fromEnd;
    });
    for (const auto& [shared, other] : nearestFirst) {
        if (!couldBe(parts, kept, *other)) continue;
        if (shared.fromStart < parts.size()) kept[shared.fromStart] = true;
        if (couldBe(parts, kept, *other) && shared.fromEnd < parts.size()) {
            kept[parts.size() - 1 - shared.fromEnd] = true;
        }
        if (couldBe(parts, kept, *other)) kept.assign(parts.size(), true);
    }
    return kept;
}

}  // namespace

std::string elidedPath(std::string_view path, teamfile::paths::PathStyle style,
                       std::string_view home, const std::vector<std::string>& found,
                       const FitsBox& fits) {
    if (path.empty() || fits(std::string(path))) return std::string(path);
    const std::string shortened = homeAbbreviated(path, home);
    if (fits(shortened)) return shortened;
    const std::vector<std::string_view> parts = pieces(shortened, style);
    std::vector<std::string> otherTexts;
    for (const std::string& other : found) otherTexts.push_back(homeAbbreviated(other, home));
    std::vector<std::vector<std::string_view>> others;
    for (const std::string& other : otherTexts) others.push_back(pieces(other, style));
    // A root that is only a separator, or the home's "~", says nothing of the file alone:
    // the first folder after it goes with it ("/home/", "~/.wine/").
    const bool bareRoot = parts[0].find_first_not_of("/\\~") == std::string_view::npos;
    std::size_t head = bareRoot && parts.size() > 1 ? 2 : 1;
    const auto keptOf = [&](std::size_t h, std::size_t t, bool apart) {
        Kept kept(parts.size(), false);
        for (std::size_t i = 0; i < h; ++i) kept[i] = true;
        for (std::size_t i = parts.size() - t; i < parts.size(); ++i) kept[i] = true;
        return apart ? tellingApart(parts, kept, others) : kept;
    };
    // The file's own folder and its name; where those do not fit, the name alone. What
    // tells the file from the others found goes first, when the box has room for it.
    std::size_t tail = 0;
    bool apart = false;
    for (const bool tryApart : {true, false}) {
        for (std::size_t t = 2; t > 0 && tail == 0; --t) {
            if (head + t < parts.size() && fits(shownText(parts, keptOf(head, t, tryApart)))) {
                tail = t;
                apart = tryApart;
            }
        }
        if (tail > 0) break;
    }
    if (tail == 0) return elidedCharacters(shortened, fits);
    bool fromStart = true;
    bool grows = true;
    const auto leftOut = [&](const Kept& kept) { return std::ranges::find(kept, false) != kept.end(); };
    while (grows && leftOut(keptOf(head, tail, apart))) {
        grows = false;
        for (int side = 0; side < 2; ++side, fromStart = !fromStart) {
            const std::size_t h = fromStart ? head + 1 : head;
            const std::size_t t = fromStart ? tail : tail + 1;
            if (h + t >= parts.size()) continue;
            const Kept kept = keptOf(h, t, apart);
            if (leftOut(kept) && fits(shownText(parts, kept))) {
                head = h;
                tail = t;
                grows = true;
            }
        }
    }
    return shownText(parts, keptOf(head, tail, apart));
}

}  // namespace editor
