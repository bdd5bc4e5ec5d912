// DataGrid's row cache: rows read from the handler by bookmark, and pending changes handed back.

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

void RowBuffer::setRowCount(int given)
{
    m_rowCount = std::clamp(given, 0, m_capacity);
}

QVariant RowBuffer::value(int row, int col) const
{
    if (row < 0 || row >= m_capacity || col < 0 || col >= m_columns)
        return {};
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

namespace {

constexpr int kMaxRows = 10'000'000;    // a handler that never runs out cannot hang the grid

bool sameBookmark(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong x = a.trimmed().toLongLong(&okA);
    const qlonglong y = b.trimmed().toLongLong(&okB);
    if (okA && okB)
        return x == y;
    return a.trimmed() == b.trimmed();
}

} // namespace

// --- row cache and hand-over -------------------------------------------------------------

int DataGrid::Impl::findRow(const QString& bookmark) const
{
    bool ok = false;
    const qlonglong n = bookmark.trimmed().toLongLong(&ok);
    if (ok && n >= 0 && n < qlonglong(rows.size()) && sameBookmark(rows[size_t(n)].bookmark, bookmark))
        return int(n);
    for (size_t i = 0; i < rows.size(); ++i)
        if (sameBookmark(rows[i].bookmark, bookmark))
            return int(i);
    return -1;
}

DataGrid::Impl::Row DataGrid::Impl::takeRow(RowBuffer& buf, int i)
{
    Row r;
    r.bookmark = buf.bookmark(i);
    r.values.resize(size_t(ncols()));
    for (int c = 0; c < ncols(); ++c)
        r.values[size_t(c)] = buf.takeValue(i, c);
    return r;
}

void DataGrid::Impl::readAll()
{
    rows.clear();
    rowsRead = true;
    if (!handler)
        return;
    std::optional<QString> start;
    for (;;) {
        RowBuffer buf(batch, ncols());
        raise([&](DataGridHandler& h) { h.unboundReadData(buf, start, false); });
        const int given = buf.rowCount();
        rows.reserve(rows.size() + size_t(given));
        for (int i = 0; i < given; ++i)
            rows.push_back(takeRow(buf, i));
        if (given < batch || given == 0 || int(rows.size()) >= kMaxRows)
            break;
        if (start && sameBookmark(*start, rows.back().bookmark))
            break;
        start = rows.back().bookmark;
    }
}

DataGrid::Impl::Where DataGrid::Impl::where()
{
    Where w;
    if (!rowsRead)
        return w;
    w.line = currentLine();
    w.col = currentCol();
    w.newLine = isNewLine(w.line);
    if (isRow(w.line))
        w.bookmark = rows[size_t(w.line)].bookmark;
    return w;
}

void DataGrid::Impl::reloadKeepingPlace()
{
    std::optional<QString> topBm, curBm;
    const bool wasRead = rowsRead;
    // Stay on the new-row line only below rows the user saw; an empty grid starts on row 0.
    const bool curNew = wasRead && !rows.empty() && isNewLine(cur);
    if (wasRead && isRow(top))
        topBm = rows[size_t(top)].bookmark;
    if (wasRead && isRow(cur))
        curBm = rows[size_t(cur)].bookmark;
    const int oldTop = top, oldCur = cur;
    readAll();
    const int last = std::max(0, lineCount() - 1);
    top = topBm ? findRow(*topBm) : -1;
    if (top < 0)
        top = std::clamp(oldTop, 0, last);
    if (curNew)
        cur = allowAddNew ? int(rows.size()) : last;
    else
        cur = curBm ? findRow(*curBm) : -1;
    if (cur < 0)
        cur = std::clamp(oldCur, 0, last);
}

void DataGrid::Impl::rereadRow(int i)
{
    if (!isRow(i) || !handler)
        return;
    std::optional<QString> start;
    if (i + 1 < int(rows.size()))
        start = rows[size_t(i) + 1].bookmark;
    RowBuffer buf(1, ncols());
    raise([&](DataGridHandler& h) { h.unboundReadData(buf, start, true); });
    if (isRow(i) && buf.rowCount() == 1 && sameBookmark(buf.bookmark(0), rows[size_t(i)].bookmark))
        rows[size_t(i)] = takeRow(buf, 0);
    else
        reloadKeepingPlace();
}

void DataGrid::Impl::takeAddedRow(const QVariant& newBookmark)
{
    if (newBookmark.isNull() || !newBookmark.isValid()) {
        reloadKeepingPlace();
        return;
    }
    const QString bm = newBookmark.toString();
    RowBuffer buf(1, ncols());
    raise([&](DataGridHandler& h) { h.unboundReadData(buf, std::nullopt, true); });
    if (buf.rowCount() == 1 && sameBookmark(buf.bookmark(0), bm) && findRow(bm) < 0) {
        rows.push_back(takeRow(buf, 0));
        cur = int(rows.size()) - 1;
    } else {
        reloadKeepingPlace();
        const int i = findRow(bm);
        if (i >= 0)
            cur = i;
    }
}

void DataGrid::Impl::handOver()
{
    if (committing)
        return;
    const int line = currentLine();
    if (line < 0)
        return;
    committing = true;
    if (isNewLine(line)) {
        if (!pending.empty()) {
            RowBuffer buf(1, ncols());
            for (const auto& [c, v] : pending)
                buf.setValue(0, c, v);
            QVariant newBookmark;
            raise([&](DataGridHandler& h) { h.unboundAddData(buf, newBookmark); });
            pending.clear();
            takeAddedRow(newBookmark);
        }
    } else {
        const QString bm = rows[size_t(line)].bookmark;
        if (!pending.empty()) {
            RowBuffer buf(1, ncols());
            for (const auto& [c, v] : pending)
                buf.setValue(0, c, v);
            buf.setBookmark(0, bm);
            raise([&](DataGridHandler& h) { h.unboundWriteData(buf, bm); });
            pending.clear();
        }
        const int i = findRow(bm);
        if (i >= 0)
            rereadRow(i);
    }
    committing = false;
}

void DataGrid::Impl::commit()
{
    if (editing)
        endEdit(true);
    ensureRows();
    handOver();
    changed();
}

QString DataGrid::Impl::cellText(int line, int c) const
{
    if (line == cur) {
        auto it = pending.find(c);
        if (it != pending.end())
            return it->second.toString();
    }
    if (isRow(line) && c >= 0 && c < int(rows[size_t(line)].values.size()))
        return rows[size_t(line)].values[size_t(c)].toString();
    return {};
}

void DataGrid::Impl::deleteSelectedRow()
{
    const int line = currentLine();
    if (!rowSelected || !allowDelete || !isRow(line))
        return;
    const Where before = where();
    const QString bm = rows[size_t(line)].bookmark;
    pending.clear();
    raise([&](DataGridHandler& h) { h.unboundDeleteRow(bm); });
    reloadKeepingPlace();
    rowSelected = false;
    notify(before);
}

// --- rows, bookmarks and cell values -----------------------------------------------------

QString DataGrid::bookmark() const
{
    const int line = d->currentLine();
    return d->isRow(line) ? d->rows[size_t(line)].bookmark : QString();
}

void DataGrid::setBookmark(const QString& bookmark)
{
    const int line = d->currentLine();
    if (line < 0)
        return;
    if ((d->isRow(line) && sameBookmark(d->rows[size_t(line)].bookmark, bookmark))
        || (d->isNewLine(line) && bookmark.trimmed().isEmpty())) {
        d->commit();
        return;
    }
    const int i = d->findRow(bookmark);
    if (i < 0)
        return;
    d->moveTo(i, d->currentCol(), false);
    d->keepInViewQuietly(i);
}

void DataGrid::commitRow() { setBookmark(bookmark()); }

QString DataGrid::columnText(int col) const
{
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
    viewport()->update();
}

QString DataGrid::rowBookmark(int visibleRow) const
{
    d->ensureRows();
    const int line = d->top + visibleRow;
    return visibleRow >= 0 && d->isRow(line) ? d->rows[size_t(line)].bookmark : QString();
}

void DataGrid::rebind()
{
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

int DataGrid::readBatchSize() const { return d->batch; }

void DataGrid::setReadBatchSize(int rows) { d->batch = std::max(1, rows); }

void DataGrid::setApproxCount(int count) { d->approx = count; }

int DataGrid::approxCount() const { return d->approx; }

int DataGrid::addNewMode() const
{
    const int line = d->currentLine();
    if (!d->isNewLine(line))
        return 0;
    return d->pending.empty() && !d->editing ? 1 : 2;
}

bool DataGrid::allowAddNew() const { return d->allowAddNew; }

void DataGrid::setAllowAddNew(bool allow)
{
    if (d->allowAddNew == allow)
        return;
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
