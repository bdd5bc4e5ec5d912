// DataGrid's mouse: clicks on cells and row selectors, and dragging dividers to size.

#include "platform/DataGridPrivate.h"

#include "platform/GridKeys.h"

#include <QMouseEvent>

namespace qv {

// --- clicks and drags --------------------------------------------------------------------

void DataGrid::Impl::raiseMouse(int kind, int button, int shift, QPointF pos)
{
    // Handlers get positions in twips, whether the event came from the grid or from the editor.
    const double x = tw(pos.x()), y = tw(pos.y());
    raise([&](DataGridHandler& h) {
        if (kind == 0)
            h.mouseDown(button, shift, x, y);
        else if (kind == 1)
            h.mouseMove(button, shift, x, y);
        else
            h.mouseUp(button, shift, x, y);
    });
}

int DataGrid::Impl::rowBoundaryAtPx(int x, int y) const
{
    // Row boundaries are grabbed only inside the record selector area, within 2 pixels of a row's
    // bottom pixel; the first match from the top wins.
    if (!recordSelectors || x >= selPx())
        return -1;
    for (int r = 0; r < linesOnScreen(); ++r)
        if (std::abs(rowY(r + 1) - 1 - y) <= 2)
            return r;
    return -1;
}

void DataGrid::Impl::press(QPoint p)
{
    ensureRows();
    // The order matters: column divider, then row boundary, then record selector, then cell. A
    // drag first stores any open edit, and dragOrig keeps the size so endDrag can compare or
    // restore it.
    if (const int c = dividerAtPx(p.x()); c >= 0 && rowAtPx(p.y()) >= 0) {
        if (editing)
            endEdit(true);
        drag = Drag::Column;
        dragIndex = c;
        dragOrig = cols[size_t(c)].width;
        dragStartPx = p.x();
        return;
    }
    if (const int r = rowBoundaryAtPx(p.x(), p.y()); r >= 0) {
        if (editing)
            endEdit(true);
        drag = Drag::Row;
        dragIndex = r;
        dragOrig = rowH();
        dragStartPx = p.y();
        return;
    }
    const int r = rowAtPx(p.y());
    if (r < 0)
        return;
    const int line = top + r;
    if (recordSelectors && p.x() < selPx()) {
        moveTo(line, currentCol(), true);
        // The row is selected only if moveTo reached it, since a handler may refuse the move.
        if (currentLine() == line)
            setRowSelected(true);
        return;
    }
    const int c = colAtPx(p.x());
    if (c < 0)
        return;
    // A click on the current cell opens the editor, with the caret where the click landed in the
    // text.
    if (line == currentLine() && c == currentCol() && !editing && showCurrent) {
        if (rowSelected)
            setRowSelected(false);
        if (askBeginEdit(0)) {
            const QString text = cellText(currentLine(), c);
            openEditor(text, -1);
            const QPoint inEditor = editor->mapFrom(q->viewport(), p);
            editor->setCursorPosition(editor->cursorPositionAt(inEditor));
        }
        return;
    }
    moveTo(line, c, true);
    if (rowSelected)
        setRowSelected(false);
}

void DataGrid::Impl::dragTo(QPoint p)
{
    if (drag == Drag::Column) {
        // The new width is the starting width plus the pointer's movement in twips, never below 0.
        const int w = std::max(0, int(std::lround(dragOrig + tw(p.x() - dragStartPx))));
        cols[size_t(dragIndex)].width = w;
        columnsMoved();
        changed();
    } else if (drag == Drag::Row) {
        // Every row above the grabbed boundary grows by the same amount, so the movement is shared
        // among them. For example, dragging the bottom of screen row 2 by 30 px changes each row
        // by 10 px. The height never goes below one pixel.
        const double perRow = tw(p.y() - dragStartPx) / (dragIndex + 1);
        rowHeightTw = std::max(int(std::lround(tw(1))), int(std::lround(dragOrig + perRow)));
        changed();
    }
}

void DataGrid::Impl::endDrag()
{
    // The drag is cleared before handlers run, so a handler sees no drag in progress.
    const Drag d = drag;
    drag = Drag::None;
    if (d == Drag::Column) {
        const int c = dragIndex;
        // Handlers hear of a resize only when the size changed. ncols() is checked again after
        // colResize, since a handler may remove columns.
        if (c < ncols() && cols[size_t(c)].width != dragOrig) {
            bool cancel = false;
            raise([&](DataGridHandler& h) { h.colResize(c, cancel); });
            if (cancel && c < ncols())
                cols[size_t(c)].width = dragOrig;
            columnsMoved();
            changed();
        }
    } else if (d == Drag::Row) {
        if (rowH() != dragOrig) {
            bool cancel = false;
            raise([&](DataGridHandler& h) { h.rowResize(cancel); });
            if (cancel)
                rowHeightTw = dragOrig;
            changed();
        }
    }
}

void DataGrid::Impl::updateCursor(QPoint p)
{
    // During a drag the cursor keeps its split shape wherever the pointer is.
    if (drag == Drag::Column || (drag == Drag::None && dividerAtPx(p.x()) >= 0 && rowAtPx(p.y()) >= 0))
        q->viewport()->setCursor(Qt::SplitHCursor);
    else if (drag == Drag::Row || (drag == Drag::None && rowBoundaryAtPx(p.x(), p.y()) >= 0))
        q->viewport()->setCursor(Qt::SplitVCursor);
    else
        q->viewport()->unsetCursor();
}

// --- mouse events ------------------------------------------------------------------------

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The grid does not take focus while its editor has it, so a click on another cell does not
    // trigger the editor's FocusOut.
    if (!hasFocus() && !(d->editing && d->editor->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const int shift = shiftBits(event->modifiers());
    // mouseDown is raised for every button before the grid acts on a left press.
    d->raiseMouse(0, mouseButtonBits(event->button()), shift, event->position());
    if (event->button() == Qt::LeftButton)
        d->press(event->position().toPoint());
}

void DataGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    d->raiseMouse(1, mouseButtonBits(event->buttons()), shiftBits(event->modifiers()), event->position());
    if (d->drag != Impl::Drag::None)
        d->dragTo(p);
    d->updateCursor(p);
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The drag ends, and resize handlers run, before mouseUp is raised.
    if (event->button() == Qt::LeftButton && d->drag != Impl::Drag::None)
        d->endDrag();
    d->raiseMouse(2, mouseButtonBits(event->button()), shiftBits(event->modifiers()), event->position());
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press already made the cell current; the second one opens it.
    if (event->button() != Qt::LeftButton || d->editing || d->drag != Impl::Drag::None)
        return;
    const QPoint p = event->position().toPoint();
    const int r = d->rowAtPx(p.y());
    const int c = d->colAtPx(p.x());
    if (r >= 0 && c >= 0 && d->top + r == d->currentLine() && c == d->currentCol() && d->askBeginEdit(0))
        d->openEditor(d->cellText(d->currentLine(), c), -1);
}

} // namespace qv
