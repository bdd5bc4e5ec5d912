// The main window's window of days as the user sees it: both grids' columns and their
// alignment, the date header's texts, the cut of the columns at the grid's right edge,
// today's mark, the month bands, the window's geometry and the status line at rest.
#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "platform/Twips.h"
#include "support/RosterFixture.h"
#include "view/core/RosterGridModel.h"
#include "view/ViewLayout.h"
#include "view/core/WindowModel.h"
#include "edit/BlockCommands.h"
#include "edit/BlockSelection.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kWed16Dec(2026, 12, 16);  // the window starts on Sunday 13 December

int day(const QDate& d) { return DayNumber(d); }

// A widget's edges in twips as the window placed it (grids report their own twips).
double topOf(const QWidget* w) { return twipsGeometry(w).top(); }
double bottomOf(const QWidget* w)
{
    const QRectF r = twipsGeometry(w);
    return r.top() + r.height();
}
double gridBottom(const DataGrid* g) { return g->topTwips() + g->heightTwips(); }

// Positions of grids are whole pixels: half a pixel of twips either way.
constexpr double kHalfPixel = 8;
#define QCOMPARE_NEAR(actual, expected)                                                                   \
    QVERIFY2(std::abs(double(actual) - double(expected)) <= kHalfPixel,                                   \
             qPrintable(QStringLiteral("%1 = %2, expected %3").arg(QLatin1String(#actual)).arg(actual).arg(expected)))

void setSetting(const QString& file, SettingsField field, const QVariant& value)
{
    auto db = Database::open(file);
    StoreSettings(*db, {{field, value}});
}

// Starts a roster of two rows with the given week length (and date-column width when > 0).
bool startRoster(RosterFixture& f, int weekLength, int dayWidth = 0)
{
    const QString file = f.makeRoster(QStringLiteral("A.MDB"),
                                      {{QStringLiteral("Ann"), QStringLiteral("~")},
                                       {QStringLiteral("Bob"), QStringLiteral("~")}},
                                      weekLength);
    if (dayWidth > 0)
        setSetting(file, SettingsField::DayWidth, dayWidth);
    f.writeConfig(file);
    return f.start();
}

// The header's rows as its grid shows them.
struct HeaderRead {
    QList<QStringList> rows;
};
HeaderRead readHeader(MainWindow& w)
{
    HeaderRead r;
    for (int i = 0; i < w.headerGrid->rowCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < w.headerGrid->columnCount(); ++c)
            texts << w.headerGrid->shownText(i, c);
        r.rows << texts;
    }
    return r;
}

// What the header grid holds in row r, column c.
QString headerCell(DataGrid* g, int r, int c)
{
    g->setRow(r);
    return g->columnText(c);
}

// The rules of a date column k >= 1 of either grid.
struct ColRule {
    int width;
    bool visible;
    int divider;  // -1: not checked (narrow layout)
};
ColRule ruleFor(int k, bool narrow, int weekLength, int startnum, int dayWidth)
{
    if (narrow) {
        const int wd = WeekdayOfDayNumber(startnum + k);
        const bool weekend = wd == 1 || wd == 7;
        return {weekLength == 5 && weekend ? 12 : dayWidth, true, -1};
    }
    switch (k % 8) {
    case 1: return {12, true, 1};
    case 6: return {dayWidth, true, weekLength == 5 ? 1 : 2};
    case 7: return {dayWidth, weekLength == 7, 2};
    case 0: return {dayWidth, weekLength == 7, 1};
    default: return {dayWidth, true, 2};
    }
}

// Left edge of column c from the widths of the shown columns before it (twips, inside the grid).
int leftFromWidths(const DataGrid* g, int c)
{
    int x = g->recordSelectorWidth();
    for (int i = 0; i < c; ++i)
        if (g->columnVisible(i))
            x += g->columnWidth(i);
    return x;
}

// Whether a left edge lies inside the header grid's shown part (the grid is whole pixels).
bool insideHeader(const DataGrid* g, int leftTwips) { return toPixels(leftTwips, g) < g->viewport()->width(); }

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void columnsOfBothGrids_data();
    void columnsOfBothGrids();
    void headerTextsOfAKnownWeek();
    void headerTextsNarrow();
    void cutAtTheRightEdge_data();
    void cutAtTheRightEdge();
    void noCutWhenColumnsDoNotFill();
    void todayMarked_data();
    void todayMarked();
    void monthBands_data();
    void monthBands();
    void atMostSixMonthBands();
    void windowGeometry_data();
    void windowGeometry();
    void statusLineAtRest();
};

void TestWindowLayout::columnsOfBothGrids_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("screenW");
    QTest::addColumn<bool>("narrow");

    // 240 + names 2010 + six 286-twip columns + 240, and a little: six columns fit.
    const int narrowScreen = 480 + 2010 + 6 * 286 + 100;
    QTest::newRow("5-day week") << 5 << kWed16Dec << 1280 * 15 << false;
    QTest::newRow("7-day week") << 7 << kWed16Dec << 1280 * 15 << false;
    QTest::newRow("5-day week, wide screen") << 5 << kWed16Dec << 1920 * 15 << false;
    QTest::newRow("narrow, 5-day week") << 5 << kWed16Dec << narrowScreen << true;
    QTest::newRow("narrow, 7-day week") << 7 << kWed16Dec << narrowScreen << true;
    QTest::newRow("narrow, 5-day week from a Sunday") << 5 << QDate(2026, 12, 20) << narrowScreen << true;
}

void TestWindowLayout::columnsOfBothGrids()
{
    QFETCH(int, weekLength);
    QFETCH(QDate, today);
    QFETCH(int, screenW);
    QFETCH(bool, narrow);
    RosterFixture f(today);
    f.fake->screenW = screenW;
    QVERIFY(startRoster(f, weekLength));
    const RosterWindow& rosterWindow = f.w->rosterWindow;
    DataGrid* g1 = f.w->headerGrid;
    DataGrid* g2 = f.w->rosterGrid;
    QCOMPARE(f.w->rosterWindow.narrow(), narrow);

    QCOMPARE(g2->leftTwips(), g1->leftTwips());
    QCOMPARE(g2->widthTwips(), g1->widthTwips());
    QCOMPARE(g1->leftTwips(), 240);
    QCOMPARE_NEAR(g1->widthTwips(), screenW - 480);

    // Column 0: the header's is as much wider as the body's row selectors take.
    QVERIFY(rosterWindow.firstColumnLeft() > 0);
    QCOMPARE(rosterWindow.firstColumnLeft(), g2->columnLeft(0));
    QCOMPARE(g2->columnWidth(0), f.m.NamesWidth);
    QCOMPARE(g1->columnWidth(0), f.m.NamesWidth + rosterWindow.firstColumnLeft());
    // The body lets the user add a row at its end and delete rows; the header neither.
    QVERIFY(g2->allowAddNew() && g2->allowDelete());
    QVERIFY(!g1->allowAddNew() && !g1->allowDelete());
    QVERIFY(g2->columnCount() >= f.w->rosterWindow.lastColumn() + 8);
    QVERIFY(g1->columnCount() >= f.w->rosterWindow.lastColumn() + 1);
    if (!narrow) {
        QCOMPARE(g1->columnDividerStyle(0), 1);
        QCOMPARE(g2->columnDividerStyle(0), 1);
    }

    for (int k = 1; k <= f.w->rosterWindow.lastColumn(); ++k) {
        const ColRule rule = ruleFor(k, narrow, weekLength, f.w->rosterWindow.firstDay(), f.m.DayWidth);
        for (DataGrid* g : {g1, g2}) {
            const QString at = QStringLiteral("%1 column %2").arg(g->objectName()).arg(k);
            QVERIFY2(g->columnWidth(k) == rule.width, qPrintable(at + " width " + QString::number(g->columnWidth(k))));
            QVERIFY2(g->columnVisible(k) == rule.visible, qPrintable(at + " visibility"));
            if (rule.divider >= 0)
                QVERIFY2(g->columnDividerStyle(k) == rule.divider,
                         qPrintable(at + " divider " + QString::number(g->columnDividerStyle(k))));
        }
        // Every date column of the header stands exactly above the body's: the same left edge
        // and the same Left. The header keeps a blank strip where the body has its scroll bar,
        // so neither shows a column the other does not.
        QVERIFY2(leftFromWidths(g1, k) == leftFromWidths(g2, k), qPrintable(QStringLiteral("column %1").arg(k)));
        if (rule.visible)
            QVERIFY2(g1->columnLeft(k) > 0, qPrintable(QStringLiteral("column %1 not shown").arg(k)));
        QVERIFY2(g1->columnLeft(k) == g2->columnLeft(k),
                 qPrintable(QStringLiteral("column %1: header %2, body %3")
                                .arg(k)
                                .arg(g1->columnLeft(k))
                                .arg(g2->columnLeft(k))));
    }
}

void TestWindowLayout::headerTextsOfAKnownWeek()
{
    RosterFixture f(kWed16Dec);
    QVERIFY(startRoster(f, 5));
    MainWindow& w = *f.w;
    QCOMPARE(w.rosterWindow.firstDay(), day(QDate(2026, 12, 13)));
    QVERIFY(w.rosterWindow.lastColumn() >= 30);

    const QStringList row0 = {QString(), " ", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                              "Sunday", " ", "Monday"};
    const QStringList row1 = {QString(), " ", "14", "15", "16", "17", "18", "19", "20", " ", "21"};
    const HeaderRead read = readHeader(w);
    QCOMPARE(read.rows.size(), 2);
    QCOMPARE(read.rows[0].mid(0, row0.size()), row0);
    QCOMPARE(read.rows[1].mid(0, row1.size()), row1);
    // The turn of the year: Friday 1 January 2027 lies in the third week's Friday column.
    QCOMPARE(read.rows[1][22], QStringLiteral("1"));
    QCOMPARE(read.rows[0][22], QStringLiteral("Friday"));
    QCOMPARE(read.rows[1][25], QStringLiteral(" "));
    QCOMPARE(read.rows[1][26], QStringLiteral("4"));

    // The current cell of each row reads the same.
    for (int c = 0; c < row0.size(); ++c) {
        QCOMPARE(headerCell(w.headerGrid, 0, c), row0[c]);
        QCOMPARE(headerCell(w.headerGrid, 1, c), row1[c]);
    }

}

void TestWindowLayout::headerTextsNarrow()
{
    RosterFixture f(kWed16Dec);
    f.fake->screenW = 480 + 2010 + 6 * 286 + 100;
    QVERIFY(startRoster(f, 5));
    MainWindow& w = *f.w;
    QVERIFY(w.rosterWindow.narrow());
    // The narrow window begins with today.
    const QStringList row0 = {QString(), "Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "Monday"};
    const QStringList row1 = {QString(), "16", "17", "18", "19", "20", "21"};
    for (int c = 0; c < row0.size() && c < w.headerGrid->columnCount(); ++c) {
        QCOMPARE(headerCell(w.headerGrid, 0, c), row0[c]);
        QCOMPARE(headerCell(w.headerGrid, 1, c), row1[c]);
    }
    const HeaderRead read = readHeader(w);
    QCOMPARE(read.rows[0].mid(0, row0.size()), row0);
    QCOMPARE(read.rows[1].mid(0, row1.size()), row1);
}

void TestWindowLayout::cutAtTheRightEdge_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("screenW");
    QTest::addColumn<int>("dayWidth");
    for (int wl : {5, 7}) {
        for (int px : {1024, 1280, 1366, 1600, 1920}) {
            QTest::addRow("%d-day, %d px", wl, px) << wl << px * 15 << 0;
            QTest::addRow("%d-day, %d px + 7 twips", wl, px) << wl << px * 15 + 7 << 0;
        }
        QTest::addRow("%d-day, 1280 px, day width 341", wl) << wl << 1280 * 15 << 341;
        QTest::addRow("%d-day, 1280 px, day width 400", wl) << wl << 1280 * 15 << 400;
    }
}

void TestWindowLayout::cutAtTheRightEdge()
{
    QFETCH(int, weekLength);
    QFETCH(int, screenW);
    QFETCH(int, dayWidth);
    RosterFixture f(kWed16Dec);
    f.fake->screenW = screenW;
    QVERIFY(startRoster(f, weekLength, dayWidth));
    DataGrid* g1 = f.w->headerGrid;
    QVERIFY(!f.w->rosterWindow.narrow());

    // The estimate for this width, before the cut.
    const int estimate = qv::ComputeColumns(g1->widthTwips(), f.m.NamesWidth, f.m.DayWidth, 12, weekLength);
    QVERIFY2(f.w->rosterWindow.lastColumn() <= estimate + 1, qPrintable(QStringLiteral("%1 > %2").arg(f.w->rosterWindow.lastColumn()).arg(estimate)));

    // Every shown date column up to maxColumns begins inside the header grid; the first shown
    // column after it begins at or beyond the grid's right edge.
    int lastShown = 0;
    for (int k = 1; k <= f.w->rosterWindow.lastColumn(); ++k) {
        if (!g1->columnVisible(k))
            continue;
        lastShown = k;
        QVERIFY2(insideHeader(g1, leftFromWidths(g1, k)), qPrintable(QStringLiteral("column %1 outside").arg(k)));
        QVERIFY(g1->columnLeft(k) > 0);
    }
    QVERIFY(lastShown >= f.w->rosterWindow.lastColumn() - 2);
    int next = f.w->rosterWindow.lastColumn() + 1;
    while (next < g1->columnCount() && !g1->columnVisible(next))
        ++next;
    if (next < g1->columnCount()) {
        QVERIFY2(!insideHeader(g1, leftFromWidths(g1, next)),
                 qPrintable(QStringLiteral("column %1 after maxColumns %2 starts inside").arg(next).arg(f.w->rosterWindow.lastColumn())));
        QCOMPARE(g1->columnLeft(next), 0);
    } else {
        // No shown column was added after maxColumns: the walk stopped at the two zero readings.
        QCOMPARE(g1->columnCount(), f.w->rosterWindow.lastColumn() + 3);
    }
    // The cut stops adding right after the pair of zero readings.
    QCOMPARE(g1->columnCount(), f.w->rosterWindow.lastColumn() + 3);
    // The body follows the cut: its columns reach maxColumns + 7, its day texts maxColumns.
    QCOMPARE(f.w->rosterGrid->columnCount(), f.w->rosterWindow.lastColumn() + 8);
    QCOMPARE(f.w->rosterWindow.lastColumn(), f.w->rosterWindow.lastColumn());
}

void TestWindowLayout::noCutWhenColumnsDoNotFill()
{
    RosterFixture f(kWed16Dec);
    QVERIFY(startRoster(f, 5));
    MainWindow& w = *f.w;
    // An estimate that leaves most of the header grid empty.
    w.rosterWindow.setLastColumn(10);
    w.rosterWindow.request(WindowRequest::Rebuild);
    QCOMPARE(w.rosterWindow.lastColumn(), 10);
    QCOMPARE(w.headerGrid->columnCount(), 18);
    // Columns 11 to 17 are there, inside the grid, with empty texts.
    const HeaderRead read = readHeader(w);
    QCOMPARE(read.rows[1][10], QStringLiteral("21"));
    for (int c = 11; c <= 17; ++c) {
        QVERIFY2(read.rows[0][c].isEmpty() && read.rows[1][c].isEmpty(), qPrintable(QString::number(c)));
        QCOMPARE(headerCell(w.headerGrid, 0, c), QString());
        if (w.headerGrid->columnVisible(c))
            QVERIFY(w.headerGrid->columnLeft(c) > 0);
    }
}

void TestWindowLayout::todayMarked_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("windowFrom");  // firstDay's date; null: the start-up's own
    QTest::addColumn<int>("nowColumn");
    QTest::addColumn<int>("marked");        // -1: nothing selected

    const QDate sun13(2026, 12, 13), sun20(2026, 12, 20), sat19(2026, 12, 19);
    QTest::newRow("Wednesday") << 5 << kWed16Dec << QDate() << 4 << 4;
    QTest::newRow("Sunday, 7-day week") << 7 << sun20 << sun13 << 9 << 8;
    QTest::newRow("Sunday, 5-day week") << 5 << sun20 << sun13 << 9 << 9;
    QTest::newRow("Saturday, 5-day week") << 5 << sat19 << QDate() << 7 << 9;
    QTest::newRow("Saturday, 7-day week") << 7 << sat19 << QDate() << 7 << 7;
    QTest::newRow("today is firstDay, 7-day week") << 7 << sun13 << sun13 << 1 << 1;
    // Started on a Sunday with a 7-day week, the window shows that Sunday's own week.
    QTest::newRow("Sunday at start-up, 7-day week") << 7 << sun13 << QDate() << 9 << 8;
    QTest::newRow("today is firstDay, 5-day week") << 5 << sun13 << QDate() << 1 << 1;
    QTest::newRow("Sunday in the third week, 7-day") << 7 << QDate(2026, 12, 27) << sun13 << 17 << 16;
    QTest::newRow("today before the window") << 5 << kWed16Dec << QDate(2027, 3, 7) << 0 << -1;
}

