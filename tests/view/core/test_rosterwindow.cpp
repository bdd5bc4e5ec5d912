// The window state: which day a column stands for, which columns are days whose cells are
// stored, and the signals that tell the grid and the handlers of a change.

#include <QSignalSpy>
#include <QTest>

#include "store/DayNumber.h"
#include "view/core/RosterWindow.h"

using namespace qv;

namespace {
const int kMonday = DayNumber(2026, 12, 14);

// A window starting on the Sunday before kMonday, its columns laid out as the main window
// lays out its header.
void layOut(RosterWindow& window, bool narrow, int weekLength)
{
    LayoutParams p;
    p.maxCols = 24;
    p.narrow = narrow;
    p.weekLength = weekLength;
    p.startnum = kMonday - 1;
    p.header = true;
    window.setFirstDay(p.startnum);
    window.setNarrow(narrow);
    window.setLastColumn(p.maxCols);
    window.setColumns(ColumnLayout(p));
    window.finishLayout();
}
} // namespace

class TestRosterWindow : public QObject {
    Q_OBJECT
private slots:
    void columnsThatAreDays_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("weekLength");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("day");     // what the column stands for, 0 none
        QTest::addColumn<bool>("isDay");  // a cell typed there is stored
        // Weeks: column 1 a separator, 2..8 Monday..Sunday.
        QTest::newRow("names") << false << 5 << 0 << 0 << false;
        QTest::newRow("separator") << false << 5 << 1 << 0 << false;
        QTest::newRow("monday after the separator") << false << 5 << 2 << kMonday << true;
        QTest::newRow("friday") << false << 5 << 6 << kMonday + 4 << true;
        QTest::newRow("hidden saturday") << false << 5 << 7 << kMonday + 5 << false;
        QTest::newRow("hidden sunday") << false << 5 << 8 << kMonday + 6 << false;
        QTest::newRow("saturday of a 7-day week") << false << 7 << 7 << kMonday + 5 << true;
        QTest::newRow("sunday of a 7-day week") << false << 7 << 8 << kMonday + 6 << true;
        QTest::newRow("second week's monday") << false << 5 << 10 << kMonday + 7 << true;
        QTest::newRow("past the laid-out columns") << false << 7 << 40 << kMonday + 34 << false;
        // Narrow: column k is the day k after the first day; a 5-day week's weekend thin.
        QTest::newRow("narrow monday") << true << 5 << 1 << kMonday << true;
        QTest::newRow("narrow thin saturday") << true << 5 << 6 << kMonday + 5 << false;
        QTest::newRow("narrow thin sunday") << true << 5 << 7 << kMonday + 6 << false;
        QTest::newRow("narrow saturday of a 7-day week") << true << 7 << 6 << kMonday + 5 << true;
        QTest::newRow("narrow second monday") << true << 5 << 8 << kMonday + 7 << true;
    }
    void columnsThatAreDays()
    {
        QFETCH(bool, narrow);
        QFETCH(int, weekLength);
        QFETCH(int, col);
        QFETCH(int, day);
        QFETCH(bool, isDay);
        RosterWindow window;
        layOut(window, narrow, weekLength);
        QCOMPARE(window.dayOfColumn(col), day);
        QCOMPARE(window.isDayColumn(col), isDay);
        if (day != 0 && col <= window.lastColumn())
            QCOMPARE(window.columnOfDay(day), col);
    }

    void aColumnTheUserResizedIsADayAsItIsShown()
    {
        RosterWindow window;
        layOut(window, true, 7);
        QVERIFY(window.isDayColumn(3));
        window.setColumnShape(3, 50, true);  // too thin to type into
        QVERIFY(!window.isDayColumn(3));
        window.setColumnShape(3, 300, true);
        QVERIFY(window.isDayColumn(3));

        layOut(window, false, 7);
        window.setColumnShape(3, 286, false);
        QVERIFY(!window.isDayColumn(3));
        QVERIFY(!window.isDayColumn(4));  // its left neighbour hidden
        QVERIFY(window.isDayColumn(5));
    }

    void changesAreSignalledOnceAndOnlyWhenReal()
    {
        RosterWindow window;
        layOut(window, false, 7);
        QSignalSpy changed(&window, &RosterWindow::windowChanged);
        QSignalSpy laidOut(&window, &RosterWindow::laidOut);
        QSignalSpy cell(&window, &RosterWindow::currentCellChanged);

        layOut(window, false, 7);  // the same window again
        QCOMPARE(changed.count(), 0);
        QCOMPARE(laidOut.count(), 1);

        window.setFirstDay(kMonday + 6);
        window.setNarrow(true);
        window.setLastColumn(-3);  // never below the names column
        QCOMPARE(changed.count(), 3);
        QCOMPARE(window.lastColumn(), 0);
        QCOMPARE(window.columnOfDay(kMonday + 7), -1);

        window.setCurrentColumn(5);
        window.setCurrentColumn(5);
        QCOMPARE(cell.count(), 1);
        QCOMPARE(cell.at(0).at(0).toInt(), 5);
        QCOMPARE(window.currentColumn(), 5);
    }
};

QTEST_GUILESS_MAIN(TestRosterWindow)
#include "test_rosterwindow.moc"
