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
    // A row typed on the new-row line.
    void AddRow(QVariant& newRowBookmark);

    // The command the next write makes (Paste Cell, Delete Cell...); without a name it is
    // typing, and keys typed into one cell join one step.
    void NameNextWrite(const QString& label, const QString& mergeKey = QString());
    // Keys typed into one cell one after another are one undo step; a new run of them
    // begins when the current cell changes or after an undo or redo.
    void StartTypingRun() { ++typingRun; }

private:
    bool StoreCell(int row);
    bool StoreName(int row);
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
    int typingRun = 0;
};

} // namespace qv
