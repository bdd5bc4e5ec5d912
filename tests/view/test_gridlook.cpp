// How the roster looks through the real main window: a cell that shows less than its text
// carries a mark and keeps its tooltip, weekends of a 7-day week are shaded and today's
// whole column tinted, the cursor on a week separator is drawn as no day, and a Sunday
// today is shown in its own week with a 7-day week.
#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <QWindow>
#include <QScreen>
#include <QtTest>

#include "support/RosterFixture.h"
#include "view/WindowMeasures.h"
#include "view/ViewLayout.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kWednesday(2026, 12, 16);   // the window starts on Sunday 13 December
const QDate kSunday(2026, 12, 13);
int day(const QDate& d) { return DayNumber(d); }

// The pixels of a body-grid cell in the grid's viewport.
QRect cellPixels(RosterFixture& f, int visibleRow, int col)
{
    const DataGrid* g = f.w->rosterGrid;
    const double k = g->logicalDpiX() / 1440.0;
    const int x0 = int(std::lround(g->columnLeft(col) * k));
    const int x1 = int(std::lround((g->columnLeft(col) + g->columnWidth(col)) * k));
    const int y0 = int(std::lround(g->rowTop(visibleRow) * k));
    const int y1 = int(std::lround((g->rowTop(visibleRow) + g->rowHeight()) * k));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QImage grabBody(RosterFixture& f)
{
    QWidget* vp = f.w->rosterGrid->viewport();
    vp->repaint();
    return vp->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean grey of a rectangle's pixels.
double meanGrey(const QImage& img, const QRect& r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            sum += qGray(img.pixel(x, y));
            ++n;
        }
    return n ? sum / n : 255;
}

QColor meanColour(const QImage& img, const QRect& r)
{
    double red = 0, green = 0, blue = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
            ++n;
        }
    return n ? QColor(int(red / n), int(green / n), int(blue / n)) : QColor();
}

} // namespace

class TestGridLook : public QObject {
    Q_OBJECT
private slots:
    void clippedCellIsMarked_data();
    void clippedCellIsMarked();
    void weekendsAndToday_data();
    void weekendsAndToday();
    void cursorOnASeparatorIsNoDay();
    void sundayShownInItsWeek_data();
    void sundayShownInItsWeek();
    void windowFollowsItsSize_data();
    void windowFollowsItsSize();
    void restoredWindowLiesOnTheScreen();
};

void TestGridLook::clippedCellIsMarked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clipped");
    QTest::newRow("H 7.5 at the default width") << "H 7.5" << true;
    QTest::newRow("RDO at the default width") << "RDO" << true;
    QTest::newRow("D fits") << "D" << false;
}

void TestGridLook::clippedCellIsMarked()
{
    QFETCH(QString, text);
    QFETCH(bool, clipped);
    RosterFixture f(kWednesday);
    // Tuesday 15 December (column 3) holds the text; Monday (column 2) is empty.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), Cells({{day(QDate(2026, 12, 15)), text}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 0);   // the cursor's frame away from the cells looked at
    DataGrid* g = f.w->rosterGrid;
    QCOMPARE(g->columnText(3), text);
    QCOMPARE(g->textClipped(0, 3), clipped);
    QVERIFY(!g->textClipped(0, 2));

    // The mark sits in the cell's top right corner, where a fitting text leaves white.
    const QImage img = grabBody(f);
    const QRect cell = cellPixels(f, 0, 3);
    const QRect corner(cell.right() - 3, cell.top() + 1, 2, 2);
    const QRect emptyCorner = corner.translated(cellPixels(f, 0, 2).left() - cell.left(), 0);
    if (clipped)
        QVERIFY2(meanGrey(img, corner) < meanGrey(img, emptyCorner) - 60, "no mark on a clipped cell");
    else
        QVERIFY(std::abs(meanGrey(img, corner) - meanGrey(img, emptyCorner)) < 10);

    // The tooltip still shows the whole text of a clipped cell.
    QToolTip::hideText();
    QHelpEvent tip(QEvent::ToolTip, cell.center(), g->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(g->viewport(), &tip);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), clipped ? text : QString());
    QToolTip::hideText();
}

void TestGridLook::weekendsAndToday_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::newRow("7-day week") << 7;
    QTest::newRow("5-day week") << 5;
}

