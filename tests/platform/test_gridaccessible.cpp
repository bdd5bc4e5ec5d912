// The roster grid as a screen reader sees it: a table in the main window's accessible tree,
// rows headed by the names, columns by their full dates, no cell for a week separator, each
// cell's text with its code's description, the focus on the cell the cursor moved to and a
// block chosen from the keyboard as the selection.
// (Offscreen there is no accessibility bridge to send events to: the events themselves are
// read over AT-SPI by the check that runs the program under a display.)

#include <QAccessible>
#include <QSqlQuery>
#include <QtTest>

#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// The fixed date the fixture is built around; the test asserts it falls on a Wednesday, and every
// expected column title below is worked out from it.
const QDate kToday(2026, 12, 16);
// The day number of that same Wednesday, the key the fixture's cells and columnOfDay use, so kWed
// + 1 is the Thursday.
const int kWed = DayNumber(2026, 12, 16);

// Returns the path of a roster with Ann and Bob and a Codes table, or an empty string if either
// SQL statement fails, which startOnRoster treats as failure.
QString makeRoster(RosterFixture& f)
{
    const QString file = f.makeRoster(QStringLiteral("A.MDB"),
                                      {{QStringLiteral("Ann"), Cells({{kWed, "H 7.5"}, {kWed + 1, "D"}})},
                                       {QStringLiteral("Bob"), Cells({{kWed, "D"}})}},
                                      7);
    // The Codes table is added after the roster is written, so cell codes such as 'H' and 'D' have
    // descriptions for the accessible cells to report.
    auto db = Database::open(file);
    QSqlQuery q(db->sql());
    if (!q.exec(QStringLiteral("CREATE TABLE Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT)")) ||
        !q.exec(QStringLiteral("INSERT INTO Codes VALUES ('H', 'Holiday', '#ffe082'), ('D', 'Day shift', '#2e7d32')")))
        return {};
    return file;
}

// Needs makeRoster to succeed before the config points at the file, so a failed set-up stops here
// rather than starting on a roster without codes.
bool startOnRoster(RosterFixture& f)
{
    const QString file = makeRoster(f);
    if (file.isEmpty())
        return false;
    f.writeConfig(file);
    return f.start();
}

// The first interface under root, depth first, with that role and name.
QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    // At most 200 children are looked at under each node, which bounds the walk over a large
    // accessible tree.
    for (int i = 0; i < root->childCount() && i < 200; ++i)
        if (QAccessibleInterface* found = find(root->child(i), role, name))
            return found;
    return nullptr;
}

// Linear search by column title; -1 means no column has that title.
int columnOf(QAccessibleTableInterface* table, const QString& title)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->columnDescription(c) == title)
            return c;
    return -1;
}

} // namespace

class TestGridAccessible : public QObject {
    Q_OBJECT
private slots:
    void gridIsATableOfTheRoster();
    void cursorMoveMovesTheFocusedCell();
    void keyboardBlockIsTheSelection();
};

