#include "Unit1.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "control_layout.h"
#include "control_styles.h"
#include "dpi.h"
#include "editor/copies_dialog.h"
#include "editor/path_elision.h"
#include "editor/team_file_places.h"
#include "found_files_menu.h"
#include "no_unwinding.h"
#include "resources/resource_ids.h"
#include "table_controls.h"
#include "win32_clipboard.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/format/windows1252.h"

TForm1* Form1 = nullptr;

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;
using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

// A fixed border with the system menu, minimise and close; no maximise, no resizing.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Files are dropped through OLE (file_drop.h), not WS_EX_ACCEPTFILES.
constexpr DWORD kWindowExStyle = 0;
constexpr UINT_PTR kTeamListSubclass = 1;

std::wstring wide(std::string_view text) {
    return wideFromUtf8(text);
}

bool isComboBox(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, WC_COMBOBOXW) == 0;
}

}  // namespace

TForm1::TForm1(winapp::Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file,
               std::unique_ptr<teamfile::FileGuards> guards,
               std::unique_ptr<winapp::FileWatch> watch)
    : file_(std::move(file)),
      guards_(std::move(guards)),
      watch_(std::move(watch)),
      face_(*this, dialogs, *watch_),
      editor_(face_, *file_, *guards_, perUserCopies_) {}

TForm1::~TForm1() {
    if (window_ != nullptr) DestroyWindow(window_);
}

void TForm1::create(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!GetClassInfoExW(instance, kWindowClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TForm1::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ROSTERMILL));
        windowClass.hIconSm = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(IDI_ROSTERMILL), IMAGE_ICON,
                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kWindowClassName;
        if (RegisterClassExW(&windowClass) == 0) {
            throw std::runtime_error("the window class could not be registered");
        }
    }
    const std::wstring caption = wide(editor::windowCaption());
    if (CreateWindowExW(kWindowExStyle, kWindowClassName, caption.c_str(), kWindowStyle,
                        editor::kDesignedLeft, editor::kDesignedTop, editor::kClientWidth,
                        editor::kClientHeight, nullptr, nullptr, instance, this) == nullptr) {
        throw std::runtime_error("the window could not be created");
    }
}

// --- Messages -------------------------------------------------------------------------

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return winapp::withoutUnwinding(
        [&] { return form->handleMessage(window, message, wParam, lParam); },
        [&](const std::string& failure) { form->face_.error(failure); },
        LRESULT{message == WM_CREATE ? -1 : 0});
}

// Ours, posted once a drag has left a file on the window (winapp::FileDrop).
#define WM_FILEDROPPED (WM_APP + 1)
#define HANDLE_WM_FILEDROPPED(hwnd, wParam, lParam, fn) ((fn)(hwnd), 0L)
// Posted by the watch for each change at the team file's folder.
#define WM_FILECHANGED (TForm1::kFileChangedMessage)
#define HANDLE_WM_FILECHANGED(hwnd, wParam, lParam, fn) ((fn)(hwnd), 0L)

LRESULT TForm1::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, onCreate);
        HANDLE_MSG(window, WM_COMMAND, onCommand);
        HANDLE_MSG(window, WM_ACTIVATE, onActivate);
        HANDLE_MSG(window, WM_SETFOCUS, onSetFocus);
        HANDLE_MSG(window, WM_DROPFILES, onDropFiles);
        HANDLE_MSG(window, WM_SYSCOMMAND, onSysCommand);
        HANDLE_MSG(window, WM_CONTEXTMENU, onContextMenu);
        HANDLE_MSG(window, WM_FILEDROPPED, onFileDropped);
        HANDLE_MSG(window, WM_FILECHANGED, onFileChanged);
        HANDLE_MSG(window, WM_TIMER, onTimer);
        HANDLE_MSG(window, WM_INITMENUPOPUP, onInitMenuPopup);
        HANDLE_MSG(window, WM_CLOSE, onClose);
        HANDLE_MSG(window, WM_DESTROY, onDestroy);
        HANDLE_MSG(window, WM_DPICHANGED, onDpiChanged);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL TForm1::onCreate(HWND window, LPCREATESTRUCTW) {
    dpi_ = winapp::windowDpi(window);
    // mingw declares no __uuidof for this interface: its IID by name.
    CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                     reinterpret_cast<void**>(accessibleProperties_.GetAddressOf()));
    buildControls();
    pathTip_.create(window_, control(Control::editFile));
    addSystemMenuEntry();
    makeCarryKeys();
    layout();
    if (places_ != nullptr) SetTimer(window_, kSearchEndsTimer, 100, nullptr);
    winapp::placeWindow(window_, dpi_, kWindowStyle, kWindowExStyle);
    fileDrop_ = std::make_unique<winapp::FileDrop>(window, WM_FILEDROPPED);
    FormCreate();
    return TRUE;
}