void TestWindowLayout::todayMarked()
{
    QFETCH(int, weekLength);
    QFETCH(QDate, today);
    QFETCH(QDate, windowFrom);
    QFETCH(int, nowColumn);
    QFETCH(int, marked);
    RosterFixture f(today);
    QVERIFY(startRoster(f, weekLength));
    MainWindow& w = *f.w;
    if (windowFrom.isValid()) {
        w.rosterWindow.setFirstDay(day(windowFrom));
        w.rosterWindow.request(WindowRequest::Load);
    }
    QCOMPARE(w.rosterWindow.todayColumn(), nowColumn);
    QCOMPARE(w.headerGrid->selStartCol(), marked);
    QCOMPARE(w.headerGrid->selEndCol(), marked);
    if (marked > 0) {
        // The mark lies on a column the user sees.
        QVERIFY(w.headerGrid->columnVisible(marked));
        QVERIFY(w.headerGrid->columnLeft(marked) > 0);
    }
}

void TestWindowLayout::monthBands_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("captions");  // monthBands(0), monthBands(1), ...
    QTest::addColumn<QList<int>>("bandColumns");  // the header column each band after the first starts at

    // December 2026: 1 January (Friday) in column 22, 1 February (Monday) in column 58,
    // 1 March (Monday) in column 90, which only a 5-day week reaches on this screen.
    QTest::newRow("5-day week") << 5 << kWed16Dec
                                << QStringList{"December  2026", "January  2027", "February  2027", "March  2027"}
                                << QList<int>{22, 58, 90};
    QTest::newRow("7-day week") << 7 << kWed16Dec << QStringList{"December  2026", "January  2027", "February  2027"}
                                << QList<int>{22, 58};
    // July 2026 from Sunday 12 July: 1 August is a Saturday (column 23), hidden in a 5-day
    // week, so its band starts at the separator after the weekend; 1 September (Tuesday) is
    // column 59.
    QTest::newRow("August on a hidden Saturday") << 5 << QDate(2026, 7, 15)
                                                 << QStringList{"July  2026", "August  2026", "September  2026"}
                                                 << QList<int>{25, 59};
    QTest::newRow("August on a shown Saturday") << 7 << QDate(2026, 7, 15)
                                                << QStringList{"July  2026", "August  2026", "September  2026"}
                                                << QList<int>{23, 59};
}

