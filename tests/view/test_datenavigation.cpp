// Moving the window of days with the scroll bar and the jump commands, and the status
// line that follows the cursor, through real clicks and keys on the main window.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // Wednesday: initialScroll 98, initialFirstDay Sunday 13 December
// day(d) is the day number of December d, 2026, so a test can compare dates directly with
// firstDay() and the cell keys.
int day(int d) { return DayNumber(QDate(2026, 12, d)); }
const QString kAnn = QStringLiteral("Ann");
const int kNarrowScreen = 480 + 2010 + 6 * 286 + 100;  // six date columns fit

// A click on one part of the scroll bar: the right arrow or the groove right of the thumb.
void clickScrollBar(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (opt.orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    opt.subControls = QStyle::SC_All;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    // A QVERIFY inside this helper returns only from the helper; the failure is still recorded
    // against the running test.
    QVERIFY(r.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
}

// lineOf gives the expected date line text: the month name, the day and the year, separated by
// three spaces each.
QString lineOf(const QDate& d)
{
    return QStringLiteral("%1   %2   %3").arg(MonthName(d.month())).arg(d.day()).arg(d.year());
}

QString boxOrder(const QList<FakePlatform::Box>& boxes)
{
    // Each error box becomes a short kind, invalid or range, and any other text passes through
    // unchanged. The kinds are joined with commas, so a row's expected order such as range,invalid
    // compares as one string.
    QStringList kinds;
    for (const FakePlatform::Box& b : boxes)
        kinds << (b.text == InvalidDateText() ? QStringLiteral("invalid")
                  : b.text == OutOfRangeDateText() ? QStringLiteral("range")
                                                   : b.text);
    return kinds.join(QLatin1Char(','));
}
} // namespace

class TestDateNavigation : public QObject {
    Q_OBJECT
private slots:
    void scrollValueSnapsToSunday_data();
    void scrollValueSnapsToSunday();
    void narrowLayoutSteps();
    void jumpToDateDialog_data();
    void jumpToDateDialog();
    void jumpToSundayInNormalLayout();
    void jumpInNarrowLayout_data();
    void jumpInNarrowLayout();
    void jumpToTodayTwiceThenScroll();
    void dateLine_data();
    void dateLine();
    void startsOnTodaysColumn();
    void hiddenTodayPutsTheCursorOnItsMark();
    void statusLineFollowsTheWindow_data();
    void statusLineFollowsTheWindow();
};

void TestDateNavigation::scrollValueSnapsToSunday_data()
{
    // In the normal layout a value v stands for December 15 + (v − 100). A Sunday is kept, Monday
    // to Friday snap back to their Sunday, and a Saturday moves on to the next day. For example,
    // 104 is Saturday 19th and gives Sunday 20th; 96 is Friday 11th and gives Sunday 6th.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("startnum");
    QTest::newRow("98: the week from Monday 14th") << 98 << day(13);
    QTest::newRow("105: the next week") << 105 << day(20);
    QTest::newRow("104: Saturday moves on a day") << 104 << day(20);
    QTest::newRow("97: Saturday 12th moves on a day") << 97 << day(13);
    QTest::newRow("99: Monday back to Sunday") << 99 << day(13);
    QTest::newRow("103: Friday back to Sunday") << 103 << day(13);
    QTest::newRow("96: Friday 11th") << 96 << day(6);
}

void TestDateNavigation::scrollValueSnapsToSunday()
{
    QFETCH(int, value);
    QFETCH(int, startnum);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    // At start the bar reads 100 while initialScroll is 98, so the two are separate values, and
    // the test checks both.
    QCOMPARE(f.w->rosterWindow.initialScroll(), 98);
    QCOMPARE(f.w->rosterWindow.initialFirstDay(), day(13));
    QCOMPARE(f.w->dayScroll->value(), 100);
    f.w->dayScroll->setValue(value);  // as a drag of the thumb leaves it
    QCOMPARE(f.w->rosterWindow.firstDay(), startnum);
    // lastScroll keeps the raw value as set; for example, 104 stays 104 even though the window
    // snapped to Sunday 20th.
    QCOMPARE(f.w->rosterWindow.lastScroll(), value);
    QCOMPARE(f.w->headerGrid->source()->cellText(0, 2), QStringLiteral("Monday"));
    QCOMPARE(f.w->headerGrid->source()->cellText(1, 2), QString::number(DateOfDayNumber(startnum + 1).day()));
    QVERIFY(!f.w->rosterWindow.narrow());
}

void TestDateNavigation::narrowLayoutSteps()
{
    RosterFixture f(kToday);
    f.fake->screenW = kNarrowScreen;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    QVERIFY(f.w->rosterWindow.narrow());
    QScrollBar* bar = f.w->dayScroll;
    // In the narrow layout one step is one day and a page is 8. The window opens on the 15th, one
    // day before today, with the bar at 100.
    QCOMPARE(bar->singleStep(), 1);
    QCOMPARE(bar->pageStep(), 8);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(15));
    QCOMPARE(bar->value(), 100);

    // An arrow click moves the bar by its single step, 100 to 101, and the window by exactly one
    // day, with no snap to Sunday.
    clickScrollBar(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(bar->value(), 101);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(16));
    clickScrollBar(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(17));
    // Column 1 shows the day after firstDay: with firstDay on the 17th, it reads 18.
    QCOMPARE(f.w->headerGrid->source()->cellText(1, 1), QStringLiteral("18"));

    // Moving the value by 7 in either direction moves the window by exactly one week.
    bar->setValue(bar->value() + 7);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(24));
    bar->setValue(bar->value() - 7);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(17));

    // A page step snaps: value 110 is Friday 25th, whose Sunday is the 20th.
    clickScrollBar(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar->value(), 110);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(20));
    // Set directly, 103 leaves the window on Friday 18th, unsnapped. The page click that follows,
    // from 103 to 111, does snap.
    bar->setValue(103);  // seven back: exactly Friday 18th
    QCOMPARE(f.w->rosterWindow.firstDay(), day(18));
    // Value 111 is Saturday 26th, which moves on to Sunday 27th.
    clickScrollBar(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar->value(), 111);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(27));
    QVERIFY(f.w->rosterWindow.narrow());
}