void TForm1::onCommand(HWND, int id, HWND control, UINT code) {
    // A key of the accelerator table (code 1).
    if (code == 1 && carry(static_cast<UINT>(id))) return;
    // An entry of the window's own menu.
    if (control == nullptr && code == 0 && windowMenuCommand(static_cast<UINT>(id))) return;
    const int index = id - kFirstControlId;  // IDOK and IDCANCEL (Enter, Esc) fall below
    if (index < 0 || index >= editor::kControlCount) return;  // Enter and Esc: nothing
    const ControlRow& s = editor::kControls[static_cast<std::size_t>(index)];
    if (s.id == Control::Button1 && code == BN_CLICKED) {
        Button1Click();
    } else if (s.id == Control::Button2 && code == BN_CLICKED) {
        Button2Click();
    } else if (s.id == Control::cmbTeam && code == CBN_SELCHANGE) {
        // Sent for the user's choices only, never for the program's CB_SETCURSEL.
        cmbTeamChange();
    } else if (editor::holdsName(s) && code == EN_CHANGE) {
        nameBoxChanged(s.box);
    }
}

void TForm1::onActivate(HWND, UINT state, HWND, BOOL minimized) {
    // A window that is not a dialog must remember its focused control itself.
    if (state == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) focused_ = focus;
    } else if (!minimized) {
        onSetFocus(window_, nullptr);
    }
}

void TForm1::onSetFocus(HWND, HWND) {
    HWND target = focused_ != nullptr ? focused_ : control(editor::tabCycle().front());
    SetFocus(target);
}

// One file, as Browse would choose it; anything else is not a team file to open.
void TForm1::onDropFiles(HWND, HDROP drop) {
    if (auto path = fileDrop_ ? fileDrop_->fromDropFilesMessage(drop) : std::nullopt) {
        openFile(*path);
    }
}

void TForm1::onFileDropped(HWND) {
    if (auto path = fileDrop_ ? fileDrop_->takeDropped() : std::nullopt) openFile(*path);
}

void TForm1::onSysCommand(HWND window, UINT command, int x, int y) {
    // The system uses the low four bits of a command for itself.
    if (windowMenuCommand(command & 0xFFF0)) return;
    FORWARD_WM_SYSCOMMAND(window, command, x, y, DefWindowProcW);
}

void TForm1::onContextMenu(HWND window, HWND target, UINT x, UINT y) {
    // From the keyboard the point is (-1, -1): the menu opens below a button or a list the
    // key was pressed on (they have no menu of their own), else at the client area's corner.
    const bool fromKeyboard = x == 0xFFFF && y == 0xFFFF;
    POINT at{static_cast<short>(x), static_cast<short>(y)};
    if (fromKeyboard) {
        if (HWND c = tableControlOf(target); c != nullptr && !isBackground(c)) {
            showWindowMenu(below(c));
            return;
        }
        at = {0, 0};
        ClientToScreen(window, &at);
    } else {
        // The title bar and the frame keep the system menu.
        POINT inClient = at;
        ScreenToClient(window, &inClient);
        RECT client;
        GetClientRect(window, &client);
        if (!PtInRect(&client, inClient)) {
            FORWARD_WM_CONTEXTMENU(window, target, x, y, DefWindowProcW);
            return;
        }
    }
    // The path box is disabled: its right-click comes to the window, and gets its own menu.
    if (!fromKeyboard && pointsAtPathBox(at)) {
        const winapp::UniqueMenu pathMenu(CreatePopupMenu());
        if (!pathMenu) return;
        const UINT copyFlags = MF_STRING | (face_.filePath().empty() ? MF_GRAYED : MF_ENABLED);
        AppendMenuW(pathMenu.get(), copyFlags, kCopyPathCommand, wide(editor::kCopyPathEntry).c_str());
        trackMenu(pathMenu.get(), at);
        return;
    }
    if (!isBackground(target)) return;
    showWindowMenu(at);
}