void TestWindowLayout::monthBands()
{
    QFETCH(int, weekLength);
    QFETCH(QDate, today);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, bandColumns);
    RosterFixture f(today);
    QVERIFY(startRoster(f, weekLength));
    MainWindow& w = *f.w;
    DataGrid* g1 = w.headerGrid;
    QVERIFY(w.rosterWindow.lastColumn() > bandColumns.last());

    const QColor light = QApplication::palette().color(QPalette::Midlight);
    const QColor yellow(255, 255, 192);
    auto colourOf = [&](const QString& caption) {
        static const QStringList even = {"February", "April", "June", "August", "October", "December"};
        return even.contains(caption.section(QLatin1Char(' '), 0, 0)) ? light : yellow;
    };

    const double headerRight = g1->leftTwips() + g1->widthTwips();
    const QRectF m0 = twipsGeometry(w.monthBands[0]);
    QCOMPARE(w.monthBands[0]->text(), captions[0]);
    QVERIFY(w.monthBands[0]->isVisible());
    QCOMPARE(m0.left(), double(g1->leftTwips() + f.m.NamesWidth + w.rosterWindow.firstColumnLeft()));
    QCOMPARE(m0.width(), double(g1->widthTwips() - f.m.NamesWidth - w.rosterWindow.firstColumnLeft()));
    QCOMPARE(w.monthBands[0]->palette().color(QPalette::Window), colourOf(captions[0]));
    QVERIFY(w.monthBands[0]->autoFillBackground());

    for (int n = 1; n < captions.size(); ++n) {
        QLabel* band = w.monthBands[n];
        const int col = bandColumns[n - 1];
        const QRectF r = twipsGeometry(band);
        QVERIFY2(band->isVisible(), qPrintable(captions[n]));
        QCOMPARE(band->text(), captions[n]);
        QCOMPARE(band->palette().color(QPalette::Window), colourOf(captions[n]));
        QVERIFY(g1->columnVisible(col));
        QCOMPARE(r.left(), double(g1->leftTwips() + g1->columnLeft(col)));
        QCOMPARE(r.left() + r.width(), headerRight);
        QCOMPARE(r.top(), m0.top());
        QCOMPARE(r.height(), 260.0);
        // A later band covers the right-hand part of an earlier one.
        QVERIFY(w.central->children().indexOf(band) > w.central->children().indexOf(w.monthBands[n - 1]));
    }
    // The first column of each band carries the 1st of its month.
    for (int n = 1; n < captions.size(); ++n) {
        int c = bandColumns[n - 1];
        while (headerCell(g1, 1, c) != QLatin1String("1"))
            --c;
        QVERIFY(c >= bandColumns[n - 1] - 2);
    }
    for (int n = captions.size(); n < 7; ++n)
        QVERIFY2(!w.monthBands[n]->isVisible(), qPrintable(QString::number(n)));
}

