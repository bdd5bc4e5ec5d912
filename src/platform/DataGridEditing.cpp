// DataGrid's cell editor and keys, in the order the handlers rely on.

#include "platform/DataGridPrivate.h"

#include "platform/GridKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qv {

namespace {

QEvent::Type queuedKeyType()
{
    static const QEvent::Type t = QEvent::Type(QEvent::registerEventType());
    return t;
}

struct QueuedKey : QEvent {
    QueuedKey(int c, int s) : QEvent(queuedKeyType()), code(c), shift(s) {}
    int code;
    int shift;
};

// A typed character, or 0 for keys that are commands.
int charOf(const QString& text, int shift)
{
    if (text.size() != 1)
        return 0;
    const QChar c = text.at(0);
    if (!c.isPrint())
        return 0;
    const bool ctrl = shift & 2, alt = shift & 4;
    if (ctrl != alt)       // Ctrl or Alt alone makes a command; both together is AltGr
        return 0;
    return c.unicode();
}

} // namespace

// --- cell editor and keys ----------------------------------------------------------------

bool DataGrid::Impl::askBeginEdit(int keyAscii)
{
    // The edit opens only on a current line, in an editable column, with no edit already open. A
    // beforeColEdit handler can cancel it, and it gets the typed character (0 when no key started
    // it). The cell is compared before and after the handler runs because the handler may move the
    // current cell or open an editor itself. In either case this call must not open a second
    // editor.
    const Where before = where();
    if (before.line < 0 || !canEdit(before.col) || editing)
        return false;
    bool cancel = false;
    raise([&](DataGridHandler& h) { h.beforeColEdit(before.col, keyAscii, cancel); });
    const Where after = where();
    return !cancel && !editing && after.line == before.line && after.col == before.col;
}

// editOld keeps the cell's shown text, and endEdit compares the edited text against it. A caret of
// -1 puts the cursor at the end of the text. The editor takes focus only when the grid has focus
// or its window is active, so an edit opened from code does not pull focus out of another window.
void DataGrid::Impl::openEditor(const QString& text, int caret)
{
    const int line = currentLine();
    const int c = currentCol();
    editOld = cellText(line, c);
    editCol = c;
    editing = true;
    editor->setFont(q->font());
    editor->setText(text);
    editor->setCursorPosition(caret < 0 ? int(text.size()) : caret);
    placeEditor();
    editor->show();
    if (q->hasFocus() || q->isActiveWindow())
        editor->setFocus(Qt::OtherFocusReason);
    q->viewport()->update();
}

void DataGrid::Impl::placeEditor()
{
    // While the current line is scrolled off, or the column is hidden or starts past the view, the
    // editor is hidden but editing stays true. A later call shows it again once the cell is back
    // on screen.
    if (!editing)
        return;
    const int line = currentLine();
    const int r = line - top;
    if (line < 0 || editCol >= ncols() || r < 0 || r >= linesOnScreen() || !shown(editCol)) {
        editor->hide();
        return;
    }
    // The editor sits 2 px inside the cell on the left and right and 1 px inside on the top and
    // bottom. Its right edge is cut at the view's edge so a partly shown column does not push it
    // under the scroll bar area.
    QRect rc = cellRect(line, editCol).adjusted(2, 1, -2, -1);
    rc.setRight(std::min(rc.right(), viewW() - 1));
    editor->setGeometry(rc);
    if (!editor->isVisible()) {
        editor->show();
    }
}

void DataGrid::Impl::closeEditor()
{
    // editing is cleared before focus moves. The editor's FocusOut goes through eventFilter, which
    // ends the edit only while editing is set, so this order stops endEdit from running again from
    // inside itself. The grid takes focus before the editor hides so the focus stays on the grid.
    editing = false;
    if (editor->hasFocus())
        q->setFocus(Qt::OtherFocusReason);
    editor->hide();
    q->viewport()->update();
}

void DataGrid::Impl::endEdit(bool store)
{
    if (!editing)
        return;
    // The column, new text and old text are copied before closeEditor, because handlers raised
    // below may move columns or open another edit.
    const int c = editCol;
    const QString text = editor->text();
    const QString old = editOld;
    closeEditor();
    // Nothing is stored when the text is unchanged, but afterColEdit is still raised. pending[c]
    // holds the new text while beforeColUpdate runs, so the handler can read it. On cancel, any
    // earlier pending value comes back; for example, with no earlier value, a cancelled change
    // from "a" to "b" erases the entry.
    if (store && text != old) {
        std::optional<QVariant> prior;
        if (auto it = pending.find(c); it != pending.end())
            prior = it->second;
        pending[c] = text;                       // the handler reads the new text meanwhile
        bool cancel = false;
        raise([&](DataGridHandler& h) { h.beforeColUpdate(c, QVariant(old), cancel); });
        if (cancel) {
            if (prior)
                pending[c] = *prior;
            else
                pending.erase(c);
        } else {
            raise([&](DataGridHandler& h) { h.afterColUpdate(c); });
        }
    }
    raise([&](DataGridHandler& h) { h.afterColEdit(c); });
    changed();
}

