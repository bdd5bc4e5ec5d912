#pragma once
// The row commands: insert, delete, copy, paste and move whole rows. Each change of the
// roster is one command of the document: one transaction, one undo step.

#include <QString>

#include "platform/DataGrid.h"

namespace qv {

class MainContext;

// The body grid's handler of a row deleted by its selector and the Delete key.
class RowCommands : public DataGridHandler {
public:
    void unboundDeleteRow(const QString& bookmark) override { DeleteRow(bookmark); }
    explicit RowCommands(MainContext& w) : w(w) {}

    void InsertRow();                       // asks first
    void DeleteRow(const QString& bookmark);  // asks first
    void CopyRow();
    void PasteRow();                        // asks first
    void MoveRowUp();
    void MoveRowDown();

private:
    // The current row as a roster row; -1 on the new-row line or with no row (the command
    // then beeps and changes nothing).
    int CurrentRow() const;
    // After a command: the grid reads its rows again with the same first row and current row.
    void Rebind(const QString& firstRow, const QString& current);
    void MoveRow(int step);
    MainContext& w;
};

} // namespace qv
