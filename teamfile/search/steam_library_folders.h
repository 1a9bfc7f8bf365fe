// The Steam libraries a Steam installation names in its steamapps/libraryfolders.vdf, read
// from the file's text: Valve's key-value format, read tolerantly, since a user may have
// edited the file and older Steam wrote another layout of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teamfile {

// The libraries' folders, in the order the text names them: every "path" key's value, and
// (the older layout) every value whose key is a number directly inside the outer block.
// Keys and values are quoted ("..." with \\ and \" standing for \ and ") or bare words;
// blocks are braces; // starts a comment; a [$CONDITION] after a value is passed over.
// Text that stops short gives what was read before it.
std::vector<std::string> steamLibraryFolders(std::string_view vdfText);

// The game's name in a library's steamapps/appmanifest_N.acf, read the same way: the
// "name" key directly inside the outer "AppState" block; nothing when it has none.
std::optional<std::string> steamAppManifestName(std::string_view acfText);

}  // namespace teamfile
