# Reads the roster window the way a screen reader does, over AT-SPI alone.
# Usage: read_roster.py PERSON DATE-TITLE NEXT-DATE-TITLE
# Prints what it found, one "key: value" per line; exits 1 when a step fails.
import sys
import time

import pyatspi

person, title, next_title = sys.argv[1:4]


def fail(what):
    print("failed: " + what)
    sys.exit(1)


def wait_for(find, what, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail(what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower().startswith("quartivo"):
            return app
    return None


def tables(node, out):
    # A table's cells are not walked: the table interface reads them.
    if node is None:
        return out
    if node.getRole() == pyatspi.ROLE_TABLE:
        out.append(node)
        return out
    for child in node:
        tables(child, out)
    return out


def roster_table(app):
    for table in tables(app, []):
        t = table.queryTable()
        for r in range(t.nRows):
            header = t.getRowHeader(r)
            if header is not None and header.name == person:
                return table
    return None


app = wait_for(application, "no application named quartivo on the bus")
table = wait_for(lambda: roster_table(app), "no table with a row headed " + person)
t = table.queryTable()
print("table: " + table.name)
print("rows: %d" % t.nRows)

row = next(r for r in range(t.nRows) if t.getRowHeader(r) is not None and t.getRowHeader(r).name == person)
titles = [t.getColumnHeader(c).name if t.getColumnHeader(c) is not None else "" for c in range(t.nColumns)]
if title not in titles:
    fail("no column headed " + title + " among " + ", ".join(titles[:5]) + "...")
column = titles.index(title)
cell = t.getAccessibleAt(row, column)
print("row header: " + t.getRowHeader(row).name)
print("column header: " + titles[column])
print("cell: " + cell.name)
print("cell description: " + cell.description)


def focused_cell():
    for c in range(t.nColumns):
        if t.getAccessibleAt(row, c).getState().contains(pyatspi.STATE_FOCUSED):
            return c
    return None


# The cursor is put on the cell through the accessibility interface, then one Right arrow.
if not cell.queryComponent().grabFocus():
    fail("the cell did not take the focus")
wait_for(lambda: focused_cell() if focused_cell() == column else None, "the cell never showed as focused")

# A screen reader learns of the move from the focus event, not by polling.
from gi.repository import GLib

heard = []


def on_focus(event):
    if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
        heard.append(event.source.name)
        pyatspi.Registry.stop()


def press_right():
    pyatspi.Registry.generateKeyboardEvent(0xff53, None, pyatspi.KEY_SYM)  # Right
    return False


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.timeout_add(300, press_right)
GLib.timeout_add(15000, lambda: pyatspi.Registry.stop() or False)
pyatspi.Registry.start()
if not heard:
    fail("no focus event after Right")
now = focused_cell()
if now is None:
    fail("no cell of the row is focused after Right")
print("after right: " + titles[now])
print("heard: " + heard[0])



# Shift+Right chooses Thursday and Friday as a block: the reader hears the cells become
# selected and finds both days selected in the table.
changed = []


def on_selection(event):
    if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
        changed.append(event.source.name)
        if len(changed) == 1:
            GLib.timeout_add(1000, lambda: pyatspi.Registry.stop() or False)


def press_shift_right():
    pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_LOCKMODIFIERS)  # Shift
    pyatspi.Registry.generateKeyboardEvent(0xff53, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_UNLOCKMODIFIERS)
    return False


pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_selection, "object:state-changed:selected")
GLib.timeout_add(300, press_shift_right)
GLib.timeout_add(15000, lambda: pyatspi.Registry.stop() or False)
pyatspi.Registry.start()
if not changed:
    fail("no cell became selected after Shift+Right")
print("heard selected: " + " | ".join(changed))
chosen = [titles[c] for c in range(t.nColumns) if t.isSelected(row, c)]
print("selected: " + " | ".join(chosen))
