#pragma once
// qv::DataGrid: a grid of our own, not a QTableView, because the roster's grids need more than
// a table view gives: the grid holds no data, reads the texts of the rows it paints from a
// GridSource and hands changed, added and deleted rows to a DataGridHandler; it raises key-down, begin-edit and key-press in the order the
// handlers rely on; and it has what the roster needs besides: divider styles, hidden columns
// whose left position reads 0, and a new-row line.
//
// Usage:
//   qv::DataGrid grid;                       // or new DataGrid(parent)
//   grid.setHandler(&myHandler);             // must outlive the grid or be reset to nullptr
//   grid.setSource(&mySource);               // likewise
//   grid.setRecordSelectors(true);           // body grid; header grid: false
//   grid.setDefaultColumnWidth(600);         // twips, for columns added afterwards
//   for (int c = 0; c < n; ++c) grid.insertColumn(c);
//   grid.rebind();                           // counts the source's rows again
//   ...
//   grid.setColumnText(col, "H 7.5");        // marks col changed in the pending row
//   grid.setBookmark(grid.bookmark());       // commit: unboundWriteData (or unboundAddData
//                                            // on the new-row line), then the row shows the source
//
// Units: every position and size at this interface is in twips (1440 per inch); the
// widget converts with platform/Twips.h (pixels = twips * logicalDpiX / 1440). Rows are
// addressed either by bookmark (the row's index as text) or by index among the visible rows
// (0 = top row shown).
// Bookmarks compare as numbers when both are whole numbers (" 0" equals "0"), else as
// trimmed text.
//
// Events reach the handler synchronously, in this order for a key that starts an edit:
// keyDown -> beforeColEdit -> keyPress -> (the character replaces the cell's text).
// Leaving an edited cell: beforeColUpdate (cancel keeps the old value) -> afterColEdit.
// No horizontal scrolling ever: columns beyond the right edge are cut.

#include "platform/core/Platform.h"
#include "platform/core/GridSource.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QFontMetrics;
class QLineEdit;

namespace qv {

// The rows of one request. For a read, rowCount() starts as the number of rows wanted;
// the handler fills rows 0..given-1 and calls setRowCount(given) when it gives fewer.
// For a write or an add it holds one row; a null QVariant means "not changed/entered".
class RowBuffer {
public:
    RowBuffer(int rowsWanted, int columnCount);

    int rowCount() const { return m_rowCount; }
    void setRowCount(int given);             // clamped to 0..rows wanted
    int columnCount() const { return m_columns; }

    QVariant value(int row, int col) const;  // null outside the buffer
    void setValue(int row, int col, const QVariant& value);   // ignored outside the buffer
    QString bookmark(int row) const;
    void setBookmark(int row, const QString& bookmark);
    QVariant takeValue(int row, int col);    // moves the value out (the grid's own use)

private:
    int m_capacity;
    int m_rowCount;
    int m_columns;
    std::vector<QVariant> m_values;          // row-major, m_capacity x m_columns
    std::vector<QString> m_bookmarks;
};

// Default implementations do nothing (and leave cancel false).
class DataGridHandler {
public:
    virtual ~DataGridHandler() = default;

    // Edits handed back: the grid shows what its source holds afterwards.
    virtual void unboundWriteData(RowBuffer& changed, const QString& writeLocation) {}
    // newRowBookmark: set to the added row's bookmark; left null, the grid stays on its line.
    virtual void unboundAddData(RowBuffer& values, QVariant& newRowBookmark) {}
    virtual void unboundDeleteRow(const QString& bookmark) {}

    // Sizing. Raised after the drag, new size in place; cancel restores the old size.
    virtual void colResize(int col, bool& cancel) {}
    virtual void rowResize(bool& cancel) {}

    // Cell and selection. lastBookmark empty when there was no current row or it was
    // the new-row line; lastCol -1 when there was no current column.
    virtual void rowColChange(const std::optional<QString>& lastBookmark, int lastCol) {}
    virtual void selChange(bool& cancel) {}
    virtual void scroll(bool& cancel) {}

    // Editing. keyAscii is 0 when the edit starts otherwise than by a typed character.
    virtual void beforeColEdit(int col, int keyAscii, bool& cancel) {}
    virtual void afterColEdit(int col) {}
    virtual void beforeColUpdate(int col, const QVariant& oldValue, bool& cancel) {}
    virtual void afterColUpdate(int col) {}

