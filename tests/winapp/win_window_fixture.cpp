/*
 * Drives a real TForm1 window inside the test process. Fake dialogs record each message and hand
 * out answers queued beforehand, while each user action becomes a sent or posted window message
 * followed by a pump of the thread's queue, so the form has handled it before the test looks. The
 * Window constructor wires the form to those dialogs, a FaultyFile over the real file system,
 * system guards and either the fake or a given file watch, then creates, shows and pumps it. The
 * readers take text back from controls and menus as UTF-8, so an answer must be queued before the
 * action that asks for it.
 */
#include "win_window_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "teamfile/win32/wide_text.h"
#include "win32_clipboard.h"

namespace wwt {

using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

// Each call is counted and its arguments kept; answers come front first, and an empty queue reads
// as Cancel (nullopt), so a test that queued nothing sees the dialog dismissed.
std::optional<std::wstring> FakeDialogs::chooseFile(HWND, const std::wstring& initialName,
                                                    const std::wstring& filter) {
    ++chooseCalls;
    lastInitialName = initialName;
    lastFilter = filter;
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeDialogs::information(HWND, const std::wstring& text) {
    shown.push_back("information: " + utf8FromWide(text));
}

void FakeDialogs::error(HWND, const std::wstring& text) {
    shown.push_back("error: " + utf8FromWide(text));
}

// MB_TYPEMASK keeps only the button bits, so icon flags don't change the default: with nothing
// queued, MB_YESNOCANCEL | MB_ICONQUESTION gets IDCANCEL, while MB_YESNO gets IDNO.
int FakeDialogs::question(HWND, const std::wstring& text, UINT buttons) {
    shown.push_back("question: " + utf8FromWide(text));
    if (questionAnswers.empty()) return (buttons & MB_TYPEMASK) == MB_YESNOCANCEL ? IDCANCEL : IDNO;
    const int answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

// The listing is kept even when no choice is queued, so copyDialogs also reports a dialog that was
// only closed.
std::optional<std::size_t> FakeDialogs::chooseSafetyCopy(HWND, const winapp::CopyListing& listing) {
    copyListings.push_back(listing);
    if (copyChoices.empty()) return std::nullopt;
    const auto choice = copyChoices.front();
    copyChoices.pop_front();
    return choice;
}

// The path is recorded either way; false, as a missing file manager would give, only when
// noFileManager is set.
bool FakeDialogs::showInFolder(HWND, const std::wstring& copyPath) {
    foldersShown.push_back(copyPath);
    return !noFileManager;
}

// The window's own current rectangle goes as the suggested one, so it learns the new DPI (the same
// for x and y) without being sent elsewhere.
void moveToDpi(HWND window, int dpi) {
    RECT suggested;
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Handles only what is queued until PeekMessage finds nothing, so messages posted while handling
// are handled in the same call; a message preTranslateMessage takes is not dispatched, as in the
// program's loop.
void pump(TForm1* form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (form != nullptr && form->preTranslateMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

namespace {

// A given system watch is passed through and `fake` stays null; otherwise the fake is made and
// `fake` points at it before the form takes ownership, so the test can still reach it.
std::unique_ptr<winapp::FileWatch> watchFor(std::unique_ptr<winapp::FileWatch> system,
                                            FakeFileWatch*& fake) {
    if (system) return system;
    auto made = std::make_unique<FakeFileWatch>();
    fake = made.get();
    return made;
}

}  // namespace

// watchFor sets `watch` while the form's arguments are built; the form is declared after dialogs,
// realFile and search, so they exist first and are destroyed after it. The final pump lets
// creation and showing finish before a test acts.
Window::Window(std::unique_ptr<winapp::FileWatch> systemWatch)
    : form(dialogs, rmtest::FaultyFile::over(realFile, file),
           std::make_unique<rmtest::SystemGuards>(), watchFor(std::move(systemWatch), watch)) {
    form.create(GetModuleHandleW(nullptr));
    form.findFilesWith(&search.places());
    ShowWindow(form.handle(), SW_SHOW);
    SetForegroundWindow(form.handle());
    pump(&form);
}

// Posted key messages carry no modifier state, so Shift and Control are set in the thread's
// keyboard state (0x80 is "down") and cleared after the pump, leaving the next key unmodified.
// With nothing focused, the form gets the key.
void Window::key(UINT virtualKey, bool shift, bool control) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    HWND focus = GetFocus();
    const LPARAM repeat = 1;
    PostMessageW(focus != nullptr ? focus : form.handle(), WM_KEYDOWN, virtualKey, repeat);
    // Bit 30 (previously down) and bit 31 (being released) make this a key-up as the system sends
    // one, with a repeat count of 1.
    PostMessageW(focus != nullptr ? focus : form.handle(), WM_KEYUP, virtualKey,
                 repeat | (1 << 30) | (1u << 31));
    pump(&form);
    state[VK_SHIFT] = 0;
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

void Window::click(editor::Control button) {
    SendMessageW(control(button), BM_CLICK, 0, 0);
    pump(&form);
}

// One extra character for the terminating null; the resize keeps only what GetWindowTextW actually
// copied.
std::wstring Window::text(HWND c) const {
    std::wstring out(static_cast<std::size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
    out.resize(
        static_cast<std::size_t>(GetWindowTextW(c, out.data(), static_cast<int>(out.size()))));
    return out;
}

// CB_GETCURSEL gives CB_ERR, -1, when nothing is selected.
int Window::selection(editor::Control list) const {
    return static_cast<int>(SendMessageW(control(list), CB_GETCURSEL, 0, 0));
}

// Queued before the click, so the chooseFile that Button1 calls finds this path as its answer.
void Window::browse(const std::string& path) {
    dialogs.answers.push_back(wideFromUtf8(path));
    click(editor::Control::Button1);
}

void Window::cancelBrowse() {
    dialogs.answers.push_back(std::nullopt);
    click(editor::Control::Button1);
}

void Window::chooseWithKeys(editor::Control list, int entry) {
    SetFocus(control(list));
    // One key per entry moved over, as a user presses them: a choice taken back (Cancel to
    // the question about typed changes) is not pressed for again.
    const int from = selection(list);
    // `from` is read once, so the count of presses is fixed: from 2 to 0 is two VK_UP presses, and
    // from -1 (no selection) to 0 is one VK_DOWN.
    for (int step = from; step != entry; step += from < entry ? 1 : -1) {
        key(from < entry ? VK_DOWN : VK_UP);
    }
}

void Window::chooseTeam(int entry) {
    chooseWithKeys(editor::Control::cmbTeam, entry);
}

void Window::pressBackspaceInTeamList() {
    SetFocus(control(editor::Control::cmbTeam));
    key(VK_BACK);
}

void Window::typeWide(HWND c, const std::wstring& text) {
    SetFocus(c);
    // Selecting all first means the backspace below removes the old text and the typed characters
    // replace it rather than add to it.
    SendMessageW(c, EM_SETSEL, 0, -1);
    PostMessageW(c, WM_CHAR, VK_BACK, 1);  // the selection goes, as with a key
    for (wchar_t ch : text) PostMessageW(c, WM_CHAR, ch, 1);
    pump(&form);
}

void Window::type(int index, const std::string& text) {
    typeWide(box(index), wideFromUtf8(text));
}

void Window::chooseRank(int position) {
    chooseWithKeys(editor::Control::cmbDMRank, position);
}

void Window::save() {
    click(editor::Control::Button2);
}

// The settled change, as the window's timer delivers it.
void Window::noticeFileChange() {
    // Sends the timer's message at once rather than waiting for it to settle, so a test need not
    // sleep.
    SendMessageW(form.handle(), WM_TIMER, TForm1::kFileChangeTimer, 0);
    pump(&form);
}

// The system menu's entry, as a click on it sends it.
void Window::openSafetyCopies(std::optional<std::size_t> row) {
    dialogs.copyChoices.push_back(row);
    SendMessageW(form.handle(), WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0);
    pump(&form);
    // An answer the editor did not ask for (no dialog shown) is not left for the next.
    dialogs.copyChoices.clear();
}

// Through the system's clipboard, as another program puts text there.
void Window::putOnClipboard(const std::string& text) {
    // An ASSERT in a void function ends only this function on failure; the test goes on.
    ASSERT_TRUE(winapp::setClipboardText(form.handle(), wideFromUtf8(text)));
}

std::string Window::clipboard() const {
    return teamfile::win32::utf8FromWide(winapp::clipboardText(form.handle()));
}

// The keys, pressed where a player types: in a name box, which keeps Ctrl+C and Ctrl+V
// (one that took Ctrl+Shift+V would show the clipboard's text, not the team's).
void Window::copyTeam() {
    SetFocus(box(1));
    key('C', true, true);
}

void Window::pasteTeam() {
    SetFocus(box(1));
    key('V', true, true);
}

// The window's own menu's entries, as a click on one in the system menu sends it.
void Window::exportTeam(const std::optional<std::string>& path) {
    // Reset first so an earlier answer is not reused; with no path the dialog answers as
    // cancelled.
    dialogs.exportAnswer.reset();
    if (path) dialogs.exportAnswer = wideFromUtf8(*path);
    SendMessageW(form.handle(), WM_SYSCOMMAND, TForm1::carryCommand(2), 0);
    pump(&form);
}

void Window::importTeam(const std::optional<std::string>& path, std::optional<std::size_t> entry) {
    dialogs.importAnswer.reset();
    if (path) dialogs.importAnswer = wideFromUtf8(*path);
    dialogs.importedTeamChoice = entry;
    SendMessageW(form.handle(), WM_SYSCOMMAND, TForm1::carryCommand(3), 0);
    pump(&form);
}

// Names, as the editor offers them: the dialog is given them in the team file's folder.
std::vector<std::string> Window::exportOffers() const {
    std::vector<std::string> out;
    for (const std::wstring& path : dialogs.exportOffers) {
        // Keeps what follows the last back or forward slash: "C:\Games\WG.WWP" gives "WG.WWP"; a
        // path with no slash is kept whole.
        const auto slash = path.find_last_of(L"\\/");
        out.push_back(teamfile::win32::utf8FromWide(
            slash == std::wstring::npos ? path : path.substr(slash + 1)));
    }
    return out;
}

std::vector<std::vector<std::string>> Window::importLists() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& list : dialogs.importLists) {
        auto& shown = out.emplace_back();
        for (const std::wstring& team : list) shown.push_back(teamfile::win32::utf8FromWide(team));
    }
    return out;
}

void Window::searchEnds(const teamfile::TeamFilesFound& found) {
    search.end(found);
}

HMENU Window::openFoundFilesMenu() {
    // Matches the caption with its "&" accelerator. WM_INITMENUPOPUP with the position and TRUE
    // (system menu) makes the form fill the submenu as when a user opens it; if none is found, the
    // failure is recorded and callers get nullptr.
    HMENU system = GetSystemMenu(form.handle(), FALSE);
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(system, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        HMENU sub = GetSubMenu(system, i);
        if (sub != nullptr && std::wstring(caption) == L"&Team Files Found") {
            SendMessageW(form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                         MAKELPARAM(i, TRUE));
            return sub;
        }
    }
    ADD_FAILURE() << "the system menu has no Team Files Found";
    return nullptr;
}

std::vector<std::string> Window::foundFilesMenu() {
    std::vector<std::string> shown;
    HMENU menu = openFoundFilesMenu();
    if (menu == nullptr) return shown;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Captions longer than the buffer come back cut short.
        wchar_t caption[1024] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), caption, 1024, MF_BYPOSITION);
        std::wstring text;
        for (const wchar_t* c = caption; *c != L'\0'; ++c) {
            if (*c == L'&' && c[1] == L'&') ++c;  // "&&" shows one "&"
            text += *c;
        }
        // A greyed entry is reported with " (disabled)" so scenarios can tell what a user could
        // not click.
        const bool grey = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        shown.push_back(teamfile::win32::utf8FromWide(text) + (grey ? " (disabled)" : ""));
    }
    return shown;
}

// As the system menu sends a choice: a greyed entry sends none.
void Window::chooseFoundFile(int entry) {
    HMENU menu = openFoundFilesMenu();
    // An entry past the end or greyed sends nothing; otherwise its command ID goes as
    // WM_SYSCOMMAND's wParam.
    if (menu == nullptr || entry >= GetMenuItemCount(menu)) return;
    if ((GetMenuState(menu, static_cast<UINT>(entry), MF_BYPOSITION) & MF_GRAYED) != 0) return;
    SendMessageW(form.handle(), WM_SYSCOMMAND, GetMenuItemID(menu, entry), 0);
    pump(&form);
}

std::vector<std::vector<editor::CopyRow>> Window::copyDialogs() const {
    std::vector<std::vector<editor::CopyRow>> out;
    for (const winapp::CopyListing& listing : dialogs.copyListings) out.push_back(listing.rows);
    return out;
}

void Window::answerNextQuestion(editor::Answer answer) {
    // Yes gives IDYES, No gives IDNO, and any other answer IDCANCEL.
    dialogs.questionAnswers.push_back(answer == editor::Answer::Yes  ? IDYES
                                      : answer == editor::Answer::No ? IDNO
                                                                     : IDCANCEL);
}

namespace {

// Entry `entry` of a drop-down list, as UTF-8.
std::string entryText(HWND list, int entry) {
    // CB_GETLBTEXTLEN counts no terminator, so the buffer is one longer and trimmed after the
    // copy.
    const auto length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(entry),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return utf8FromWide(text);
}

}  // namespace

std::vector<std::string> Window::teamList() const {
    HWND list = control(editor::Control::cmbTeam);
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) entries.push_back(entryText(list, i));
    return entries;
}

std::string Window::boxText(int index) const {
    return utf8FromWide(text(box(index)));
}

int Window::rank() const {
    return selection(editor::Control::cmbDMRank);
}

std::optional<std::string> Window::rankText() const {
    // No rank selected gives an empty string, not nullopt.
    if (rank() < 0) return std::string();
    return entryText(control(editor::Control::cmbDMRank), rank());
}

std::string Window::path() const {
    return form.filePath();
}

// The scenario is found by exact name; each problem it reports is a separate non-fatal failure, so
// the calling test goes on to its own checks.
void runScenario(const std::string& name, Window& window, const std::string& folder) {
    const auto& all = faces::scenarios();
    const auto scenario = std::find_if(all.begin(), all.end(),
                                       [&](const faces::Scenario& s) { return s.name == name; });
    if (scenario == all.end()) {
        ADD_FAILURE() << "no shared scenario is called \"" << name << "\"";
        return;
    }
    for (const std::string& problem : faces::run(*scenario, window, folder)) {
        ADD_FAILURE() << name << ": " << problem;
    }
}

}  // namespace wwt
