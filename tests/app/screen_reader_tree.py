"""Walks the running window's accessibility tree over AT-SPI and checks that a screen
reader finds each control by its name and role, then opens the Safety Copies dialog from
the keyboard and finds its list's rows with their text. Exits 1 with every fault listed."""
import sys
import time

import pyatspi
from gi.repository import GLib

FILE_NAME = sys.argv[1]
faults = []

# Each control of the window: its role as AT-SPI gives it, its name, its description.
WINDOW = [
    ("image", "Picture", ""),
    ("text", "WWP File", None),
    ("push button", "Browse...", ""),
    ("combo box", "Team", ""),
    ("panel", "Team Details", ""),
    ("text", "Name", "Team Details"),
] + [("text", f"Worm {n}", "Team Details") for n in range(1, 9)] + [
    ("panel", "Match Statistics", ""),
    ("text", "Games Played", "Match Statistics"),
    ("text", "Worms Killed", "Match Statistics"),
    ("panel", "Deathmatch Statistics", ""),
    ("text", "Games Won", "Deathmatch Statistics"),
    ("text", "Games Lost", "Deathmatch Statistics"),
    ("text", "Worms Killed", "Deathmatch Statistics"),
    ("text", "Worms Lost", "Deathmatch Statistics"),
    ("combo box", "Rank", "Deathmatch Statistics"),
    ("push button", "Save Team", ""),
]
DIALOG_BUTTONS = ["Restore", "Show in Folder", "Close"]
COLUMNS = ["Made", "What differs from the file now"]


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"screen_reader_tree.py: no {what} after {seconds} s")


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def named(node, role, name):
    return [a for a in descendants(node) if a.getRoleName() == role and a.name == name]


def the_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "rostermill":
            return app
    return None


def unnamed_focusable(node, where):
    for a in descendants(node):
        if a.getState().contains(pyatspi.STATE_FOCUSABLE) and not a.name.strip():
            faults.append(f"{where}: a {a.getRoleName()} with no name")


app = wait_for("rostermill on the accessibility bus", the_app)
window = wait_for("window", lambda: next((w for w in app if w.getRoleName() == "frame"), None), 5)
if not window.name.startswith("Rostermill"):
    faults.append(f"the window is named {window.name!r}")

for role, name, description in WINDOW:
    found = [a for a in named(window, role, name)
             if description is None or a.description == description]
    if len(found) != 1:
        faults.append(f"{len(found)} {role}s named {name!r} ({description!r}) in the window")
unnamed_focusable(window, "the window")
teams = [a.name for a in descendants(window) if a.getRoleName() == "list item"]
if "Renamed" not in teams:
    faults.append(f"the team list reads {teams}")

# From the keyboard, as a player who does not look: the pointer over the window (a display
# with no window manager gives the keys to the window under it), the focus in the team's
# name box, Shift+F10 for the window's menu. A menu is no child of the application in the
# tree: a screen reader learns of it from the focus moving onto its first entry, and so
# does this. Each entry is read with its access letter, and the letter of "Safety
# Copies..." taken.
name_box = [a for a in named(window, "text", "Name") if a.description == "Team Details"][0]
SHIFT_L = 50  # the key code of the virtual display's left Shift
focused = []
pyatspi.Registry.registerEventListener(lambda event: focused.append(event.source),
                                       "object:state-changed:focused")
events = GLib.MainContext.default()


def pump_until(found, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while events.iteration(False):
            pass
        if (result := found()) is not None:
            return result
        time.sleep(0.05)
    return None


def focused_menu():
    for source in focused:
        if source.getRoleName() == "menu item" and source.parent is not None:
            return source.parent
    return None


def the_dialog():
    return next((d for d in app if d.getRoleName() == "dialog" and d.name == "Safety Copies"),
                None)


def access_letter(item):
    action = item.queryAction()
    bindings = [action.getKeyBinding(i) for i in range(action.nActions)]
    # Qt gives the mnemonic as "Alt+f".
    letters = [b.rsplit("+", 1)[-1].lower() for b in bindings if b]
    return letters[0] if letters and len(letters[0]) == 1 else None


menu_read = []


def open_dialog():
    focused.clear()
    component = name_box.queryComponent()
    x, y = component.getPosition(pyatspi.DESKTOP_COORDS)
    width, height = component.getSize()
    pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, "abs")
    component.grabFocus()
    pump_until(lambda: None, 0.3)
    pyatspi.Registry.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(0xFFC7, None, pyatspi.KEY_SYM)  # XK_F10
    pyatspi.Registry.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_RELEASE)
    menu = pump_until(focused_menu, 3)
    if menu is None:
        return None
    items = [(i.name, access_letter(i)) for i in menu if i.getRoleName() == "menu item"]
    menu_read[:] = items
    letter = next((letter for name, letter in items if name == "Safety Copies..."), None)
    if letter is None:
        sys.exit(f"screen_reader_tree.py: the window menu reads {items}")
    pyatspi.Registry.generateKeyboardEvent(ord(letter), None, pyatspi.KEY_SYM)
    return pump_until(the_dialog, 3)


# A window just shown may not take keys yet: a few tries.
dialog = wait_for("Safety Copies dialog", open_dialog, 20)
letters = [letter for _, letter in menu_read]
if any(not name.strip() or letter is None for name, letter in menu_read) or \
        len(set(letters)) != len(letters):
    faults.append(f"the window menu's entries and letters read {menu_read}")
for button in DIALOG_BUTTONS:
    if len(named(dialog, "push button", button)) != 1:
        faults.append(f"no button {button!r} in the dialog")
lists = [a for a in descendants(dialog) if a.getRoleName() in ("tree", "table", "list")]
if len(lists) != 1 or not lists[0].name:
    faults.append(f"the dialog's list: {[(a.getRoleName(), a.name) for a in lists]}")
else:
    cells = list(lists[0])
    headings = [c.name for c in cells if c.getRoleName() == "table column header"]
    rows = [c.name for c in cells if c.getRoleName() == "table cell"]
    if headings != COLUMNS:
        faults.append(f"the list's columns read {headings}")
    # One copy, the first: when it was made, and each field that differs from the file
    # now, with the value now and the value a restore puts back.
    if (len(rows) != 2 or not rows[0].endswith("(as first found)")
            or rows[1] != "Renamed, name: Renamed \u2192 Red Squadron"):
        faults.append(f"the list's row reads {rows}")
if not any(a.getRoleName() == "label" and a.name.endswith(FILE_NAME)
           for a in descendants(dialog)):
    faults.append(f"the dialog does not name {FILE_NAME}")
unnamed_focusable(dialog, "the dialog")
named(dialog, "push button", "Close")[0].queryAction().doAction(0)

for fault in faults:
    print(f"screen_reader_tree.py: {fault}", file=sys.stderr)
sys.exit(1 if faults else 0)
