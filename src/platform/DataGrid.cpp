#include "platform/DataGrid.h"

#include "platform/GridKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

// ---------------------------------------------------------------------------------------
// RowBuffer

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

// ---------------------------------------------------------------------------------------

namespace {

constexpr int kSelectorTwips = 255;     // 17 px at 96 dpi
constexpr int kGripPx = 3;              // how near a divider the pointer must be to grab it
constexpr int kMaxRows = 10'000'000;    // a handler that never runs out cannot hang the grid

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

bool sameBookmark(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong x = a.trimmed().toLongLong(&okA);
    const qlonglong y = b.trimmed().toLongLong(&okB);
    if (okA && okB)
        return x == y;
    return a.trimmed() == b.trimmed();
}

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

struct DataGrid::Impl {
    struct Column {
        int width = 0;
        bool visible = true;
        int divider = 2;
        bool allowSizing = true;
        QVariant defaultValue;
    };
    struct Row {
        QString bookmark;
        std::vector<QVariant> values;
    };
    struct Where {
        int line = -1;
        int col = -1;
        bool newLine = false;
        std::optional<QString> bookmark;
    };
    enum class Drag { None, Column, Row };

    DataGrid* q = nullptr;
    DataGridHandler* handler = nullptr;

    std::vector<Column> cols;
    int defaultWidth = 1000;
    std::vector<Row> rows;
    bool rowsRead = false;
    int batch = 100;

    int top = 0;
    int cur = 0;                 // line index; rows.size() is the new-row line
    bool reserveBarSpace = false; // a blank strip where another grid has its scroll bar
    int curCol = 0;              // may exceed the column count while columns are rebuilt
    std::map<int, QVariant> pending;
    bool rowSelected = false;
    bool committing = false;

    int rowHeightTw = -1;        // -1: follows the font
    int selStart = -1, selEnd = -1;
    int approx = 0;
    int scrollSetting = 2;
    bool allowAddNew = false, allowDelete = false, recordSelectors = true;
    bool allowUpdate = true, showCurrent = true;

    QLineEdit* editor = nullptr;
    bool editing = false;
    int editCol = -1;
    QString editOld;
    bool forwarding = false;

    Drag drag = Drag::None;
    int dragIndex = -1, dragOrig = 0, dragStartPx = 0;

    int depth = 0;
    bool syncingBar = false;

    // --- handler calls ---------------------------------------------------------------
    template <class F>
    void raise(F&& f)
    {
        if (!handler)
            return;
        ++depth;
        f(*handler);
        --depth;
    }

    // --- units -----------------------------------------------------------------------
    double k() const { return q->logicalDpiX() / 1440.0; }
    int px(double twips) const { return int(std::lround(twips * k())); }
    double tw(double pixels) const { return pixels / k(); }
    int selTw() const { return recordSelectors ? kSelectorTwips : 0; }
    int selPx() const { return recordSelectors ? px(kSelectorTwips) : 0; }
    int rowH() const
    {
        if (rowHeightTw > 0)
            return rowHeightTw;
        const QFontMetrics fm(q->font());
        return std::max(1, int(std::lround(tw(fm.height() + 4))));
    }
    int barWidth() const
    {
        const bool bar = q->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        return bar || reserveBarSpace ? q->verticalScrollBar()->sizeHint().width() : 0;
    }
    // The visible part, worked out from the widget's own size so that it holds while hidden.
    int viewW() const { return std::max(0, q->width() - barWidth()); }
    int viewH() const { return q->height(); }
    int rowY(int r) const { return px(double(r) * rowH()); }

    // --- rows ------------------------------------------------------------------------
    int ncols() const { return int(cols.size()); }
    int lineCount() const { return int(rows.size()) + (allowAddNew ? 1 : 0); }
    bool isNewLine(int line) const { return allowAddNew && line == int(rows.size()); }
    bool isRow(int line) const { return line >= 0 && line < int(rows.size()); }
    void ensureRows()
    {
        if (!rowsRead)
            readAll();
    }
    int currentLine()
    {
        ensureRows();
        const int n = lineCount();
        return n == 0 ? -1 : std::clamp(cur, 0, n - 1);
    }
    int currentCol() const { return cols.empty() ? -1 : std::min(curCol, ncols() - 1); }