void TestDateNavigation::jumpToDateDialog_data()
{
    QTest::addColumn<QStringList>("answers");
    // Each answer fills one input box in turn. A date outside the range gives a range box, and the
    // next input proposes the rejected date. An answer that is not a date gives an invalid box and
    // keeps the previous proposal. 1928-01-01 and 2098-01-01 are still accepted. A jdate of kToday
    // means the window never moved, as with an empty answer.
    QTest::addColumn<QString>("boxes");          // kinds of error boxes, in order
    QTest::addColumn<QList<QDate>>("proposals");  // default text of each input box
    QTest::addColumn<QDate>("jdate");             // afterwards

    const QDate first(2026, 12, 25);
    QTest::newRow("upper limit") << QStringList{"1-1-2098"} << "" << QList<QDate>{first} << QDate(2098, 1, 1);
    QTest::newRow("lower limit") << QStringList{"1-1-1928"} << "" << QList<QDate>{first} << QDate(1928, 1, 1);
    QTest::newRow("day after the range") << QStringList{"2-1-2098", ""} << "range"
                                         << QList<QDate>{first, QDate(2098, 1, 2)} << kToday;
    QTest::newRow("day before the range") << QStringList{"31-12-1927", ""} << "range"
                                          << QList<QDate>{first, QDate(1927, 12, 31)} << kToday;
    QTest::newRow("no date") << QStringList{"soon", ""} << "invalid" << QList<QDate>{first, first} << kToday;
    QTest::newRow("no date after one out of range")
        << QStringList{"2-1-2098", "soon", ""} << "range,invalid"
        << QList<QDate>{first, QDate(2098, 1, 2), QDate(2098, 1, 2)} << kToday;
    QTest::newRow("out of range, then accepted") << QStringList{"31-12-1927", "1-1-1928"} << "range"
                                                 << QList<QDate>{first, QDate(1927, 12, 31)} << QDate(1928, 1, 1);
    QTest::newRow("empty answer") << QStringList{""} << "" << QList<QDate>{first} << kToday;
}

