#include "view/GridExchange.h"

#include "platform/StoreFailure.h"
#include "view/MainContext.h"
#include "store/CellString.h"
#include "view/core/WindowModel.h"

namespace qv {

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

struct Handover {
    explicit Handover(bool& flag) : flag(flag), was(flag) { flag = true; }
    ~Handover() { flag = was; }
    bool& flag;
    bool was;
};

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
    const Handover busy(handover);
    const int r = *row;
    const bool refused = v.CurrCol != 0 ? StoreCell(r) : StoreName(r);
    // The window shows what the user put in (a blank stays a blank), except a cell the
    // store refused: that one shows what is stored.
    // Up to MaxCols itself: the last, partly shown column is edited and stored like the others.
    for (int c = 0; c <= v.MaxCols && c < v.CellBuf.cols() && c < changed.columnCount(); ++c) {
        const QVariant value = changed.value(0, c);
        if (value.isNull() || (refused && c == v.CurrCol))
            continue;
        if (ColumnShown(v.NarrowView, w.DBGrid1->columnVisible(c), w.DBGrid1->columnWidth(c)))
            v.CellBuf.set(r, c, CleanCellText(value.toString()));
    }
    // A name cut to what the store takes shows cut.
    if (v.CurrCol == 0 && w.doc && r < w.doc->rowCount())
        v.CellBuf.set(r, 0, w.doc->name(r));
    if (w.doc)
        v.mTotalRows = w.doc->rowCount();
    next = {};
}

void GridExchange::NameNextWrite(const QString& label, const QString& mergeKey)
{
    next = {label, mergeKey, true};
}

QString GridExchange::Label() const
{
    return next.named ? next.label : QStringLiteral("Typing");
}

QString GridExchange::MergeKey(int r) const
{
    if (next.named)
        return next.mergeKey;
    const ViewState& v = w.v;
    return QStringLiteral("typing %1 %2 %3 %4").arg(v.TypingRun).arg(r).arg(v.CurrCol).arg(v.Startnum);
}

bool GridExchange::StoreCell(int r)
{
    ViewState& v = w.v;
    RosterDoc* doc = w.doc.get();
    const int col = v.CurrCol;
    if (!haveDoc(doc))
        return true;
    // A column without a day of its own stores nothing, and refuses nothing either.
    if (col < 1 || r < 0 || r >= doc->rowCount() ||
        !ColumnStorable(col, v.NarrowView, w.DBGrid1->columnVisible(col), w.DBGrid1->columnVisible(col - 1),
                        w.DBGrid1->columnWidth(col)))
        return false;
    const int day = ColumnDay(v.Startnum, col, v.NarrowView);
    const QString text = gridText(w.DBGrid2, col);
    return !w.RunCommand(Label(), [&] { return doc->setDayText(r, day, text, EmptyText::Trimmed); }, MergeKey(r));
}

bool GridExchange::StoreName(int r)
{
    RosterDoc* doc = w.doc.get();
    if (!haveDoc(doc))
        return true;
    if (r < 0 || r >= doc->rowCount())
        return false;
    QString name = gridText(w.DBGrid2, 0);
    const QString label = Label(), key = MergeKey(r);
    // The store refuses names over 50 characters: then their first 50 are stored.
    if (name.size() > 50) {
        if (doc->run(label, [&] { return doc->setName(r, name); }, key))
            return false;
        name = name.left(50);
        w.DBGrid2->setColumnText(0, name);
    }
    return !w.RunCommand(label, [&] { return doc->setName(r, name); }, key);
}

void GridExchange::RowAdd(RowBuffer& values, QVariant& newRowBookmark)
{
    ViewState& v = w.v;
    const Handover busy(handover);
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
        v.mTotalRows = w.doc ? w.doc->rowCount() : n;
        v.CellBuf.resizeRows(v.mTotalRows + 2);
        newRowBookmark = QVariant();
    }
    next = {};
}

bool GridExchange::StoreNewRow()
{
    ViewState& v = w.v;
    RosterDoc* doc = w.doc.get();
    if (!haveDoc(doc))
        return false;
    platform().setPointer(Pointer::ArrowHourglass);
    QString name = QString(QLatin1String(""));
    QString cells = QStringLiteral("~");
    // A separator or hidden column has no day of its own: the row then keeps what its
    // names cell holds (the blank name of "add a BLANK row") instead of a stray entry.
    const int col = v.CurrCol;
    const bool dayCell = col > 0 && ColumnStorable(col, v.NarrowView, w.DBGrid1->columnVisible(col),
                                                   w.DBGrid1->columnVisible(col - 1), w.DBGrid1->columnWidth(col));
    if (dayCell)
        cells = SetDayText(cells, ColumnDay(v.Startnum, col, v.NarrowView), gridText(w.DBGrid2, col));
    else
        name = gridText(w.DBGrid2, 0);
    const bool ok = w.RunCommand(next.named ? next.label : QStringLiteral("New Row"),
                                 [&] { return doc->addRow(name, cells); });
    v.mTotalRows = doc->rowCount();
    platform().setPointer(Pointer::Normal);
    return ok;
}

void GridExchange::RowDelete(const QString& bookmark)
{
    const Handover busy(handover);
    w.DeleteRow(bookmark);
}

} // namespace qv
