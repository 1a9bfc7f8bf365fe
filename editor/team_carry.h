// Carrying a team out of the window and into it, written down once for both windows: the
// menu's four entries with their keys, the file kinds their dialogs offer, the team list
// dialog's captions and the name a team's own file is offered under.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace editor {

// What a menu entry does, for the window to hand to the editor.
enum class CarryCommand { Copy, Paste, Export, Import };

struct CarryEntry {
    CarryCommand command;
    std::string_view caption;  // in the window's own menu
    // The letter that, with Ctrl and Shift, does it anywhere in the window; 0 for none.
    // The edit boxes keep Ctrl+C and Ctrl+V for their own text.
    char ctrlShiftLetter;
};

// In menu order, after the entries that come before them. Each access letter (after the
// '&') is one no other entry of the window's menus or of the system menu has.
inline constexpr std::array kCarryEntries = {
    CarryEntry{CarryCommand::Copy, "C&opy Team", 'C'},
    CarryEntry{CarryCommand::Paste, "&Paste Team", 'V'},
    CarryEntry{CarryCommand::Export, "&Export Team...", 0},
    CarryEntry{CarryCommand::Import, "&Import Team...", 0},
};

// The entry's key as a menu shows it ("Ctrl+Shift+C"); empty for none.
inline std::string keyText(const CarryEntry& entry) {
    if (entry.ctrlShiftLetter == 0) return {};
    return std::string("Ctrl+Shift+") + entry.ctrlShiftLetter;
}

// A kind of file a dialog offers: what it is called and the names it takes.
struct FileKind {
    std::string_view name;
    std::array<std::string_view, 3> patterns;  // unused ones empty
};

// A team of its own: the companion's `show --json` object of one team.
inline constexpr std::string_view kTeamFileExtension = ".json";
inline constexpr FileKind kTeamOfItsOwn{"Team", {"*.json", "", ""}};
// Import takes a team of its own, a team file, or one of a team file's safety copies.
inline constexpr std::array kImportKinds = {
    FileKind{"Teams and team files", {"*.json", "*.WWP", "*.WWP.~*~"}},
    FileKind{"All files", {"*", "", ""}},
};

inline constexpr std::string_view kExportDialogTitle = "Export Team";
inline constexpr std::string_view kImportDialogTitle = "Import Team";
// The list of another team file's teams, to import one of them.
inline constexpr std::string_view kImportListTitle = "Import Team";
inline constexpr std::string_view kImportButton = "Import";
inline constexpr std::string_view kCancelButton = "Cancel";

// The name a team's own file is offered under: the team's name with each character no
// file name may hold (on either system) as '_', then ".json"; "Team.json" for no name.
std::string exportFileName(std::string_view teamName);

}  // namespace editor
