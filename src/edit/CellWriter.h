#pragma once
// What the body grid hands back when its current row is committed: the typed cell, the
// name or a new row, each stored as one command of the roster document. The grid then
// shows what the document holds, through the grid model.

#include <QString>
#include <QVariant>

#include "platform/DataGrid.h"

namespace qv {

class MainContext;

// The body grid's handler of rows handed back.
class CellWriter : public DataGridHandler {
public:
    // A new run of typing begins whenever the cursor moves.
    explicit CellWriter(MainContext& w);

    void unboundWriteData(RowBuffer& changed, const QString& writeLocation) override;
    void unboundAddData(RowBuffer& values, QVariant& newRowBookmark) override;

    // The current column's cell (or the name) of the row handed back.
    void WriteRow(int row);

    // One cell handed back: its row, its column and the day that column stands for (0 when
    // the column has no day of its own, whose text is then not stored).
    struct CellCommit {
        int row = -1;
        int column = 0;
        int day = 0;
    };
    // A row typed on the new-row line.
    void AddRow(QVariant& newRowBookmark);

private:
    CellCommit CommitAt(int row) const;
    bool StoreCell(const CellCommit& commit);
    bool StoreName(int row);
    bool StoreNewRow();
    // Keys typed into one cell one after another are one undo step: the run's key. A write
    // made inside another command (Paste Cell, a block fill) joins that one instead.
    QString MergeKey(int row, int day) const;
    MainContext& w;
    int typingRun = 0;
};

} // namespace qv