void TestGridLook::weekendsAndToday()
{
    QFETCH(int, weekLength);
    RosterFixture f(kWednesday);
    std::vector<Row> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({QStringLiteral("Person %1").arg(i), QStringLiteral("~")});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows, weekLength));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 0);
    DataGrid* g = f.w->rosterGrid;
    // Columns of the first week: 2 Monday 14th .. 8 Sunday 20th; today Wednesday is column 4.
    const int monday = 2, today = 4, saturday = 7, sunday = 8;
    QCOMPARE(g->columnKind(1), int(DataGrid::ColumnSeparator));
    QCOMPARE(g->columnKind(monday), 0);
    QCOMPARE(g->columnKind(today), int(DataGrid::ColumnToday));
    const int weekend = weekLength == 7 ? int(DataGrid::ColumnWeekend) : 0;
    QCOMPARE(g->columnKind(saturday), weekend);
    QCOMPARE(g->columnKind(sunday), weekend);
    QCOMPARE(f.w->headerGrid->columnKind(today), int(DataGrid::ColumnToday));   // the header alike

    // Seen on the screen, on the last row as on the first: today's column is tinted all
    // the way down; a 7-day week's Saturday and Sunday are shaded.
    const QImage img = grabBody(f);
    const int last = 5;
    const QColor plain = meanColour(img, cellPixels(f, last, monday).adjusted(3, 2, -3, -2));
    const QColor tinted = meanColour(img, cellPixels(f, last, today).adjusted(3, 2, -3, -2));
    QVERIFY2(tinted != plain, "today's column is not tinted below the header");
    QVERIFY(tinted.blue() < plain.blue() - 20);
    if (weekLength == 7) {
        const double weekday = meanGrey(img, cellPixels(f, last, monday).adjusted(3, 2, -3, -2));
        const double shaded = meanGrey(img, cellPixels(f, last, saturday).adjusted(3, 2, -3, -2));
        QVERIFY2(shaded < weekday - 8 && shaded > weekday - 60, "weekend not lightly shaded");
    } else {
        QVERIFY(!g->columnVisible(saturday));
    }
}

void TestGridLook::cursorOnASeparatorIsNoDay()
{
    RosterFixture f(kWednesday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), QStringLiteral("~")}, {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 9);   // the separator between the two weeks
    DataGrid* g = f.w->rosterGrid;
    QCOMPARE(g->col(), 9);
    QTRY_VERIFY(g->hasFocus());
    const QImage img = grabBody(f);
    // A bar wider than the separator's pixel, hatched, around it in the cursor's row; the
    // same place in the other row shows only the week divider.
    const QRect sep = cellPixels(f, 0, 9);
    const QRect around(sep.center().x() - 3, sep.top() + 2, 7, sep.height() - 4);
    const QRect below = around.translated(0, cellPixels(f, 1, 9).top() - sep.top());
    QVERIFY2(meanGrey(img, around) < meanGrey(img, below) - 30, "the cursor on the separator does not show");
}

void TestGridLook::sundayShownInItsWeek_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<bool>("jump");
    QTest::addColumn<QDate>("firstSunday");   // the Sunday before the window (firstDay)
    QTest::newRow("7-day, start-up") << 7 << false << QDate(2026, 12, 6);
    QTest::newRow("7-day, Jump to Today") << 7 << true << QDate(2026, 12, 6);
    // A 5-day week hides Sundays: the window starts after it, as ever.
    QTest::newRow("5-day, start-up") << 5 << false << kSunday;
    QTest::newRow("5-day, Jump to Today") << 5 << true << kSunday;
}

