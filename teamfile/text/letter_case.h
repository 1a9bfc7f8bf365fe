// Names compared with their letters in any case: Windows file names, the search's patterns,
// the keys of Steam's files, rank names as typed. ASCII letters only; other bytes as they are.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace teamfile {

inline bool sameLettersAnyCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

inline bool endsWithAnyCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           sameLettersAnyCase(text.substr(text.size() - end.size()), end);
}

}  // namespace teamfile
