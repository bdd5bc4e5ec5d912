// Broken rules and wishes are marked on the cells they concern as the user types: a red
// line under the cells of a broken rule, a blue corner on a day with a wish, and a tooltip
// naming the rule and its numbers. Undo takes a mark away with the cell.

#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QtTest>

#include "support/RulesFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
const int kMon = DayNumber(2026, 12, 14);

// Codes D, E and N (N not followed by D or E); Ann works at most five days in a row and 40
// hours a week and wishes not to work D on Friday; Bob has the default contract.
QString makeRoster(RosterFixture& f)
{
    const QString file = f.makeRoster(QStringLiteral("M.MDB"),
                                      {{QStringLiteral("Ann"), QString()}, {QStringLiteral("Bob"), QString()}}, 7);
    rules::RulesModel m;
    rules::CodeMeaning d{QStringLiteral("D")}, e{QStringLiteral("E")}, n{QStringLiteral("N")};
    d.start = 8 * 60, d.end = 16 * 60;
    e.start = 14 * 60, e.end = 22 * 60;
    n.start = 22 * 60, n.end = 6 * 60;
    n.notFollowedBy = QStringList{QStringLiteral("D"), QStringLiteral("E")};
    m.codes = {d, e, n};
    rules::Contract ann;
    ann.mostDaysInRow = 5;
    ann.mostMinutes[size_t(rules::Period::Week)] = 40 * 60;
    m.contracts[QStringLiteral("Ann")] = ann;
    m.wishes.push_back(rules::Wish{QStringLiteral("Ann"), kMon + 4, QStringLiteral("D"), false, 3});
    return WriteRulesTo(file, m) ? file : QString();
}

QString tipAt(RosterFixture& f, int row, int day)
{
    const QPoint p = f.cellPoint(row, f.w->rosterWindow.columnOfDay(day));
    QHelpEvent help(QEvent::ToolTip, p, f.w->rosterGrid->viewport()->mapToGlobal(p));
    QApplication::sendEvent(f.w->rosterGrid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What the grid paints on a cell: its bottom line red, its top-left corner blue.
struct Painted {
    bool red = false, blue = false;
};
Painted paintedAt(RosterFixture& f, int row, int day)
{
    const DataGrid* g = f.w->rosterGrid;
    const QImage shot = f.w->rosterGrid->viewport()->grab().toImage();
    const double k = g->logicalDpiX() / 1440.0;
    const int col = f.w->rosterWindow.columnOfDay(day);
    const int x0 = int(std::lround(g->columnLeft(col) * k)), x1 = int(std::lround((g->columnLeft(col) + g->columnWidth(col)) * k));
    const int y0 = int(std::lround(g->rowTop(row) * k)), y1 = int(std::lround((g->rowTop(row) + g->rowHeight()) * k));
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](int x, int y) { return QColor(shot.pixel(int(x * ratio), int(y * ratio))); };
    Painted p;
    p.red = pixel((x0 + x1) / 2, y1 - 3) == QColor(220, 0, 0);
    p.blue = pixel(x0 + 1, y0 + 1) == QColor(0, 90, 200);
    return p;
}

bool markedOnly(RosterFixture& f, int row, const QList<int>& days, int from, int to)
{
    for (int d = from; d <= to; ++d)
        if (paintedAt(f, row, d).red != days.contains(d))
            return false;
    return true;
}

} // namespace

class TestRuleMarks : public QObject {
    Q_OBJECT
private slots:
    void sixthDayInARowIsMarkedAndUndoneWithItsCell();
    void forbiddenFollowerMarksBothDays();
    void wishIsMarkedInTheCorner();
};

void TestRuleMarks::sixthDayInARowIsMarkedAndUndoneWithItsCell()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    // Five days of 8 hours keep both of Ann's limits.
    for (int d = kMon; d < kMon + 5; ++d)
        TypeIntoDay(f, 0, d, QStringLiteral("D"));
    QTRY_COMPARE(f.shown(0, f.w->rosterWindow.columnOfDay(kMon + 4)), QStringLiteral("D"));
    QVERIFY(markedOnly(f, 0, {}, kMon - 3, kMon + 8));
    QCOMPARE(tipAt(f, 0, kMon + 2), QString());

    // A sixth breaks both: six in a row, 48 hours in the week.
    TypeIntoDay(f, 0, kMon + 5, QStringLiteral("D"));
    const QList<int> week{kMon, kMon + 1, kMon + 2, kMon + 3, kMon + 4, kMon + 5};
    QTRY_VERIFY(markedOnly(f, 0, week, kMon - 3, kMon + 8));
    const QString tip = tipAt(f, 0, kMon + 5);
    QVERIFY2(tip.contains(QStringLiteral("Most days in a row: 6 shifts in a row; most 5")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Most hours: 48 hours in the week; most 40")), qPrintable(tip));
    // Bob, on the default contract without limits, is not marked for the same days.
    for (int d = kMon; d <= kMon + 5; ++d)
        TypeIntoDay(f, 1, d, QStringLiteral("D"));
    QTRY_COMPARE(f.shown(1, f.w->rosterWindow.columnOfDay(kMon + 5)), QStringLiteral("D"));
    QVERIFY(markedOnly(f, 1, {}, kMon - 3, kMon + 8));

    // Undo takes the marks away with the cell.
    const int saturday = f.w->rosterWindow.columnOfDay(kMon + 5);
    for (int i = 0; i < 12 && !f.shown(0, saturday).isEmpty(); ++i)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.shown(0, saturday), QString());
    QCOMPARE(f.shown(0, saturday - 1), QStringLiteral("D"));
    QTRY_VERIFY(markedOnly(f, 0, {}, kMon - 3, kMon + 8));
    QCOMPARE(tipAt(f, 0, kMon + 4), QStringLiteral("Wish against D, weight 3: not met"));
}

void TestRuleMarks::forbiddenFollowerMarksBothDays()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    TypeIntoDay(f, 1, kMon + 1, QStringLiteral("N"));
    TypeIntoDay(f, 1, kMon + 2, QStringLiteral("E"));
    QTRY_VERIFY(markedOnly(f, 1, {kMon + 1, kMon + 2}, kMon - 1, kMon + 5));
    QCOMPARE(tipAt(f, 1, kMon + 2), QStringLiteral("Not allowed the next day: N then E"));
    // A day off between them mends it.
    f.storeText(QStringLiteral("1"), f.w->rosterWindow.columnOfDay(kMon + 2), QString());
    TypeIntoDay(f, 1, kMon + 3, QStringLiteral("E"));
    QTRY_VERIFY(markedOnly(f, 1, {}, kMon - 1, kMon + 5));
}

void TestRuleMarks::wishIsMarkedInTheCorner()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    QTRY_VERIFY(paintedAt(f, 0, kMon + 4).blue);
    QVERIFY(!paintedAt(f, 0, kMon + 3).blue);
    QVERIFY(!paintedAt(f, 1, kMon + 4).blue);
    QCOMPARE(tipAt(f, 0, kMon + 4), QStringLiteral("Wish against D, weight 3: met"));
    TypeIntoDay(f, 0, kMon + 4, QStringLiteral("D"));
    QTRY_COMPARE(tipAt(f, 0, kMon + 4), QStringLiteral("Wish against D, weight 3: not met"));
    QVERIFY(paintedAt(f, 0, kMon + 4).blue);
}

QTEST_MAIN(TestRuleMarks)
#include "test_rulemarks.moc"
