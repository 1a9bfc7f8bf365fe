/*
 * Derives from kControls the window caption, the edit box for each editor box, the keyboard's tab
 * cycle and each control's position in the window.
 */
#include "controls.h"

#include <algorithm>
#include <stdexcept>

#include "rostermill_version.h"

namespace editor {

std::string windowCaption() {
    return std::string("Rostermill beta ver. ") + ROSTERMILL_VERSION + " - by Ilvanor";
}

// kNoBox never matches, so asking for it throws out_of_range as an unknown box does.
Control boxControl(int box) {
    for (const ControlRow& s : kControls) {
        if (s.box == box && box != kNoBox) return s.id;
    }
    throw std::out_of_range("no edit box shows box " + std::to_string(box));
}

namespace {

bool takesFocus(const ControlRow& s) {
    return s.enabled && (s.kind == ControlKind::EditBox || s.kind == ControlKind::Button ||
                         s.kind == ControlKind::PickList);
}

// A child without a tab stop is left out, a group box's children with it; stable_sort keeps table
// order for equal tab orders. A group box adds its own children in its place; as editFile is
// disabled, the cycle starts at Button1.
void appendCycle(Control parent, std::vector<Control>& cycle) {
    std::vector<const ControlRow*> children;
    for (const ControlRow& s : kControls) {
        if (s.parent == parent && s.tabOrder != kNoTabStop) children.push_back(&s);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
    for (const ControlRow* s : children) {
        if (s->kind == ControlKind::GroupBox) {
            appendCycle(s->id, cycle);
        } else if (takesFocus(*s)) {
            cycle.push_back(s->id);
        }
    }
}

}  // namespace

std::vector<Control> tabCycle() {
    std::vector<Control> cycle;
    appendCycle(Control::Window, cycle);
    return cycle;
}

Point positionInWindow(Control id) {
    Point p;
    // Adds offsets up the parent chain: editTeam at (64, 32) inside GroupBox1 at (8, 88) gives
    // (72, 120).
    for (Control c = id; c != Control::Window; c = row(c).parent) {
        p.x += row(c).left;
        p.y += row(c).top;
    }
    return p;
}

}  // namespace editor
