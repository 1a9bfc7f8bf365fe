// The Safety Copies dialog and the way to it, written down once for both windows.
#pragma once

#include <string_view>

namespace editor {

// The entry of the window's own menu (a right-click on its background) and, in the Win32
// window, of its system menu.
inline constexpr std::string_view kSafetyCopiesEntry = "Safety Copies...";

inline constexpr std::string_view kCopiesDialogTitle = "Safety Copies";
inline constexpr std::string_view kCopiesMadeHeading = "Made";
inline constexpr std::string_view kCopiesDifferHeading = "What differs from the file now";
inline constexpr std::string_view kRestoreButton = "Restore";
inline constexpr std::string_view kShowInFolderButton = "Show in Folder";
inline constexpr std::string_view kCloseButton = "Close";

}  // namespace editor
