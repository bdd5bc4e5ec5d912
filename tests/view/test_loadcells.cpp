// Loading the window's cells from the store: what each cell shows, and the two repairs.
#include <QtTest>

#include "support/RosterFixture.h"
#include "view/ViewLayout.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // a Wednesday; the window starts on Sunday 13 December
// Converts a calendar date to the day number that the cell strings and firstDay() use, so that
// expected days and window positions compare on the same scale.
int day(int y, int m, int d) { return DayNumber(QDate(y, m, d)); }
} // namespace

// Each private slot is one Qt Test case, and each builds its own RosterFixture, so no roster or
// window state carries from one case to the next.
class TestLoadCells : public QObject {
    Q_OBJECT
private slots:
    void cellsOfTheWindow_data();
    void cellsOfTheWindow();
    void emptyTableGetsOneBlankRow();
    void nullCellStringIsRepairedOncePerRow();
    void reloadWithoutRepairsRebuildsColumns();
};

// Runs the cell check once per week length, because a 5-day week hides weekend columns but must
// load the same texts.
void TestLoadCells::cellsOfTheWindow_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::newRow("5-day week") << 5;
    QTest::newRow("7-day week") << 7;
}

void TestLoadCells::cellsOfTheWindow()
{
    QFETCH(int, weekLength);
    RosterFixture f(kToday);
    const int sun13 = day(2026, 12, 13);
    const QString cells = Cells({{sun13, QStringLiteral("S")},            // Sunday before the window
                                 {day(2026, 12, 14), QStringLiteral("D")},  // Monday, column 2
                                 {day(2026, 12, 15), QString()},            // entry with empty text
                                 {day(2026, 12, 16), QStringLiteral(" ")},  // entry holding a blank
                                 {day(2026, 12, 20), QStringLiteral("N")},  // Sunday, column 8
                                 {day(2026, 12, 21), QStringLiteral("H 7.5")}});  // Monday, column 10
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), cells}}, weekLength));
    QVERIFY(f.start());
    // The window begins on the Sunday before today's week, and columns then follow the days: the
    // 14th is column 2, the 20th column 8, and the separator at column 9 pushes the 21st to column
    // 10.
    QCOMPARE(f.w->rosterWindow.firstDay(), sun13);
    QCOMPARE(f.shown(0, 0), QStringLiteral("Ann"));
    QCOMPARE(f.shown(0, 2), QStringLiteral("D"));
    // An entry with empty text must show as an empty but non-null string, unlike Thursday 17th
    // (column 5), which has no entry and shows null.
    QVERIFY(!f.shown(0, 3).isNull());
    QCOMPARE(f.shown(0, 3), QString());
    QCOMPARE(f.shown(0, 4), QStringLiteral(" "));
    QVERIFY(f.shown(0, 5).isNull());  // no entry
    QCOMPARE(f.shown(0, 8), QStringLiteral("N"));
    QCOMPARE(f.shown(0, 10), QStringLiteral("H 7.5"));
    // Separators hold a blank whatever the Sunday before them holds.
    QCOMPARE(f.shown(0, 1), QStringLiteral(" "));
    QCOMPARE(f.shown(0, 9), QStringLiteral(" "));
    // The grid shows them; weekend columns are hidden only in a 5-day week.
    QCOMPARE(f.w->rosterGrid->columnVisible(8), weekLength == 7);
    QCOMPARE(f.w->headerGrid->columnVisible(7), weekLength == 7);
    // A well-formed roster loads without a single message box.
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestLoadCells::emptyTableGetsOneBlankRow()
{
    RosterFixture f(kToday);
    // A roster with no rows at all.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {}));
    QVERIFY(f.start());
    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("Couldn't find first record - so creating a blank one.")});
    // The blank row is written to the store as well as shown, with an empty name and "~" as its
    // cell string.
    QCOMPARE(f.shownRows(), 1);
    QCOMPARE(f.storedRowCount(), 1);
    QCOMPARE(f.storedName(0), QString());
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
}

void TestLoadCells::nullCellStringIsRepairedOncePerRow()
{
    RosterFixture f(kToday);
    // Bob and Cy hold a null cell value, not the "~" string that stands for a row with no entries.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), QStringLiteral("~")},
                                {QStringLiteral("Bob"), QVariant()},
                                {QStringLiteral("Cy"), QVariant()}}));
    QVERIFY(f.start());
    // One message for each null row, numbered from 1, so stored rows 1 and 2 report as rows 2 and
    // 3.
    QCOMPARE(f.fake->boxTexts(),
             (QStringList{QStringLiteral("Detected a Null Record but will try to Fix it...\rData may have been lost in Row No: 2"),
                          QStringLiteral("Detected a Null Record but will try to Fix it...\rData may have been lost in Row No: 3")}));
    QCOMPARE(f.storedCells(1), QStringLiteral("~"));
    QCOMPARE(f.storedCells(2), QStringLiteral("~"));
    QCOMPARE(f.shown(1, 0), QStringLiteral("Bob"));
    QVERIFY(f.shown(1, 2).isNull());
    // Repaired for good: a reload asks nothing more.
    f.fake->boxes.clear();
    f.w->rosterWindow.request(WindowRequest::Load);
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestLoadCells::reloadWithoutRepairsRebuildsColumns()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), Cells({{day(2026, 12, 14), QStringLiteral("D")}})},
                                {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    // Removing a column leaves the grid out of step with the window; the rebuild must restore the
    // full column count that is derived from lastColumn().
    f.w->rosterGrid->removeColumn(3);
    f.w->rosterWindow.request(WindowRequest::RebuildUnrepaired);
    QCOMPARE(f.w->rosterGrid->columnCount(), f.w->rosterWindow.lastColumn() + 8);
    QCOMPARE(f.shown(0, 2), QStringLiteral("D"));
    QCOMPARE(f.shownRows(), 2);
    QCOMPARE(f.fake->boxes.size(), 0);
}

// QTEST_MAIN supplies main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLoadCells)
#include "test_loadcells.moc"
