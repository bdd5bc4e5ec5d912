#pragma once
// The body grid's rows: served from CellBuf, and every edited cell written straight
// into its Roster record.

#include "platform/DataGrid.h"

namespace qv {

class Fm1;

class GridExchange {
public:
    explicit GridExchange(Fm1& w) : w(w) {}

    void RowSupply(RowBuffer& rows, const std::optional<QString>& start, bool backwards);
    void RelativePosition(const std::optional<QString>& start, int offset, QVariant& newLocation,
                          int& approxPosition);
    void RowWrite(RowBuffer& changed, const QString& writeLocation);
    void RowAdd(RowBuffer& values, QVariant& newRowBookmark);
    void RowDelete(const QString& bookmark);

private:
    bool StoreCell(int w);
    void StoreName(int w);
    bool StoreNewRow();
    Fm1& w;
};

} // namespace qv
