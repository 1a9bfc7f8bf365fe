/*
 * Fills a menu with one command per found file and maps a chosen command back to its entry. Both
 * functions share the numbering kFirstFoundFileCommand + 16·i, capped below the system's commands.
 */
#include "found_files_menu.h"

#include <string>

#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

// The system's own commands start here.
constexpr UINT kSystemCommands = 0xF000;
constexpr UINT kCommandStep = 16;
// That is (0xF000 − 0x1000) / 16 = 3584 entries at most; later ones are left out.
constexpr std::size_t kMostEntries = (kSystemCommands - kFirstFoundFileCommand) / kCommandStep;

}  // namespace

void fillFoundFilesMenu(HMENU menu, const std::vector<editor::FoundFileEntry>& entries) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    for (std::size_t i = 0; i < entries.size() && i < kMostEntries; ++i) {
        // A place's "&" is a character of its name, no mnemonic.
        std::wstring caption;
        for (const wchar_t c : teamfile::win32::wideFromUtf8(entries[i].caption)) {
            caption += c;
            // "R&D" becomes "R&&D", which the menu shows as "R&D".
            if (c == L'&') caption += L'&';
        }
        const UINT flags = MF_STRING | (entries[i].path ? MF_ENABLED : MF_GRAYED);
        AppendMenuW(menu, flags, kFirstFoundFileCommand + kCommandStep * i, caption.c_str());
    }
}

std::optional<std::size_t> foundFileEntry(UINT command) {
    // The low four bits are cleared first, as the system menu may set them: 0x1023 gives base
    // 0x1020 and entry 2.
    const UINT base = command & 0xFFF0;
    if (base < kFirstFoundFileCommand || base >= kSystemCommands) return std::nullopt;
    return (base - kFirstFoundFileCommand) / kCommandStep;
}

}  // namespace winapp
