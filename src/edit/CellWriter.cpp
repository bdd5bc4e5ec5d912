#include "edit/CellWriter.h"

#include "platform/DataGrid.h"
#include "platform/StoreFailure.h"
#include "store/CellString.h"
#include "view/MainContext.h"
#include "view/core/RosterWindow.h"
#include "view/core/WindowModel.h"

namespace qv {

CellWriter::CellWriter(MainContext& window) : w(window)
{
    QObject::connect(&w.rosterWindow, &RosterWindow::cursorMoved, [this] { ++typingRun; });
}

void CellWriter::unboundWriteData(RowBuffer&, const QString& location)
{
    if (const std::optional<int> row = ParseBookmark(location))
        WriteRow(*row);
}

void CellWriter::unboundAddData(RowBuffer&, QVariant& newRowBookmark) { AddRow(newRowBookmark); }

namespace {
// The store's last guard: "~" marks entries, so it never goes into a cell string or a name,
// whatever way (a paste into the cell editor, say) it reached the grid.
QString gridText(const DataGrid* grid, int col) { return CleanCellText(grid->columnText(col)); }

// No roster stands behind the window (one that could not be opened again): an edit
// is not stored, and the user is told so.
bool haveDoc(const RosterDoc* doc)
{
    if (!doc)
        ReportStoreFailure(QStringLiteral("No roster is open."));
    return doc != nullptr;
}
} // namespace

CellWriter::CellCommit CellWriter::CommitAt(int row) const
{
    const RosterWindow& window = w.rosterWindow;
    const int col = window.currentColumn();
    return {row, col, window.isDayColumn(col) ? window.dayOfColumn(col) : 0};
}

void CellWriter::WriteRow(int row)
{
    if (w.rosterWindow.currentColumn() != 0)
        StoreCell(CommitAt(row));
    else
        StoreName(row);
}

QString CellWriter::MergeKey(int r, int day) const
{
    return QStringLiteral("typing %1 %2 %3").arg(typingRun).arg(r).arg(day);
}

bool CellWriter::StoreCell(const CellCommit& c)
{
    RosterDoc* doc = w.doc.get();
    if (!haveDoc(doc))
        return false;
    // A column without a day of its own stores nothing.
    if (c.day == 0 || c.row < 0 || c.row >= doc->rowCount())
        return false;
    const QString text = gridText(w.rosterGrid, c.column);
    return w.RunCommand(QStringLiteral("Typing"), [&] { return doc->setDayText(c.row, c.day, text, EmptyText::Trimmed); },
                        MergeKey(c.row, c.day));
}

bool CellWriter::StoreName(int r)
{
    RosterDoc* doc = w.doc.get();
    if (!haveDoc(doc))
        return false;
    if (r < 0 || r >= doc->rowCount())
        return false;
    QString name = gridText(w.rosterGrid, 0);
    const QString label = QStringLiteral("Typing"), key = MergeKey(r, 0);
    // The store refuses names over 50 characters: then their first 50 are stored.
    if (name.size() > 50) {
        if (doc->run(label, [&] { return doc->setName(r, name); }, key))
            return true;
        name = name.left(50);
    }
    return w.RunCommand(label, [&] { return doc->setName(r, name); }, key);
}

void CellWriter::AddRow(QVariant& newRowBookmark)
{
    newRowBookmark = StoreNewRow() ? QVariant(w.doc->rowCount() - 1) : QVariant();
}

bool CellWriter::StoreNewRow()
{
    RosterDoc* doc = w.doc.get();
    if (!haveDoc(doc))
        return false;
    platform().setPointer(Pointer::ArrowHourglass);
    QString name = QString(QLatin1String(""));
    QString cells = QStringLiteral("~");
    // A separator or hidden column has no day of its own: the row then keeps what its
    // names cell holds (the blank name of "add a BLANK row") instead of a stray entry.
    const CellCommit c = CommitAt(doc->rowCount());
    if (c.day != 0)
        cells = SetDayText(cells, c.day, gridText(w.rosterGrid, c.column));
    else
        name = gridText(w.rosterGrid, 0);
    const bool ok = w.RunCommand(QStringLiteral("New Row"),
                                 [&] { return doc->addRow(name, cells); });
    platform().setPointer(Pointer::Normal);
    return ok;
}

} // namespace qv