void TForm1::showWindowMenu(POINT at) {
    const winapp::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    AppendMenuW(menu.get(), MF_STRING, kSafetyCopiesCommand, wide(editor::kSafetyCopiesEntry).c_str());
    // Appended, the submenu is the menu's, destroyed with it.
    if (HMENU found = CreatePopupMenu(); found != nullptr) {
        winapp::fillFoundFilesMenu(found, editor_.foundFiles());
        AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(found),
                    wide(editor::kFoundFilesMenu).c_str());
    }
    addCarryEntries(menu.get());
    trackMenu(menu.get(), at);
}

void TForm1::trackMenu(HMENU menu, POINT at) {
    // The entry chosen comes back as a command (onCommand), as the system menu's do.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, window_,
                   nullptr);
}

bool TForm1::pointsAtPathBox(POINT onScreen) const {
    RECT box;
    GetWindowRect(control(Control::editFile), &box);
    return PtInRect(&box, onScreen) != FALSE;
}

void TForm1::onInitMenuPopup(HWND, HMENU menu, UINT, BOOL) {
    if (menu == systemFoundMenu_) winapp::fillFoundFilesMenu(menu, editor_.foundFiles());
}

void TForm1::findFilesWith(editor::TeamFilePlaces* places) {
    places_ = places;
    editor_.findFilesWith(places, teamfile::paths::PathStyle::kWindows);
    if (window_ == nullptr) return;  // onCreate starts the timer
    SetTimer(window_, kSearchEndsTimer, 100, nullptr);
    if (places_ == nullptr || !places_->searching()) onTimer(window_, kSearchEndsTimer);
}

void TForm1::copyPathClick() {
    const std::string path = face_.filePath();
    if (!path.empty()) winapp::setClipboardText(window_, wide(path));
}

bool TForm1::windowMenuCommand(UINT command) {
    if (command == kSafetyCopiesCommand) {
        editor_.safetyCopies();
        return true;
    }
    if (command == kCopyPathCommand) {
        copyPathClick();
        return true;
    }
    if (const auto entry = winapp::foundFileEntry(command)) {
        editor_.openFound(*entry);
        return true;
    }
    return carry(command);
}

HWND TForm1::tableControlOf(HWND target) const {
    while (target != nullptr && GetParent(target) != window_) target = GetParent(target);
    if (target == nullptr) return nullptr;
    const int index = GetDlgCtrlID(target) - kFirstControlId;
    return index >= 0 && index < editor::kControlCount ? target : nullptr;
}

POINT TForm1::below(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return {r.left, r.bottom};
}

void TForm1::onClose(HWND window) {
    if (editor_.mayClose()) DestroyWindow(window);
}

void TForm1::onFileChanged(HWND window) {
    // Started again by every change: the team file is looked at once they have settled.
    SetTimer(window, kFileChangeTimer, static_cast<UINT>(editor::kFileChangeSettles.count()),
             nullptr);
}

void TForm1::onTimer(HWND window, UINT id) {
    if (id == kSearchEndsTimer) {
        if (places_ != nullptr && places_->searching()) return;
        KillTimer(window, kSearchEndsTimer);
        showFilePath();
        return;
    }
    if (id != kFileChangeTimer) return;
    KillTimer(window, kFileChangeTimer);
    teamFileChanged();
}

