// The grid as assistive technology reads it: a table whose rows are the source's rows and
// whose columns are the columns that hold cells, each cell with its text and description,
// each row headed by its name and each column by its title. Cells are made when asked for
// and kept while the grid lives; what they say is read from the grid each time.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "platform/DataGridPrivate.h"

namespace qv {

namespace {

// Which part of the table an accessible object stands for: a body cell, the header naming a row,
// or the header titling a column.
enum class Part { Cell, RowHeader, ColumnHeader };

} // namespace

// One cell or header of the grid's table. It keeps the grid only through a QPointer, so it reports
// itself invalid once the grid is destroyed. Its row and column are the table's indexes, and
// everything it says is read from the grid on each call.
class DataGridCellAccessible : public QAccessibleInterface,
                               public QAccessibleTableCellInterface,
                               public QAccessibleActionInterface {
public:
    DataGridCellAccessible(DataGrid* grid, Part part, int row, int column)
        : grid(grid), part(part), row(row), column(column)
    {
    }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    // The QPointer is null after the grid is destroyed, so a cell a screen reader still holds
    // answers with no window.
    QWindow* window() const override { return grid ? grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // Headers expose neither interface, so DataGridAccessible::indexOfChild sees no table cell in
    // them and gives them no child index.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (part != Part::Cell)
            return nullptr;
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // A screen reader's "go to this cell" (AT-SPI's grab focus) moves the cursor there.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    // A table column, not a grid column: gridColumn() turns it into the grid's column through
    // DataGridAccessible::columns().
    int columnIndex() const override { return column; }
    int rowIndex() const override { return row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int gridColumn() const;
    QPointer<DataGrid> grid;
    Part part;
    int row, column;   // the table's row and column (a header's own index)
};

class DataGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DataGridAccessible(DataGrid* grid) : QAccessibleWidget(grid, QAccessible::Table), grid(grid) {}
    // Every interface made by part() was registered with QAccessible, which owns it; deleting them
    // by id here ends them together with the table.
    ~DataGridAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(made))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Children run row-major over the table: with 5 columns, child 12 is row 2, column 2.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        return columns > 0 && index >= 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Qt's tableCellInterface() is not const, hence the cast. A child from another table, or a
        // header, yields -1.
        auto* other = const_cast<QAccessibleInterface*>(child);
        if (!other || other->parent() != this || !other->tableCellInterface())
            return -1;
        const QAccessibleTableCellInterface* cell = other->tableCellInterface();
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The screen point is mapped into viewport pixels. rowAtPx gives a row index on screen,
        // which d.top turns into the source row. A grid column that holds no table cell (names,
        // separator, hidden) maps to -1 and gives no child.
        DataGrid::Impl& d = *grid->d;
        const QPoint at = grid->viewport()->mapFromGlobal(QPoint(x, y));
        const int r = d.rowAtPx(at.y()), c = d.colAtPx(at.x());
        const int column = columns().indexOf(c);
        return r >= 0 && column >= 0 && d.isRow(d.top + r) ? cellAt(d.top + r, column) : nullptr;
    }

    // --- the table -----------------------------------------------------------------------
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Bounds are checked in part(), so an index outside the table gives null.
    QAccessibleInterface* cellAt(int row, int column) const override { return part(Part::Cell, row, column); }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        const DataGrid::Impl& d = *grid->d;
        QList<QAccessibleInterface*> out;
        if (!d.isRow(d.chosen.line))
            return out;
        const QList<int> shown = columns();
        for (int column = 0; column < shown.size(); ++column)
            if (d.isChosen(d.chosen.line, shown[column]))
                out << cellAt(d.chosen.line, column);
        return out;
    }
    QString columnDescription(int column) const override
    {
        const QList<int> shown = columns();
        const auto& title = grid->d->accessible.columnTitle;
        // The table column is turned into the grid column before columnTitle is asked.
        return column >= 0 && column < shown.size() && title ? title(shown[column]) : QString();
    }
    QString rowDescription(int row) const override
    {
        // A row's header reads the text of the row-header column in that row.
        const int names = grid->d->accessible.rowHeaderColumn;
        return names >= 0 && grid->d->isRow(row) ? grid->d->cellText(row, names) : QString();
    }
    int columnCount() const override { return int(columns().size()); }
    int rowCount() const override
    {
        grid->d->ensureRows();
        return grid->d->nRows;
    }
    // Selection is reported only cell by cell, from the chosen block. Whole rows and columns never
    // read as selected, and requests to select them are refused.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The grid's columns that hold cells, in the table's order.
    QList<int> columns() const
    {
        const DataGrid::Impl& d = *grid->d;
        QList<int> out;
        for (int c = 0; c < d.ncols(); ++c)
            if (c != d.accessible.rowHeaderColumn && d.shown(c) && d.cols[size_t(c)].width > 0 &&
                !(d.cols[size_t(c)].kind & DataGrid::ColumnSeparator))
                out.append(c);
        return out;
    }

    // Body cells are bounds-checked here; headers are not, and isValid() judges them later.
    QAccessibleInterface* part(Part kind, int row, int column) const
    {
        if (kind == Part::Cell && (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()))
            return nullptr;
        // Kept while the grid lives: a screen reader may hold on to a cell it was given.
        // A header's other index is -1: shifted by one so that no two parts share a key.
        const quint64 key = (quint64(kind) << 62) | (quint64(quint32(row + 1) & 0x7fffffff) << 31) |
                            quint64(quint32(column + 1) & 0x7fffffff);
        // Returns the same registered object for the same part each time, so a screen reader that
        // compares interfaces sees one cell, not a new one per query.
        if (const auto it = made.constFind(key); it != made.cend())
            return QAccessible::accessibleInterface(*it);
        auto* made1 = new DataGridCellAccessible(grid, kind, row, column);
        made.insert(key, QAccessible::registerAccessibleInterface(made1));
        return made1;
    }

    DataGrid* grid;

