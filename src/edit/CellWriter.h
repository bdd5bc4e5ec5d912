#pragma once
// The body grid's rows: served from CellBuf, and every edited cell written straight
// into its Roster record.

#include "platform/DataGrid.h"

namespace qv {

class MainContext;

class GridExchange {
public:
    explicit GridExchange(MainContext& w) : w(w) {}

    void RowSupply(RowBuffer& rows, const std::optional<QString>& start, bool backwards);
    void RelativePosition(const std::optional<QString>& start, int offset, QVariant& newLocation,
                          int& approxPosition);
    void RowWrite(RowBuffer& changed, const QString& writeLocation);
    void RowAdd(RowBuffer& values, QVariant& newRowBookmark);
    void RowDelete(const QString& bookmark);

    // The command the next row handover makes (Paste Cell, Delete Cell...); without a
    // name it is typing, and keys typed into one cell join one step.
    void NameNextWrite(const QString& label, const QString& mergeKey = QString());
    // True while the grid is handing a row over; it reads the row again itself afterwards.
    bool InHandover() const { return handover; }

private:
    // True when the store refused the change; the window then shows what is stored.
    bool StoreCell(int w);
    bool StoreName(int w);
    bool StoreNewRow();
    QString Label() const;
    QString MergeKey(int row) const;
    struct NextWrite {
        QString label;
        QString mergeKey;
        bool named = false;
    };
    MainContext& w;
    NextWrite next;
    bool handover = false;
};

} // namespace qv
