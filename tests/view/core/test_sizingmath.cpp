// The arithmetic of the sizing gestures: the all-columns step and its limits, the feedback
// text, what a single resized column shows, and the body grid's height after a row resize.

#include <QtTest>

#include "view/core/SizingMath.h"

using namespace qv;

class TestSizingMath : public QObject {
    Q_OBJECT
private slots:
    void resizeAllStep_data();
    void resizeAllStep();
    void resizeAllText();
    void columnRule_data();
    void columnRule();
    void bodyHeight_data();
    void bodyHeight();
};

void TestSizingMath::resizeAllStep_data()
{
    QTest::addColumn<int>("dayWidth");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("headerWidth");
    QTest::addColumn<int>("namesWidth");
    QTest::addColumn<int>("expected");

    // L = RoundTwips(18480 - 2010) - 210 = 16260.
    QTest::newRow("right 100") << 286 << 100.0 << 18480.0 << 2010 << 386;
    // 286 - 50 = 236: a move to the left narrows the day width by the same amount.
    QTest::newRow("left 50") << 286 << -50.0 << 18480.0 << 2010 << 236;
    // The new width is rounded half to even: 286 + 7.5 = 293.5 and 286 + 8.5 = 294.5 both give
    // 294.
    QTest::newRow("half to even down") << 286 << 7.5 << 18480.0 << 2010 << 294;
    QTest::newRow("half to even up") << 286 << 8.5 << 18480.0 << 2010 << 294;
    // 286 - 1000 is below the floor, so the width stops at 80; 286 - 206 lands on 80 exactly.
    QTest::newRow("stops at 80") << 286 << -1000.0 << 18480.0 << 2010 << 80;
    QTest::newRow("exactly 80") << 286 << -206.0 << 18480.0 << 2010 << 80;
    QTest::newRow("stops at L") << 286 << 50000.0 << 18480.0 << 2010 << 16260;
    // 16000 + 260 meets L exactly and is kept; 16000 + 259 stays one below it.
    QTest::newRow("reaching L") << 16000 << 260.0 << 18480.0 << 2010 << 16260;
    QTest::newRow("just below L") << 16000 << 259.0 << 18480.0 << 2010 << 16259;
    // A names column wide enough to leave L below 80: L wins.
    QTest::newRow("L below 80") << 286 << -500.0 << 2250.0 << 2010 << 30;
    // ...and DayWidth stays at least 1 when L falls below it.
    QTest::newRow("L not positive") << 286 << 0.0 << 2100.0 << 2010 << 1;
}

void TestSizingMath::resizeAllStep()
{
    QFETCH(int, dayWidth);
    QFETCH(double, dx);
    QFETCH(double, headerWidth);
    QFETCH(int, namesWidth);
    QFETCH(int, expected);
    QCOMPARE(ResizeAllStep(dayWidth, dx, headerWidth, namesWidth), expected);
}

void TestSizingMath::resizeAllText()
{
    // The two blanks between the parts belong to the expected text.
    QCOMPARE(ResizeAllText(386), QStringLiteral("Resizing ALL  Date Columns  W: 386"));
    QCOMPARE(ResizeAllText(80), QStringLiteral("Resizing ALL  Date Columns  W: 80"));
}

void TestSizingMath::columnRule_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("w");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<bool>("setWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("setVisible");
    QTest::addColumn<bool>("visible");

    // Normal-layout separators 1 and 17 get the separator width 12 back whatever they were dragged
    // to, and their visibility is left alone.
    QTest::newRow("separator 1 snaps back") << 1 << 400 << false << 5 << true << 12 << false << true;
    QTest::newRow("separator 17 snaps back") << 17 << 40 << false << 7 << true << 12 << false << true;
    // In narrow layouts column 1 is a day, so a width of 400 changes nothing.
    QTest::newRow("narrow column 1 keeps") << 1 << 400 << true << 7 << false << 0 << false << true;
    // Day columns dragged to 100 or less are hidden in a 5-day week but shown in a 7-day one; 101
    // leaves both width and visibility untouched.
    QTest::newRow("day 100 hidden, 5 days") << 3 << 100 << false << 5 << false << 0 << true << false;
    QTest::newRow("day 100 shown, 7 days") << 3 << 100 << false << 7 << false << 0 << true << true;
    QTest::newRow("day 101 untouched") << 3 << 101 << false << 5 << false << 0 << false << true;
    // The names column follows the same rule at 90.
    QTest::newRow("names 90 hidden, 5 days") << 0 << 90 << false << 5 << false << 0 << true << false;
    QTest::newRow("narrow day 50, 5 days") << 4 << 50 << true << 5 << false << 0 << true << false;
}

void TestSizingMath::columnRule()
{
    QFETCH(int, col);
    QFETCH(int, w);
    QFETCH(bool, narrow);
    QFETCH(int, weekLength);
    // 12 is the width that snapped-back separators take.
    const ColumnAfterResize r = ColumnRuleAfterResize(col, w, narrow, weekLength, 12);
    QTEST(r.setWidth, "setWidth");
    // width and visible mean something only when their set flag is true, so they are compared only
    // then.
    if (r.setWidth)
        QTEST(r.width, "width");
    QTEST(r.setVisible, "setVisible");
    if (r.setVisible)
        QTEST(r.visible, "visible");
}

void TestSizingMath::bodyHeight_data()
{
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<double>("expected");
    // 12000 - 3200 = 8800: 36 rows of 240 make 8640, a 37th reaches 8880.
    QTest::newRow("240") << 240 << 12000 << 8640.0;
    // A multiple equal to the limit is not below it.
    QTest::newRow("exact") << 400 << 12000 << 8400.0;
    // 3400 - 3200 leaves 200, less than one row of 400, so no row fits and the height is 0.
    QTest::newRow("no room") << 400 << 3400 << 0.0;
}

void TestSizingMath::bodyHeight()
{
    QFETCH(int, rowHeight);
    QFETCH(int, screenHeight);
    QFETCH(double, expected);
    QCOMPARE(BodyHeightFor(rowHeight, screenHeight), expected);
}

// QTEST_APPLESS_MAIN creates no application object; each function here works on its arguments
// alone.
QTEST_APPLESS_MAIN(TestSizingMath)
#include "test_sizingmath.moc"
