#pragma once
// The main window's view state: the date header's texts and the copy buffers that row and
// block commands share. The window of days and the current column live in RosterWindow; a
// flag or a choice that one handler owns (the chosen block, fill mode, the typing run...)
// lives in that handler.

#include <QDate>
#include <QString>
#include <vector>

namespace qv {

// A table of cell texts; a null QString is an empty cell (a day without entry).
class CellTable {
public:
    void reset(int rows, int cols)
    {
        nRows = rows;
        nCols = cols;
        cells.assign(static_cast<size_t>(rows) * cols, QString());
    }
    // Keeps the contents of the rows that stay.
    void resizeRows(int rows)
    {
        cells.resize(static_cast<size_t>(rows) * nCols);
        nRows = rows;
    }
    int rows() const { return nRows; }
    int cols() const { return nCols; }
    bool has(int r, int c) const { return r >= 0 && r < nRows && c >= 0 && c < nCols; }
    const QString& at(int r, int c) const { return cells[static_cast<size_t>(r) * nCols + c]; }
    QString& at(int r, int c) { return cells[static_cast<size_t>(r) * nCols + c]; }
    QString get(int r, int c) const { return has(r, c) ? at(r, c) : QString(); }
    void set(int r, int c, const QString& v)
    {
        if (has(r, c))
            at(r, c) = v;
    }

private:
    int nRows = 0;
    int nCols = 0;
    std::vector<QString> cells;
};

struct ViewState {
    CellTable dayHeader;     // rows 0..2, columns 0..maxColumns + 7
    // Rows 0..1. After Copy Row: (0, 0) the copied row's name. After Copy Block: slots
    // 1.. of row 0 the block's cells ("!*!" where a column holds no day cell), (0, 0) null.
    CellTable copiedBlock;
    int copiedSlots = 0;      // slots the last Copy Block filled
    QString copiedRowCells;  // the copied row's cell string

    double dragStartX = 0;   // x of the last press or move over a grid, twips
};

} // namespace qv