void TestDateNavigation::jumpToDateDialog()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, boxes);
    QFETCH(QList<QDate>, proposals);
    QFETCH(QDate, jdate);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    const int startnum = f.w->rosterWindow.firstDay();
    for (const QString& a : answers)
        f.fake->inputAnswers.enqueue(a);
    f.goTo(QStringLiteral("0"), 2);

    // Ctrl+J on the grid opens the jump dialog; the fake platform supplies the queued answers, one
    // per input box.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_J, Qt::ControlModifier);

    // There is exactly one input box per answer, and the dialog asks again after each error box
    // until an answer is accepted or empty.
    QCOMPARE(f.fake->inputs.size(), proposals.size());
    for (int i = 0; i < proposals.size(); ++i) {
        const FakePlatform::Input& in = f.fake->inputs[i];
        QCOMPARE(in.title, QStringLiteral("Jump to Date..."));
        QCOMPARE(in.prompt, QStringLiteral("TO JUMP TO A NEW DATE...\r\rEnter a valid date (within 1928-2097), then click OK..."));
        QCOMPARE(in.help, HelpTopic::JumpDate);
        QCOMPARE(in.defaultText, ShortDateText(proposals[i], QLocale::system()));
    }
    QCOMPARE(boxOrder(f.fake->boxes), boxes);
    for (const FakePlatform::Box& b : f.fake->boxes) {
        QCOMPARE(b.title, QStringLiteral("INVALID DATE..."));
        QCOMPARE(b.style, BoxStyle(Icon::Stop));
    }
    // Each error box is paired with exactly one beep.
    QCOMPARE(f.fake->beeps, int(f.fake->boxes.size()));
    QCOMPARE(f.w->rosterWindow.anchorDate(), jdate);
    if (jdate == kToday) {
        QCOMPARE(f.w->rosterWindow.firstDay(), startnum);
    } else {
        // Weekday 1 is Sunday, so subtracting weekday − 1 days gives the Sunday on or before
        // jdate, and the bar stands at 102 − weekday. For example, Sunday 20th, weekday 1, gives
        // value 101, as the next test checks.
        const int sunday = DayNumber(jdate) - (WeekdayOfDate(jdate) - 1);
        QCOMPARE(f.w->rosterWindow.initialFirstDay(), sunday);
        QCOMPARE(f.w->rosterWindow.firstDay(), sunday);
        QCOMPARE(f.w->dayScroll->value(), 102 - WeekdayOfDate(jdate));
        // The jump's own move of the scroll bar is spent: the user's next click scrolls.
        clickScrollBar(f.w->dayScroll, QStyle::SC_ScrollBarAddLine);
        QVERIFY(f.w->rosterWindow.firstDay() > sunday);
    }
}

void TestDateNavigation::jumpToSundayInNormalLayout()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{kAnn, QStringLiteral("~")}, {QStringLiteral("Bob"), Cells({{day(24), QStringLiteral("X")}})}}, 7));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("1"), 5);
    f.fake->inputAnswers.enqueue(QStringLiteral("20-12-2026"));
    // Sunday 20th is already a Sunday, so the window starts there and initialScroll becomes 101.
    f.w->jumpToDateAction->trigger();

    QCOMPARE(f.w->rosterWindow.initialFirstDay(), day(20));
    QCOMPARE(f.w->rosterWindow.firstDay(), day(20));
    QCOMPARE(f.w->rosterWindow.initialScroll(), 101);
    QCOMPARE(f.w->dayScroll->value(), 101);
    QCOMPARE(f.w->headerGrid->source()->cellText(0, 2), QStringLiteral("Monday"));
    QCOMPARE(f.w->headerGrid->source()->cellText(1, 2), QStringLiteral("21"));
    // Today is not in the window: the cursor stays, and the cell commands act on the cell
    // under it (Thursday 24th), not on the row's name.
    QCOMPARE(f.w->rosterWindow.todayColumn(), 0);
    QCOMPARE(f.w->rosterGrid->col(), 5);
    QCOMPARE(f.w->rosterGrid->bookmark(), QStringLiteral("1"));
    QCOMPARE(f.w->rosterWindow.currentColumn(), 5);
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("X"));
    QVERIFY(f.w->rosterGrid->hasFocus());
    // The fake platform answers Yes to the next question, and the test expects Delete to clear
    // only Thursday's cell back to ~ while Bob's name stays.
    f.fake->setNextAnswer(Button::Yes);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Delete);
    QCOMPARE(f.storedName(1), QStringLiteral("Bob"));
    QCOMPARE(f.storedCells(1), QStringLiteral("~"));
}

