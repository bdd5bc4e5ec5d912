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
};

} // namespace qv