    // Mouse: button 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Ctrl, 4 Alt;
    // x, y in twips from the grid's top-left corner.
    virtual void mouseDown(int button, int shift, double xTwips, double yTwips) {}
    virtual void mouseMove(int button, int shift, double xTwips, double yTwips) {}
    virtual void mouseUp(int button, int shift, double xTwips, double yTwips) {}

    // Keys: classic virtual-key codes. keyCode = 0 in keyDown cancels the key for the grid;
    // keyAscii = 0 in keyPress drops the character (or changing it replaces it).
    virtual void keyDown(int& keyCode, int shift) {}
    virtual void keyPress(int& keyAscii) {}
    virtual void keyUp(int& keyCode, int shift) {}
};

class DataGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The one handler of the grid's events (null for none), or one more of them: each
    // handler overrides the events it owns.
    void setHandler(DataGridHandler* handler);
    void addHandler(DataGridHandler* handler);

    // Placement in twips, relative to the parent widget.
    void setGeometryTwips(int left, int top, int width, int height);
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;
    void setRedraw(bool on);                 // false: no painting until set true again

    // Font: QWidget::setFont works too; both keep the row height as set.
    void setFontSpec(const FontSpec& font);
    FontSpec fontSpec() const;

    int rowHeight() const;                   // twips
    void setRowHeight(int twips);
    int visibleRows() const;                 // rows that fit wholly in the grid's height
    int visibleCols() const;                 // shown columns whose left edge is in view

    // Current cell. col -1 = none. row = index among the visible rows, -1 = none.
    int col() const;
    void setCol(int col);
    int row() const;
    void setRow(int visibleRow);
    // Bookmark of the current row; empty on the new-row line or with no rows.
    QString bookmark() const;
    // Moves to that row (read in if needed). Writing the current value commits the row.
    void setBookmark(const QString& bookmark);
    void commitRow();                        // same as writing the current bookmark
    QString firstRow() const;                // bookmark of the top visible row
    void setFirstRow(const QString& bookmark);   // scrolls so that row is on top

    // Columns.
    int columnCount() const;
    void insertColumn(int index);            // index == columnCount() appends
    void removeColumn(int index);
    int defaultColumnWidth() const;
    void setDefaultColumnWidth(int twips);
    int columnWidth(int col) const;
    void setColumnWidth(int col, int twips);
    bool columnVisible(int col) const;
    void setColumnVisible(int col, bool visible);
    // x of the column's left edge inside the grid, twips; 0 when hidden or its left
    // edge is not within the shown part. With row selectors, column 0 reads their width.
    int columnLeft(int col) const;
    int columnDividerStyle(int col) const;   // 1 strong (week), 2 thin light (day), 0 none
    void setColumnDividerStyle(int col, int style);
    bool columnAllowSizing(int col) const;
    void setColumnAllowSizing(int col, bool allow);
    QVariant columnDefaultValue(int col) const;
    void setColumnDefaultValue(int col, const QVariant& value);
    // Text of the column in the current row (pending edits included).
    QString columnText(int col) const;
    // Marks the column changed in the pending row and shows it; ends an edit of that cell.
    void setColumnText(int col, const QString& text);

    // Hit testing and row geometry, twips from the grid's top-left corner.
    int colContaining(double xTwips) const;  // -1 over the row selectors; -1 right of the last
                                             // shown column as well (check x < selector width)
    int rowContaining(double yTwips) const;  // visible row index, -1 outside the rows
    int rowTop(int visibleRow) const;
    QString rowBookmark(int visibleRow) const;   // empty for the new-row line or no row
    int recordSelectorWidth() const;         // twips; 0 without row selectors

    // Selected column range (header grid): highlighted. -1 = none.
    int selStartCol() const;
    void setSelStartCol(int col);
    int selEndCol() const;
    void setSelEndCol(int col);

