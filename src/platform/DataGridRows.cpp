// DataGrid's rows: counted from its source, their texts read when painted, and the current
// row's pending changes handed to the handler.

#include "platform/DataGridPrivate.h"

namespace qv {

// --- RowBuffer ---------------------------------------------------------------------------

RowBuffer::RowBuffer(int rowsWanted, int columnCount)
    : m_capacity(std::max(0, rowsWanted)),
      m_rowCount(m_capacity),
      m_columns(std::max(0, columnCount)),
      m_values(size_t(m_capacity) * size_t(m_columns)),
      m_bookmarks(size_t(m_capacity))
{
}

// The count is held between 0 and the capacity fixed at construction: with room for 1 row,
// setRowCount(5) leaves 1.
void RowBuffer::setRowCount(int given)
{
    m_rowCount = std::clamp(given, 0, m_capacity);
}

QVariant RowBuffer::value(int row, int col) const
{
    // Indices are checked against the capacity, not the row count, so a slot past setRowCount can
    // still be read; anything outside gives an empty QVariant.
    if (row < 0 || row >= m_capacity || col < 0 || col >= m_columns)
        return {};
    // Values lie row after row: with 3 columns, row 2 column 1 is slot 2*3+1 = 7.
    return m_values[size_t(row) * size_t(m_columns) + size_t(col)];
}

void RowBuffer::setValue(int row, int col, const QVariant& value)
{
    if (row < 0 || row >= m_capacity || col < 0 || col >= m_columns)
        return;
    m_values[size_t(row) * size_t(m_columns) + size_t(col)] = value;
}

QVariant RowBuffer::takeValue(int row, int col)
{
    if (row < 0 || row >= m_capacity || col < 0 || col >= m_columns)
        return {};
    // The value is moved out, so the slot holds a moved-from QVariant afterwards.
    return std::move(m_values[size_t(row) * size_t(m_columns) + size_t(col)]);
}

QString RowBuffer::bookmark(int row) const
{
    if (row < 0 || row >= m_capacity)
        return {};
    return m_bookmarks[size_t(row)];
}

void RowBuffer::setBookmark(int row, const QString& bookmark)
{
    if (row < 0 || row >= m_capacity)
        return;
    m_bookmarks[size_t(row)] = bookmark;
}

// --- rows and hand-over ------------------------------------------------------------------

// A row's bookmark is its index written as text; " 0" is row 0 too.
int DataGrid::Impl::findRow(const QString& bookmark) const
{
    bool ok = false;
    // Parsed as a 64-bit number so that a long text fails the range check rather than wrapping;
    // with 5 rows, "5" and "-1" both give -1.
    const qlonglong n = bookmark.trimmed().toLongLong(&ok);
    return ok && n >= 0 && n < nRows ? int(n) : -1;
}

void DataGrid::Impl::readAll()
{
    rowsRead = true;
    // A negative count from the source, or no source at all, leaves 0 rows.
    nRows = source ? std::max(0, source->rowCount()) : 0;
}

DataGrid::Impl::Where DataGrid::Impl::where()
{
    Where w;
    // Before the first count there is no current cell: line stays -1, which rebind and refresh
    // take as a reason to call changed() rather than notify().
    if (!rowsRead)
        return w;
    w.line = currentLine();
    w.col = currentCol();
    w.newLine = isNewLine(w.line);
    if (isRow(w.line))
        w.bookmark = QString::number(w.line);
    return w;
}

void DataGrid::Impl::reloadKeepingPlace()
{
    // Stay on the new-row line only below rows the user saw; an empty grid starts on row 0.
    const bool curNew = rowsRead && nRows > 0 && isNewLine(cur);
    readAll();
    const int last = std::max(0, lineCount() - 1);
    top = std::clamp(top, 0, last);
    cur = curNew ? (allowAddNew ? nRows : last) : std::clamp(cur, 0, last);
}

void DataGrid::Impl::takeAddedRow(const QVariant& newBookmark)
{
    reloadKeepingPlace();
    // With no usable bookmark from the handler, the cursor stays where reloadKeepingPlace left it.
    if (newBookmark.isNull() || !newBookmark.isValid())
        return;
    const int i = findRow(newBookmark.toString());
    if (i >= 0)
        cur = i;
}

void DataGrid::Impl::handOver()
{
    // committing stops a nested hand-over and makes rowsChanged skip its recount while a handler
    // runs; the count is read once, after the handler returns.
    if (committing)
        return;
    const int line = currentLine();
    if (line < 0)
        return;
    committing = true;
    if (!pending.empty()) {
        // A one-row buffer as wide as the grid; a pending column outside it is dropped by
        // setValue.
        RowBuffer buf(1, ncols());
        for (const auto& [c, v] : pending)
            buf.setValue(0, c, v);
        if (isNewLine(line)) {
            QVariant newBookmark;
            raise([&](DataGridHandler& h) { h.unboundAddData(buf, newBookmark); });
            // The pending changes go whether or not a handler took them.
            pending.clear();
            takeAddedRow(newBookmark);
        } else {
            const QString bm = QString::number(line);
            buf.setBookmark(0, bm);
            raise([&](DataGridHandler& h) { h.unboundWriteData(buf, bm); });
            pending.clear();
            readAll();
        }
    }
    committing = false;
}

void DataGrid::Impl::commit()
{
    if (editing)
        endEdit(true);
    ensureRows();
    const int before = nRows;
    const int line = currentLine();
    handOver();
    // A row written in place repaints only itself; a row added moves the new-row line.
    if (nRows == before && line == currentLine() && !isNewLine(line)) {
        syncBar();
        placeEditor();
        updateLine(line);
    } else {
        changed();
    }
}

QString DataGrid::Impl::cellText(int line, int c) const
{
    // Pending texts belong to cur, so they show on that line only and take the place of the
    // source's text.
    if (line == cur) {
        auto it = pending.find(c);
        if (it != pending.end())
            return it->second.toString();
    }
    // The new-row line and anything out of range show empty.
    if (source && isRow(line) && c >= 0 && c < ncols())
        return source->cellText(line, c);
    return {};
}

void DataGrid::Impl::deleteSelectedRow()
{
    const int line = currentLine();
    // Only a selected, real row is deleted; the new-row line never is.
    if (!rowSelected || !allowDelete || !isRow(line))
        return;
    const Where before = where();
    // Unsaved changes of the row being deleted are dropped, never handed over.
    pending.clear();
    raise([&](DataGridHandler& h) { h.unboundDeleteRow(QString::number(line)); });
    reloadKeepingPlace();
    rowSelected = false;
    notify(before);
}

// --- rows, bookmarks and cell values -----------------------------------------------------

QString DataGrid::bookmark() const
{
    const int line = d->currentLine();
    return d->isRow(line) ? QString::number(line) : QString();
}

void DataGrid::setBookmark(const QString& bookmark)
{
    const int line = d->currentLine();
    if (line < 0)
        return;
    // Asking for the row already current commits it rather than moving; commitRow relies on this,
    // since on the new-row line bookmark() is empty and an empty text matches.
    if ((d->isRow(line) && d->findRow(bookmark) == line) || (d->isNewLine(line) && bookmark.trimmed().isEmpty())) {
        d->commit();
        return;
    }
    const int i = d->findRow(bookmark);
    if (i < 0)
        return;
    // Leaving the row through moveTo hands its changes over; byUser is false, so the scroll that
    // follows asks no handler.
    d->moveTo(i, d->currentCol(), false);
    d->keepInViewQuietly(i);
}

void DataGrid::commitRow() { setBookmark(bookmark()); }

QString DataGrid::columnText(int col) const
{
    // The text being typed comes before any pending value for the same column.
    if (d->editing && col == d->editCol)
        return d->editor->text();
    const int line = d->currentLine();
    if (line < 0 || col < 0 || col >= d->ncols())
        return {};
    return d->cellText(line, col);
}

void DataGrid::setColumnText(int col, const QString& text)
{
    const int line = d->currentLine();
    if (line < 0 || col < 0 || col >= d->ncols())
        return;
    if (d->editing && col == d->editCol)
        d->closeEditor();       // the program's text replaces the one being typed
    d->pending[col] = text;
    d->updateLine(line);
}

QString DataGrid::rowBookmark(int visibleRow) const
{
    d->ensureRows();
    // visibleRow counts from the first row on screen: with top 10, row 2 on screen is bookmark
    // "12".
    const int line = d->top + visibleRow;
    return visibleRow >= 0 && d->isRow(line) ? QString::number(line) : QString();
}

void DataGrid::rebind()
{
    // Taken before the reload so that notify can compare the old place with the new.
    const Impl::Where before = d->where();
    if (d->editing)
        d->closeEditor();
    d->pending.clear();
    d->rowSelected = false;
    d->reloadKeepingPlace();
    if (before.line >= 0)
        d->notify(before);
    else
        d->changed();
}

void DataGrid::refresh()
{
    const Impl::Where before = d->where();
    d->reloadKeepingPlace();
    if (before.line >= 0)
        d->notify(before);
    else
        d->changed();
}

void DataGrid::setSource(const GridSource* source)
{
    d->source = source;
    rebind();
}

const GridSource* DataGrid::source() const { return d->source; }

int DataGrid::rowCount() const
{
    d->ensureRows();
    return d->nRows;
}

QString DataGrid::shownText(int row, int col) const
{
    d->ensureRows();
    return d->cellText(row, col);
}

QString DataGrid::shownAside(int row, int col) const
{
    d->ensureRows();
    if (col != d->asideCol || d->asideTwips <= 0 || !d->source || !d->isRow(row))
        return {};
    return d->source->cellAside(row, col);
}

unsigned DataGrid::shownMarks(int row, int col) const
{
    d->ensureRows();
    return d->source && d->isRow(row) && d->source->anyMarks() ? d->source->cellMarks(row, col) : 0;
}

QString DataGrid::shownNote(int row, int col) const
{
    d->ensureRows();
    return d->source && d->isRow(row) && d->source->anyMarks() ? d->source->cellNote(row, col) : QString();
}

void DataGrid::rowsChanged()
{
    // Texts are read when painted; only the number of rows is held.
    if (!d->committing)
        d->readAll();
    d->changed();
}

void DataGrid::rowTextsChanged(const QList<int>& rows)
{
    // updateLine repaints a line only when it is on screen.
    for (const int line : rows)
        d->updateLine(line);
}

void DataGrid::setApproxCount(int count) { d->approx = count; }

int DataGrid::approxCount() const { return d->approx; }

int DataGrid::addNewMode() const
{
    const int line = d->currentLine();
    if (!d->isNewLine(line))
        return 0;
    // 0 off the new-row line, 1 on it untouched, 2 once something has been typed or set there.
    return d->pending.empty() && !d->editing ? 1 : 2;
}

bool DataGrid::allowAddNew() const { return d->allowAddNew; }

void DataGrid::setAllowAddNew(bool allow)
{
    if (d->allowAddNew == allow)
        return;
    // Turning add-new off while on the new-row line throws away what was entered there;
    // currentLine then clamps cur to the last real row.
    if (!allow && d->rowsRead && d->isNewLine(d->cur)) {
        if (d->editing)
            d->closeEditor();
        d->pending.clear();
    }
    d->allowAddNew = allow;
    d->changed();
}

bool DataGrid::allowDelete() const { return d->allowDelete; }
bool DataGrid::rowSelected() const { return d->rowSelected; }

void DataGrid::setAllowDelete(bool allow) { d->allowDelete = allow; }

} // namespace qv