private:
    mutable QHash<quint64, QAccessible::Id> made;
};

namespace {

// The static_cast holds only if this file's factory made the grid's interface. Qt keeps the first
// interface it makes for an object, so InstallGridAccessibility must run before a grid's interface
// is first asked for.
DataGridAccessible* tableOf(DataGrid* grid)
{
    return static_cast<DataGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

// Qt passes each object it needs an interface for to the installed factories; anything that is not
// a DataGrid gets null and is left to the others.
QAccessibleInterface* MakeGridAccessible(const QString&, QObject* object)
{
    if (auto* grid = qobject_cast<DataGrid*>(object))
        return new DataGridAccessible(grid);
    return nullptr;
}

struct FactoryInstaller {
    FactoryInstaller() { QAccessible::installFactory(MakeGridAccessible); }
};

} // namespace

// Only upper bounds are checked, because a header keeps -1 as its unused index. A cell whose row
// or column vanished after the grid's rows or columns shrank turns invalid.
bool DataGridCellAccessible::isValid() const
{
    if (!grid)
        return false;
    DataGridAccessible* t = tableOf(grid);
    switch (part) {
    case Part::Cell: return row < t->rowCount() && column < t->columnCount();
    case Part::RowHeader: return row < t->rowCount();
    case Part::ColumnHeader: return column < t->columnCount();
    }
    return false;
}

// Gives -1 when the table's columns have changed so that the index is past the end.
int DataGridCellAccessible::gridColumn() const
{
    const QList<int> shown = tableOf(grid)->columns();
    return column >= 0 && column < shown.size() ? shown[column] : -1;
}

// Headers give only a Name. Cells give the shown text (a pending edit included) as both Name and
// Value, and their description from the caller's callback when one is set.
QString DataGridCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    DataGridAccessible* table = tableOf(grid);
    const DataGrid::AccessibleTable& a = grid->d->accessible;
    switch (part) {
    case Part::RowHeader: return t == QAccessible::Name ? table->rowDescription(row) : QString();
    case Part::ColumnHeader: return t == QAccessible::Name ? table->columnDescription(column) : QString();
    case Part::Cell: break;
    }
    const int c = gridColumn();
    if (t == QAccessible::Name || t == QAccessible::Value)
        return grid->shownText(row, c);
    if (t == QAccessible::Description && a.cellDescription)
        return a.cellDescription(row, c);
    return {};
}

void DataGridCellAccessible::doAction(const QString& name)
{
    if (name != setFocusAction() || !isValid())
        return;
    // Moves the cursor first and then takes focus, so that focusInEvent's accessibleFocus
    // announces the cell just reached.
    grid->d->moveTo(row, gridColumn(), true);
    grid->setFocus(Qt::OtherFocusReason);
}

bool DataGridCellAccessible::isSelected() const
{
    return part == Part::Cell && isValid() && grid->d->isChosen(row, gridColumn());
}

