// Column and row sizing through the mouse on the real grids: all date columns with Ctrl or
// Alt, one column of the header grid, the names column of either grid, the row height,
// and the View menu's two explanations.
#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>

#include "support/RosterFixture.h"
#include "platform/Twips.h"
#include "view/core/SizingMath.h"
#include "view/core/WindowModel.h"
#include "view/Sizing.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

std::vector<Row> someRows(int n = 20)
{
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i), Cells({{day(15), QStringLiteral("H 7.5")}, {day(16), QStringLiteral("P")}})});
    return rows;
}

// Starts on a roster of the given week length (and date-column width, when given).
bool startOn(RosterFixture& f, int weekLength, int dayWidth = 0, int rows = 20)
{
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), someRows(rows), weekLength);
    if (dayWidth > 0)
        f.storeSetting(file, SettingsField::DayWidth, dayWidth);
    f.writeConfig(file);
    return f.start();
}

// Mouse events at positions between pixels, as a pointer moved by a fraction of a pixel
// gives them: drags of any number of twips.
struct Mouse {
    QWidget* port;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers keys;

    void send(QEvent::Type type, QPointF p) const
    {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, p, port->mapToGlobal(p), b, held, keys);
        QApplication::sendEvent(port, &e);
    }
    void press(QPointF p) const { send(QEvent::MouseButtonPress, p); }
    void move(QPointF p) const { send(QEvent::MouseMove, p); }
    void release(QPointF p) const { send(QEvent::MouseButtonRelease, p); }
    // Presses at p and moves dx twips to the right in two steps, button still held.
    QPointF pressAndMove(QPointF p, double dxTwips) const
    {
        press(p);
        const double dx = port->logicalDpiX() / 1440.0 * dxTwips;
        move(p + QPointF(dx / 3, 0));
        const QPointF end = p + QPointF(dx, 0);
        move(end);
        return end;
    }
    void drag(QPointF p, double dxTwips) const { release(pressAndMove(p, dxTwips)); }
};

// The right divider of a column, in the pixels of the grid's viewport, on its first row.
QPointF dividerOf(const DataGrid* g, int col)
{
    const double k = g->logicalDpiX() / 1440.0;
    const int left = col == 0 ? g->recordSelectorWidth() : g->columnLeft(col);
    return QPointF(std::lround((left + g->columnWidth(col)) * k) - 1,
                   std::lround((g->rowTop(0) + g->rowHeight() / 2.0) * k));
}

// The middle of a header cell.
QPointF headerCell(const DataGrid* g, int col)
{
    const double k = g->logicalDpiX() / 1440.0;
    return QPointF(std::lround((g->columnLeft(col) + g->columnWidth(col) / 2.0) * k),
                   std::lround((g->rowTop(0) + g->rowHeight() / 2.0) * k));
}

