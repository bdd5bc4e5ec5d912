/*
 * Carries out the row commands on the roster grid's current row. Each command first commits an
 * open edit or resets the edit mode, then finds the row with CurrentRow and beeps when there is
 * none. It asks Yes/No before changes the user cannot see coming, and runs its change through
 * RunCommand as one named command. Commands that reorder rows save the grid's first row and
 * bookmark before the change and pass them to Rebind afterwards, so the view reopens at the same
 * place. CopyRow and PasteRow share copiedRowCells and copiedBlock in ViewState, and the moves
 * clear copiedBlock.
 */
#include "edit/RowCommands.h"

#include "platform/DataGrid.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"
#include "view/core/RosterGridModel.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {
// Yes and No, a question icon, No the default.
bool ask(const QString& title, const QString& first, const QString& second)
{
    // The two texts are joined by two carriage returns into one message. Only a Yes answer returns
    // true, and No is the default button, so pressing Enter declines.
    return platform().msgBox(first + QStringLiteral("\r\r") + second, {Icon::Question, Buttons::YesNo, Button::No}, title) == Button::Yes;
}

} // namespace

int RowCommands::CurrentRow() const
{
    const DataGrid* g = w.rosterGrid;
    // A positive addNewMode() means the cursor stands on the new-row line below the last row.
    if (g->addNewMode() > 0)
        return -1;
    const std::optional<int> r = ParseBookmark(g->bookmark());
    // A bookmark that does not parse, or that names a row outside 0 to rowCount()-1, also gives
    // -1.
    return r && *r >= 0 && *r < w.rowCount() ? *r : -1;
}

void RowCommands::Rebind(const QString& firstRow, const QString& current)
{
    DataGrid* g = w.rosterGrid;
    // The grid rereads its rows before the saved positions are applied. An empty string leaves
    // that position as the rebind left it.
    g->rebind();
    if (!firstRow.isEmpty())
        g->setFirstRow(firstRow);
    if (!current.isEmpty())
        g->setBookmark(current);
}

void RowCommands::InsertRow()
{
    // The open edit is committed before the row is read, so text still being typed is already in
    // the document when the rows shift.
    w.CommitOpenEdit();
    const int c = CurrentRow();
    if (c < 0 || !w.doc) {
        platform().beep();
        return;
    }
    if (!ask(QStringLiteral("INSERT A ROW..."), QStringLiteral("INSERT A ROW ?..."),
             QStringLiteral("Insert a new Row ABOVE current row ?")))
        return;
    const BusyPointer busy;
    w.editMode.toRest();
    // The bookmark and first row are taken before the change. After the rebind the cursor comes
    // back to the same index, which now holds the new blank row.
    const QString current = w.rosterGrid->bookmark();
    const QString first = w.rosterGrid->firstRow();
    RosterDoc& doc = *w.doc;
    // A new record at the end, every row from c on one record down, and c made blank.
    w.RunCommand(QStringLiteral("Insert Row"), [&] {
        doc.focusOn(c, -1);
        if (!doc.addRow(QString(QLatin1String("")), QStringLiteral("~")))
            return false;
        // Rows are copied from the end backwards so that no row is overwritten before it has been
        // copied. For example, with 5 rows and c = 2, record 5 is added, then rows 4→5, 3→4 and
        // 2→3 are copied, and row 2 is blanked. Any failed step returns false to RunCommand.
        for (int i = doc.rowCount() - 1; i > c; --i)
            if (!doc.copyRow(i - 1, i))
                return false;
        return doc.setRow(c, QString(QLatin1String("")), QStringLiteral("~"));
    });
    Rebind(first, current);
    w.editMode.clear(EditMode::RowPicked);
}

