// DataGrid's geometry: columns, rows on screen, hit testing and scrolling.

#include "platform/DataGridPrivate.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace qv {

namespace {

constexpr int kGripPx = 3;              // how near a divider the pointer must be to grab it

} // namespace

// --- columns, rows on screen, scrolling --------------------------------------------------

int DataGrid::Impl::leftTw(int c) const
{
    // lefts caches the left edge, in twips, of each column as a running sum of visible widths; its
    // last entry is the total width. A hidden column gets the same left as the next one. For
    // example, widths 100, 50 (hidden) and 200 give 0, 100, 100, 300. The index is clamped, so
    // ncols() returns the right edge of the last column.
    if (!leftsValid) {
        lefts.resize(cols.size() + 1);
        int x = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            lefts[i] = x;
            if (cols[i].visible)
                x += cols[i].width;
        }
        lefts[cols.size()] = x;
        leftsValid = true;
    }
    return selTw() + lefts[size_t(std::clamp(c, 0, ncols()))];
}

bool DataGrid::Impl::shown(int c) const
{
    // A column counts as shown when it is visible and its left edge lies inside the view, even if
    // it is only partly on screen.
    return c >= 0 && c < ncols() && cols[size_t(c)].visible && px(leftTw(c)) < viewW();
}

int DataGrid::Impl::stepCol(int from, int dir) const
{
    // Unreachable columns are skipped. If nothing is reachable in that direction, the cursor stays
    // on its column.
    for (int c = from + dir; c >= 0 && c < ncols(); c += dir)
        if (reachable(c))
            return c;
    return from;
}

int DataGrid::Impl::firstReachable() const
{
    for (int c = 0; c < ncols(); ++c)
        if (reachable(c))
            return c;
    // With no reachable column, the current column is kept.
    return currentCol();
}

int DataGrid::Impl::lastReachable() const
{
    for (int c = ncols() - 1; c >= 0; --c)
        if (reachable(c))
            return c;
    return currentCol();
}

QRect DataGrid::Impl::cellRect(int line, int c) const
{
    // Rows off screen give a rectangle above or below the view. The right edge is the last pixel
    // before the next column, so a zero-width column gives an empty rectangle.
    const int r = line - top;
    const int l = leftTw(c);
    return QRect(QPoint(px(l), rowY(r)), QPoint(px(l + cols[size_t(c)].width) - 1, rowY(r + 1) - 1));
}

int DataGrid::Impl::colAtPx(int x) const
{
    // Points in the record selector area or past the view return -1. So do points past the last
    // column, because the loop ends without a match.
    if (x < selPx() || x >= viewW())
        return -1;
    int l = selTw();
    for (int c = 0; c < ncols(); ++c) {
        if (!cols[size_t(c)].visible)
            continue;
        // Each column's pixel edges are converted from its running twips sum, so rounding does not
        // build up across columns.
        const int x0 = px(l), x1 = px(l + cols[size_t(c)].width);
        if (x0 >= viewW())
            break;
        if (x >= x0 && x < x1)
            return c;
        l += cols[size_t(c)].width;
    }
    return -1;
}

