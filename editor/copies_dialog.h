// The Safety Copies dialog and the way to it, written down once for both windows: its
// captions, and its list's columns as one table that each window builds its list from.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "face.h"
#include "teamfile/text/messages.h"

namespace editor {

// The entry of the window's own menu (a right-click on its background) and, in the Win32
// window, of its system menu. Its access letter is one the system menu's own entries
// (Restore, Move, Size, Minimize, Maximize, Close, and Wine's About) leave free.
inline constexpr std::string_view kSafetyCopiesEntry = "Sa&fety Copies...";

inline constexpr std::string_view kCopiesDialogTitle = "Safety Copies";
// What a screen reader calls the line that shows the team file's path, which has no
// label of its own on the screen.
inline constexpr std::string_view kCopiesFileLine = "Team file";
inline constexpr std::string_view kRestoreButton = "Restore";
inline constexpr std::string_view kShowInFolderButton = "Show in Folder";
inline constexpr std::string_view kCloseButton = "Close";

// How wide a column of the list is.
enum class ColumnWidth {
    Widest,               // as wide as its widest line or its heading
    WidestTakingRoomLeft  // the same, and any room the list has beyond its columns
};

// One column of the dialog's list, from the left.
struct CopyColumn {
    std::string_view heading;
    // What it shows of a row, a line each.
    std::vector<std::string> (*lines)(const CopyRow& row);
    ColumnWidth width;
    // Whether a row may give it several lines: a window whose cells show one line joins
    // them there, and shows them one a line below the list for the row selected.
    bool manyLines;
};

inline constexpr std::array kCopyColumns = {
    CopyColumn{.heading = "Made",
               .lines =
                   [](const CopyRow& row) {
                       return std::vector<std::string>{
                           row.copy.number.first() ? teamfile::messages::madeFirst(row.made)
                                                   : row.made};
                   },
               .width = ColumnWidth::Widest,
               .manyLines = false},
    CopyColumn{.heading = "What differs from the file now",
               .lines = [](const CopyRow& row) { return row.differences; },
               .width = ColumnWidth::WidestTakingRoomLeft,
               .manyLines = true},
};

}  // namespace editor