void RowCommands::DeleteRow(const QString& bookmark)
{
    w.editMode.toRest();
    const std::optional<int> b = ParseBookmark(bookmark);
    // A bookmark handed in by the grid's delete is checked against the rows again. A stale
    // bookmark does nothing and gives no beep.
    if (!b || !w.doc || *b < 0 || *b >= w.doc->rowCount())
        return;
    if (!ask(QStringLiteral("DELETE ROW ?"), QStringLiteral("DELETE THIS ROW ?..."),
             QStringLiteral("Do you wish to Delete this ENTIRE ROW ?")))
        return;
    RosterDoc& doc = *w.doc;
    w.RunCommand(QStringLiteral("Delete Row"), [&] {
        doc.focusOn(*b, -1);
        return doc.deleteRow(*b);
    });
}

void RowCommands::CopyRow()
{
    w.editMode.toRest();
    const int c = CurrentRow();
    if (c < 0 || !w.doc) {
        platform().beep();
        return;
    }
    ViewState& v = w.v;
    // The row's cell string is kept whole. Its name goes into slot (0,0) of a block two rows high
    // and lastColumn()+1 columns wide, which is where PasteRow looks to tell a copied row from a
    // block copy.
    v.copiedRowCells = w.doc->cells(c);
    v.copiedBlock.reset(2, w.rosterWindow.lastColumn() + 1);
    QString name = w.gridModel->cellText(c, 0);
    if (name.isNull())
        name = QString(QLatin1String(""));
    v.copiedBlock.set(0, 0, name);
}

void RowCommands::PasteRow()
{
    w.editMode.toRest();
    ViewState& v = w.v;
    const QString name = v.copiedBlock.get(0, 0);
    const int c = CurrentRow();
    // No row copied: a blank first cell, or none after a block copy or a row move.
    if (name.isNull() || name == QLatin1String(" ") || c < 0 || !w.doc) {
        platform().beep();
        return;
    }
    if (!ask(QStringLiteral("PASTE A ROW..."), QStringLiteral("PASTE A ROW FROM CLIPBOARD ?..."),
             QStringLiteral("Paste a Row OVER the existing row ?")))
        return;
    const BusyPointer busy;
    const QString current = w.rosterGrid->bookmark();
    const QString first = w.rosterGrid->firstRow();
    RosterDoc& doc = *w.doc;
    // An empty copied cell string is pasted as "~", the same form InsertRow writes for a blank
    // row.
    const QString cells = v.copiedRowCells.isEmpty() ? QStringLiteral("~") : v.copiedRowCells;
    w.RunCommand(QStringLiteral("Paste Row"), [&] {
        doc.focusOn(c, -1);
        return doc.setRow(c, name, cells);
    });
    Rebind(first, current);
}

// Moving exchanges the current row with its neighbour; the cursor stays at the same index.
void RowCommands::MoveRow(int step)
{
    w.CommitOpenEdit();
    // Move Row Up leaves the status line as it is.
    if (step > 0)
        w.editMode.toRest();
    const int c = CurrentRow();
    if (c < 0 || !w.doc) {
        platform().beep();
        return;
    }
    const BusyPointer busy;
    const QString current = w.rosterGrid->bookmark();
    const QString first = w.rosterGrid->firstRow();
    const int other = c + step;
    // At the first or last row there is no neighbour, so nothing is exchanged. The grid is still
    // rebound and copiedBlock is still cleared.
    if (other >= 0 && other < w.rowCount()) {
        RosterDoc& doc = *w.doc;
        w.RunCommand(step < 0 ? QStringLiteral("Move Row Up") : QStringLiteral("Move Row Down"), [&] {
            doc.focusOn(other, -1);
            // exchangeRows takes the lower index first. For example, c = 3 with step -1 gives
            // exchangeRows(2, 3), and the focus goes to row 2.
            return doc.exchangeRows(std::min(c, other), std::max(c, other));
        });
    }
    Rebind(first, current);
    // The moves use copiedBlock as working space and leave nothing of it.
    w.v.copiedBlock.reset(0, 0);
}

void RowCommands::MoveRowUp() { MoveRow(-1); }
void RowCommands::MoveRowDown() { MoveRow(+1); }

} // namespace qv