QString tooltipAt(QWidget* port, QPoint p)
{
    QHelpEvent help(QEvent::ToolTip, p, port->mapToGlobal(p));
    QApplication::sendEvent(port, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

class TestSizing : public QObject {
    Q_OBJECT
private slots:
    void allDateColumns_data();
    void allDateColumns();
    void otherGesturesStartNothing_data();
    void otherGesturesStartNothing();
    void separatorWidth_data();
    void separatorWidth();
    void oneDateColumn_data();
    void oneDateColumn();
    void namesColumn_data();
    void namesColumn();
    void resizeOnNewRowLineChangesNothing();
    void rowHeight_data();
    void rowHeight();
    void explanations_data();
    void explanations();
    void clippedTextsShowWhole();
};

void TestSizing::allDateColumns_data()
{
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<int>("keys");
    QTest::addColumn<double>("dx");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("narrow");

    // The header grid is 18720 wide (a 19200 screen less 240 on each side): L = 16500.
    QTest::newRow("Ctrl, 100 right") << true << int(Qt::ControlModifier) << 100.0 << 386 << false;
    QTest::newRow("Alt, 100 left") << true << int(Qt::AltModifier) << -100.0 << 186 << false;
    QTest::newRow("stops at 80") << true << int(Qt::ControlModifier) << -3000.0 << 80 << false;
    QTest::newRow("stops at L") << true << int(Qt::ControlModifier) << 20000.0 << 16500 << true;
    QTest::newRow("body grid, Alt") << false << int(Qt::AltModifier) << 100.0 << 386 << false;
    QTest::newRow("body grid, Ctrl") << false << int(Qt::ControlModifier) << -56.0 << 230 << false;
}

void TestSizing::allDateColumns()
{
    QFETCH(bool, onHeader);
    QFETCH(int, keys);
    QFETCH(double, dx);
    QFETCH(int, expected);
    QFETCH(bool, narrow);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    MainWindow& w = *f.w;
    QCOMPARE(w.headerGrid->widthTwips(), 18720);
    QCOMPARE(f.m.DayWidth, 286);
    // Scrolled a week on: the end of the drag anchors the window on the jump date again.
    w.dayScroll->setValue(w.dayScroll->value() + 7);
    QCOMPARE(w.rosterWindow.firstDay(), day(20));
    w.rosterGrid->setFirstRow(QStringLiteral("5"));

    DataGrid* g = onHeader ? w.headerGrid : w.rosterGrid;
    const Mouse mouse{g->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(keys)};
    // On the header, the press falls on a divider: the grid's own resize of that column is
    // reported and cancelled. On the body, it falls inside a cell.
    const QPointF at = onHeader ? dividerOf(g, 3) : QPointF(f.cellPoint(0, 4));
    f.fake->pointers.clear();
    const QPointF end = mouse.pressAndMove(at, dx);
    QVERIFY(w.editMode.is(EditMode::ResizingAll));
    QVERIFY(f.fake->pointers.contains(Pointer::SizeWE));
    QCOMPARE(f.fake->pointers.last(), onHeader ? Pointer::ArrowHourglass : Pointer::SizeWE);
    QVERIFY(part<QTextEdit>(&w, "widthFeedback")->isVisible());
    // Beside the pointer, on the body row found at its height (the first row here).
    const double tpp = 1440.0 / g->logicalDpiX();
    QCOMPARE(part<QTextEdit>(&w, "widthFeedback")->x(), toPixels(end.x() * tpp + w.rosterGrid->leftTwips() + 1, part<QTextEdit>(&w, "widthFeedback")));
    QCOMPARE(part<QTextEdit>(&w, "widthFeedback")->y(), toPixels(w.rosterGrid->topTwips() + w.rosterGrid->rowTop(0), part<QTextEdit>(&w, "widthFeedback")));
    QCOMPARE(part<QTextEdit>(&w, "widthFeedback")->toPlainText(), QStringLiteral("Resizing ALL  Date Columns  W: %1").arg(expected));
    QCOMPARE(f.m.DayWidth, expected);
    QCOMPARE(f.storedSetting(SettingsField::DayWidth).toInt(), 286);   // stored once, at the release
    QVERIFY(!redFrame(&w)[0]->isVisible());              // no red block grows meanwhile
    mouse.release(end);

    QVERIFY(!w.editMode.is(EditMode::ResizingAll));
    QVERIFY(!part<QTextEdit>(&w, "widthFeedback")->isVisible());
    QCOMPARE(f.fake->pointers.last(), Pointer::Normal);
    QCOMPARE(f.m.DayWidth, expected);
    QCOMPARE(f.storedSetting(SettingsField::DayWidth).toInt(), expected);
    QCOMPARE(w.rosterWindow.narrow(), narrow);
    QCOMPARE(w.headerGrid->columnWidth(2), expected);
    QCOMPARE(w.rosterGrid->columnWidth(2), expected);
    if (narrow) {
        QCOMPARE(w.rosterWindow.firstDay(), DayNumber(w.rosterWindow.anchorDate()) - 1);
        QCOMPARE(w.dayScroll->value(), w.rosterWindow.initialScroll() + w.rosterWindow.firstDay() - w.rosterWindow.initialFirstDay());
    } else {
        QCOMPARE(w.rosterWindow.firstDay(), w.rosterWindow.initialFirstDay());
        QCOMPARE(w.dayScroll->value(), w.rosterWindow.initialScroll());
    }
    QCOMPARE(w.rosterGrid->firstRow(), QStringLiteral("5"));
    QVERIFY(w.rosterGrid->isVisible());
    // A press on a divider brought a resize notification, which took the cancel with it;
    // a press inside a cell brought none, so the cancel waits for the next one.
    QCOMPARE(w.sizing->colResizeCancelPending(), !onHeader);
}

void TestSizing::otherGesturesStartNothing_data()
{
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("keys");
    QTest::newRow("Shift+Ctrl, header") << true << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("Ctrl+Alt, header") << true << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("right button with Ctrl, header") << true << int(Qt::RightButton) << int(Qt::ControlModifier);
    QTest::newRow("no key, header cell") << true << int(Qt::LeftButton) << 0;
    QTest::newRow("Shift+Ctrl, body") << false << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("right button with Alt, body") << false << int(Qt::RightButton) << int(Qt::AltModifier);
}

void TestSizing::otherGesturesStartNothing()
{
    QFETCH(bool, onHeader);
    QFETCH(int, button);
    QFETCH(int, keys);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    MainWindow& w = *f.w;
    DataGrid* g = onHeader ? w.headerGrid : w.rosterGrid;
    const Mouse mouse{g->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(keys)};
    const QPointF at = onHeader ? headerCell(g, 4) : QPointF(f.cellPoint(0, 4));
    const QPointF end = mouse.pressAndMove(at, 300);
    QVERIFY(!w.editMode.is(EditMode::ResizingAll));
    QVERIFY(!part<QTextEdit>(&w, "widthFeedback")->isVisible());
    mouse.release(end);
    QCOMPARE(f.m.DayWidth, 286);
    QCOMPARE(f.storedSetting(SettingsField::DayWidth).toInt(), 286);
    QVERIFY(!w.sizing->colResizeCancelPending());
    QCOMPARE(w.headerGrid->columnWidth(4), 286);
}

void TestSizing::separatorWidth_data()
{
    QTest::addColumn<int>("dayWidth");
    QTest::addColumn<int>("expected");
    QTest::newRow("normal layout snaps back") << 286 << 12;
    // 16710 / 3000 = 5 whole columns: the narrow layout, where column 1 is a day.
    QTest::newRow("narrow layout keeps it") << 3000 << 3300;
}

void TestSizing::separatorWidth()
{
    QFETCH(int, dayWidth);
    QFETCH(int, expected);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7, dayWidth));
    MainWindow& w = *f.w;
    QCOMPARE(w.rosterWindow.narrow(), dayWidth > 286);
    // A separator a whole pixel wide, so that its divider is not also the Sunday's.
    int col = w.rosterWindow.narrow() ? 1 : 0;
    for (int c = 9; col == 0 && c < w.rosterWindow.lastColumn(); c += 8) {
        const int left = w.headerGrid->columnLeft(c);
        if (toPixels(left + 12, w.headerGrid) - toPixels(left, w.headerGrid) == 1)
            col = c;
    }
    QVERIFY(col > 0);
    const int before = w.headerGrid->columnWidth(col);
    Mouse{w.headerGrid->viewport()}.drag(dividerOf(w.headerGrid, col), 300);
    QCOMPARE(before + 300 == expected, w.rosterWindow.narrow());
    QCOMPARE(w.headerGrid->columnWidth(col), expected);
    QCOMPARE(w.rosterGrid->columnWidth(col), expected);
    QVERIFY(w.headerGrid->columnVisible(col));
    QCOMPARE(f.m.DayWidth, dayWidth);
}