int DataGrid::Impl::dividerAtPx(int x) const
{
    if (x < selPx())
        return -1;
    // The nearest sizable divider within kGripPx pixels wins; bestDist starts one beyond it. A
    // column's divider is the last pixel inside it. Because only a strictly smaller distance
    // replaces the best, a tie goes to the left column. Hidden columns and those past the view are
    // skipped.
    int best = -1, bestDist = kGripPx + 1;
    int l = selTw();
    for (int c = 0; c < ncols(); ++c) {
        if (!cols[size_t(c)].visible)
            continue;
        if (px(l) >= viewW())
            break;
        l += cols[size_t(c)].width;
        const int d = std::abs(px(l) - 1 - x);
        if (cols[size_t(c)].allowSizing && d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    return best;
}

int DataGrid::Impl::wholeRows() const
{
    const int h = viewH();
    // The estimate from the height is corrected both ways against rowY, which rounds each row
    // edge. The result counts only rows whose bottom edge fits inside the view.
    int n = std::max(0, int(tw(h) / rowH()));
    while (rowY(n + 1) <= h)
        ++n;
    while (n > 0 && rowY(n) > h)
        --n;
    return n;
}

int DataGrid::Impl::linesOnScreen() const
{
    int r = 0;
    // Each row that starts inside the view counts, including a last row cut by the bottom edge, up
    // to the last line.
    while (top + r < lineCount() && rowY(r) < viewH())
        ++r;
    return r;
}

int DataGrid::Impl::rowAtPx(int y) const
{
    if (y < 0 || y >= viewH())
        return -1;
    // Same estimate-and-correct as wholeRows. The result is a screen row, not a line, and -1 past
    // the last line.
    int r = int(tw(y) / rowH());
    while (r > 0 && rowY(r) > y)
        --r;
    while (rowY(r + 1) <= y)
        ++r;
    return top + r < lineCount() ? r : -1;
}

void DataGrid::Impl::syncBar()
{
    QScrollBar* bar = q->verticalScrollBar();
    // syncingBar is held while the bar's range and value are set.
    syncingBar = true;
    const int page = std::max(1, wholeRows());
    // The range reaches at least the current top, so a top beyond maxTop can still be shown.
    bar->setRange(0, std::max(maxTop(), top));
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(top);
    syncingBar = false;
}

void DataGrid::Impl::updateLine(int line)
{
    if (line < top || line >= top + linesOnScreen())
        return;
    // The repainted band reaches one pixel into the next row's top.
    q->viewport()->update(QRect(0, rowY(line - top), q->viewport()->width(), rowY(line - top + 1) - rowY(line - top) + 1));
}

void DataGrid::Impl::changed()
{
    // Once rows are read, top and the current line are clamped to the lines present; with no lines
    // both become 0.
    if (rowsRead) {
        const int last = std::max(0, lineCount() - 1);
        top = std::clamp(top, 0, last);
        cur = std::clamp(cur, 0, last);
    }
    // While redraw is held, the change is only noted; setRedraw replays it once redraw is on
    // again.
    if (held) {
        heldChange = true;
        return;
    }
    syncBar();
    placeEditor();
    q->viewport()->update();
}

bool DataGrid::Impl::scrollTo(int newTop)
{
    // An unchanged top returns true without raising scroll. A cancelling handler leaves top alone,
    // and the bar is set back to it, since the user may have dragged the bar already.
    newTop = std::clamp(newTop, 0, std::max(maxTop(), 0));
    if (newTop == top)
        return true;
    bool cancel = false;
    raise([&](DataGridHandler& h) { h.scroll(cancel); });
    if (cancel) {
        syncBar();
        return false;
    }
    top = newTop;
    changed();
    return true;
}

void DataGrid::Impl::keepInViewQuietly(int line)
{
    const int v = std::max(1, wholeRows());
    if (line < top)
        top = line;
    else if (line >= top + v)
        top = line - v + 1;
    changed();
}

bool DataGrid::Impl::keepInView(int line)
{
    // Same movement as keepInViewQuietly, but through scrollTo, so a handler can refuse it and the
    // result is false.
    const int v = std::max(1, wholeRows());
    if (line < top)
        return scrollTo(line);
    if (line >= top + v)
        return scrollTo(line - v + 1);
    return true;
}

// --- placement, columns, hit testing, scrolling ------------------------------------------

void DataGrid::setGeometryTwips(int left, int top, int width, int height)
{
    setGeometry(d->px(left), d->px(top), d->px(width), d->px(height));
    d->changed();
}

int DataGrid::leftTwips() const { return int(std::lround(d->tw(x()))); }

int DataGrid::topTwips() const { return int(std::lround(d->tw(y()))); }

int DataGrid::widthTwips() const { return int(std::lround(d->tw(width()))); }

int DataGrid::heightTwips() const { return int(std::lround(d->tw(height()))); }

int DataGrid::rowHeight() const { return d->rowH(); }

void DataGrid::setRowHeight(int twips)
{
    if (twips <= 0)
        return;
    d->rowHeightTw = twips;
    d->changed();
}

int DataGrid::visibleRows() const { return d->wholeRows(); }

int DataGrid::visibleCols() const
{
    int n = 0;
    for (int c = 0; c < d->ncols(); ++c)
        if (d->shown(c))
            ++n;
    return n;
}

QString DataGrid::firstRow() const
{
    d->ensureRows();
    // The bookmark given out is the top line's index as a decimal string; it is empty when top is
    // not a row.
    return d->isRow(d->top) ? QString::number(d->top) : QString();
}

void DataGrid::setFirstRow(const QString& bookmark)
{
    d->ensureRows();
    const int i = d->findRow(bookmark);
    if (i < 0)
        return;
    d->top = i;
    d->changed();
}

int DataGrid::columnCount() const { return d->ncols(); }

void DataGrid::insertColumn(int index)
{
    // pending is keyed by column, so its keys are shifted along with the columns, and so is the
    // edit's column. curCol moves only when a column follows it. A curCol already past the end
    // keeps its number, as removeColumn also does. For example, 3 columns with curCol 1 and an
    // insert at 0 give curCol 2.
    index = std::clamp(index, 0, d->ncols());
    Impl::Column col;
    col.width = d->defaultWidth;
    d->cols.insert(d->cols.begin() + index, col);
    d->columnsMoved();
    std::map<int, QVariant> moved;
    for (auto& [c, v] : d->pending)
        moved[c >= index ? c + 1 : c] = v;
    d->pending.swap(moved);
    if (d->editing && d->editCol >= index)
        ++d->editCol;
    if (d->curCol >= index && d->ncols() > d->curCol + 1)
        ++d->curCol;
    d->changed();
}

void DataGrid::removeColumn(int index)
{
    if (index < 0 || index >= d->ncols())
        return;
    // The current column follows its column; a rebuild of all columns keeps its number.
    const bool curExists = d->curCol < d->ncols();
    // closeEditor raises no handlers, so the edit in a removed column is dropped unstored. Its
    // pending value is dropped below as well.
    if (d->editing && d->editCol == index)
        d->closeEditor();
    d->cols.erase(d->cols.begin() + index);
    d->columnsMoved();
    std::map<int, QVariant> moved;
    for (auto& [c, v] : d->pending)
        if (c != index)
            moved[c > index ? c - 1 : c] = v;
    d->pending.swap(moved);
    if (d->editing && d->editCol > index)
        --d->editCol;
    if (curExists && d->curCol > index)
        --d->curCol;
    d->changed();
}

int DataGrid::defaultColumnWidth() const { return d->defaultWidth; }

// Only columns inserted later take this width.
void DataGrid::setDefaultColumnWidth(int twips) { d->defaultWidth = std::max(0, twips); }

int DataGrid::columnWidth(int col) const
{
    return col >= 0 && col < d->ncols() ? d->cols[size_t(col)].width : 0;
}

void DataGrid::setColumnWidth(int col, int twips)
{
    if (col < 0 || col >= d->ncols())
        return;
    d->cols[size_t(col)].width = std::max(0, twips);
    d->columnsMoved();
    d->changed();
}

bool DataGrid::columnVisible(int col) const
{
    return col >= 0 && col < d->ncols() && d->cols[size_t(col)].visible;
}

void DataGrid::setColumnVisible(int col, bool visible)
{
    if (col < 0 || col >= d->ncols())
        return;
    d->cols[size_t(col)].visible = visible;
    d->columnsMoved();
    d->changed();
}

int DataGrid::columnLeft(int col) const
{
    // Hidden columns and columns past the view give 0. Shown columns include the record selector's
    // width.
    return d->shown(col) ? d->leftTw(col) : 0;
}

int DataGrid::columnDividerStyle(int col) const
{
    return col >= 0 && col < d->ncols() ? d->cols[size_t(col)].divider : 0;
}

void DataGrid::setColumnDividerStyle(int col, int style)
{
    if (col < 0 || col >= d->ncols())
        return;
    d->cols[size_t(col)].divider = style;
    viewport()->update();
}

bool DataGrid::columnAllowSizing(int col) const
{
    return col >= 0 && col < d->ncols() && d->cols[size_t(col)].allowSizing;
}

void DataGrid::setColumnAllowSizing(int col, bool allow)
{
    if (col >= 0 && col < d->ncols())
        d->cols[size_t(col)].allowSizing = allow;
}

QVariant DataGrid::columnDefaultValue(int col) const
{
    return col >= 0 && col < d->ncols() ? d->cols[size_t(col)].defaultValue : QVariant();
}

void DataGrid::setColumnDefaultValue(int col, const QVariant& value)
{
    if (col >= 0 && col < d->ncols())
        d->cols[size_t(col)].defaultValue = value;
}

int DataGrid::colContaining(double xTwips) const { return d->colAtPx(d->px(xTwips)); }

int DataGrid::rowContaining(double yTwips) const
{
    d->ensureRows();
    return d->rowAtPx(d->px(yTwips));
}

// A plain multiple of the row height, without the rounding rowY applies.
int DataGrid::rowTop(int visibleRow) const { return visibleRow < 0 ? 0 : visibleRow * d->rowH(); }

int DataGrid::recordSelectorWidth() const { return d->selTw(); }

int DataGrid::scrollBars() const { return d->scrollSetting; }

void DataGrid::setScrollBars(int setting)
{
    d->scrollSetting = setting;
    // Settings of 2 and up keep the vertical bar always on; lower settings hide it.
    setVerticalScrollBarPolicy(setting >= 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    d->changed();
}

void DataGrid::setScrollBarSpace(bool reserve)
{
    d->reserveBarSpace = reserve;
    const bool bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // When the bar is hidden, its width can be kept as a right margin so the cells sit where they
    // would with the bar shown.
    setViewportMargins(0, 0, reserve && !bar ? verticalScrollBar()->sizeHint().width() : 0, 0);
    d->changed();
}

bool DataGrid::recordSelectors() const { return d->recordSelectors; }

void DataGrid::setRecordSelectors(bool on)
{
    d->recordSelectors = on;
    d->changed();
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->changed();
}

void DataGrid::wheelEvent(QWheelEvent* event)
{
    // Each 40 units of wheel delta scroll one row, so a usual notch of 120 moves 3 rows. Smaller
    // deltas do nothing. A positive delta lowers top.
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0)
        d->scrollTo(d->top - steps);
    event->accept();
}

void DataGrid::scrollContentsBy(int, int)
{
    // Painting draws from top, so scrolling only needs a repaint and no pixels are moved.
    viewport()->update();
}

} // namespace qv
