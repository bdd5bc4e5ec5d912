#pragma once
// The state behind qv::DataGrid, shared by the files that each do one job for it:
// DataGridRows.cpp (row cache and hand-over to the handler), DataGridGeometry.cpp (columns,
// rows on screen, scrolling), DataGridEditing.cpp (cell editor and keys), DataGridMouse.cpp,
// DataGridPaint.cpp, and DataGrid.cpp (set-up, settings, the current cell).

#include "platform/DataGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QScrollBar>
#include <QStaticText>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

class QColor;
class QPainter;

namespace qv {

inline constexpr int kSelectorTwips = 255;     // 17 px at 96 dpi

// Makes every DataGrid a table to assistive technology (DataGridAccessible.cpp); once.
void InstallGridAccessibility();

struct DataGrid::Impl {
    struct Column {
        int width = 0;
        bool visible = true;
        int divider = 2;
        bool allowSizing = true;
        QVariant defaultValue;
        int kind = 0;          // bits of DataGrid::ColumnKind, for the eye only
    };
    struct Where {
        int line = -1;
        int col = -1;
        bool newLine = false;
        std::optional<QString> bookmark;
    };
    enum class Drag { None, Column, Row };

    DataGrid* q = nullptr;
    // Each event goes to every handler in the order they were added; out-parameters
    // (cancel, keyCode) pass from one to the next.
    std::vector<DataGridHandler*> handlers;
    const GridSource* source = nullptr;

    std::vector<Column> cols;
    // Left edges of the columns without the row selectors, summed once per change of the
    // widths or visibility: the month bands and the header ask for every column's left.
    mutable std::vector<int> lefts;
    mutable bool leftsValid = false;
    int defaultWidth = 1000;
    int nRows = 0;               // the source's rows when last counted
    bool rowsRead = false;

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
    bool wholeLetters = false;
    int asideCol = -1, asideTwips = 0;   // room kept for a second text at a column's right
    AccessibleTable accessible;
    struct Chosen {
        int line = -1, first = -1, last = -1;
        bool operator==(const Chosen&) const = default;
    } chosen;
    bool isChosen(int line, int c) const { return line == chosen.line && c >= chosen.first && c <= chosen.last; }
    void accessibleSelection(const Chosen& before);
    // Tells assistive technology which cell has the focus now (DataGridAccessible.cpp).
    void accessibleFocus();
    DataGrid::CellColours cellColours;

    QLineEdit* editor = nullptr;
    bool editing = false;
    int editCol = -1;
    QString editOld;
    bool forwarding = false;

    Drag drag = Drag::None;
    int dragIndex = -1, dragOrig = 0, dragStartPx = 0;

    int depth = 0;
    bool syncingBar = false;
    // While redraw is off (columns rebuilt one by one), the scroll bar, the editor and the
    // repaint catch up once when it is on again, not after every column.
    bool held = false;
    bool heldChange = false;

    // A roster shows a few distinct texts thousands of times: each is measured and laid
    // out once per font, not once per cell and paint.
    struct Shaped {
        int advance = 0;
        QStaticText text;
        QHash<int, QString> fitted;   // the whole letters that fit, by room
    };
    mutable QHash<QString, Shaped> shaped;
    mutable QFont shapedFont;

    // --- handler calls ---------------------------------------------------------------
    template <class F>
    void raise(F&& f)
    {
        if (handlers.empty())
            return;
        ++depth;
        const std::vector<DataGridHandler*> now = handlers;  // a handler may change the list
        for (DataGridHandler* h : now)
            f(*h);
        --depth;
    }

    // --- units -----------------------------------------------------------------------
    int px(double twips) const { return toPixels(twips, q); }
    double tw(double pixels) const { return toTwips(pixels, q); }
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

    // --- rows (DataGridRows.cpp) -----------------------------------------------------
    int ncols() const { return int(cols.size()); }
    int lineCount() const { return nRows + (allowAddNew ? 1 : 0); }
    bool isNewLine(int line) const { return allowAddNew && line == nRows; }
    bool isRow(int line) const { return line >= 0 && line < nRows; }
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
    int findRow(const QString& bookmark) const;
    // Counts the source's rows again; their texts are read when painted.
    void readAll();
    Where where();
    // Counts the rows again; the first visible and the current row stay where they were.
    void reloadKeepingPlace();
    void takeAddedRow(const QVariant& newBookmark);
    // Hands the current row's pending changes to the handler (write, or add on the
    // new-row line); the row then shows what the source holds.
    void handOver();
    void commit();
    QString cellText(int line, int c) const;
    void deleteSelectedRow();

