// The title the program goes by, taken from its executable's file name.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// The file name (no folder) cut before its first ".", every character after the first in
// lower case as `lower` makes it: each window lowers case as its own system does.
template <typename Lower>
std::u16string applicationTitle(std::u16string_view fileName, Lower lower) {
    const std::u16string_view stem = fileName.substr(0, fileName.find(u'.'));
    if (stem.empty()) return {};
    return std::u16string(stem.substr(0, 1)) + std::u16string(lower(stem.substr(1)));
}

}  // namespace editor
