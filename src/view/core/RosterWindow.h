#pragma once
// The window of days the main window shows, and the one owner of it: the first day, the
// layout and the last column, the shape of each date column, the cell the cell commands act
// on, the date the window is anchored on and where the day scroll bar stands. Everything that
// asks "which day is this column" or "is this column a day" asks here.

#include <QDate>
#include <QObject>
#include <QString>
#include <vector>

#include "view/core/WindowModel.h"

namespace qv {

// What a handler asks of the window as a whole. The handler that lays the window out or moves
// the cursor answers; the one that asks never knows which.
enum class WindowRequest {
    Load,               // the window laid out afresh at its first day
    Columns,            // the last column worked out again from the header's width
    MonthBands,         // the month bands over the header placed again
    StatusPanel,        // the status panel placed again below the scroll bar
    Rebuild,            // header, today's mark, cells and month bands again at the same date
    RebuildUnrepaired,  // the same, without repairing empty rows
    GoToToday,          // the cursor on today's column
    JumpToAnchor,       // the window moved to show the anchor date
    ShowCell,           // the status panel shows the cell under the cursor again
    BodyHeight,         // the body grid's height worked out again (what lies below it changed)
};

// A block of columns in one of the rows shown: the red block, or where the blue frame lies.
struct ColumnBlock {
    int row = 0;
    int firstCol = 0;      // 0: none
    int lastCol = 0;
    bool operator==(const ColumnBlock&) const = default;
};

class RosterWindow : public QObject {
    Q_OBJECT
public:
    explicit RosterWindow(QObject* parent = nullptr) : QObject(parent) {}

    // ---- The window of days ------------------------------------------------------------
    // The day of column 1's week (normal layout) or the day before column 1 (narrow).
    int firstDay() const { return first; }
    void setFirstDay(int day);
    // The narrow layout: one column a day, no week separators.
    bool narrow() const { return narrowLayout; }
    void setNarrow(bool narrow);
    // The last date column the window shows in full or in part.
    int lastColumn() const { return lastCol; }
    void setLastColumn(int column);

    // The day a column stands for; 0 for the names column and the week separators. A
    // column past the last one still gives the day it would show.
    int dayOfColumn(int col) const;
    // The column that shows a day, or -1 when the window does not show it.
    int columnOfDay(int day) const;
    // Whether a column shows a day of its own, so that a cell typed there is stored: the
    // normal layout's shown columns that are no separator and have a shown column to their
    // left, the narrow layout's columns at least 60 twips wide.
    bool isDayColumn(int col) const;

    // The shape of the date columns as laid out (column 0 the names), and one column's
    // after the user resized it.
    void setColumns(std::vector<ColumnSpec> columns) { shapes = std::move(columns); }
    void setColumnShape(int col, int width, bool visible);

    // The rows of both grids are to be read again for this window: every layout ends so.
    void finishLayout() { emit laidOut(); }

    // ---- Measures of the layout --------------------------------------------------------
    int fitColumns() const { return fitCols; }
    void setFitColumns(int columns) { fitCols = columns; }
    int separatorWidth() const { return sepWidth; }
    void setSeparatorWidth(int twips) { sepWidth = twips; }
    // The record selector's width left of the names column.
    // Room kept in the names column for each person's totals, in twips (0: not shown).
    int totalsWidth() const { return totalsTw; }
    void setTotalsWidth(int twips) { totalsTw = twips; }
    // The names column: the names' own width and the totals' room.
    int namesColumnWidth(int namesWidth) const { return namesWidth + totalsTw; }
    int firstColumnLeft() const { return col0Left; }
    void setFirstColumnLeft(int twips) { col0Left = twips; }
    // The header column carrying today's day number, 0 when none.
    int todayColumn() const { return nowCol; }
    void setTodayColumn(int column) { nowCol = column; }

    // ---- The cell the cell commands act on ---------------------------------------------
    int currentColumn() const { return curCol; }
    void setCurrentColumn(int column);

    // ---- Anchor and scroll -------------------------------------------------------------
    QDate anchorDate() const { return anchor; }
    void setAnchorDate(const QDate& date) { anchor = date; }
    // The first day and scroll value of the last jump, which a change of layout returns to.
    int initialFirstDay() const { return initialFirst; }
    int initialScroll() const { return initialValue; }
    void setInitial(int firstDay, int scrollValue)
    {
        initialFirst = firstDay;
        initialValue = scrollValue;
    }
    // The scroll value the window's first day was last worked out from.
    int lastScroll() const { return lastValue; }
    void setLastScroll(int value) { lastValue = value; }

    // ---- The chosen block and where a copied block goes --------------------------------
    const ColumnBlock& chosenBlock() const { return chosen; }
    void chooseBlock(const ColumnBlock& block);
    const ColumnBlock& pasteTarget() const { return target; }
    void aimPaste(const ColumnBlock& block) { target = block; }

    // ---- Requests ----------------------------------------------------------------------
    // keepFirstRow: for a rebuild, the row put back on top afterwards (none when empty).
    void request(WindowRequest what, const QString& keepFirstRow = QString()) { emit requested(what, keepFirstRow); }
    // The day scroll bar set by the program: its change is no scroll of the user's.
    void requestScroll(int value) { emit scrollRequested(value); }
    // The cursor goes to a row and a day (0 the name, -1 the whole row), moving the window
    // when it does not show the day.
    void requestFocus(int row, int day) { emit focusRequested(row, day); }
    // The cursor is on another cell, or the cell under it is new (after a reload).
    void tellCursorMoved() { emit cursorMoved(); }

signals:
    void requested(qv::WindowRequest what, const QString& keepFirstRow);
    void scrollRequested(int value);
    void focusRequested(int row, int day);
    void cursorMoved();
    // The chosen block grew, shrank or moved.
    void blockChosen(const qv::ColumnBlock& block);
    // The first day, the layout or the last column changed: texts read for the old window
    // no longer hold.
    void windowChanged();
    // A layout of the window is done: its rows are to be read again.
    void laidOut();
    // The cell commands now act on another column.
    void currentCellChanged(int column);

private:
    int first = 0;
    bool narrowLayout = false;
    int lastCol = 31;
    std::vector<ColumnSpec> shapes;
    int fitCols = 0;
    int sepWidth = 12;
    int col0Left = 0;
    int totalsTw = 0;
    int nowCol = 0;
    int curCol = 0;
    QDate anchor;
    ColumnBlock chosen;
    ColumnBlock target;
    int initialFirst = 0;
    int initialValue = 100;
    int lastValue = 100;
};

} // namespace qv
