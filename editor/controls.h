// The window's controls written down once: kind, parent, designed position and size,
// caption, input limit, tab order and which editor box each edit box is. The Qt window
// and the Win32 window both build themselves from this table, so the two cannot drift.
// Positions and sizes are pixels at 96 dots per inch, relative to the parent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "face.h"
#include "teamfile/format/fields.h"
#include "teamfile/search/team_file_search.h"

namespace editor {

enum class ControlKind { Label, EditBox, Button, PickList, GroupBox, Picture };
enum class ControlFont { Window, Heading };

// Every control, in the order the window class declares them. `Window` stands for the
// window itself as a parent, `None` for no control.
enum class Control {
    Image1,
    Label1,
    editFile,
    Button1,
    Label2,
    cmbTeam,
    GroupBox1,
    Label3,
    editTeam,
    editPlayer1,
    editPlayer2,
    editPlayer3,
    editPlayer4,
    editPlayer5,
    editPlayer6,
    editPlayer7,
    editPlayer8,
    Label12,
    Label13,
    Label14,
    GroupBox2,
    GroupBox3,
    Label15,
    Label17,
    editMPlay,
    editMKill,
    Button2,
    Label18,
    Label19,
    editDMWon,
    editDMLost,
    Label20,
    editDMKill,
    Label21,
    editDMDie,
    Label22,
    cmbDMRank,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
    Label10,
    Label11,
    Window,
    None
};
inline constexpr int kControlCount = static_cast<int>(Control::Window);

inline constexpr int kNoBox = -1;
inline constexpr int kNoTabStop = -1;

struct ControlRow {
    Control id;
    std::string_view name;  // the member's name, the object name tests look for
    ControlKind kind;
    Control parent;
    int left, top, width, height;
    std::string_view caption;
    int inputLimit = 0;         // characters; 0 for none
    int tabOrder = kNoTabStop;  // among the parent's children
    bool enabled = true;
    bool wraps = false;  // a label of fixed size whose text wraps; others fit their text
    ControlFont font = ControlFont::Window;
    Control names = Control::None;  // for a label: the control it stands in front of
    int box = kNoBox;               // for an edit box: the editor's box it is
};

// The window itself.
inline constexpr int kClientWidth = 636;
inline constexpr int kClientHeight = 469;
inline constexpr int kDesignedLeft = 192;
inline constexpr int kDesignedTop = 114;
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontPixels = 11;         // 8 points at 96 dots per inch
inline constexpr int kHeadingFontPixels = 16;  // bold, 12 points
inline constexpr int kEditHeight = 21;
inline constexpr int kListRowsShown = 8;
inline constexpr int kListItemHeight = 13;
inline constexpr int kPictureSize = 236;
// The open dialog's starting name and its filter, as the user sees them.
inline constexpr std::string_view kDialogFileName = teamfile::kTeamFileName;
inline constexpr std::string_view kDialogFilter = "*.WWP";

// "Rostermill beta ver. 0.7 - by Ilvanor", with the program's version.
std::string windowCaption();

namespace detail {
using C = Control;
using K = ControlKind;
using teamfile::Counter;
constexpr std::string_view nameLabel(int n) {
    return teamfile::nameField(n).label;
}
constexpr std::string_view counterLabel(Counter c) {
    return teamfile::counterField(c).label;
}
constexpr int box(Counter c) {
    return editor::counterBox(static_cast<int>(teamfile::windowIndex(c)));
}
constexpr ControlRow label(C id, std::string_view name, C parent, int left, int top, int width,
                           std::string_view caption, C names = C::None) {
    return {.id = id,
            .name = name,
            .kind = K::Label,
            .parent = parent,
            .left = left,
            .top = top,
            .width = width,
            .height = 13,
            .caption = caption,
            .names = names};
}
constexpr ControlRow nameEdit(C id, std::string_view name, int left, int top, int width, int n) {
    return {.id = id,
            .name = name,
            .kind = K::EditBox,
            .parent = C::GroupBox1,
            .left = left,
            .top = top,
            .width = width,
            .height = kEditHeight,
            .caption = "",
            .inputLimit = teamfile::kNameInputLimit,
            .tabOrder = n,
            .box = n};
}
constexpr ControlRow counterEdit(C id, std::string_view name, C parent, int left, int top,
                                 int width, int tabOrder, Counter c) {
    return {.id = id,
            .name = name,
            .kind = K::EditBox,
            .parent = parent,
            .left = left,
            .top = top,
            .width = width,
            .height = kEditHeight,
            .caption = "",
            .inputLimit = teamfile::kCounterInputLimit,
            .tabOrder = tabOrder,
            .box = box(c)};
}
}  // namespace detail

inline constexpr std::array<ControlRow, kControlCount> kControls = [] {
    using namespace detail;
    using enum Control;
    return std::array<ControlRow, kControlCount>{{
        {Image1, "Image1", K::Picture, Window, 392, 8, kPictureSize, kPictureSize, ""},
        label(Label1, "Label1", Window, 8, 8, 48, "WWP File", editFile),
        {.id = editFile,
         .name = "editFile",
         .kind = K::EditBox,
         .parent = Window,
         .left = 80,
         .top = 8,
         .width = 193,
         .height = kEditHeight,
         .caption = "",
         .tabOrder = 0,
         .enabled = false},
        {Button1, "Button1", K::Button, Window, 280, 8, 97, 25, "Browse...", 0, 1},
        label(Label2, "Label2", Window, 8, 40, 27, "Team", cmbTeam),
        {cmbTeam, "cmbTeam", K::PickList, Window, 80, 40, 297, kEditHeight, "", 0, 2},
        {GroupBox1, "GroupBox1", K::GroupBox, Window, 8, 88, 369, 177, "Team Details", 0, 3},
        label(Label3, "Label3", GroupBox1, 8, 32, 28, nameLabel(0), editTeam),
        nameEdit(editTeam, "editTeam", 64, 32, 289, 0),
        nameEdit(editPlayer1, "editPlayer1", 64, 64, 113, 1),
        nameEdit(editPlayer2, "editPlayer2", 256, 64, 97, 2),
        nameEdit(editPlayer3, "editPlayer3", 64, 88, 113, 3),
        nameEdit(editPlayer4, "editPlayer4", 256, 88, 97, 4),
        nameEdit(editPlayer5, "editPlayer5", 64, 112, 113, 5),
        nameEdit(editPlayer6, "editPlayer6", 256, 112, 97, 6),
        nameEdit(editPlayer7, "editPlayer7", 64, 136, 113, 7),
        nameEdit(editPlayer8, "editPlayer8", 256, 136, 97, 8),
        {.id = Label12,
         .name = "Label12",
         .kind = K::Label,
         .parent = Window,
         .left = 392,
         .top = 256,
         .width = 91,
         .height = 20,
         .caption = "WARNING!",
         .font = ControlFont::Heading},
        {.id = Label13,
         .name = "Label13",
         .kind = K::Label,
         .parent = Window,
         .left = 392,
         .top = 288,
         .width = 233,
         .height = 49,
         .caption = "This program should be used to edit fresh teams only. Editing experienced "
                    "teams may cause data loss. You have been warned!",
         .wraps = true},
        label(Label14, "Label14", Window, 392, 352, 147, "E-Mail: rostermill@example.org"),
        {GroupBox2, "GroupBox2", K::GroupBox, Window, 8, 280, 177, 177, "Match Statistics", 0, 4},
        {GroupBox3, "GroupBox3", K::GroupBox, Window, 192, 280, 185, 177, "Deathmatch Statistics",
         0, 5},
        label(Label15, "Label15", GroupBox2, 8, 32, 68, counterLabel(Counter::MatchPlayed),
              editMPlay),
        label(Label17, "Label17", GroupBox2, 8, 56, 61, counterLabel(Counter::MatchKilled),
              editMKill),
        counterEdit(editMPlay, "editMPlay", GroupBox2, 88, 32, 81, 0, Counter::MatchPlayed),
        counterEdit(editMKill, "editMKill", GroupBox2, 88, 56, 81, 1, Counter::MatchKilled),
        {Button2, "Button2", K::Button, Window, 392, 400, 233, 57, "Save Team", 0, 6},
        label(Label18, "Label18", GroupBox3, 8, 32, 59, counterLabel(Counter::DMWon), editDMWon),
        label(Label19, "Label19", GroupBox3, 8, 56, 56, counterLabel(Counter::DMLost), editDMLost),
        counterEdit(editDMWon, "editDMWon", GroupBox3, 80, 32, 97, 0, Counter::DMWon),
        counterEdit(editDMLost, "editDMLost", GroupBox3, 80, 56, 97, 1, Counter::DMLost),
        label(Label20, "Label20", GroupBox3, 8, 80, 61, counterLabel(Counter::DMKilled),
              editDMKill),
        counterEdit(editDMKill, "editDMKill", GroupBox3, 80, 80, 97, 2, Counter::DMKilled),
        label(Label21, "Label21", GroupBox3, 8, 104, 56, counterLabel(Counter::DMDied), editDMDie),
        counterEdit(editDMDie, "editDMDie", GroupBox3, 80, 104, 97, 3, Counter::DMDied),
        label(Label22, "Label22", GroupBox3, 8, 128, 26, teamfile::rankField().label, cmbDMRank),
        {cmbDMRank, "cmbDMRank", K::PickList, GroupBox3, 80, 128, 97, kEditHeight, "", 0, 4},
        label(Label4, "Label4", GroupBox1, 8, 64, 37, nameLabel(1), editPlayer1),
        label(Label5, "Label5", GroupBox1, 8, 88, 37, nameLabel(3), editPlayer3),
        label(Label6, "Label6", GroupBox1, 8, 112, 37, nameLabel(5), editPlayer5),
        label(Label7, "Label7", GroupBox1, 8, 136, 37, nameLabel(7), editPlayer7),
        label(Label8, "Label8", GroupBox1, 208, 64, 37, nameLabel(2), editPlayer2),
        label(Label9, "Label9", GroupBox1, 208, 88, 37, nameLabel(4), editPlayer4),
        label(Label10, "Label10", GroupBox1, 208, 112, 37, nameLabel(6), editPlayer6),
        label(Label11, "Label11", GroupBox1, 208, 136, 37, nameLabel(8), editPlayer8),
    }};
}();

// A control's row in the table, and in any array a window keeps by control.
constexpr std::size_t indexOf(Control id) {
    return static_cast<std::size_t>(id);
}
constexpr const ControlRow& row(Control id) {
    return kControls[indexOf(id)];
}
// An edit box that holds a name: it takes only what a name field can store.
constexpr bool holdsName(const ControlRow& s) {
    return s.kind == ControlKind::EditBox && s.box != kNoBox && s.box < kNameBoxCount;
}

constexpr bool tableInDeclarationOrder() {
    for (int i = 0; i < kControlCount; ++i) {
        const ControlRow& s = kControls[static_cast<std::size_t>(i)];
        if (static_cast<int>(s.id) != i) return false;
        // A parent comes before its children, so building in table order always works.
        if (s.parent != Control::Window && static_cast<int>(s.parent) >= i) return false;
    }
    return true;
}
static_assert(tableInDeclarationOrder(), "rows in the order of Control, parents first");

// The edit box that shows the editor's box `box`.
Control boxControl(int box);

// The keyboard's cycle through the window: each parent's children by tab order, a group
// box standing for its children; only controls that take the focus and are enabled.
std::vector<Control> tabCycle();

// The control's position in the window's client area (its parents' positions added).
struct Point {
    int x = 0;
    int y = 0;
};
Point positionInWindow(Control id);

}  // namespace editor
