#include "win32_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "com_objects.h"
#include "editor/application_title.h"
#include "editor/team_file_places.h"
#include "open_dialog.h"
#include "teamfile/win32/wide_text.h"
#include "win32_safety_copies_dialog.h"

namespace winapp {

namespace {

// The older dialog, for a system where the shell's cannot be made: Browse always works.
std::optional<std::wstring> chooseWithClassicDialog(HWND owner, const std::wstring& initialName,
                                                    const std::wstring& filter) {
    // The filter as the dialog wants it: what the user sees, then the pattern.
    std::wstring filters = filter;
    filters.push_back(L'\0');
    filters += filter;
    filters.push_back(L'\0');
    // Room for the longest path the file functions take.
    std::vector<wchar_t> name(32768, L'\0');
    initialName.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // A name that does not exist may be typed; opening it then reports "File not found".
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace

std::optional<std::wstring> SystemDialogs::chooseFile(HWND owner, const std::wstring& initialName,
                                                      const std::wstring& filter) {
    const std::vector<std::string> none;
    const OpenDialogSetup setup =
        openDialogSetup(initialName, places_ != nullptr ? places_->folders() : none);
    std::wstring chosen;
    const HRESULT result = showOpenDialog(owner, setup, filter, chosen);
    if (SUCCEEDED(result)) return chosen;
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    return chooseWithClassicDialog(owner, initialName, filter);
}

void SystemDialogs::information(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), title_.c_str(), kInformationStyle);
}

void SystemDialogs::error(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), title_.c_str(), kErrorStyle);
}

int SystemDialogs::question(HWND owner, const std::wstring& text, UINT buttons) {
    return MessageBoxW(owner, text.c_str(), title_.c_str(), buttons | kQuestionStyle);
}

std::optional<std::size_t> SystemDialogs::chooseSafetyCopy(HWND owner, const CopyListing& listing) {
    return SafetyCopiesDialog::choose(owner, listing, *this);
}

namespace {

struct ItemListDeleter {
    void operator()(ITEMIDLIST* item) const { ILFree(item); }
};

}  // namespace

bool SystemDialogs::showInFolder(HWND, const std::wstring& copyPath) {
    const ComApartment apartment;
    // The copy itself, not a command line: no path can ever be read as an option.
    const std::unique_ptr<ITEMIDLIST, ItemListDeleter> item(ILCreateFromPathW(
        teamfile::win32::widePath(teamfile::win32::utf8FromWide(copyPath)).c_str()));
    return item && SUCCEEDED(SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0));
}

std::wstring applicationTitle() {
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring_view file(path.data(), length);
    if (const auto slash = file.find_last_of(L"\\/"); slash != std::wstring_view::npos) {
        file.remove_prefix(slash + 1);
    }
    const std::u16string title = editor::applicationTitle(
        std::u16string_view(reinterpret_cast<const char16_t*>(file.data()), file.size()),
        [](std::u16string_view rest) {
            std::u16string lower(rest);
            if (!lower.empty()) {
                CharLowerBuffW(reinterpret_cast<wchar_t*>(lower.data()),
                               static_cast<DWORD>(lower.size()));
            }
            return lower;
        });
    return std::wstring(title.begin(), title.end());
}

}  // namespace winapp