    // Drops every row held (and any pending change or open edit) and reads all rows again,
    // keeping the first visible row, the current row and column where they still exist.
    void rebind();
    // Reads all rows again like rebind, but keeps pending changes and an open edit.
    // Inserting or removing columns does not re-read: call refresh() or rebind() after.
    void refresh();
    // Rows the source holds (the new-row line not counted), and the text a row's cell shows:
    // the current row's pending change, else the source's text.
    int rowCount() const;
    QString shownText(int row, int col) const;
    // The second text shown at the right of that cell (empty where no room is kept), and
    // the marks and note it shows (CellMark bits; the tooltip's lines).
    QString shownAside(int row, int col) const;
    unsigned shownMarks(int row, int col) const;
    QString shownNote(int row, int col) const;
    // What the grid shows; it must outlive the grid or be reset to nullptr. The grid reads
    // the texts of the rows it paints and holds none of them.
    void setSource(const GridSource* source);
    const GridSource* source() const;
    // The source's texts or its number of rows changed: show them again.
    void rowsChanged();
    // Only the texts of these rows (their indexes) changed: repaint just them.
    void rowTextsChanged(const QList<int>& rows);

    bool editActive() const;
    // A whole row picked with its row selector (the grid's own Delete then deletes it).
    bool rowSelected() const;
    void setEditActive(bool active);         // false ends the edit (storing it); true begins one

    void setApproxCount(int count);
    int approxCount() const;

    // 0 no; 1 the current row is the new-row line, nothing typed; 2 typed but not added.
    int addNewMode() const;

    int scrollBars() const;                  // 0 none, 2 vertical
    void setScrollBars(int setting);
    // Keeps a blank strip as wide as a vertical scroll bar on the right, so that a grid
    // without one shows its columns exactly above a grid that has one.
    void setScrollBarSpace(bool reserve);

    bool allowAddNew() const;
    void setAllowAddNew(bool allow);
    bool allowDelete() const;
    void setAllowDelete(bool allow);         // enables the Delete key on a selected row
    bool recordSelectors() const;
    void setRecordSelectors(bool on);
    bool allowUpdate() const;
    void setAllowUpdate(bool allow);
    bool showCurrentCell() const;
    void setShowCurrentCell(bool show);      // header grid: false
    // Texts too wide for their cell end before the first letter that would not fit whole
    // (header grid); otherwise a text is cut at the cell's edge. Either way a cell whose
    // text does not show whole shows it in a tooltip.
    bool wholeLetters() const;
    // Colours of a cell by its column and text, asked as each non-empty cell is painted
    // (not while selected): true with the background and text colour to use, false for
    // the grid's own. Unset: every cell in the grid's own colours.
    using CellColours = std::function<bool(int col, const QString& text, QColor* background, QColor* textColour)>;
    void setCellColours(CellColours colours);
    void setWholeLetters(bool on);
    // Keeps room at the right of a column for the source's second text (cellAside), in
    // twips; 0 keeps none. The column's own text is cut before it.
    void setAside(int col, int twips);
    // The text as the grid shows it in a cell: the whole text when it fits in textWidth
    // pixels, else, with whole letters, its longest run of whole letters that fits.
    static QString fittedText(const QString& text, const QFontMetrics& fm, int textWidth);

    // What a column is for the eye (bits): a separator that holds no day, a weekend day of
    // a 7-day week, today. Shades the column and marks the cursor on a separator; a column
    // inserted afterwards is a plain day until told.
    enum ColumnKindBits { ColumnSeparator = 1, ColumnWeekend = 2, ColumnToday = 4 };
    int columnKind(int col) const;
    void setColumnKind(int col, int kindBits);
    // Whether a cell on screen (visible row, column) shows less than its whole text; such a
    // cell carries a mark in its corner (not in a grid that cuts at whole letters) and its
    // text in a tooltip.
    bool textClipped(int visibleRow, int col) const;

    // Posts a key to be handled after the current one, as if typed into the grid.
    void queueKey(int keyCode, int shift = 0);

    struct Impl;

    // What assistive technology reads: the grid as a table of its cells. The column that
    // heads each row (the names) is the rows' header, not a cell, and a separator column
    // holds no cell; each column's header and each cell's description come from here.
    struct AccessibleTable {
        int rowHeaderColumn = -1;
        std::function<QString(int col)> columnTitle;
        std::function<QString(int row, int col)> cellDescription;
    };
    void setAccessibleTable(AccessibleTable table);
    const AccessibleTable& accessibleTable() const;
    // The cells of one row chosen as a block (the red frame the caller draws), so that the
    // table reports them as selected; a change is announced.
    void setChosenCells(int visibleRow, int firstCol, int lastCol);
    void clearChosenCells();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class DataGridAccessible;
    friend class DataGridCellAccessible;
    std::unique_ptr<Impl> d;
};

} // namespace qv