void DataGrid::Impl::sendToEditor(int code, int shift, const QString& text)
{
    if (!editing)
        return;
    // forwarding stays set while the built key event reaches the editor. Without it, eventFilter
    // would catch the event and send it back into handleKey, which would forward it again.
    QKeyEvent ev(QEvent::KeyPress, qtKeyFromVirtual(code), modifiersFromShift(shift), text);
    forwarding = true;
    QCoreApplication::sendEvent(editor, &ev);
    forwarding = false;
}

void DataGrid::Impl::handleKey(int vk, int shift, const QString& text)
{
    // A keyDown handler may change the code or set it to 0 to swallow the key. If it changed the
    // code, the text is rebuilt from the new code, so the replaced key types its own character.
    // Keys with no code skip keyDown and only type.
    int code = vk;
    if (vk != 0) {      // keys without a number (foreign letters) only type
        raise([&](DataGridHandler& h) { h.keyDown(code, shift); });
        if (code == 0)
            return;
    }
    const QString t = code == vk ? text : textOfVirtualKey(code, shift);
    if (editing)
        editKey(code, shift, t);
    else
        gridKey(code, shift, t);
}

void DataGrid::Impl::editKey(int code, int shift, const QString& text)
{
    // A typed character first goes to keyPress, which may replace it or set it to 0. The character
    // is inserted only if the edit is still open afterwards, since the handler may have ended it.
    if (const int ch = charOf(text, shift)) {
        int k = ch;
        raise([&](DataGridHandler& h) { h.keyPress(k); });
        if (k == 0 || !editing)
            return;
        editor->insert(QString(QChar(char16_t(k))));
        return;
    }
    switch (code) {
    case 8: {
        // A keyPress handler that changes the value swallows this key; only an unchanged 8 reaches
        // the editor.
        int k = 8;
        raise([&](DataGridHandler& h) { h.keyPress(k); });
        if (k == 8)
            sendToEditor(8, shift, {});
        return;
    }
    case 35: case 36: case 37: case 39: case 46:
        // These codes move or delete inside the editor when neither bit 2 nor bit 4 is set. Of the
        // combinations, only bit 2 alone with 37 or 39 is forwarded; every other combination is
        // dropped.
        if (!(shift & 6))
            sendToEditor(code, shift, {});
        else if (shift == 2 && (code == 37 || code == 39))
            sendToEditor(code, shift, {});
        return;
    case 27:
        // The edit ends without storing, so the pending values and the cell keep what they had.
        endEdit(false);
        return;
    case 9: case 13: case 33: case 34: case 38: case 40:
        // The edit is stored before the key moves the grid's cursor, so the handlers see the value
        // handed over while the cell it belongs to is still current.
        endEdit(true);
        gridKey(code, shift, {});
        return;
    default:
        return;
    }
}

void DataGrid::Impl::gridKey(int code, int shift, const QString& text)
{
    const int line = currentLine();
    const int c = currentCol();
    if (const int ch = charOf(text, shift)) {
        // With no current line or a column that cannot be edited, a typed character only reaches
        // keyPress handlers.
        if (!canEdit(c) || line < 0) {
            int k = ch;
            raise([&](DataGridHandler& h) { h.keyPress(k); });
            return;
        }
        if (!askBeginEdit(ch))
            return;
        int k = ch;
        raise([&](DataGridHandler& h) { h.keyPress(k); });
        // The keyPress handler may swallow the character, open an editor itself, or move the cell.
        // The editor opens only when none of these happened. It starts with just the typed
        // character, so typing replaces the cell's text.
        if (k == 0 || editing || currentLine() != line || currentCol() != c)
            return;
        openEditor(QString(QChar(char16_t(k))), -1);
        return;
    }
    if (line < 0)
        return;
    // One page is the number of whole rows on screen, at least 1, so paging always moves even in a
    // grid shorter than a row.
    const int v = std::max(1, wholeRows());
    switch (code) {
    case 37:
        moveTo(line, stepCol(c, -1), true);
        break;
    case 39:
    case 13:
        moveTo(line, stepCol(c, +1), true);
        break;
    case 9:
        // Bit 1 reverses the step; with bit 2 or bit 4 set, this code does nothing.
        if (!(shift & 6))
            moveTo(line, stepCol(c, (shift & 1) ? -1 : +1), true);
        break;
    case 38:
        moveTo(line - 1, c, true);
        break;
    case 40:
        moveTo(line + 1, c, true);
        break;
    case 33: {
        const int target = std::max(0, line - v);
        if (scrollTo(std::max(0, top - v)))
            moveTo(target, c, true);
        break;
    }
    case 34: {
        const int last = nRows == 0 ? lineCount() - 1 : std::max(line, nRows - 1);
        const int target = std::min(line + v, last);
        if (scrollTo(std::min(top + v, maxTop())))
            moveTo(target, c, true);
        break;
    }
    case 36:
        // Bit 2 jumps down the column to the first (or last) row; without it the cursor moves
        // along the line to the first (or last) reachable column.
        if (shift & 2)
            moveTo(0, c, true);
        else
            moveTo(line, firstReachable(), true);
        break;
    case 35:
        if (shift & 2)
            moveTo(nRows == 0 ? line : nRows - 1, c, true);
        else
            moveTo(line, lastReachable(), true);
        break;
    case 113:   // F2
        if (askBeginEdit(0))
            openEditor(cellText(currentLine(), currentCol()), -1);
        break;
    case 8:     // Backspace edits the text in place
        if (askBeginEdit(0)) {
            openEditor(cellText(currentLine(), currentCol()), -1);
            sendToEditor(8, 0, {});
        }
        break;
    case 46:
        // Any modifier bit makes this code do nothing.
        if (shift == 0)
            deleteSelectedRow();
        break;
    case 27:
        // Outside an edit, this code drops every pending value and repaints, without raising any
        // handler.
        if (!pending.empty()) {
            pending.clear();
            q->viewport()->update();
        }
        break;
    default:
        break;
    }
}