void TestDateNavigation::jumpInNarrowLayout_data()
{
    QTest::addColumn<QDate>("date");
    // These are a weekday, a Saturday and a Sunday, since in the normal layout each of these snaps
    // differently.
    QTest::newRow("Monday") << QDate(2027, 3, 1);
    QTest::newRow("Saturday") << QDate(2027, 3, 6);
    QTest::newRow("Sunday") << QDate(2027, 3, 7);
}

void TestDateNavigation::jumpInNarrowLayout()
{
    QFETCH(QDate, date);
    RosterFixture f(kToday);
    f.fake->screenW = kNarrowScreen;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    QVERIFY(f.w->rosterWindow.narrow());
    f.goTo(QStringLiteral("0"), 2);
    f.fake->inputAnswers.enqueue(date.toString(QStringLiteral("d-M-yyyy")));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_J, Qt::ControlModifier);

    QCOMPARE(f.w->rosterWindow.anchorDate(), date);
    // A narrow jump never snaps. The window starts one day before the date, so column 1 shows the
    // date itself, and the bar stays at 100 whatever the weekday.
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(date) - 1);
    QCOMPARE(f.w->dayScroll->value(), 100);
    QCOMPARE(f.w->headerGrid->source()->cellText(1, 1), QString::number(date.day()));
    QCOMPARE(f.w->headerGrid->source()->cellText(0, 1), WeekdayName(WeekdayOfDate(date)));

    // The scroll bar already stood at 100: the next click is a user scroll of one day.
    clickScrollBar(f.w->dayScroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(date));
}

void TestDateNavigation::jumpToTodayTwiceThenScroll()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // Two jumps to today both leave the bar at 98. The second sets the value the bar already
    // holds.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.w->dayScroll->value(), 98);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.w->dayScroll->value(), 98);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(13));

    // The user's next click must still scroll. In the normal layout one arrow click moves a week,
    // from 98 to 105, and the window from Sunday 13th to Sunday 20th.
    clickScrollBar(f.w->dayScroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(f.w->dayScroll->value(), 105);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(20));
    QCOMPARE(f.w->rosterWindow.lastScroll(), 105);
}

void TestDateNavigation::dateLine_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("line");
    // In the normal layout, column 0 holds the names and columns 1 and 9 are separators, all shown
    // as a single space; columns 2 to 8 are Monday 14th to Sunday 20th, and column 10 is Monday
    // 21st. In the narrow layout, column 1 is already the 16th, and columns run on a day each.
    QTest::newRow("names column") << false << 0 << " ";
    QTest::newRow("first separator") << false << 1 << " ";
    QTest::newRow("second separator") << false << 9 << " ";
    QTest::newRow("Monday") << false << 2 << lineOf(QDate(2026, 12, 14));
    QTest::newRow("Sunday") << false << 8 << lineOf(QDate(2026, 12, 20));
    QTest::newRow("Monday after the separator") << false << 10 << lineOf(QDate(2026, 12, 21));
    QTest::newRow("narrow, names column") << true << 0 << " ";
    QTest::newRow("narrow, column 1") << true << 1 << lineOf(QDate(2026, 12, 16));
    QTest::newRow("narrow, column 5") << true << 5 << lineOf(QDate(2026, 12, 20));
}