    // --- columns (DataGridGeometry.cpp) ----------------------------------------------
    int leftTw(int c) const;
    // Any change of a column's width, visibility or the columns themselves.
    void columnsMoved() { leftsValid = false; }
    bool shown(int c) const;
    // Columns the cursor may stand on: shown and not squeezed to nothing.
    bool reachable(int c) const { return shown(c) && cols[size_t(c)].width > 0; }
    int stepCol(int from, int dir) const;
    int firstReachable() const;
    int lastReachable() const;
    QRect cellRect(int line, int c) const;
    // Where a cell's text goes inside its rectangle.
    static QRect textRect(const QRect& cell) { return cell.adjusted(3, 0, -2, 0); }
    // The pixels of a cell's text that show: its text rectangle, cut by the grid's edge.
    int textRoom(const QRect& cell) const { return textRoom(cell, viewW()); }
    static int textRoom(const QRect& cell, int viewWidth);
    const Shaped& shape(const QString& text) const;
    // The text, or as many whole letters of it as fit in room pixels.
    QString fitted(const QString& text, int room) const;
    bool clipped(const QString& text, const QRect& cell) const { return clipped(text, cell, viewW()); }
    bool clipped(const QString& text, const QRect& cell, int viewWidth) const;
    // As QPainter::drawText(rect, AlignLeft | AlignVCenter, text) draws it, from the laid-out text.
    void drawShaped(QPainter& p, const QRect& rect, const QString& text, qreal lineHeight) const;
    void drawShaped(QPainter& p, const QRect& rect, const Shaped& shaped, qreal lineHeight) const;
    void paintColumnShades(QPainter& p, int c, int x0, int x1, int bottom) const;
    static void paintClippedMark(QPainter& p, const QRect& cell, const QColor& colour);
    static void paintCellMarks(QPainter& p, const QRect& cell, unsigned bits);
    void paintSeparatorCursor(QPainter& p, const QRect& cell) const;
    int colAtPx(int x) const;
    // The sizable column whose right divider lies under x, or -1.
    int dividerAtPx(int x) const;

    // --- rows on screen and scrolling (DataGridGeometry.cpp) -------------------------
    int wholeRows() const;
    // Lines at least partly on screen.
    int linesOnScreen() const;
    int rowAtPx(int y) const;
    int maxTop() const { return std::max(0, lineCount() - std::max(1, wholeRows())); }
    void syncBar();
    void changed();
    // Repaints one line, when it is on screen.
    void updateLine(int line);
    // Scrolls on behalf of the user: the handler may refuse.
    bool scrollTo(int newTop);
    // Programmatic moves keep the row in view without asking the handler.
    void keepInViewQuietly(int line);
    bool keepInView(int line);

    // --- the current cell (DataGrid.cpp) ---------------------------------------------
    void notify(const Where& before);
    void setRowSelected(bool on);
    // Makes (line, c) current; leaving a row ends its edit and hands its changes over.
    void moveTo(int line, int c, bool byUser);

    // --- editing and keys (DataGridEditing.cpp) --------------------------------------
    bool canEdit(int c) const { return allowUpdate && reachable(c); }
    bool askBeginEdit(int keyAscii);
    void openEditor(const QString& text, int caret);
    void placeEditor();
    void closeEditor();
    // Ends the edit. store: the text goes into the pending row unless beforeColUpdate cancels.
    void endEdit(bool store);
    void sendToEditor(int code, int shift, const QString& text);
    // One keystroke, from the grid, its editor or the queue.
    void handleKey(int vk, int shift, const QString& text);
    void editKey(int code, int shift, const QString& text);
    void gridKey(int code, int shift, const QString& text);

    // --- mouse (DataGridMouse.cpp) ---------------------------------------------------
    void raiseMouse(int kind, int button, int shift, QPointF pos);
    // The divider between row r and the next one in the row selectors, or -1.
    int rowBoundaryAtPx(int x, int y) const;
    void press(QPoint p);
    void dragTo(QPoint p);
    void endDrag();
    void updateCursor(QPoint p);

    // --- painting (DataGridPaint.cpp) ------------------------------------------------
    // Paints the cells that meet dirty; rows and columns outside it cost nothing.
    void paint(QPainter& p, const QRect& dirty);
    void paintSelector(QPainter& p, const QRect& rc, int line, bool current);
};

} // namespace qv
