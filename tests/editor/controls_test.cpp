// The controls table both windows build from, and the screen fitting both use.
#include "editor/controls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/application_title.h"
#include "editor/screen_fit.h"

namespace {

using editor::Control;

// Maps each control to its table row's name, so a failed comparison prints readable names rather
// than enum values.
std::vector<std::string> names(const std::vector<Control>& controls) {
    std::vector<std::string> out;
    for (Control c : controls) out.emplace_back(editor::row(c).name);
    return out;
}

TEST(Controls, KeyboardCycleRunsFromBrowseToSave) {
    // Written out here rather than derived, so a wrong tab order in the table shows.
    const std::vector<std::string> expected = {
        "Button1",     "cmbTeam",     "editTeam",    "editPlayer1", "editPlayer2",
        "editPlayer3", "editPlayer4", "editPlayer5", "editPlayer6", "editPlayer7",
        "editPlayer8", "editMPlay",   "editMKill",   "editDMWon",   "editDMLost",
        "editDMKill",  "editDMDie",   "cmbDMRank",   "Button2"};
    // The whole sequence is compared, so a missing, extra or misplaced control fails this test.
    EXPECT_EQ(names(editor::tabCycle()), expected);
}

// Each box index below kBoxCount must map to an edit box of its own. That box takes its field's
// input limit, and exactly one table row names it and carries the field's label. The index
// kBoxCount itself must throw.
TEST(Controls, EveryEditorBoxHasOneEditBoxLabelledWithItsField) {
    std::set<Control> seen;
    for (int box = 0; box < editor::kBoxCount; ++box) {
        const Control c = editor::boxControl(box);
        EXPECT_EQ(editor::row(c).kind, editor::ControlKind::EditBox) << box;
        // insert reports false when the control was already seen, meaning two box indices map to
        // the same control.
        EXPECT_TRUE(seen.insert(c).second) << "box " << box << " shares its control";
        const teamfile::Field& field = teamfile::kFields[static_cast<std::size_t>(box)];
        EXPECT_EQ(editor::row(c).inputLimit, field.inputLimit) << box;
        int labels = 0;
        // A label row is found by its names member pointing at the control; counting catches both
        // a missing label and a second one.
        for (const auto& s : editor::kControls) {
            if (s.names != c) continue;
            ++labels;
            EXPECT_EQ(s.caption, field.label) << editor::row(c).name;
        }
        EXPECT_EQ(labels, 1) << editor::row(c).name;
    }
    EXPECT_THROW(editor::boxControl(editor::kBoxCount), std::out_of_range);
}

TEST(Controls, PositionsInTheWindowAddTheGroupBox) {
    struct Case {
        Control control;
        int x, y;
    };
    // The expected values are window coordinates, so a control placed with the wrong parent or the
    // wrong offset shows here.
    const Case cases[] = {{Control::Button1, 280, 8},       {Control::editTeam, 72, 120},
                          {Control::editPlayer8, 264, 224}, {Control::editMKill, 96, 336},
                          {Control::cmbDMRank, 272, 408},   {Control::Button2, 392, 400}};
    for (const Case& c : cases) {
        const editor::Point p = editor::positionInWindow(c.control);
        EXPECT_EQ(p.x, c.x) << editor::row(c.control).name;
        EXPECT_EQ(p.y, c.y) << editor::row(c.control).name;
    }
}

// Controls on the window are measured against the client area, others against their parent row.
// Only the right and bottom edges are checked.
TEST(Controls, EveryControlLiesInsideItsParent) {
    for (const auto& s : editor::kControls) {
        const int width =
            s.parent == Control::Window ? editor::kClientWidth : editor::row(s.parent).width;
        const int height =
            s.parent == Control::Window ? editor::kClientHeight : editor::row(s.parent).height;
        EXPECT_LE(s.left + s.width, width) << s.name;
        EXPECT_LE(s.top + s.height, height) << s.name;
    }
}

TEST(ScreenFit, WindowMovesTheLeastOntoTheArea) {
    struct Case {
        const char* name;
        editor::Rect frame, available;
        int x, y;
    };
    // Rect is x, y, width, height: 192 + 636 = 828 and 114 + 469 = 583, which is exactly the "fits
    // exactly" area.
    const editor::Rect designed{192, 114, 636, 469};
    // Worked cases: past the right, 800 - 636 = 164. With a top panel, 32 + 540 - 469 = 103. An
    // area smaller than the frame puts it at the area's origin. A frame left of the area moves to
    // the area's left edge.
    const Case cases[] = {
        {"fits: kept", designed, {0, 0, 1024, 768}, 192, 114},
        {"fits exactly", designed, {0, 0, 828, 583}, 192, 114},
        {"past the right", designed, {0, 0, 800, 600}, 164, 114},
        {"past the bottom, panel on top", designed, {0, 32, 1024, 540}, 192, 103},
        {"1024x768 at 200%", designed, {0, 0, 512, 384}, 0, 0},
        {"second screen, left of it", designed, {1024, 0, 1280, 1024}, 1024, 114},
        {"panel on the left", {10, 10, 100, 100}, {48, 0, 800, 600}, 48, 10},
    };
    for (const Case& c : cases) {
        const editor::Point p = editor::fittedPosition(c.frame, c.available);
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
}

TEST(ApplicationTitle, CutAtTheFirstFullStopRestLowered) {
    // An ASCII-only lowering is passed in, so the expected titles do not depend on the platform's
    // case rules.
    const auto lower = [](std::u16string_view s) {
        std::u16string out(s);
        for (auto& ch : out) {
            if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
        }
        return out;
    };
    struct Case {
        std::u16string_view file, title;
    };
    // The name is cut before the first full stop and the rest after the first character is
    // lowered. For example, "RosterMill.bin.exe" gives "RosterMill", then "Rostermill". A leading
    // dot leaves nothing.
    const Case cases[] = {{u"rostermill", u"rostermill"},
                          {u"RosterMill.bin.exe", u"Rostermill"},
                          {u"EDITOR", u"Editor"},
                          {u"Tool.v1.2", u"Tool"},
                          {u".hidden", u""}};
    for (const Case& c : cases) {
        EXPECT_TRUE(editor::applicationTitle(c.file, lower) == c.title)
            << std::string(c.file.begin(), c.file.end());
    }
}

}  // namespace
