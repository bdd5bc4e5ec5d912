#pragma once
// What a grid shows: rows by their index, texts by row and column, read when painted.
// The grid holds none of it.

#include <QString>

namespace qv {

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int rowCount() const = 0;
    virtual QString cellText(int row, int col) const = 0;
    // A row's texts of columns 0 .. *count - 1 in one piece, where the source keeps them so
    // (null where not): a painted row then costs one look-up, not one per cell. Good until
    // the source next changes or reads another row.
    virtual const QString* rowCells(int row, int* count) const { return nullptr; }
};

} // namespace qv