void TestSizing::oneDateColumn_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<double>("dx");
    QTest::addColumn<bool>("shown");
    // The grid follows the pointer in whole pixels of 15 twips.
    QTest::newRow("91, 5 days: hidden") << 5 << -195.0 << false;
    QTest::newRow("76, 5 days: hidden") << 5 << -210.0 << false;
    QTest::newRow("76, 7 days: shown") << 7 << -210.0 << true;
    QTest::newRow("106, 5 days: shown") << 5 << -180.0 << true;
    QTest::newRow("wider, 5 days") << 5 << 150.0 << true;
}

void TestSizing::oneDateColumn()
{
    QFETCH(int, weekLength);
    QFETCH(double, dx);
    QFETCH(bool, shown);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, weekLength));
    MainWindow& w = *f.w;
    const int col = 3;  // Tuesday 15 December
    const int storedNames = f.storedSetting(SettingsField::NamesWidth).toInt();
    Mouse{w.headerGrid->viewport()}.drag(dividerOf(w.headerGrid, col), dx);
    const int width = 286 + int(dx);
    QCOMPARE(w.headerGrid->columnWidth(col), width);
    QCOMPARE(w.rosterGrid->columnWidth(col), width);
    QCOMPARE(w.headerGrid->columnVisible(col), shown);
    QCOMPARE(w.rosterGrid->columnVisible(col), shown);
    QCOMPARE(w.rosterGrid->columnWidth(col + 1), 286);
    QCOMPARE(f.m.DayWidth, 286);
    QCOMPARE(f.storedSetting(SettingsField::DayWidth).toInt(), 286);
    QCOMPARE(f.storedSetting(SettingsField::NamesWidth).toInt(), storedNames);
    QVERIFY(w.rosterGrid->hasFocus());

    // The next rebuild gives it the date columns' width again.
    w.jumpToTodayAction->trigger();
    QCOMPARE(w.headerGrid->columnWidth(col), 286);
    QCOMPARE(w.rosterGrid->columnWidth(col), 286);
    QVERIFY(w.headerGrid->columnVisible(col));
    QVERIFY(w.rosterGrid->columnVisible(col));
}