// --- edit state and key events -----------------------------------------------------------

bool DataGrid::editActive() const { return d->editing; }

void DataGrid::setEditActive(bool active)
{
    // Turning editing off stores the text. Turning it on goes through askBeginEdit like a key
    // would, then opens the editor on the cell's current text.
    if (!active) {
        d->endEdit(true);
    } else if (!d->editing && d->askBeginEdit(0)) {
        d->openEditor(d->cellText(d->currentLine(), d->currentCol()), -1);
    }
}

bool DataGrid::allowUpdate() const { return d->allowUpdate; }

void DataGrid::setAllowUpdate(bool allow)
{
    d->allowUpdate = allow;
    // Disallowing updates ends an open edit, storing its text.
    if (!allow)
        d->endEdit(true);
}

void DataGrid::queueKey(int keyCode, int shift)
{
    // The key is handled later from the event loop. event() then runs it as a press followed by a
    // release.
    QCoreApplication::postEvent(this, new QueuedKey(keyCode, shift));
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    const int shift = shiftBits(event->modifiers());
    int vk = virtualKeyCode(event->key(), event->modifiers());
    // Events with neither a code nor text are dropped before any handler sees them.
    if (vk == 0 && event->text().isEmpty())
        return;
    d->handleKey(vk, shift, event->text());
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are skipped, so keyUp is raised once per real release.
    if (event->isAutoRepeat())
        return;
    int vk = virtualKeyCode(event->key(), event->modifiers());
    if (vk == 0)
        return;
    const int shift = shiftBits(event->modifiers());
    d->raise([&](DataGridHandler& h) { h.keyUp(vk, shift); });
}

bool DataGrid::event(QEvent* event)
{
    // A queued key has no text of its own; its text comes from its code and shift bits. keyUp
    // follows straight away with the code as handleKey left it.
    if (event->type() == queuedKeyType()) {
        auto* k = static_cast<QueuedKey*>(event);
        int code = k->code;
        const int shift = k->shift;
        d->handleKey(code, shift, textOfVirtualKey(code, shift));
        d->raise([&](DataGridHandler& h) { h.keyUp(code, shift); });
        return true;
    }
    // A focus change repaints, because paint draws the current-cell frame solid with focus and
    // dotted without it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();
    return QAbstractScrollArea::event(event);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Key events sent by sendToEditor pass straight to the editor.
    if (watched != d->editor || d->forwarding)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Returning false lets the editor keep the shortcut override, so its own keys are not
        // taken by the window's shortcuts.
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys typed into the editor take the same path as keys on the grid. Handlers see them
        // first, and commands such as Tab leave the editor. The editor gets a key only when
        // editKey forwards it.
        d->handleKey(virtualKeyCode(k->key(), k->modifiers()), shiftBits(k->modifiers()), k->text());
        return true;
    }
    case QEvent::KeyRelease: {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Positions are mapped into viewport coordinates so handlers get the same coordinates as
        // clicks on the grid. Returning false lets the editor still place its cursor and select
        // text.
        const QPointF pos = d->editor->mapTo(viewport(), m->position().toPoint());
        const int kind = event->type() == QEvent::MouseButtonPress ? 0 : event->type() == QEvent::MouseMove ? 1 : 2;
        const int buttons = kind == 1 ? mouseButtonBits(m->buttons()) : mouseButtonBits(m->button());
        d->raiseMouse(kind, buttons, shiftBits(m->modifiers()), pos);
        return false;
    }
    case QEvent::FocusOut: {
        auto* f = static_cast<QFocusEvent*>(event);
        // The edit is stored when focus leaves for another widget. It stays open while depth is
        // nonzero, for a popup, on window deactivation, or when focus only moved between the grid
        // and its editor.
        if (d->editing && d->depth == 0 && f->reason() != Qt::PopupFocusReason
            && f->reason() != Qt::ActiveWindowFocusReason) {
            QWidget* now = QApplication::focusWidget();
            if (now != this && now != d->editor)
                d->endEdit(true);
        }
        return false;
    }
    default:
        return false;
    }
}

bool DataGrid::focusNextPrevChild(bool)
{
    // Returning false keeps Tab from moving focus out of the grid, so Tab reaches keyPressEvent.
    return false;   // Tab moves between cells
}

} // namespace qv