void TestGridLook::sundayShownInItsWeek()
{
    QFETCH(int, weekLength);
    QFETCH(bool, jump);
    QFETCH(QDate, firstSunday);
    RosterFixture f(kSunday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), Cells({{day(kSunday), QStringLiteral("S")}})},
                                {QStringLiteral("Bob"), QStringLiteral("~")}},
                               weekLength));
    QVERIFY(f.start());
    MainWindow& w = *f.w;
    if (jump) {
        w.dayScroll->setValue(w.dayScroll->value() + 21);   // three weeks on
        QTRY_VERIFY(w.rosterWindow.firstDay() != day(firstSunday));
        w.jumpToTodayAction->trigger();
    }
    QCOMPARE(w.rosterWindow.firstDay(), day(firstSunday));
    if (weekLength == 7) {
        // Today is the first week's Sunday, on screen, with the cursor and the tint on it.
        QCOMPARE(w.rosterGrid->col(), 8);
        QCOMPARE(w.rosterGrid->columnText(8), QStringLiteral("S"));
        QVERIFY(w.rosterGrid->columnKind(8) & DataGrid::ColumnToday);
        QCOMPARE(w.headerGrid->selStartCol(), 8);
        QVERIFY(w.rosterGrid->columnLeft(8) > 0);
    }
    // One step of the scroll bar still moves the window by one week.
    w.dayScroll->setValue(w.dayScroll->value() + w.dayScroll->singleStep());
    QTRY_COMPARE(w.rosterWindow.firstDay(), day(firstSunday) + 7);
}

void TestGridLook::windowFollowsItsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("900 x 600") << QSize(900, 600) << false;
    QTest::newRow("1280 x 800") << QSize(1280, 800) << false;
    // Six date columns or fewer beside the names: the narrow layout, as at start-up.
    QTest::newRow("280 x 400, narrow") << QSize(280, 400) << true;
}

void TestGridLook::windowFollowsItsSize()
{
    QFETCH(QSize, size);
    QFETCH(bool, narrow);
    RosterFixture f(kWednesday);
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({QStringLiteral("Person %1").arg(i), Cells({{day(QDate(2026, 12, 17)), QStringLiteral("D")}})});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows));
    QVERIFY(f.start());
    MainWindow& w = *f.w;
    w.rosterGrid->setFirstRow(QStringLiteral("5"));
    f.goTo(QStringLiteral("7"), 5);   // Thursday 17 December
    QCOMPARE(w.rosterGrid->columnText(5), QStringLiteral("D"));
    const int firstDay = w.rosterWindow.firstDay() + 1;

    // The user makes the window smaller: the window system resizes it (through the window,
    // not the widget, so that the widget hears of it as of a drag).
    w.showNormal();
    w.windowHandle()->resize(size);
    QTRY_COMPARE(w.size(), size);
    const QWidget* area = w.centralWidget();
    auto inside = [area](const QWidget* x) {
        const QRect r(x->mapTo(area, QPoint(0, 0)), x->size());
        return area->rect().contains(r);
    };
    QTRY_VERIFY2(inside(w.statusPanel) && inside(w.dayScroll) && inside(w.rosterGrid) && inside(w.titleBox),
                 "the status panel, scroll bar, grid or title lies outside the window");
    // As at start-up: the columns that fit, the same first day, row and current cell.
    QCOMPARE(w.rosterWindow.narrow(), MeasureFitColumns(w));
    QCOMPARE(w.rosterWindow.narrow(), narrow);
    QVERIFY(w.rosterWindow.firstDay() + 1 <= firstDay + 1 && w.rosterWindow.firstDay() + 1 >= firstDay);
    QCOMPARE(w.rosterGrid->firstRow(), QStringLiteral("5"));
    QCOMPARE(w.rosterGrid->bookmark(), QStringLiteral("7"));
    QCOMPARE(w.rosterGrid->columnText(w.rosterGrid->col()), QStringLiteral("D"));
    QVERIFY(w.rosterGrid->visibleRows() >= 1);
}

// Restored from maximised to a place above the screen (as a window placed for the whole
// screen is), the window comes back with its frame, the title bar too, inside the free area.
void TestGridLook::restoredWindowLiesOnTheScreen()
{
    RosterFixture f(kWednesday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    MainWindow& w = *f.w;
    const QRect free = w.screen()->availableGeometry();
    w.showNormal();
    w.setGeometry(free.left() - 30, free.top() - 60, free.width() + 100, free.height() / 2);
    QTRY_VERIFY(!free.contains(w.frameGeometry()));
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    w.showNormal();
    QTRY_VERIFY2(free.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(w.frameGeometry().x()).arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    QTRY_VERIFY(w.statusPanel->isVisible());
}

QTEST_MAIN(TestGridLook)
#include "test_gridlook.moc"
