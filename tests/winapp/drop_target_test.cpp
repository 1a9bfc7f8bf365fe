// The drop target alone, over data objects made in the test: what it shows while a drop
// is dragged over the window and what it keeps when it is let go, for good drops and bad.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "drop_data.h"
#include "drop_target.h"

namespace {

using wwt::Block;
using wwt::dropFilesBlock;

constexpr UINT kArrived = WM_APP + 7;
constexpr DWORD kAnyEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
const std::wstring kPath = L"C:\\Games\\Équipes\\WG.WWP";

// A window for the target to post to, and only that.
class MessageWindow {
  public:
    MessageWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~MessageWindow() { DestroyWindow(window_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND get() const { return window_; }
    // How many `message`s wait for it, taking them.
    int take(UINT message) const {
        int count = 0;
        MSG m;
        while (PeekMessageW(&m, window_, message, message, PM_REMOVE)) ++count;
        return count;
    }

  private:
    HWND window_;
};

Block withOffset(DWORD offset) {
    Block b = dropFilesBlock({kPath});
    wwt::setNamesOffset(b, offset);
    return b;
}

Block unterminated() {
    // The name's null and the list's null cut off: the block ends inside the name.
    Block b = dropFilesBlock({kPath});
    b.resize(b.size() - 2 * sizeof(wchar_t));
    return b;
}

Block ansi() {
    // The bytes of "C:\A.WWP" in the ANSI code page; read as UTF-16 they would still end
    // in time, so only the flag tells them apart.
    const std::string name = "C:\\A.WWP";
    Block b = dropFilesBlock({});
    b.resize(sizeof(DROPFILES));
    for (char c : name) b.push_back(static_cast<std::byte>(c));
    b.insert(b.end(), 4, std::byte{0});
    wwt::setWide(b, FALSE);
    return b;
}

Block atOddOffset() {
    // One spare byte before the names: every UTF-16 unit lies across an alignment boundary.
    Block b = dropFilesBlock({kPath});
    b.insert(b.begin() + sizeof(DROPFILES), std::byte{0x5A});
    wwt::setNamesOffset(b, sizeof(DROPFILES) + 1);
    return b;
}

struct DropCase {
    const char* name;
    std::optional<Block> drop;  // nothing: the data carries no CF_HDROP
    DWORD allowed = kAnyEffect;
    bool opens = false;  // kPath is kept and the window told; otherwise nothing
};

TEST(FileDropTarget, ShowsACopyForOneFileAndKeepsOnlyThat) {
    const DropCase cases[] = {
        {"one file", dropFilesBlock({kPath}), kAnyEffect, true},
        {"one file at an odd offset", atOddOffset(), kAnyEffect, true},
        {"two files", dropFilesBlock({kPath, kPath})},
        {"no CF_HDROP", std::nullopt},
        {"an empty list", dropFilesBlock({})},
        {"names offset beyond the block", withOffset(0x7FFFFFF0)},
        {"names offset just past the block", withOffset(DWORD(dropFilesBlock({kPath}).size() + 2))},
        {"names offset inside the header", withOffset(4)},
        {"a block shorter than its header", Block(sizeof(DROPFILES) - 1)},
        {"an unterminated list", unterminated()},
        {"ANSI names", ansi()},
        {"a source that only moves", dropFilesBlock({kPath}), DROPEFFECT_MOVE},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageWindow window;
        const auto target = winapp::FileDropTarget::create(window.get(), kArrived);
        wwt::DropData data(c.drop);
        const DWORD shown = c.opens ? DROPEFFECT_COPY : DROPEFFECT_NONE;

        DWORD effect = c.allowed;
        EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, {10, 10}, &effect), S_OK);
        EXPECT_EQ(effect, shown) << "entering";
        effect = c.allowed;
        EXPECT_EQ(target->DragOver(MK_LBUTTON, {12, 10}, &effect), S_OK);
        EXPECT_EQ(effect, shown) << "moving over";
        effect = c.allowed;
        EXPECT_EQ(target->Drop(&data, 0, {12, 10}, &effect), S_OK);
        EXPECT_EQ(effect, shown) << "letting go";

        EXPECT_EQ(window.take(kArrived), c.opens ? 1 : 0);
        EXPECT_EQ(target->takeDropped(), c.opens ? std::optional(kPath) : std::nullopt);
        EXPECT_EQ(target->takeDropped(), std::nullopt) << "kept once";
        EXPECT_EQ(data.givenBack(), data.handedOut()) << "every medium given back";
    }
}

// Leaving the window, or a drop of something else, forgets what was dragged in.
TEST(FileDropTarget, ForgetsTheFileOnceTheDragLeaves) {
    const MessageWindow window;
    const auto target = winapp::FileDropTarget::create(window.get(), kArrived);
    wwt::DropData one(dropFilesBlock({kPath}));
    DWORD effect = kAnyEffect;
    target->DragEnter(&one, MK_LBUTTON, {10, 10}, &effect);
    EXPECT_EQ(target->DragLeave(), S_OK);
    effect = kAnyEffect;
    target->DragOver(MK_LBUTTON, {10, 10}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);

    target->DragEnter(&one, MK_LBUTTON, {10, 10}, &effect);
    wwt::DropData two(dropFilesBlock({kPath, kPath}));
    effect = kAnyEffect;
    target->Drop(&two, 0, {10, 10}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "the drop is read again";
    EXPECT_EQ(target->takeDropped(), std::nullopt);
    EXPECT_EQ(window.take(kArrived), 0);
}

}  // namespace
