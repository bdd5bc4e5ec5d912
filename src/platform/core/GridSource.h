#pragma once
// What a grid shows: rows by their index, texts by row and column, read when painted.
// The grid holds none of it.

#include <QString>

namespace qv {

// What a cell shows besides its text.
enum CellMark : unsigned {
    CellMarkBroken = 1,  // the cell takes part in a broken rule
    CellMarkWish = 2,    // its person wishes for or against a code that day
};

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int rowCount() const = 0;
    virtual QString cellText(int row, int col) const = 0;
    // A row's texts of columns 0 .. *count - 1 in one piece, where the source keeps them so
    // (null where not): a painted row then costs one look-up, not one per cell. Good until
    // the source next changes or reads another row.
    virtual const QString* rowCells(int row, int* count) const { return nullptr; }
    // CellMark bits of a cell, and what they say (a tooltip's lines). A source whose cells
    // carry none says so once per paint.
    virtual bool anyMarks() const { return false; }
    virtual unsigned cellMarks(int row, int col) const { return 0; }
    virtual QString cellNote(int row, int col) const { return {}; }
    // A second text painted at the right of a cell, where the grid keeps room for one.
    virtual QString cellAside(int row, int col) const { return {}; }
};

} // namespace qv
