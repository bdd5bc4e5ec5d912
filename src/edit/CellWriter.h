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
    explicit CellWriter(MainContext& w) : w(w) {}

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

    // The command the next write makes (Paste Cell, Delete Cell...); without a name it is
    // typing, and keys typed into one cell join one step.
    void NameNextWrite(const QString& label, const QString& mergeKey = QString());
    // Keys typed into one cell one after another are one undo step; a new run of them
    // begins when the current cell changes or after an undo or redo.
    void StartTypingRun() { ++typingRun; }

private:
    CellCommit CommitAt(int row) const;
    bool StoreCell(const CellCommit& commit);
    bool StoreName(int row);
    bool StoreNewRow();
    QString Label() const;
    QString MergeKey(int row, int day) const;
    struct NextWrite {
        QString label;
        QString mergeKey;
        bool named = false;
    };
    MainContext& w;
    NextWrite next;
    int typingRun = 0;
};

} // namespace qv