void TestSizing::namesColumn_data()
{
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<double>("dx");
    QTest::addColumn<bool>("shown");
    QTest::newRow("body, to 90 with 5 days") << false << 5 << -1920.0 << false;
    QTest::newRow("body, to 90 with 7 days") << false << 7 << -1920.0 << true;
    QTest::newRow("body, wider") << false << 5 << 450.0 << true;
    QTest::newRow("header, narrower") << true << 7 << -600.0 << true;
}

void TestSizing::namesColumn()
{
    QFETCH(bool, onHeader);
    QFETCH(int, weekLength);
    QFETCH(double, dx);
    QFETCH(bool, shown);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, weekLength));
    MainWindow& w = *f.w;
    const int col0Left = w.rosterWindow.firstColumnLeft();
    QVERIFY(col0Left > 0);
    QCOMPARE(w.headerGrid->columnWidth(0), 2010 + col0Left);
    DataGrid* g = onHeader ? w.headerGrid : w.rosterGrid;
    // Dropped in the header, the divider gives the body column the header column's width.
    const int names = g->columnWidth(0) + int(dx);
    Mouse{g->viewport()}.drag(dividerOf(g, 0), dx);

    QCOMPARE(f.m.NamesWidth, names);
    QCOMPARE(f.storedSetting(SettingsField::NamesWidth).toInt(), names);
    QCOMPARE(w.rosterGrid->columnWidth(0), names);
    QCOMPARE(w.headerGrid->columnWidth(0), col0Left + names);
    QCOMPARE(w.headerGrid->columnVisible(0), shown);
    QCOMPARE(w.rosterGrid->columnVisible(0), shown);
    QCOMPARE(f.m.DayWidth, 286);
    // The month band spans the date area as it now begins.
    QCOMPARE(qRound(twipsGeometry(w.monthBands[0]).left() / 15), qRound((w.headerGrid->leftTwips() + names + col0Left) / 15.0));
}

void TestSizing::resizeOnNewRowLineChangesNothing()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 5, 0, 3));
    MainWindow& w = *f.w;
    f.clickCell(3, 4);
    QVERIFY(w.rosterGrid->addNewMode() != 0);
    const int stored = f.storedSetting(SettingsField::NamesWidth).toInt();
    Mouse{w.rosterGrid->viewport()}.drag(dividerOf(w.rosterGrid, 0), -600);
    QCOMPARE(f.m.NamesWidth, 2010);
    QCOMPARE(f.storedSetting(SettingsField::NamesWidth).toInt(), stored);
    QCOMPARE(w.rosterGrid->columnWidth(0), 2010);
    QCOMPARE(w.headerGrid->columnWidth(0), 2010 + w.rosterWindow.firstColumnLeft());
    QVERIFY(w.rosterGrid->columnVisible(0));
}

