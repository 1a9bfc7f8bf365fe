#include "path_elision.h"

#include <cstddef>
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

std::string joined(const std::vector<std::string_view>& parts, std::size_t first,
                   std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) text += parts[i];
    return text;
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

}  // namespace

std::string elidedPath(std::string_view path, teamfile::paths::PathStyle style,
                       std::string_view home, const FitsBox& fits) {
    if (path.empty() || fits(std::string(path))) return std::string(path);
    const std::string shortened = homeAbbreviated(path, home);
    if (fits(shortened)) return shortened;
    const std::vector<std::string_view> parts = pieces(shortened, style);
    // A root that is only a separator, or the home's "~", says nothing of the file alone:
    // the first folder after it goes with it ("/home/", "~/.wine/").
    const bool bareRoot = parts[0].find_first_not_of("/\\~") == std::string_view::npos;
    std::size_t head = bareRoot && parts.size() > 1 ? 2 : 1;
    // The folders left out end with a separator, which the ellipsis keeps before the tail.
    const auto text = [&](std::size_t h, std::size_t t) {
        const std::size_t tailStart = parts.size() - t;
        return joined(parts, 0, h) + std::string(kElision) + parts[tailStart - 1].back() +
               joined(parts, tailStart, parts.size());
    };
    // The file's own folder and its name; where those do not fit, the name alone.
    std::size_t tail = 2;
    while (tail > 0 && !(head + tail < parts.size() && fits(text(head, tail)))) --tail;
    if (tail == 0) return elidedCharacters(shortened, fits);
    bool fromStart = true;
    bool grows = true;
    while (grows && head + tail < parts.size()) {
        grows = false;
        for (int side = 0; side < 2 && head + tail < parts.size(); ++side, fromStart = !fromStart) {
            const std::size_t h = fromStart ? head + 1 : head;
            const std::size_t t = fromStart ? tail : tail + 1;
            if (h + t < parts.size() && fits(text(h, t))) {
                head = h;
                tail = t;
                grows = true;
            }
        }
    }
    return text(head, tail);
}

}  // namespace editor