void TestGridAccessible::gridIsATableOfTheRoster()
{
    RosterFixture f(kToday);
    QVERIFY(startOnRoster(f));

    QAccessibleInterface* grid =
        find(QAccessible::queryAccessibleInterface(f.w.get()), QAccessible::Table, QStringLiteral("Roster"));
    QVERIFY(grid);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    // Two rows, one for each person, so row headers are names and no extra header row is counted.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->rowDescription(0), QStringLiteral("Ann"));
    QCOMPARE(table->rowDescription(1), QStringLiteral("Bob"));

    // Every column is a day: no name column, no separator between weeks.
    QVERIFY(table->columnCount() >= 7);
    QStringList titles;
    for (int c = 0; c < table->columnCount(); ++c)
        titles << table->columnDescription(c);
    // An empty title would be a column that is not a day, as a week separator would be.
    QVERIFY2(!titles.contains(QString()), qPrintable(titles.join(u'|')));
    const int wed = columnOf(table, QStringLiteral("Wednesday 16 December 2026"));
    QVERIFY2(wed >= 0, qPrintable(titles.join(u'|')));
    QCOMPARE(table->columnDescription(wed + 1), QStringLiteral("Thursday 17 December 2026"));
    // If Monday were missing, indexOf gives -1 and value(-2) gives an empty string, so the
    // comparison fails rather than reading out of range.
    const int monday = titles.indexOf(QStringLiteral("Monday 21 December 2026"));
    QCOMPARE(titles.value(monday - 1), QStringLiteral("Sunday 20 December 2026"));

    QAccessibleInterface* cell = table->cellAt(0, wed);
    QVERIFY(cell);
    QCOMPARE(cell->role(), QAccessible::Cell);
    // Ann's Wednesday cell holds "H 7.5"; its description "Holiday" comes from the 'H' row of the
    // Codes table.
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("H 7.5"));
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Holiday"));
    QCOMPARE(cell->parent(), grid);
    // For row 0 the child index equals the column, so the grid puts no children before its cells.
    QCOMPARE(grid->indexOfChild(cell), wed);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    QVERIFY(place);
    QCOMPARE(place->rowHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("Ann"));
    QCOMPARE(place->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("Wednesday 16 December 2026"));
    QCOMPARE(table->cellAt(1, wed)->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("Bob"));
    QCOMPARE(table->cellAt(1, wed)->text(QAccessible::Description), QStringLiteral("Day shift"));
    // Bob has nothing on Thursday, so the cell exists but its name is empty.
    QCOMPARE(table->cellAt(1, wed + 1)->text(QAccessible::Name), QString());
    // There are only two rows, so row 2 has no cell.
    QVERIFY(!table->cellAt(2, wed));
}

void TestGridAccessible::cursorMoveMovesTheFocusedCell()
{
    RosterFixture f(kToday);
    QVERIFY(startOnRoster(f));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(f.w->rosterGrid)->tableInterface();
    QVERIFY(table);
    // Lists every cell whose state is focused as "name date", so a second focused cell would show
    // up as an extra entry.
    auto focusedCells = [&] {
        QStringList found;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->cellAt(r, c)->state().focused)
                    found << table->rowDescription(r) + u' ' + table->columnDescription(c);
        return found;
    };
    // Puts the cursor on Ann's Wednesday; QTRY_VERIFY then waits, because the grid may take focus
    // only after events are processed.
    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kWed));
    QTRY_VERIFY(f.w->rosterGrid->hasFocus());
    QCOMPARE(focusedCells(), QStringList{QStringLiteral("Ann Wednesday 16 December 2026")});
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Right);
    QCOMPARE(focusedCells(), QStringList{QStringLiteral("Ann Thursday 17 December 2026")});
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);
    QCOMPARE(focusedCells(), QStringList{QStringLiteral("Bob Thursday 17 December 2026")});
}

void TestGridAccessible::keyboardBlockIsTheSelection()
{
    RosterFixture f(kToday);
    QVERIFY(startOnRoster(f));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(f.w->rosterGrid)->tableInterface();
    QVERIFY(table);
    // Names each selected cell as "name date" from its row and column index, in the order the
    // table reports them.
    const auto selected = [&] {
        QStringList names;
        for (QAccessibleInterface* cell : table->selectedCells())
            names << table->rowDescription(cell->tableCellInterface()->rowIndex()) + u' ' +
                         table->columnDescription(cell->tableCellInterface()->columnIndex());
        return names;
    };
    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kWed));
    QTRY_VERIFY(f.w->rosterGrid->hasFocus());
    QVERIFY(selected().isEmpty());

    // Two Shift+Right presses grow the block from Wednesday to Friday, three cells in Ann's row.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(selected(), (QStringList{QStringLiteral("Ann Wednesday 16 December 2026"),
                                      QStringLiteral("Ann Thursday 17 December 2026"),
                                      QStringLiteral("Ann Friday 18 December 2026")}));
    QCOMPARE(table->selectedCellCount(), 3);
    const int thu = columnOf(table, QStringLiteral("Thursday 17 December 2026"));
    // Both the cell state and the table cell interface must agree that Thursday is selected, while
    // Bob's Thursday stays outside the one-row block.
    QVERIFY(table->cellAt(0, thu)->state().selected);
    QVERIFY(table->cellAt(0, thu)->tableCellInterface()->isSelected());
    QVERIFY(!table->cellAt(1, thu)->state().selected);

    // A plain move along the row ends the block.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Right);
    QVERIFY(selected().isEmpty());
}

QTEST_MAIN(TestGridAccessible)
#include "test_gridaccessible.moc"
