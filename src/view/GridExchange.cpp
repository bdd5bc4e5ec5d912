#include "view/GridExchange.h"

#include "app/Fm1.h"
#include "platform/StoreFailure.h"
#include "store/CellString.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {
// The store's last guard: "~" marks entries, so it never goes into a cell string or a name,
// whatever way (a paste into the cell editor, say) it reached the grid.
QString gridText(const DataGrid* grid, int col) { return CleanCellText(grid->columnText(col)); }

// No cursor stands behind the window (a roster that could not be opened again): an edit
// is not stored, and the user is told so.
bool haveCursor(const Dynaset* dn)
{
    if (!dn)
        ReportStoreFailure(QStringLiteral("No roster is open."));
    return dn != nullptr;
}

std::optional<int> startRow(const std::optional<QString>& start, bool& invalid)
{
    invalid = false;
    if (!start)
        return std::nullopt;
    std::optional<int> r = ParseBookmark(*start);
    invalid = !r;
    return r;
}
} // namespace

void GridExchange::RowSupply(RowBuffer& rows, const std::optional<QString>& start, bool backwards)
{
    bool invalid = false;
    const std::optional<int> from = startRow(start, invalid);
    if (invalid) {
        rows.setRowCount(0);
        return;
    }
    const ViewState& v = w.v;
    // Rows of the store beyond CellBuf (never after a load) are not served.
    const int total = std::min(v.mTotalRows, v.CellBuf.rows());
    const std::vector<int> list = RowsToSupply(rows.rowCount(), from, backwards, total);
    for (int i = 0; i < int(list.size()); ++i) {
        for (int c = 0; c < v.CellBuf.cols(); ++c)
            rows.setValue(i, c, v.CellBuf.at(list[i], c));
        rows.setBookmark(i, BookmarkText(list[i]));
    }
    rows.setRowCount(int(list.size()));
}

void GridExchange::RelativePosition(const std::optional<QString>& start, int offset, QVariant& newLocation,
                                    int& approxPosition)
{
    bool invalid = false;
    const std::optional<int> from = startRow(start, invalid);
    std::optional<int> r;
    if (!invalid)
        r = RelativeRow(from, offset, w.v.mTotalRows);
    if (r) {
        newLocation = *r;
        approxPosition = *r;
    } else {
        newLocation = QVariant();
    }
}

void GridExchange::RowWrite(RowBuffer& changed, const QString& writeLocation)
{
    ViewState& v = w.v;
    const std::optional<int> row = ParseBookmark(writeLocation);
    if (!row)
        return;
    const int r = *row;
    // Up to MaxCols itself: the last, partly shown column is edited and stored like the others.
    for (int c = 0; c <= v.MaxCols && c < v.CellBuf.cols() && c < changed.columnCount(); ++c) {
        const QVariant value = changed.value(0, c);
        if (value.isNull())
            continue;
        if (ColumnShown(v.NarrowView, w.DBGrid1->columnVisible(c), w.DBGrid1->columnWidth(c)))
            v.CellBuf.set(r, c, CleanCellText(value.toString()));
    }
    if (v.CurrCol != 0)
        StoreCell(r);
    else
        StoreName(r);
    if (w.Dn2)
        v.mTotalRows = w.Dn2->recordCount();
}

bool GridExchange::StoreCell(int r)
{
    ViewState& v = w.v;
    Dynaset* dn = w.Dn2.get();
    const int col = v.CurrCol;
    if (!haveCursor(dn) || col < 1 || !dn->moveTo(r))
        return false;
    if (!ColumnStorable(col, v.NarrowView, w.DBGrid1->columnVisible(col), w.DBGrid1->columnVisible(col - 1),
                        w.DBGrid1->columnWidth(col)))
        return false;
    const int day = ColumnDay(v.Startnum, col, v.NarrowView);
    const QString text = gridText(w.DBGrid2, col);
    const QString before = dn->field(1).toString();
    const QString after = ApplyCellText(before, day, text);
    if (dn->edit() && dn->setField(1, after) && dn->update())
        return true;
    ReportStoreFailure(dn->lastError());
    dn->cancelUpdate();
    // The window shows what is stored, never a text that was not saved.
    const std::optional<QString> stored = FindDayText(before, day);
    v.CellBuf.set(r, col, stored ? *stored : QString());
    return false;
}

void GridExchange::StoreName(int r)
{
    ViewState& v = w.v;
    Dynaset* dn = w.Dn2.get();
    if (!haveCursor(dn) || !dn->moveTo(r))
        return;
    QString name = gridText(w.DBGrid2, 0);
    const QString before = dn->field(0).toString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (dn->edit() && dn->setField(0, name) && dn->update())
            return;
        dn->cancelUpdate();
        if (name.size() > 50 && attempt == 0) {
            name = name.left(50);
            v.CellBuf.set(r, 0, name);
            continue;
        }
        break;
    }
    // The name was not stored: say so, and show the stored one again.
    ReportStoreFailure(dn->lastError());
    v.CellBuf.set(r, 0, before);
}

void GridExchange::RowAdd(RowBuffer& values, QVariant& newRowBookmark)
{
    ViewState& v = w.v;
    const int n = v.mTotalRows;
    v.mTotalRows = n + 1;
    v.CellBuf.resizeRows(n + 1);
    newRowBookmark = n;
    for (int c = 0; c < v.CellBuf.cols(); ++c) {
        const QVariant value = c < values.columnCount() ? values.value(0, c) : QVariant();
        v.CellBuf.set(n, c, CleanCellText(value.isNull() ? w.DBGrid2->columnDefaultValue(c).toString() : value.toString()));
    }
    if (!StoreNewRow()) {
        // Nothing was added: the row leaves the window again.
        v.mTotalRows = w.Dn2 ? w.Dn2->recordCount() : n;
        v.CellBuf.resizeRows(v.mTotalRows + 2);
        newRowBookmark = QVariant();
    }
}

bool GridExchange::StoreNewRow()
{
    ViewState& v = w.v;
    Dynaset* dn = w.Dn2.get();
    if (!haveCursor(dn))
        return false;
    platform().setPointer(Pointer::ArrowHourglass);
    dn->moveLast();
    bool ok = dn->addNew() && dn->setField(0, QString(QLatin1String(""))) && dn->setField(1, QStringLiteral("~"));
    // A separator or hidden column has no day of its own: the row then keeps what its
    // names cell holds (the blank name of "add a BLANK row") instead of a stray entry.
    const int col = v.CurrCol;
    const bool dayCell = col > 0 && ColumnStorable(col, v.NarrowView, w.DBGrid1->columnVisible(col),
                                                   w.DBGrid1->columnVisible(col - 1), w.DBGrid1->columnWidth(col));
    if (ok && dayCell) {
        const int day = ColumnDay(v.Startnum, v.CurrCol, v.NarrowView);
        ok = dn->setField(1, SetDayText(QStringLiteral("~"), day, gridText(w.DBGrid2, v.CurrCol)));
    } else if (ok) {
        ok = dn->setField(0, gridText(w.DBGrid2, 0));
    }
    ok = ok && dn->update();
    if (!ok) {
        ReportStoreFailure(dn->lastError());
        dn->cancelUpdate();
    }
    v.mTotalRows = dn->recordCount();
    platform().setPointer(Pointer::Normal);
    return ok;
}

void GridExchange::RowDelete(const QString& bookmark) { w.DeleteRow(bookmark); }

} // namespace qv