    int findRow(const QString& bookmark) const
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

    Row takeRow(RowBuffer& buf, int i)
    {
        Row r;
        r.bookmark = buf.bookmark(i);
        r.values.resize(size_t(ncols()));
        for (int c = 0; c < ncols(); ++c)
            r.values[size_t(c)] = buf.takeValue(i, c);
        return r;
    }

    void readAll()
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

    Where where()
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

    // Reads everything again; the first visible and the current row stay on their bookmarks.
    void reloadKeepingPlace()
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

    // Reads one held row again: the row before the next one, or the last row of all.
    void rereadRow(int i)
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

    void takeAddedRow(const QVariant& newBookmark)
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

    // Hands the current row's pending changes to the handler (write, or add on the
    // new-row line) and reads the row back.
    void handOver()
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

    void commit()
    {
        if (editing)
            endEdit(true);
        ensureRows();
        handOver();
        changed();
    }

    QString cellText(int line, int c) const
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

    // --- columns ---------------------------------------------------------------------
    int leftTw(int c) const
    {
        int x = selTw();
        for (int i = 0; i < c; ++i)
            if (cols[size_t(i)].visible)
                x += cols[size_t(i)].width;
        return x;
    }
    bool shown(int c) const
    {
        return c >= 0 && c < ncols() && cols[size_t(c)].visible && px(leftTw(c)) < viewW();
    }
    // Columns the cursor may stand on: shown and not squeezed to nothing.
    bool reachable(int c) const { return shown(c) && cols[size_t(c)].width > 0; }
    int stepCol(int from, int dir) const
    {
        for (int c = from + dir; c >= 0 && c < ncols(); c += dir)
            if (reachable(c))
                return c;
        return from;
    }
    int firstReachable() const
    {
        for (int c = 0; c < ncols(); ++c)
            if (reachable(c))
                return c;
        return currentCol();
    }
    int lastReachable() const
    {
        for (int c = ncols() - 1; c >= 0; --c)
            if (reachable(c))
                return c;
        return currentCol();
    }
    QRect cellRect(int line, int c) const
    {
        const int r = line - top;
        const int l = leftTw(c);
        return QRect(QPoint(px(l), rowY(r)), QPoint(px(l + cols[size_t(c)].width) - 1, rowY(r + 1) - 1));
    }
    int colAtPx(int x) const
    {
        if (x < selPx() || x >= viewW())
            return -1;
        int l = selTw();
        for (int c = 0; c < ncols(); ++c) {
            if (!cols[size_t(c)].visible)
                continue;
            const int x0 = px(l), x1 = px(l + cols[size_t(c)].width);
            if (x0 >= viewW())
                break;
            if (x >= x0 && x < x1)
                return c;
            l += cols[size_t(c)].width;
        }
        return -1;
    }
    // The sizable column whose right divider lies under x, or -1.
    int dividerAtPx(int x) const
    {
        if (x < selPx())
            return -1;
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

    // --- rows on screen --------------------------------------------------------------
    int wholeRows() const
    {
        const int h = viewH();
        int n = std::max(0, int(h / (rowH() * k())));
        while (rowY(n + 1) <= h)
            ++n;
        while (n > 0 && rowY(n) > h)
            --n;
        return n;
    }
    // Lines at least partly on screen.
    int linesOnScreen() const
    {
        int r = 0;
        while (top + r < lineCount() && rowY(r) < viewH())
            ++r;
        return r;
    }
    int rowAtPx(int y) const
    {
        if (y < 0 || y >= viewH())
            return -1;
        int r = int(y / (rowH() * k()));
        while (r > 0 && rowY(r) > y)
            --r;
        while (rowY(r + 1) <= y)
            ++r;
        return top + r < lineCount() ? r : -1;
    }
    int maxTop() const { return std::max(0, lineCount() - std::max(1, wholeRows())); }

    void syncBar()
    {
        QScrollBar* bar = q->verticalScrollBar();
        syncingBar = true;
        const int page = std::max(1, wholeRows());
        bar->setRange(0, std::max(maxTop(), top));
        bar->setPageStep(page);
        bar->setSingleStep(1);
        bar->setValue(top);
        syncingBar = false;
    }

    void changed()
    {
        if (rowsRead) {
            const int last = std::max(0, lineCount() - 1);
            top = std::clamp(top, 0, last);
            cur = std::clamp(cur, 0, last);
        }
        syncBar();
        placeEditor();
        q->viewport()->update();
    }

    // Scrolls on behalf of the user: the handler may refuse.
    bool scrollTo(int newTop)
    {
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

    // Programmatic moves keep the row in view without asking the handler.
    void keepInViewQuietly(int line)
    {
        const int v = std::max(1, wholeRows());
        if (line < top)
            top = line;
        else if (line >= top + v)
            top = line - v + 1;
        changed();
    }

    bool keepInView(int line)
    {
        const int v = std::max(1, wholeRows());
        if (line < top)
            return scrollTo(line);
        if (line >= top + v)
            return scrollTo(line - v + 1);
        return true;
    }

    void notify(const Where& before)
    {
        const Where now = where();
        if (now.line != before.line || now.col != before.col || now.newLine != before.newLine) {
            const std::optional<QString> last = before.bookmark;
            const int lastCol = before.col;
            raise([&](DataGridHandler& h) { h.rowColChange(last, lastCol); });
        }
        changed();
    }

    void setRowSelected(bool on)
    {
        if (rowSelected == on)
            return;
        bool cancel = false;
        raise([&](DataGridHandler& h) { h.selChange(cancel); });
        if (!cancel || !on)
            rowSelected = on;
        q->viewport()->update();
    }

    // Makes (line, c) current; leaving a row ends its edit and hands its changes over.
    void moveTo(int line, int c, bool byUser)
    {
        ensureRows();
        const Where before = where();
        if (before.line < 0) {
            if (c >= 0 && c < ncols())
                curCol = c;
            return;
        }
        if (editing && (line != before.line || c != before.col))
            endEdit(true);
        if (line != currentLine() && !pending.empty()) {
            handOver();
            // An added row takes the new-row line's place; a key move stays relative to it.
        }
        const int n = lineCount();
        if (n == 0)
            return notify(before);
        line = std::clamp(line, 0, n - 1);
        if (byUser && !keepInView(line))
            return notify(before);
        if (line != cur && rowSelected)
            setRowSelected(false);
        cur = line;
        if (c >= 0 && c < ncols())
            curCol = c;
        notify(before);
    }

    // --- editing ---------------------------------------------------------------------
    bool canEdit(int c) const { return allowUpdate && reachable(c); }

    bool askBeginEdit(int keyAscii)
    {
        const Where before = where();
        if (before.line < 0 || !canEdit(before.col) || editing)
            return false;
        bool cancel = false;
        raise([&](DataGridHandler& h) { h.beforeColEdit(before.col, keyAscii, cancel); });
        const Where after = where();
        return !cancel && !editing && after.line == before.line && after.col == before.col;
    }

    void openEditor(const QString& text, int caret)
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

    void placeEditor()
    {
        if (!editing)
            return;
        const int line = currentLine();
        const int r = line - top;
        if (line < 0 || editCol >= ncols() || r < 0 || r >= linesOnScreen() || !shown(editCol)) {
            editor->hide();
            return;
        }
        QRect rc = cellRect(line, editCol).adjusted(2, 1, -2, -1);
        rc.setRight(std::min(rc.right(), viewW() - 1));
        editor->setGeometry(rc);
        if (!editor->isVisible()) {
            editor->show();
        }
    }

    void closeEditor()
    {
        editing = false;
        if (editor->hasFocus())
            q->setFocus(Qt::OtherFocusReason);
        editor->hide();
        q->viewport()->update();
    }

    // Ends the edit. store: the text goes into the pending row unless beforeColUpdate cancels.
    void endEdit(bool store)
    {
        if (!editing)
            return;
        const int c = editCol;
        const QString text = editor->text();
        const QString old = editOld;
        closeEditor();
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

    // --- keys ------------------------------------------------------------------------
    void sendToEditor(int code, int shift, const QString& text)
    {
        if (!editing)
            return;
        QKeyEvent ev(QEvent::KeyPress, qtKeyFromVirtual(code), modifiersFromShift(shift), text);
        forwarding = true;
        QCoreApplication::sendEvent(editor, &ev);
        forwarding = false;
    }

    // One keystroke, from the grid, its editor or the queue.
    void handleKey(int vk, int shift, const QString& text)
    {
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

    void editKey(int code, int shift, const QString& text)
    {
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
            int k = 8;
            raise([&](DataGridHandler& h) { h.keyPress(k); });
            if (k == 8)
                sendToEditor(8, shift, {});
            return;
        }
        case 35: case 36: case 37: case 39: case 46:
            if (!(shift & 6))
                sendToEditor(code, shift, {});
            else if (shift == 2 && (code == 37 || code == 39))
                sendToEditor(code, shift, {});
            return;
        case 27:
            endEdit(false);
            return;
        case 9: case 13: case 33: case 34: case 38: case 40:
            endEdit(true);
            gridKey(code, shift, {});
            return;
        default:
            return;
        }
    }

    void gridKey(int code, int shift, const QString& text)
    {
        const int line = currentLine();
        const int c = currentCol();
        if (const int ch = charOf(text, shift)) {
            if (!canEdit(c) || line < 0) {
                int k = ch;
                raise([&](DataGridHandler& h) { h.keyPress(k); });
                return;
            }
            if (!askBeginEdit(ch))
                return;
            int k = ch;
            raise([&](DataGridHandler& h) { h.keyPress(k); });
            if (k == 0 || editing || currentLine() != line || currentCol() != c)
                return;
            openEditor(QString(QChar(char16_t(k))), -1);
            return;
        }
        if (line < 0)
            return;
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
            const int last = rows.empty() ? lineCount() - 1 : std::max(line, int(rows.size()) - 1);
            const int target = std::min(line + v, last);
            if (scrollTo(std::min(top + v, maxTop())))
                moveTo(target, c, true);
            break;
        }
        case 36:
            if (shift & 2)
                moveTo(0, c, true);
            else
                moveTo(line, firstReachable(), true);
            break;
        case 35:
            if (shift & 2)
                moveTo(rows.empty() ? line : int(rows.size()) - 1, c, true);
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
            if (shift == 0)
                deleteSelectedRow();
            break;
        case 27:
            if (!pending.empty()) {
                pending.clear();
                q->viewport()->update();
            }
            break;
        default:
            break;
        }
    }

