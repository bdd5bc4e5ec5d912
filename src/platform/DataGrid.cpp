// DataGrid's set-up and settings, and the current cell: moving it and telling the handler.

#include "platform/DataGridPrivate.h"

#include <QEvent>

namespace qv {

// --- set-up and settings -----------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>())
{
    // The back pointer is set before anything else so Impl can reach the widget.
    d->q = this;
    InstallGridAccessibility();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    // A single frameless line editor lives on the viewport, hidden until a cell is edited; the
    // event filter lets the grid see its events.
    d->editor = new QLineEdit(viewport());
    d->editor->setFrame(false);
    d->editor->hide();
    d->editor->installEventFilter(this);
    // syncingBar stops a loop when the grid moves the bar itself; a value already equal to top
    // needs no scroll.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!d->syncingBar && v != d->top)
            d->scrollTo(v);
    });
}

DataGrid::~DataGrid()
{
    d->handlers.clear();
}

void DataGrid::setHandler(DataGridHandler* handler)
{
    // Replaces every handler with this one; a null handler leaves none.
    d->handlers.clear();
    addHandler(handler);
}

void DataGrid::addHandler(DataGridHandler* handler)
{
    if (handler)
        d->handlers.push_back(handler);
    // Any handler change marks the rows unread and drops pending rows, then repaints.
    d->rowsRead = false;
    d->pending.clear();
    viewport()->update();
}

void DataGrid::setFontSpec(const FontSpec& font)
{
    QFont f(font.name);
    // A size of zero or less keeps the font's default point size.
    if (font.size > 0)
        f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    setFont(f);
}

FontSpec DataGrid::fontSpec() const
{
    const QFont f = font();
    return FontSpec{f.family(), f.pointSizeF(), f.bold(), f.italic()};
}

int DataGrid::selStartCol() const { return d->selStart; }

void DataGrid::setSelStartCol(int col)
{
    d->selStart = col;
    viewport()->update();
}

int DataGrid::selEndCol() const { return d->selEnd; }

void DataGrid::setSelEndCol(int col)
{
    d->selEnd = col;
    viewport()->update();
}

bool DataGrid::showCurrentCell() const { return d->showCurrent; }

void DataGrid::setShowCurrentCell(bool show)
{
    d->showCurrent = show;
    viewport()->update();
}

void DataGrid::changeEvent(QEvent* event)
{
    // The editor follows the grid's font and the layout is redone; the base class still sees the
    // event.
    if (event->type() == QEvent::FontChange) {
        d->editor->setFont(font());
        d->changed();
    }
    QAbstractScrollArea::changeEvent(event);
}

// --- the current cell --------------------------------------------------------------------

void DataGrid::Impl::notify(const Where& before)
{
    const Where now = where();
    // Handlers hear rowColChange only when line, column or new-line state differs, and get the old
    // bookmark and column; changed() runs either way.
    if (now.line != before.line || now.col != before.col || now.newLine != before.newLine) {
        const std::optional<QString> last = before.bookmark;
        const int lastCol = before.col;
        raise([&](DataGridHandler& h) { h.rowColChange(last, lastCol); });
        accessibleFocus();
    }
    changed();
}

void DataGrid::Impl::setRowSelected(bool on)
{
    if (rowSelected == on)
        return;
    bool cancel = false;
    raise([&](DataGridHandler& h) { h.selChange(cancel); });
    // A handler can veto selecting a row by setting cancel, but never deselecting one.
    if (!cancel || !on)
        rowSelected = on;
    q->viewport()->update();
}

void DataGrid::Impl::moveTo(int line, int c, bool byUser)
{
    ensureRows();
    const Where before = where();
    // With no current line only the column is kept.
    if (before.line < 0) {
        if (c >= 0 && c < ncols())
            curCol = c;
        return;
    }
    if (editing && (line != before.line || c != before.col))
        endEdit(true);
    // Leaving a line hands its pending rows over first.
    if (line != currentLine() && !pending.empty()) {
        handOver();
        // An added row takes the new-row line's place; a key move stays relative to it.
    }
    const int n = lineCount();
    if (n == 0)
        return notify(before);
    line = std::clamp(line, 0, n - 1);
    // A user move that keepInView refuses leaves the position as it was, but handlers are still
    // told.
    if (byUser && !keepInView(line))
        return notify(before);
    if (line != cur && rowSelected)
        setRowSelected(false);
    cur = line;
    if (c >= 0 && c < ncols())
        curCol = c;
    notify(before);
}

int DataGrid::col() const { return d->currentCol(); }

void DataGrid::setCol(int col)
{
    // A hidden column can take no edit: it is never the current one.
    if (col < 0 || col >= d->ncols() || !d->reachable(col))
        return;
    // Only the column changes; the line stays current.
    d->moveTo(d->currentLine(), col, false);
}

int DataGrid::row() const
{
    const int line = d->currentLine();
    if (line < 0)
        return -1;
    const int r = line - d->top;
    return r >= 0 && r < d->linesOnScreen() ? r : -1;
}

void DataGrid::setRow(int visibleRow)
{
    d->ensureRows();
    // The row counts from the first line on screen.
    const int line = d->top + visibleRow;
    if (visibleRow < 0 || line >= d->lineCount())
        return;
    d->moveTo(line, d->currentCol(), false);
}

} // namespace qv