QRect DataGridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    DataGrid::Impl& d = *grid->d;
    QRect r;
    // A column header gets no rectangle and reports an empty one. Cell rectangles come in viewport
    // pixels and are mapped to screen coordinates below.
    if (part == Part::Cell)
        r = d.cellRect(row, gridColumn());
    else if (part == Part::RowHeader && d.accessible.rowHeaderColumn >= 0)
        r = d.cellRect(row, d.accessible.rowHeaderColumn);
    if (r.isEmpty())
        return {};
    return QRect(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role DataGridCellAccessible::role() const
{
    switch (part) {
    case Part::RowHeader: return QAccessible::RowHeader;
    case Part::ColumnHeader: return QAccessible::ColumnHeader;
    case Part::Cell: break;
    }
    return QAccessible::Cell;
}

// Headers report only whether they are invalid. A cell is invisible and offscreen when its row is
// outside the lines on screen: with top 10 and 12 lines shown, rows 10 to 21 are visible and row
// 22 is not.
QAccessible::State DataGridCellAccessible::state() const
{
    QAccessible::State s;
    if (!isValid() || part != Part::Cell) {
        s.invalid = !isValid();
        return s;
    }
    DataGrid::Impl& d = *grid->d;
    s.focusable = true;
    s.selectable = true;
    s.selected = d.isChosen(row, gridColumn());
    s.focused = grid->hasFocus() && d.currentLine() == row && d.currentCol() == gridColumn();
    const int onScreen = row - d.top;
    s.invisible = onScreen < 0 || onScreen >= d.linesOnScreen();
    s.offscreen = s.invisible;
    return s;
}

QList<QAccessibleInterface*> DataGridCellAccessible::columnHeaderCells() const
{
    // The column's header exists only when a title callback is set; it is keyed by table column
    // with row -1.
    if (!grid || !grid->d->accessible.columnTitle)
        return {};
    return {tableOf(grid)->part(Part::ColumnHeader, -1, column)};
}

QList<QAccessibleInterface*> DataGridCellAccessible::rowHeaderCells() const
{
    if (!grid || grid->d->accessible.rowHeaderColumn < 0)
        return {};
    return {tableOf(grid)->part(Part::RowHeader, row, -1)};
}

void DataGrid::setAccessibleTable(AccessibleTable table) { d->accessible = std::move(table); }

const DataGrid::AccessibleTable& DataGrid::accessibleTable() const { return d->accessible; }

void DataGrid::Impl::accessibleFocus()
{
    if (!QAccessible::isActive() || !q->hasFocus())
        return;
    DataGridAccessible* table = tableOf(q);
    const int column = table->columns().indexOf(currentCol());
    const int line = currentLine();
    if (column < 0 || !isRow(line))
        return;
    QAccessibleEvent focus(q, QAccessible::Focus);
    focus.setChild(line * table->columnCount() + column);
    QAccessible::updateAccessibility(&focus);
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // After the widget's own focus event: the reader then lands on the cell, not the table.
    d->accessibleFocus();
}

void DataGrid::setChosenCells(int visibleRow, int firstCol, int lastCol)
{
    // The visible row is turned into a source line, and the ends are put in order, so (5, 2) and
    // (2, 5) choose the same block. An unchanged block announces nothing.
    const Impl::Chosen now{d->top + visibleRow, std::min(firstCol, lastCol), std::max(firstCol, lastCol)};
    if (now == d->chosen)
        return;
    const Impl::Chosen before = d->chosen;
    d->chosen = now;
    d->accessibleSelection(before);
}

void DataGrid::clearChosenCells()
{
    // With nothing chosen there is nothing to clear or announce.
    if (d->chosen.line < 0)
        return;
    const Impl::Chosen before = d->chosen;
    d->chosen = {};
    d->accessibleSelection(before);
}

void DataGrid::Impl::accessibleSelection(const Chosen& before)
{
    if (!QAccessible::isActive())
        return;
    // Each cell that came into the block or left it says so (older bridges pass on only
    // this), then the table says that its selection changed.
    DataGridAccessible* table = tableOf(q);
    const QList<int> shown = table->columns();
    const auto was = [&](int line, int c) { return line == before.line && c >= before.first && c <= before.last; };
    // The new line is left out when it equals the old one, so no row is visited twice; the -1
    // fails isRow and is skipped.
    const int lines[] = {before.line, chosen.line != before.line ? chosen.line : -1};
    for (const int line : lines) {
        if (!isRow(line))
            continue;
        for (int column = 0; column < int(shown.size()); ++column) {
            if (was(line, shown[column]) == isChosen(line, shown[column]))
                continue;
            QAccessibleEvent cell(q, QAccessible::Selection);
            // Uses the same row-major index as child(), since shown.size() equals the table's
            // column count.
            cell.setChild(line * int(shown.size()) + column);
            QAccessible::updateAccessibility(&cell);
        }
    }
    QAccessibleEvent changed(q, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&changed);
}

void InstallGridAccessibility()
{
    // The function-local static installs the factory only once, however often this is called.
    static FactoryInstaller installer;
}

} // namespace qv