void TestWindowLayout::atMostSixMonthBands()
{
    // The narrowest date columns a roster's settings may ask for, on a wide screen: about
    // ten months in the window.
    RosterFixture f(kWed16Dec);
    f.fake->screenW = 1920 * 15;
    QVERIFY(startRoster(f, 7, 80));
    MainWindow& w = *f.w;
    QCOMPARE(f.m.DayWidth, 80);
    QVERIFY(!w.rosterWindow.narrow());
    const int lastDay = ColumnDay(w.rosterWindow.firstDay(), w.rosterWindow.lastColumn(), false);
    QVERIFY2(DateOfDayNumber(lastDay) >= QDate(2027, 8, 1), qPrintable(DateOfDayNumber(lastDay).toString()));

    const QStringList months = {"December  2026", "January  2027", "February  2027", "March  2027",
                                "April  2027",    "May  2027",     "June  2027"};
    int previousLeft = 0;
    for (int n = 0; n < 7; ++n) {
        QVERIFY2(w.monthBands[n]->isVisible(), qPrintable(QString::number(n)));
        QCOMPARE(w.monthBands[n]->text(), months[n]);
        const int left = int(twipsGeometry(w.monthBands[n]).left());
        QVERIFY(left > previousLeft);
        previousLeft = left;
    }
    // July and August start inside the window but get no band: no label shows them.
    for (QLabel* band : w.monthBands)
        QVERIFY(!band->text().startsWith(QLatin1String("July")) && !band->text().startsWith(QLatin1String("August")));
}

