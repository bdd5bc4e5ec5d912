// A block chosen from the keyboard: Shift with the arrows, Home, End and the page keys widens
// it from the current cell under the same red frame as the mouse's; Shift+F10 or the menu key
// pops the block's menu up (the Edit menu without a block), and every block command works
// on it.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "support/GridActions.h"
#include "support/WindowParts.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
const int kMon = DayNumber(2026, 12, 14);

QStringList stored(RosterFixture& f, int row, int from, int count)
{
    const QString cells = f.storedCells(row);
    QStringList out;
    for (int d = from; d < from + count; ++d)
        out << FindDayText(cells, d).value_or(QStringLiteral("-"));
    return out;
}

bool framed(RosterFixture& f)
{
    for (QLabel* bar : redFrame(f.w.get()))
        if (!bar->isVisible())
            return false;
    return true;
}

void shiftKey(RosterFixture& f, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(f.w->rosterGrid, key, Qt::ShiftModifier);
}

} // namespace

class TestKeyboardBlock : public QObject {
    Q_OBJECT
private slots:
    void fiveDaysFilledFromThePopupAndUndone();
    void blockGrowsShrinksAndEnds();
    void menuKeyWithoutABlockPopsTheEditMenu();
};

void TestKeyboardBlock::fiveDaysFilledFromThePopupAndUndone()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("K.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7);
    f.writeConfig(file);
    QVERIFY(f.start());
    const int mon = f.w->rosterWindow.columnOfDay(kMon);
    f.goTo(QStringLiteral("0"), mon);
    shiftKey(f, Qt::Key_Right, 4);
    QCOMPARE(f.w->rosterWindow.chosenBlock(), (ColumnBlock{0, mon, f.w->rosterWindow.columnOfDay(kMon + 4)}));
    QVERIFY(framed(f));
    // The cursor stays where the block began.
    QCOMPARE(f.w->rosterGrid->col(), mon);

    f.fake->popupAnswers.enqueue(IndexIn(f.w->blockMenu, f.w->fillBlockAction));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(f.fake->popups.value(0), f.w->blockMenu->objectName());
    f.w->contentsBox->selectAll();
    QTest::keyClicks(f.w->contentsBox, QStringLiteral("L"));
    QTest::keyClick(f.w->contentsBox, Qt::Key_Return);
    QCOMPARE(stored(f, 0, kMon - 1, 7), QStringList({"-", "L", "L", "L", "L", "L", "-"}));

    CtrlKey(f, Qt::Key_Z);
    QCOMPARE(stored(f, 0, kMon - 1, 7), QStringList({"-", "-", "-", "-", "-", "-", "-"}));
}

void TestKeyboardBlock::blockGrowsShrinksAndEnds()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("K.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                                 {QStringLiteral("Bob"), QStringLiteral("~")}}, 7);
    f.writeConfig(file);
    QVERIFY(f.start());
    const RosterWindow& win = f.w->rosterWindow;
    const int wed = win.columnOfDay(kMon + 2);
    f.goTo(QStringLiteral("1"), wed);
    // Across the week's end the separator is passed over: Sunday, then Monday.
    shiftKey(f, Qt::Key_Right, 5);
    QCOMPARE(win.chosenBlock(), (ColumnBlock{1, wed, win.columnOfDay(kMon + 7)}));
    shiftKey(f, Qt::Key_Left, 2);
    QCOMPARE(win.chosenBlock(), (ColumnBlock{1, wed, win.columnOfDay(kMon + 5)}));
    // Back past where it began: the block lies left of it.
    shiftKey(f, Qt::Key_Left, 5);
    QCOMPARE(win.chosenBlock(), (ColumnBlock{1, win.columnOfDay(kMon), wed}));
    shiftKey(f, Qt::Key_PageDown);
    QCOMPARE(win.chosenBlock(), (ColumnBlock{1, wed, win.columnOfDay(kMon + 7)}));
    shiftKey(f, Qt::Key_End);
    int lastDay = win.lastColumn();
    while (lastDay > 1 && !win.isDayColumn(lastDay))
        --lastDay;
    QCOMPARE(win.chosenBlock().lastCol, lastDay);
    QVERIFY(framed(f));
    // A plain move ends it.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Right);
    QTRY_VERIFY(!framed(f));
    QCOMPARE(f.w->rosterGrid->col(), wed + 1);
    // Started again from the new cell.
    shiftKey(f, Qt::Key_Right);
    QCOMPARE(win.chosenBlock(), (ColumnBlock{1, wed + 1, wed + 2}));
}

void TestKeyboardBlock::menuKeyWithoutABlockPopsTheEditMenu()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("K.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7);
    f.writeConfig(file);
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kMon));
    f.fake->popupAnswers.enqueue(-1);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Menu);
    QCOMPARE(f.fake->popups, QStringList{f.w->editMenu->objectName()});
}

QTEST_MAIN(TestKeyboardBlock)
#include "test_keyboardblock.moc"
