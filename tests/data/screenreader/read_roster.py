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

# A screen reader learns of a move from the events, not by polling.
from gi.repository import GLib

RIGHT = 0xff53


def press(keysym, shift=False):
    if shift:
        pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if shift:
        pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_UNLOCKMODIFIERS)


def cells_heard(event_type, keys, shift=False):
    """The names of the cells whose state turned on for event_type after the keys; it listens
    on for a second after the first, so that every cell of one change is heard."""
    heard = []

    def on_event(event):
        if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
            heard.append(event.source.name)
            if len(heard) == 1:
                GLib.timeout_add(1000, lambda: pyatspi.Registry.stop() or False)

    pyatspi.Registry.registerEventListener(on_event, event_type)
    GLib.timeout_add(300, lambda: press(keys, shift) or False)
    GLib.timeout_add(15000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, event_type)
    return heard


heard = cells_heard("object:state-changed:focused", RIGHT)
if not heard:
    fail("no focus event after Right")
now = focused_cell()
if now is None:
    fail("no cell of the row is focused after Right")
print("after right: " + titles[now])
print("heard: " + heard[0])

# Shift+Right chooses Thursday and Friday as a block: the reader hears the cells become
# selected and finds both days selected in the table.
changed = cells_heard("object:state-changed:selected", RIGHT, shift=True)
if not changed:
    fail("no cell became selected after Shift+Right")
print("heard selected: " + " | ".join(changed))
chosen = [titles[c] for c in range(t.nColumns) if t.isSelected(row, c)]
print("selected: " + " | ".join(chosen))