void TestWindowLayout::windowGeometry_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("screenW");
    QTest::addColumn<int>("screenH");
    QTest::newRow("1280 x 800, 5-day") << 5 << 1280 * 15 << 800 * 15;
    QTest::newRow("1280 x 800, 7-day") << 7 << 1280 * 15 << 800 * 15;
    QTest::newRow("1024 x 768") << 5 << 1024 * 15 << 768 * 15;
    QTest::newRow("1920 x 1080") << 5 << 1920 * 15 << 1080 * 15;
    QTest::newRow("odd height") << 5 << 1280 * 15 << 12007;
}

void TestWindowLayout::windowGeometry()
{
    QFETCH(int, weekLength);
    QFETCH(int, screenW);
    QFETCH(int, screenH);
    RosterFixture f(kWed16Dec);
    f.fake->screenW = screenW;
    f.fake->screenH = screenH;
    QVERIFY(startRoster(f, weekLength));
    MainWindow& w = *f.w;
    DataGrid* g1 = w.headerGrid;
    DataGrid* g2 = w.rosterGrid;

    // Title, month bands, header, body, scroll bar, from top to bottom.
    QCOMPARE(twipsGeometry(w.titleBox).left(), double(g1->leftTwips()));
    const double bandTop = std::lround(bottomOf(w.titleBox));
    for (QLabel* band : w.monthBands) {
        QCOMPARE(topOf(band), bandTop);
        QCOMPARE(twipsGeometry(band).height(), 260.0);
    }
    QCOMPARE_NEAR(g1->topTwips(), bottomOf(w.monthBands[0]) + 30);
    QCOMPARE_NEAR(g1->heightTwips(), 2 * g1->rowHeight());
    QCOMPARE(g1->visibleRows(), 2);
    QCOMPARE_NEAR(g2->topTwips(), gridBottom(g1) + 30);
    QCOMPARE(g2->leftTwips(), g1->leftTwips());
    QCOMPARE(g2->widthTwips(), g1->widthTwips());
    const QRectF bar = twipsGeometry(w.dayScroll);
    QCOMPARE_NEAR(bar.top(), gridBottom(g2) + 10);
    QCOMPARE(bar.height(), 200.0);
    QCOMPARE(bar.left(), double(g2->leftTwips()));
    QCOMPARE(bar.width(), double(g2->widthTwips()));

    // Rows: as high as a line of the roster font plus 8; the body a whole number of them,
    // the most that stay below the screen's height minus 3200.
    const int rowH = g2->rowHeight();
    const double textH = toTwips(QFontMetricsF(g1->font()).height(), g1);
    QVERIFY2(std::abs(rowH - 8 - textH) <= 15, qPrintable(QStringLiteral("%1 vs %2").arg(rowH).arg(textH)));
    QCOMPARE(g1->rowHeight(), rowH);
    const int h = g2->heightTwips();
    const int rows = int(std::lround(double(h) / rowH));
    QCOMPARE_NEAR(h, rows * rowH);
    QVERIFY2(rows * rowH < screenH - 3200 && (rows + 1) * rowH >= screenH - 3200,
             qPrintable(QStringLiteral("%1 rows of %2").arg(rows).arg(rowH)));
    QCOMPARE(g2->visibleRows(), rows);

    // The status panel below the scroll bar.
    const QRectF panel = twipsGeometry(w.statusPanel);
    QCOMPARE(panel.left(), double(g1->leftTwips()));
    QCOMPARE(panel.width(), double(g1->widthTwips()));
    QCOMPARE(panel.top(), bar.top() + bar.height() + 30);
    const QRectF box = twipsGeometry(w.contentsBox);
    const QRectF l1 = twipsGeometry(w.statusCaption), l2 = twipsGeometry(w.dateLine);
    QCOMPARE(box.left(), panel.left() + 200);
    QCOMPARE(box.width(), panel.width() - 400);
    QCOMPARE(box.top(), panel.top() + l1.height());
    QCOMPARE(l1.top(), panel.top() + 30);
    QCOMPARE(l2.top(), panel.top() + 30);
    const double r = box.left() + box.width();
    QCOMPARE(l2.left() + l2.width(), r);
    QVERIFY(w.dateLine->alignment() & Qt::AlignRight);
    const QRectF ok = twipsGeometry(part<QPushButton>(&w, "fillButton")), split = twipsGeometry(part<QPushButton>(&w, "splitFillButton")),
                 cancel = twipsGeometry(part<QPushButton>(&w, "cancelFillButton"));
    const double b = ok.width();
    QCOMPARE(ok.left(), r - 3 * b - 50);
    QCOMPARE(split.left(), r - 2 * b - 18);
    QCOMPARE(cancel.left(), r - b);
    for (const QRectF& button : {ok, split, cancel})
        QCOMPARE(button.top(), l2.top() + 10);
    for (QPushButton* button : {part<QPushButton>(&w, "fillButton"), part<QPushButton>(&w, "splitFillButton"), part<QPushButton>(&w, "cancelFillButton")})
        QVERIFY(button->isHidden());

    // Nothing of the stack overlaps the next.
    QVERIFY(bottomOf(w.titleBox) <= bandTop + 0.5);
    QVERIFY(gridBottom(g1) < g2->topTwips());
    QVERIFY(gridBottom(g2) < bar.top());
}