void TestDateNavigation::dateLine()
{
    QFETCH(bool, narrow);
    QFETCH(int, col);
    QFETCH(QString, line);
    RosterFixture f(kToday);
    if (narrow)
        f.fake->screenW = kNarrowScreen;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    QCOMPARE(f.w->rosterWindow.narrow(), narrow);
    // The cursor starts on a column other than col, so the click or setCol really moves it.
    f.goTo(QStringLiteral("0"), col == 3 ? 4 : 3);
    // Width is in grid units. Columns of 100 or more are clicked like a user would; narrower
    // separators are set directly.
    if (f.w->rosterGrid->columnWidth(col) >= 100)
        f.clickCell(f.w->rosterGrid->row(), col);
    else
        f.w->rosterGrid->setCol(col);  // a separator is too narrow to hit
    QCOMPARE(f.w->rosterGrid->col(), col);
    QCOMPARE(f.w->dateLine->text(), line);
    // The caption stays the same whichever column is current.
    QCOMPARE(f.w->statusCaption->text(), QStringLiteral("Contents of Current Cell..."));
}

void TestDateNavigation::startsOnTodaysColumn()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(16), QStringLiteral("T")}})},
                                                         {QStringLiteral("Bob"), QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    // With Monday 14th in column 2, today, Wednesday 16th, is column 4, and the cursor, current
    // column, contents box and date line all start there.
    QCOMPARE(f.w->rosterWindow.todayColumn(), 4);
    QCOMPARE(f.w->rosterGrid->col(), 4);
    QCOMPARE(f.w->rosterWindow.currentColumn(), 4);
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("T"));
    QCOMPARE(f.w->dateLine->text(), lineOf(kToday));
}

// Today a Saturday of a 5-day week: its column is hidden, so the cursor goes where the
// header marks today, a column that can be seen and used.
void TestDateNavigation::hiddenTodayPutsTheCursorOnItsMark()
{
    RosterFixture f(QDate(2026, 12, 19));
    // With a 5-day week, Saturday 19th is column 7 and hidden; the cursor must land on the
    // header's marked column, which is visible.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}, {QStringLiteral("Bob"), QStringLiteral("~")}}, 5));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    QCOMPARE(f.w->rosterWindow.todayColumn(), 7);
    QVERIFY(!g->columnVisible(7));
    QCOMPARE(g->col(), f.w->headerGrid->selStartCol());
    QVERIFY(g->columnVisible(g->col()));
    QCOMPARE(f.w->rosterWindow.currentColumn(), g->col());
}

// After the window moves, the box and the date line show the cell now under the cursor, and
// typing into the grid is plain grid typing, whatever had the focus before.
void TestDateNavigation::statusLineFollowsTheWindow_data()
{
    QTest::addColumn<bool>("byJump");
    QTest::newRow("user scroll") << false;
    QTest::newRow("Jump to Today from the contents box") << true;
}

void TestDateNavigation::statusLineFollowsTheWindow()
{
    QFETCH(bool, byJump);
    RosterFixture f(kToday);
    // The cursor column shows the day `target` once the window has moved: after the scroll
    // column 3 is Tuesday 22nd; after the jump back, column 4 is today, where it was.
    const int col = byJump ? 4 : 3;
    const int target = byJump ? day(16) : day(22);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{target, QStringLiteral("Z")}})}}, 7));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), col);
    // In the normal layout one arrow click moves the window a week, to Sunday 20th.
    clickScrollBar(f.w->dayScroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(f.w->rosterWindow.firstDay(), day(20));
    if (byJump) {
        // A click gives the contents box the focus, so the Ctrl+T that follows comes from the box,
        // not the grid; afterwards the grid must have the focus again.
        QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
        QVERIFY(f.w->contentsBox->hasFocus());
        QTest::keyClick(f.w->contentsBox, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(f.w->rosterWindow.firstDay(), day(13));
    }
    DataGrid* g = f.w->rosterGrid;
    QVERIFY(g->hasFocus());
    QCOMPARE(g->col(), col);
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("Z"));
    QCOMPARE(f.w->dateLine->text(), lineOf(DateOfDayNumber(target)));

    // Typing starts an edit in the grid. The stored cell keeps Z until Return commits xy, and no
    // beep may sound on the way.
    QTest::keyClicks(g, QStringLiteral("xy"));
    QVERIFY(g->editActive());
    QCOMPARE(f.storedCells(0), Cells({{target, QStringLiteral("Z")}}));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), Cells({{target, QStringLiteral("xy")}}));
    QCOMPARE(f.fake->beeps, 0);
}

QTEST_MAIN(TestDateNavigation)
#include "test_datenavigation.moc"