void TestSizing::rowHeight_data()
{
    QTest::addColumn<bool>("lower");
    QTest::newRow("too low springs back") << true;
    QTest::newRow("taller stays") << false;
}

void TestSizing::rowHeight()
{
    QFETCH(bool, lower);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    MainWindow& w = *f.w;
    DataGrid* g = w.rosterGrid;
    // The least height: an "M" of the window's font at the roster font's size, plus 8.
    QFont measure = w.font();
    measure.setPointSizeF(w.headerGrid->fontSpec().size);
    const int least = RoundTwips(toTwips(std::ceil(QFontMetricsF(measure).height()), g)) + 8;
    const int before = g->rowHeight();
    QVERIFY(before >= least);

    // The boundary below the first row, in the row selectors.
    const double k = g->logicalDpiX() / 1440.0;
    const QPointF at(std::lround(g->recordSelectorWidth() * k / 2), std::lround(before * k) - 1);
    const double dy = lower ? -(before - 60) * k : 20;
    const Mouse mouse{g->viewport()};
    mouse.press(at);
    mouse.move(at + QPointF(0, dy));
    mouse.release(at + QPointF(0, dy));

    const int expected = lower ? least : before + int(std::lround(dy / k));
    QCOMPARE(g->rowHeight(), expected);
    const double height = BodyHeightFor(expected, f.fake->screenH);
    QCOMPARE(g->height(), toPixels(height, g));
    QVERIFY(height + expected >= f.fake->screenH - 3200);
    QVERIFY(w.dayScroll->geometry().top() >= g->geometry().bottom());
}

void TestSizing::explanations_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<HelpTopic>("help");
    QTest::newRow("all date columns")
        << "resizeDateColumnsAction"
        << "To Resize ALL Date columns...\r\rHold down either the ALT or CTRL key whilst using the \r"
           "LEFT mouse button to click and drag any column divider to \rthe Left or Right.\r\r"
           "On release, the grid will redraw with ALL Columns resized.\r"
           "The New setting will remain - even after restarting the program.\r\r"
           "To temporarily adjust the width of one individual column, you may use the\r"
           "LEFT mouse button on a date-area divider, WITHOUT pressing a key."
        << Icon::Information << "RESIZING COLUMNS..." << HelpTopic::Resizing;
    QTest::newRow("names column")
        << "resizeNamesAction"
        << "To Resize the NAMES column (Far Left)...\r\rUse the LEFT mouse button to click and\r"
           "drag the NAMES column divider to the Left or Right.\r\r"
           "On release, the New setting will remain - even after restarting the program."
        << Icon::Information << "RESIZING NAMES COLUMN..." << HelpTopic::None;
}

void TestSizing::explanations()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(Icon, icon);
    QFETCH(QString, title);
    QFETCH(HelpTopic, help);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 5));
    auto* action = f.w->findChild<QAction*>(item);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, text);
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(icon));
    QCOMPARE(f.fake->boxes[0].title, title);
    QCOMPARE(f.fake->boxes[0].help, help);
}

void TestSizing::clippedTextsShowWhole()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    MainWindow& w = *f.w;
    // The header cuts "Tuesday" at a whole letter and keeps the full name in dayHeader.
    QVERIFY(w.headerGrid->wholeLetters());
    QVERIFY(!w.rosterGrid->wholeLetters());
    QCOMPARE(w.headerGrid->source()->cellText(0, 3), QStringLiteral("Tuesday"));
    QTRY_COMPARE(tooltipAt(w.headerGrid->viewport(), headerCell(w.headerGrid, 3).toPoint()), QStringLiteral("Tuesday"));
    QTRY_COMPARE(tooltipAt(w.rosterGrid->viewport(), f.cellPoint(1, 3)), QStringLiteral("H 7.5"));
    QTRY_COMPARE(tooltipAt(w.rosterGrid->viewport(), f.cellPoint(1, 4)), QString());
}

QTEST_MAIN(TestSizing)
#include "test_sizing.moc"