void TestWindowLayout::statusLineAtRest()
{
    RosterFixture f(kWed16Dec);
    QVERIFY(startRoster(f, 5));
    MainWindow& w = *f.w;
    auto checkAtRest = [&] {
        QCOMPARE(w.statusCaption->text(), QStringLiteral("Contents of Current Cell..."));
        const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
        QCOMPARE(w.statusCaption->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(w.statusCaption->palette().color(QPalette::Window), tip);
        QCOMPARE(w.statusPanel->palette().color(QPalette::Window), tip);
        QVERIFY(w.dateLine->isVisible());
        QVERIFY(part<QFrame>(&w, "fillHint")->isHidden());
        for (QLabel* p : redFrame(&w))
            QVERIFY(p->isHidden());
        for (QPushButton* b : {part<QPushButton>(&w, "fillButton"), part<QPushButton>(&w, "splitFillButton"), part<QPushButton>(&w, "cancelFillButton")})
            QVERIFY(b->isHidden());
        QVERIFY(!w.editMode.is(EditMode::Dragging));
        QVERIFY(!w.editMode.is(EditMode::Filling));
    };
    checkAtRest();

    // A block operation left half done; the header shown again puts the line to rest.
    w.statusCaption->setText(QStringLiteral("Drag the mouse..."));
    QPalette red = w.statusCaption->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    w.statusCaption->setPalette(red);
    w.dateLine->hide();
    part<QFrame>(&w, "fillHint")->show();
    for (QLabel* p : redFrame(&w))
        p->show();
    // A press on a day cell starts dragging out a block; its release is still to come.
    QWidget* port = w.rosterGrid->viewport();
    const QPoint cell(toPixels(w.rosterGrid->columnLeft(3) + 50, port), toPixels(w.rosterGrid->rowTop(0) + 50, port));
    QTest::mousePress(port, Qt::LeftButton, {}, cell);
    w.fillBlockAction->trigger();
    QVERIFY(w.editMode.is(EditMode::Dragging));
    QVERIFY(w.editMode.is(EditMode::Filling));
    w.rosterWindow.request(WindowRequest::MonthBands);
    checkAtRest();
    QTest::mouseRelease(port, Qt::LeftButton, {}, cell);
}

QTEST_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