void TForm1::onDestroy(HWND window) {
    // The watch's thread ends before the window it posts to.
    watch_->stop();
    KillTimer(window, kFileChangeTimer);
    KillTimer(window, kSearchEndsTimer);
    fileDrop_.reset();
    RemoveWindowSubclass(control(Control::cmbTeam), &TForm1::teamListProcedure, kTeamListSubclass);
    window_ = nullptr;
    // Closing the main window ends the program.
    if (Form1 == this) PostQuitMessage(0);
}

void TForm1::onDpiChanged(HWND, int dpi, const RECT& suggested) {
    dpi_ = dpi;
    layout();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::preTranslateMessage(MSG& message) {
    if (window_ == nullptr) return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    // Before the boxes see them: theirs are Ctrl+C and Ctrl+V alone.
    if (carryKeys_ && TranslateAcceleratorW(window_, carryKeys_.get(), &message)) return true;
    if ((message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP) &&
        message.wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) != 0 &&
        (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (message.lParam & (1 << 29)) == 0) {
        // Shift+F10 opens the window's menu on every control, edit boxes included (they
        // keep their own on the Menu key), so that each entry is two keys from anywhere.
        // Its release is ours too: F10's alone would go to the system menu.
        if (message.message == WM_SYSKEYDOWN) {
            POINT at{0, 0};
            if (HWND c = tableControlOf(message.hwnd); c != nullptr) {
                at = below(c);
            } else {
                ClientToScreen(window_, &at);
            }
            showWindowMenu(at);
        }
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        (message.hwnd == control(Control::Button1) || message.hwnd == control(Control::Button2))) {
        // Enter presses the button that has the focus, as Space does; neither is a
        // default button, so Enter elsewhere presses nothing.
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    if (message.message == WM_KEYDOWN &&
        (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
        // An open drop-down list takes Enter and Esc to close itself; nothing else in the
        // window acts on them (there is no default or cancel button).
        HWND target = message.hwnd;
        if (!isComboBox(target)) target = GetParent(target);
        return !(isComboBox(target) && SendMessageW(target, CB_GETDROPPEDSTATE, 0, 0));
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT CALLBACK TForm1::teamListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR form) {
    // Backspace reloads the chosen team, whether or not the selection changes.
    if (message == WM_KEYDOWN && wParam == VK_BACK) {
        reinterpret_cast<TForm1*>(form)->cmbTeamChange();
        return 0;
    }
    if (message == WM_CHAR && wParam == VK_BACK) return 0;
    return DefSubclassProc(list, message, wParam, lParam);
}

// --- Controls --------------------------------------------------------------------------

void TForm1::buildControls() {
    controls_ = winapp::makeTableControls(window_, &TForm1::controlId);
    SetWindowSubclass(control(Control::cmbTeam), &TForm1::teamListProcedure, kTeamListSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
}

void TForm1::addSystemMenuEntry() {
    HMENU system = GetSystemMenu(window_, FALSE);
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system, MF_STRING, kSafetyCopiesCommand, wide(editor::kSafetyCopiesEntry).c_str());
    // Filled each time it opens (onInitMenuPopup).
    systemFoundMenu_ = CreatePopupMenu();
    if (systemFoundMenu_ != nullptr) {
        AppendMenuW(system, MF_POPUP, reinterpret_cast<UINT_PTR>(systemFoundMenu_),
                    wide(editor::kFoundFilesMenu).c_str());
    }
    addCarryEntries(system);
}

void TForm1::addCarryEntries(HMENU menu) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < editor::kCarryEntries.size(); ++i) {
        const editor::CarryEntry& entry = editor::kCarryEntries[i];
        std::string caption(entry.caption);
        // A menu shows what follows a tab at its right edge, as the key's name.
        if (entry.ctrlShiftLetter != 0) caption += "\t" + editor::keyText(entry);
        AppendMenuW(menu, MF_STRING, carryCommand(i), wide(caption).c_str());
    }
}

void TForm1::makeCarryKeys() {
    std::vector<ACCEL> keys;
    for (std::size_t i = 0; i < editor::kCarryEntries.size(); ++i) {
        const char letter = editor::kCarryEntries[i].ctrlShiftLetter;
        if (letter == 0) continue;
        keys.push_back({FVIRTKEY | FCONTROL | FSHIFT, static_cast<WORD>(letter),
                        static_cast<WORD>(carryCommand(i))});
    }
    carryKeys_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

bool TForm1::carry(UINT command) {
    for (std::size_t i = 0; i < editor::kCarryEntries.size(); ++i) {
        if (command != carryCommand(i)) continue;
        switch (editor::kCarryEntries[i].command) {
            case editor::CarryCommand::Copy:
                editor_.copyTeam();
                break;
            case editor::CarryCommand::Paste:
                editor_.pasteTeam();
                break;
            case editor::CarryCommand::Export:
                editor_.exportTeam();
                break;
            case editor::CarryCommand::Import:
                editor_.importTeam();
                break;
        }
        return true;
    }
    return false;
}

bool TForm1::isBackground(HWND target) const {
    if (target == window_) return true;
    if (target == nullptr || GetParent(target) != window_) return false;
    const int index = GetDlgCtrlID(target) - kFirstControlId;
    if (index < 0 || index >= editor::kControlCount) return false;
    const ControlKind kind = editor::kControls[static_cast<std::size_t>(index)].kind;
    return kind == ControlKind::Label || kind == ControlKind::Picture ||
           kind == ControlKind::GroupBox;
}

void TForm1::layout() {
    layout_.apply(window_, controls_, dpi_);
    pathTip_.place();
    // The team list needs no such fitting: a name of 15 bytes is always narrower than its box.
    winapp::fitOpenList(control(Control::cmbDMRank), layout_.font(), dpi_);
    showFilePath();  // elided anew for the new font and box
    InvalidateRect(window_, nullptr, TRUE);
}

void TForm1::showFilePath() {
    const std::vector<std::string> none;
    winapp::showPath(control(Control::editFile), face_.filePath(),
                     places_ != nullptr ? places_->found().files : none,
                     accessibleProperties_.Get());
    pathTip_.setText(wide(face_.filePath()));
}

void TForm1::nameBoxChanged(int index) {
    if (restoringName_) return;
    HWND c = box(index);
    const std::wstring now = winapp::textOf(c);
    auto& accepted = acceptedNames_[static_cast<std::size_t>(index)];
    if (teamfile::isNameText(
            std::u16string_view(reinterpret_cast<const char16_t*>(now.data()), now.size()))) {
        accepted = now;
        return;
    }
    // Refused as the Qt window refuses it: the box keeps what it had, the caret where the
    // refused text would have started.
    DWORD caret = 0;
    SendMessageW(c, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const std::size_t added = now.size() > accepted.size() ? now.size() - accepted.size() : 0;
    const auto at = static_cast<LPARAM>(
        std::min<std::size_t>(caret >= added ? caret - added : 0, accepted.size()));
    restoringName_ = true;
    SetWindowTextW(c, accepted.c_str());
    restoringName_ = false;
    SendMessageW(c, EM_SETSEL, static_cast<WPARAM>(at), at);
    MessageBeep(MB_OK);
}

// --- The four handlers -----------------------------------------------------------------

void TForm1::FormCreate() {
    for (int i = 1; i <= teamfile::kRankCount; ++i)
        rankNames[i] = wide(teamfile::kRankNames[i - 1]);
    HWND ranks = control(Control::cmbDMRank);
    for (int i = 1; i <= teamfile::kRankCount; ++i) {
        SendMessageW(ranks, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rankNames[i].c_str()));
    }
    SendMessageW(ranks, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    winapp::fitOpenList(ranks, layout_.font(), dpi_);
}

void TForm1::openFile(const std::wstring& path) {
    editor_.open(utf8FromWide(path));
}

// Browse: pick a file, scan it, fill the team table and the team list.
void TForm1::Button1Click() {
    editor_.browse();
}

// A choice in the team list (or Backspace there): load the team into the boxes.
void TForm1::cmbTeamChange() {
    editor_.chooseTeam();
}

// Save Team: check the counters, then write what the user changed back into the record.
void TForm1::Button2Click() {
    editor_.save();
}

void TForm1::teamFileChanged() {
    editor_.fileChanged();
}