    void deleteSelectedRow()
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

    // --- mouse -----------------------------------------------------------------------
    void raiseMouse(int kind, int button, int shift, QPointF pos)
    {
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

    // The divider between row r and the next one in the row selectors, or -1.
    int rowBoundaryAtPx(int x, int y) const
    {
        if (!recordSelectors || x >= selPx())
            return -1;
        for (int r = 0; r < linesOnScreen(); ++r)
            if (std::abs(rowY(r + 1) - 1 - y) <= 2)
                return r;
        return -1;
    }

    void press(QPoint p)
    {
        ensureRows();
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
            if (currentLine() == line)
                setRowSelected(true);
            return;
        }
        const int c = colAtPx(p.x());
        if (c < 0)
            return;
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

    void dragTo(QPoint p)
    {
        if (drag == Drag::Column) {
            const int w = std::max(0, int(std::lround(dragOrig + tw(p.x() - dragStartPx))));
            cols[size_t(dragIndex)].width = w;
            changed();
        } else if (drag == Drag::Row) {
            const double perRow = tw(p.y() - dragStartPx) / (dragIndex + 1);
            rowHeightTw = std::max(int(std::lround(tw(1))), int(std::lround(dragOrig + perRow)));
            changed();
        }
    }

    void endDrag()
    {
        const Drag d = drag;
        drag = Drag::None;
        if (d == Drag::Column) {
            const int c = dragIndex;
            if (c < ncols() && cols[size_t(c)].width != dragOrig) {
                bool cancel = false;
                raise([&](DataGridHandler& h) { h.colResize(c, cancel); });
                if (cancel && c < ncols())
                    cols[size_t(c)].width = dragOrig;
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

    void updateCursor(QPoint p)
    {
        if (drag == Drag::Column || (drag == Drag::None && dividerAtPx(p.x()) >= 0 && rowAtPx(p.y()) >= 0))
            q->viewport()->setCursor(Qt::SplitHCursor);
        else if (drag == Drag::Row || (drag == Drag::None && rowBoundaryAtPx(p.x(), p.y()) >= 0))
            q->viewport()->setCursor(Qt::SplitVCursor);
        else
            q->viewport()->unsetCursor();
    }

    // --- painting --------------------------------------------------------------------
    void paint(QPainter& p)
    {
        ensureRows();
        const QPalette& pal = q->palette();
        const int W = q->viewport()->width(), H = q->viewport()->height();
        const int sel = selPx();
        p.fillRect(0, 0, W, H, pal.color(QPalette::Mid));

        struct ColGeo { int c, x0, x1; };
        std::vector<ColGeo> geo;
        int l = selTw();
        for (int c = 0; c < ncols(); ++c) {
            if (!cols[size_t(c)].visible)
                continue;
            const int x0 = px(l), x1 = px(l + cols[size_t(c)].width);
            if (x0 >= W)
                break;
            geo.push_back({c, x0, x1});
            l += cols[size_t(c)].width;
        }
        const int right = std::min(W, geo.empty() ? sel : geo.back().x1);
        const int lines = linesOnScreen();
        const int bottom = std::min(H, rowY(lines));
        const int line0 = currentLine();
        const QColor light(192, 192, 192), dark(64, 64, 64);
        const int lo = std::min(selStart, selEnd), hi = std::max(selStart, selEnd);

        p.fillRect(sel, 0, right - sel, bottom, pal.color(QPalette::Base));
        for (int r = 0; r < lines; ++r) {
            const int line = top + r;
            const int y0 = rowY(r), y1 = rowY(r + 1);
            const bool picked = rowSelected && line == line0;
            for (const ColGeo& g : geo) {
                const QRect rc(g.x0, y0, g.x1 - g.x0, y1 - y0);
                const bool hiCol = lo >= 0 && g.c >= lo && g.c <= hi;
                if (picked || hiCol)
                    p.fillRect(rc, pal.color(QPalette::Highlight));
                if (editing && line == line0 && g.c == editCol)
                    continue;
                const QString text = cellText(line, g.c);
                if (text.isEmpty() || rc.width() < 4)
                    continue;
                p.setPen(pal.color(picked || hiCol ? QPalette::HighlightedText : QPalette::Text));
                p.drawText(rc.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            }
            p.fillRect(sel, y1 - 1, right - sel, 1, light);
            if (sel > 0)
                paintSelector(p, QRect(0, y0, sel, y1 - y0), line, line == line0);
        }
        for (const ColGeo& g : geo) {
            const int style = cols[size_t(g.c)].divider;
            if (style == 1)
                p.fillRect(g.x1 - 2, 0, 2, bottom, dark);
            else if (style != 0)
                p.fillRect(g.x1 - 1, 0, 1, bottom, light);
        }
        if (showCurrent && line0 >= top && line0 < top + lines && !rowSelected) {
            const int c = currentCol();
            if (c >= 0 && shown(c) && cols[size_t(c)].width > 0) {
                QRect rc = cellRect(line0, c);
                rc.setRight(std::min(rc.right(), W - 1));
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(q->hasFocus() || editing ? QColor(Qt::black) : dark, 2,
                              q->hasFocus() || editing ? Qt::SolidLine : Qt::DotLine));
                p.drawRect(rc.adjusted(1, 1, -1, -1));
            }
        }
    }

    void paintSelector(QPainter& p, const QRect& rc, int line, bool current)
    {
        const QPalette& pal = q->palette();
        p.fillRect(rc, pal.color(QPalette::Button));
        p.fillRect(rc.right(), rc.top(), 1, rc.height(), pal.color(QPalette::Dark));
        p.fillRect(rc.left(), rc.bottom(), rc.width(), 1, pal.color(QPalette::Dark));
        p.setPen(pal.color(QPalette::ButtonText));
        const QPoint mid = rc.center();
        if (current && (editing || !pending.empty())) {
            // A pencil: the row holds changes not yet handed over.
            const int s = std::max(3, std::min(rc.width(), rc.height()) / 3);
            p.setPen(QPen(pal.color(QPalette::ButtonText), 2));
            p.drawLine(mid.x() - s, mid.y() + s, mid.x() + s, mid.y() - s);
        } else if (current) {
            const int s = std::max(2, std::min(rc.width(), rc.height()) / 4);
            const QPoint tri[3] = {QPoint(mid.x() - s / 2, mid.y() - s), QPoint(mid.x() - s / 2, mid.y() + s),
                                   QPoint(mid.x() + s / 2 + 1, mid.y())};
            p.setBrush(pal.color(QPalette::ButtonText));
            p.drawPolygon(tri, 3);
            p.setBrush(Qt::NoBrush);
        } else if (isNewLine(line)) {
            p.drawText(rc, Qt::AlignCenter, QStringLiteral("*"));
        }
    }
};

// ---------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget* parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    d->editor = new QLineEdit(viewport());
    d->editor->setFrame(false);
    d->editor->hide();
    d->editor->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!d->syncingBar && v != d->top)
            d->scrollTo(v);
    });
}

DataGrid::~DataGrid()
{
    d->handler = nullptr;
}

void DataGrid::setHandler(DataGridHandler* handler)
{
    d->handler = handler;
    d->rowsRead = false;
    d->pending.clear();
    viewport()->update();
}

DataGridHandler* DataGrid::handler() const { return d->handler; }

// --- placement ---------------------------------------------------------------------------

void DataGrid::setGeometryTwips(int left, int top, int width, int height)
{
    setGeometry(d->px(left), d->px(top), d->px(width), d->px(height));
    d->changed();
}

int DataGrid::leftTwips() const { return int(std::lround(d->tw(x()))); }
int DataGrid::topTwips() const { return int(std::lround(d->tw(y()))); }
int DataGrid::widthTwips() const { return int(std::lround(d->tw(width()))); }
int DataGrid::heightTwips() const { return int(std::lround(d->tw(height()))); }

void DataGrid::setRedraw(bool on)
{
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void DataGrid::setFontSpec(const FontSpec& font)
{
    QFont f(font.name);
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

// --- current cell ------------------------------------------------------------------------

int DataGrid::col() const { return d->currentCol(); }

void DataGrid::setCol(int col)
{
    // A hidden column can take no edit: it is never the current one.
    if (col < 0 || col >= d->ncols() || !d->reachable(col))
        return;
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
    const int line = d->top + visibleRow;
    if (visibleRow < 0 || line >= d->lineCount())
        return;
    d->moveTo(line, d->currentCol(), false);
}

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

QString DataGrid::firstRow() const
{
    d->ensureRows();
    return d->isRow(d->top) ? d->rows[size_t(d->top)].bookmark : QString();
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

// --- columns -----------------------------------------------------------------------------

int DataGrid::columnCount() const { return d->ncols(); }

void DataGrid::insertColumn(int index)
{
    index = std::clamp(index, 0, d->ncols());
    Impl::Column col;
    col.width = d->defaultWidth;
    d->cols.insert(d->cols.begin() + index, col);
    for (Impl::Row& r : d->rows)
        if (int(r.values.size()) >= index)
            r.values.insert(r.values.begin() + index, QVariant());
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
    if (d->editing && d->editCol == index)
        d->closeEditor();
    d->cols.erase(d->cols.begin() + index);
    for (Impl::Row& r : d->rows)
        if (index < int(r.values.size()))
            r.values.erase(r.values.begin() + index);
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
    d->changed();
}

int DataGrid::columnLeft(int col) const
{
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

// --- hit testing -------------------------------------------------------------------------

int DataGrid::colContaining(double xTwips) const { return d->colAtPx(int(std::floor(xTwips * d->k()))); }

int DataGrid::rowContaining(double yTwips) const
{
    d->ensureRows();
    return d->rowAtPx(int(std::floor(yTwips * d->k())));
}

int DataGrid::rowTop(int visibleRow) const { return visibleRow < 0 ? 0 : visibleRow * d->rowH(); }

QString DataGrid::rowBookmark(int visibleRow) const
{
    d->ensureRows();
    const int line = d->top + visibleRow;
    return visibleRow >= 0 && d->isRow(line) ? d->rows[size_t(line)].bookmark : QString();
}

int DataGrid::recordSelectorWidth() const { return d->selTw(); }

// --- selection, rows, edit state -----------------------------------------------------------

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

bool DataGrid::editActive() const { return d->editing; }

void DataGrid::setEditActive(bool active)
{
    if (!active) {
        d->endEdit(true);
    } else if (!d->editing && d->askBeginEdit(0)) {
        d->openEditor(d->cellText(d->currentLine(), d->currentCol()), -1);
    }
}

void DataGrid::setApproxCount(int count) { d->approx = count; }
int DataGrid::approxCount() const { return d->approx; }

int DataGrid::addNewMode() const
{
    const int line = d->currentLine();
    if (!d->isNewLine(line))
        return 0;
    return d->pending.empty() && !d->editing ? 1 : 2;
}

int DataGrid::scrollBars() const { return d->scrollSetting; }

void DataGrid::setScrollBars(int setting)
{
    d->scrollSetting = setting;
    setVerticalScrollBarPolicy(setting >= 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    d->changed();
}

void DataGrid::setScrollBarSpace(bool reserve)
{
    d->reserveBarSpace = reserve;
    const bool bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    setViewportMargins(0, 0, reserve && !bar ? verticalScrollBar()->sizeHint().width() : 0, 0);
    d->changed();
}

void DataGrid::setLeftCol(int) {}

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
void DataGrid::setAllowDelete(bool allow) { d->allowDelete = allow; }

bool DataGrid::recordSelectors() const { return d->recordSelectors; }
void DataGrid::setRecordSelectors(bool on)
{
    d->recordSelectors = on;
    d->changed();
}

bool DataGrid::allowUpdate() const { return d->allowUpdate; }
void DataGrid::setAllowUpdate(bool allow)
{
    d->allowUpdate = allow;
    if (!allow)
        d->endEdit(true);
}

bool DataGrid::showCurrentCell() const { return d->showCurrent; }
void DataGrid::setShowCurrentCell(bool show)
{
    d->showCurrent = show;
    viewport()->update();
}

void DataGrid::queueKey(int keyCode, int shift)
{
    QCoreApplication::postEvent(this, new QueuedKey(keyCode, shift));
}

// --- events ------------------------------------------------------------------------------

void DataGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(font());
    d->paint(p);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->changed();
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    const int shift = shiftBits(event->modifiers());
    int vk = virtualKeyCode(event->key(), event->modifiers());
    if (vk == 0 && event->text().isEmpty())
        return;
    d->handleKey(vk, shift, event->text());
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    int vk = virtualKeyCode(event->key(), event->modifiers());
    if (vk == 0)
        return;
    const int shift = shiftBits(event->modifiers());
    d->raise([&](DataGridHandler& h) { h.keyUp(vk, shift); });
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus() && !(d->editing && d->editor->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const int shift = shiftBits(event->modifiers());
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

void DataGrid::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0)
        d->scrollTo(d->top - steps);
    event->accept();
}

void DataGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void DataGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        d->editor->setFont(font());
        d->changed();
    }
    QAbstractScrollArea::changeEvent(event);
}

bool DataGrid::event(QEvent* event)
{
    if (event->type() == queuedKeyType()) {
        auto* k = static_cast<QueuedKey*>(event);
        int code = k->code;
        const int shift = k->shift;
        d->handleKey(code, shift, textOfVirtualKey(code, shift));
        d->raise([&](DataGridHandler& h) { h.keyUp(code, shift); });
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();
    return QAbstractScrollArea::event(event);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != d->editor || d->forwarding)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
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
        const QPointF pos = d->editor->mapTo(viewport(), m->position().toPoint());
        const int kind = event->type() == QEvent::MouseButtonPress ? 0 : event->type() == QEvent::MouseMove ? 1 : 2;
        const int buttons = kind == 1 ? mouseButtonBits(m->buttons()) : mouseButtonBits(m->button());
        d->raiseMouse(kind, buttons, shiftBits(m->modifiers()), pos);
        return false;
    }
    case QEvent::FocusOut: {
        auto* f = static_cast<QFocusEvent*>(event);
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
    return false;   // Tab moves between cells
}

} // namespace qv
