// Blocks through real mouse events on the window: the red frame and its popup, fill, split
// fill and Delete Block, Copy Block with the blue frame and its paste, Paste Again; each
// checked in the file (undo and redo: test_undo), and a fill whose write fails half-way
// leaving the file as it was.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "edit/core/BlockMath.h"
#include "platform/Twips.h"
#include "support/RefuseWrites.h"
#include "support/RosterFixture.h"
#include "view/core/WindowModel.h"
#include "support/GridActions.h"
#include "edit/BlockCommands.h"
#include "edit/BlockSelection.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

// The window's column of a December day (a 5-day week keeps the weekend's columns).
int col(RosterFixture& f, int d) { return qv::ColumnOfDay(f.w->rosterWindow.firstDay(), day(d)); }

// The stored texts of days from..to of December in a row: "-" for a day without entry.
QStringList stored(RosterFixture& f, int row, int from, int to)
{
    const QString cells = f.storedCells(row);
    QStringList out;
    for (int d = from; d <= to; ++d)
        out << FindDayText(cells, day(d)).value_or(QStringLiteral("-"));
    return out;
}

bool anyShown(const std::array<QLabel*, 4>& bars)
{
    for (const QLabel* b : bars)
        if (b->isVisible())
            return true;
    return false;
}

QString undoCaption(RosterFixture& f) { return f.w->undoAction->text().remove(QLatin1Char('&')); }

// Ann: Mon 14 "N", Tue 15 "AB", Sat 19 "X", Fri 18 "F", Mon 21 "M". Bob: Tue 15 "b". Cy: nothing.
std::vector<Row> threeRows()
{
    return {{QStringLiteral("Ann"), Cells({{day(15), QStringLiteral("AB")}, {day(14), QStringLiteral("N")},
                                           {day(18), QStringLiteral("F")}, {day(19), QStringLiteral("X")},
                                           {day(21), QStringLiteral("M")}})},
            {QStringLiteral("Bob"), Cells({{day(15), QStringLiteral("b")}})},
            {QStringLiteral("Cy"), QStringLiteral("~")}};
}

bool startOn(RosterFixture& f, int weekLength, const QString& file = QString())
{
    f.writeConfig(file.isEmpty() ? f.makeRoster(QStringLiteral("A.MDB"), threeRows(), weekLength) : file);
    if (!f.start())
        return false;
    f.w->activateWindow();
    f.w->rosterGrid->setFocus();
    return true;
}

using Action = std::function<void(RosterFixture&)>;
} // namespace

Q_DECLARE_METATYPE(Action)

class TestBlocks : public QObject {
    Q_OBJECT
private slots:
    void dragGivesFrameFromTwoColumns_data();
    void dragGivesFrameFromTwoColumns();
    void pressesThatStartNoBlock_data();
    void pressesThatStartNoBlock();
    void dragOffTheColumnsKeepsTheBlock();
    void blockPopupCancelAndNoChoice();
    void rightPressShowsEditMenu();
    void fillFiveWeekdays_data();
    void fillFiveWeekdays();
    void fillModeStaysOpenUntilCancel();
    void splitFillMondayToSeparator_data();
    void splitFillMondayToSeparator();
    void splitFillBegunOnSeparator();
    void deleteBlock();
    void copyFridayToMondayPastedAtTuesday();
    void pressOnBlueBarAsksToPaste();
    void copiedEmptyCellsPasteNothing();
    void pasteAgainCutToShorterBlock();
    void pasteAgainAfterRowMovePastesNothing();
    void pastePastRightEdgePastesNothing();
    void cellCommandsAfterBlockFollowTheCursor();
    void anotherRosterDropsTheBlueFrame();
    void failedWriteMidFillStoresNone();
};

void TestBlocks::dragGivesFrameFromTwoColumns_data()
{
    QTest::addColumn<int>("span");   // columns the pointer moves on from the start
    QTest::addColumn<bool>("frame");
    QTest::newRow("into the next column: one day, no frame") << 1 << false;
    QTest::newRow("into the column after: two days") << 2 << true;
    QTest::newRow("four days") << 4 << true;
}

void TestBlocks::dragGivesFrameFromTwoColumns()
{
    QFETCH(int, span);
    QFETCH(bool, frame);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    const DataGrid* g = f.w->rosterGrid;
    const int from = col(f, 14), to = from + span;
    DragAlong(f, 1, from, to);

    QCOMPARE(f.w->rosterWindow.chosenBlock().firstCol, from);
    QCOMPARE(f.w->rosterWindow.chosenBlock().lastCol, to - 1);
    QCOMPARE(f.w->rosterWindow.chosenBlock().row, 1);
    QVERIFY(!f.w->editMode.is(EditMode::Dragging));
    QCOMPARE(anyShown(redFrame(f.w.get())), frame);
    QCOMPARE(f.fake->popups, frame ? QStringList{QStringLiteral("blockMenu")} : QStringList());
    QVERIFY(part<QFrame>(f.w.get(), "fillHint")->isHidden());

    // The frame's bars: top and bottom across the block, the sides 28 wide, one row high.
    const double left = g->leftTwips() + g->columnLeft(from);
    const double right = g->leftTwips() + g->columnLeft(to);
    const double top = g->topTwips() + g->rowTop(1);
    QCOMPARE(twipsGeometry(redFrame(f.w.get())[0]), QRectF(left, top, right - left, 30));
    QCOMPARE(twipsGeometry(redFrame(f.w.get())[1]), QRectF(left, top + g->rowHeight() - 12, right - left, 30));
    QCOMPARE(twipsGeometry(redFrame(f.w.get())[2]), QRectF(left, top, 28, g->rowHeight()));
    QCOMPARE(twipsGeometry(redFrame(f.w.get())[3]), QRectF(right - 28, top, 28, g->rowHeight()));
    // The hint waits under the frame's right end.
    QCOMPARE(twipsGeometry(part<QFrame>(f.w.get(), "fillHint")).topLeft(), QPointF(right, top + g->rowHeight()));
    if (frame) {
        // The block's first cell is the current one.
        QCOMPARE(g->col(), from);
        QCOMPARE(g->row(), 1);
    }
}

void TestBlocks::pressesThatStartNoBlock_data()
{
    QTest::addColumn<int>("visibleRow");
    QTest::addColumn<bool>("namesColumn");
    QTest::newRow("on the names column") << 0 << true;
    QTest::newRow("below the last row") << 5 << false;
}

void TestBlocks::pressesThatStartNoBlock()
{
    QFETCH(int, visibleRow);
    QFETCH(bool, namesColumn);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    const QStringList before = f.storedRecords();
    f.fake->popupAnswers.enqueue(IndexIn(f.w->blockMenu, f.w->fillBlockAction));
    const int from = namesColumn ? 0 : col(f, 14);
    QVERIFY(f.w->rosterGrid->rowContaining(toTwips(f.cellPoint(visibleRow, from).y(), f.w->rosterGrid)) == (namesColumn ? 0 : -1));
    DragAlong(f, visibleRow, from, col(f, 18));
    QVERIFY(!f.w->editMode.is(EditMode::Dragging));
    QVERIFY(!anyShown(redFrame(f.w.get())));
    QVERIFY(f.fake->popups.isEmpty());
    QVERIFY(!f.w->editMode.is(EditMode::Filling));
    QCOMPARE(f.storedRecords(), before);
}

// Held past the grid's last column, the block keeps the extent it had.
void TestBlocks::dragOffTheColumnsKeepsTheBlock()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    const DataGrid* g = f.w->rosterGrid;
    const int from = col(f, 14);
    QTest::mousePress(f.w->rosterGrid->viewport(), Qt::LeftButton, {}, f.cellPoint(0, from));
    QTest::mouseMove(f.w->rosterGrid->viewport(), f.cellPoint(0, from + 3));
    const QRectF top = twipsGeometry(redFrame(f.w.get())[0]);
    QTest::mouseMove(f.w->rosterGrid->viewport(), QPoint(g->viewport()->width() + 40, f.cellPoint(0, from).y()));
    QCOMPARE(f.w->rosterWindow.chosenBlock().lastCol, from + 2);
    QCOMPARE(twipsGeometry(redFrame(f.w.get())[0]), top);
    f.fake->popupAnswers.enqueue(-1);
    QTest::mouseRelease(f.w->rosterGrid->viewport(), Qt::LeftButton, {}, QPoint(g->viewport()->width() + 40, f.cellPoint(0, from).y()));
    QCOMPARE(f.fake->popups, QStringList{QStringLiteral("blockMenu")});
    QCOMPARE(f.w->rosterWindow.chosenBlock().lastCol, from + 2);
}

// Cancel hides the red frame and nothing else; closed without a choice, the frame stays
// until the next press.
void TestBlocks::blockPopupCancelAndNoChoice()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    f.fake->popupAnswers.enqueue(-1);
    DragAlong(f, 0, col(f, 14), col(f, 17));
    QVERIFY(anyShown(redFrame(f.w.get())));
    // "Paste Again " is offered only after a paste.
    QVERIFY(!f.w->pasteAgainAction->isEnabled());
    QCOMPARE(f.w->pasteAgainAction->text().remove(u'&'), QStringLiteral("Paste Again "));
    // A disabled item cannot be chosen.
    ChooseForBlock(f, 0, col(f, 14), col(f, 17), f.w->pasteAgainAction);
    QVERIFY(anyShown(redFrame(f.w.get())));
    ChooseForBlock(f, 0, col(f, 14), col(f, 17), f.w->cancelBlockAction);
    QVERIFY(!anyShown(redFrame(f.w.get())));
    QCOMPARE(f.fake->popups.size(), 3);
    QStringList captions;
    for (const QAction* a : f.w->blockMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(u'&'));
    QCOMPARE(captions, QStringList({"Fill Block", "Copy Block", "Paste Again ", "Delete Block", "Fill Roster...",
                                    "Repeat Pattern...", "-", "Cancel"}));
    captions.clear();
    for (const QAction* a : f.w->pasteBlockMenu->actions())
        captions << a->text().remove(u'&');
    QCOMPARE(captions, QStringList({"Paste", "Cancel"}));
}

// The right button pops up the Edit menu, whose items run from there; with a copied block
// pending, the paste menu follows.
void TestBlocks::rightPressShowsEditMenu()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    f.goTo(QStringLiteral("0"), col(f, 15));
    f.fake->popupAnswers.enqueue(IndexIn(f.w->editMenu, f.w->copyCellAction));
    QTest::mouseClick(f.w->rosterGrid->viewport(), Qt::RightButton, {}, f.cellPoint(1, col(f, 16)));
    QCOMPARE(f.fake->popups, QStringList{QStringLiteral("editMenu")});
    QCOMPARE(f.fake->clipboard, QStringLiteral("AB"));

    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->copyBlockAction);
    QVERIFY(f.w->editMode.is(EditMode::PastePending));
    QVERIFY(anyShown(blueFrame(f.w.get())));
    f.fake->popups.clear();
    const QStringList before = f.storedRecords();
    QTest::mouseClick(f.w->rosterGrid->viewport(), Qt::RightButton, {}, f.cellPoint(2, col(f, 14)));
    QCOMPARE(f.fake->popups, QStringList({"editMenu", "pasteBlockMenu"}));
    QVERIFY(!f.w->editMode.is(EditMode::PastePending));
    QVERIFY(!anyShown(redFrame(f.w.get())));
    QVERIFY(!anyShown(blueFrame(f.w.get())));
    QCOMPARE(f.storedRecords(), before);
}

void TestBlocks::fillFiveWeekdays_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter in the contents box") << false << "D" << "D";
    QTest::newRow("OK... Fill Block") << true << "D" << "D";
    QTest::newRow("no reserved character reaches a cell") << false << "A~B" << "AB";
}

void TestBlocks::fillFiveWeekdays()
{
    QFETCH(bool, byButton);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 5));
    const QStringList before = f.storedRecords();
    ChooseForBlock(f, 0, col(f, 14), col(f, 21), f.w->fillBlockAction);

    // Fill mode: the red panel, its caption, the hint and the three buttons.
    QVERIFY(f.w->editMode.is(EditMode::Filling));
    QCOMPARE(f.w->statusCaption->text(), QStringLiteral("Fill each cell in the Red block with the following text..."));
    QCOMPARE(f.w->statusCaption->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(f.w->statusCaption->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(f.w->statusPanel->palette().color(QPalette::Window), QColor(Qt::red));
    QVERIFY(f.w->dateLine->isHidden());
    QVERIFY(part<QFrame>(f.w.get(), "fillHint")->isVisible());
    QVERIFY(f.w->findChild<QLabel*>(QStringLiteral("fillHintText"))->text().startsWith(QStringLiteral(" Into the red box")));
    const QList<std::pair<QPushButton*, QStringList>> buttons = {
        {part<QPushButton>(f.w.get(), "fillButton"), {"OK... Fill Block", "Fills each cell in the red block with ALL the text seen here."}},
        {part<QPushButton>(f.w.get(), "splitFillButton"), {"OK ...Split-Fill", "Fills by Splitting the text across the Red Block  - One letter per cell."}},
        {part<QPushButton>(f.w.get(), "cancelFillButton"), {"Cancel Fill", "Cancels the Fill."}}};
    for (const auto& [b, texts] : buttons) {
        QVERIFY(b->isVisible());
        QCOMPARE(b->text(), texts[0]);
        QCOMPARE(b->toolTip(), texts[1]);
    }
    // The box starts with the block's first cell; its changes write no cell.
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("N"));
    f.w->contentsBox->selectAll();
    if (typed.contains(QLatin1Char('~')))
        f.w->contentsBox->insert(typed);   // as a paste or a drop brings it
    else
        QTest::keyClicks(f.w->contentsBox, typed);
    QCOMPARE(f.storedRecords(), before);

    if (byButton)
        QTest::mouseClick(part<QPushButton>(f.w.get(), "fillButton"), Qt::LeftButton);
    else
        QTest::keyClick(f.w->contentsBox, Qt::Key_Return);
    QCOMPARE(stored(f, 0, 13, 21), QStringList({"-", text, text, text, text, text, "X", "-", "M"}));
    QCOMPARE(f.storedRecords().mid(1), before.mid(1));
    for (int d = 14; d <= 18; ++d)
        QCOMPARE(f.shown(0, col(f, d)), text);
    // Fill mode stays open; only the hint goes.
    QVERIFY(f.w->editMode.is(EditMode::Filling));
    QVERIFY(part<QPushButton>(f.w.get(), "fillButton")->isVisible());
    QVERIFY(anyShown(redFrame(f.w.get())));
    QVERIFY(part<QFrame>(f.w.get(), "fillHint")->isHidden());
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Fill Block"));
    for (const auto& box : f.fake->boxes)
        QVERIFY2(!box.text.startsWith(QLatin1String("ERROR")), qPrintable(box.text));
}

// After a fill the text can be changed and filled again, or split; Cancel Fill ends it.
void TestBlocks::fillModeStaysOpenUntilCancel()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    OpenFill(f, 2, col(f, 14), col(f, 17), QStringLiteral("E"));
    QTest::keyClick(f.w->contentsBox, Qt::Key_Return);
    QCOMPARE(stored(f, 2, 14, 17), QStringList({"E", "E", "E", "-"}));
    f.w->contentsBox->selectAll();
    QTest::keyClicks(f.w->contentsBox, QStringLiteral("LN"));
    QTest::mouseClick(part<QPushButton>(f.w.get(), "splitFillButton"), Qt::LeftButton);
    // Past the text's end a day is emptied: its entry goes.
    QCOMPARE(stored(f, 2, 14, 17), QStringList({"L", "N", "-", "-"}));
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Split Fill"));
    QVERIFY(f.w->editMode.is(EditMode::Filling));

    QTest::mouseClick(part<QPushButton>(f.w.get(), "cancelFillButton"), Qt::LeftButton);
    QVERIFY(!f.w->editMode.is(EditMode::Filling));
    QVERIFY(!anyShown(redFrame(f.w.get())));
    QVERIFY(part<QPushButton>(f.w.get(), "fillButton")->isHidden());
    QCOMPARE(f.w->statusCaption->text(), QStringLiteral("Contents of Current Cell..."));
    // The box edits the current cell again, not the block.
    const QStringList before = f.storedRecords();
    QTest::keyClick(f.w->contentsBox, Qt::Key_Return);
    QCOMPARE(f.storedRecords(), before);
    CtrlKey(f, Qt::Key_Z);
    QCOMPARE(stored(f, 2, 14, 17), QStringList({"E", "E", "E", "-"}));
    CtrlKey(f, Qt::Key_Z);
    QCOMPARE(f.storedCells(2), QStringLiteral("~"));
}

void TestBlocks::splitFillMondayToSeparator_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<QStringList>("expected");   // Sunday 13 to Monday 21
    QTest::newRow("5-day week: the weekend keeps its entries") << 5
        << QStringList({"-", "A", "B", "C", "D", "E", "X", "-", "M"});
    QTest::newRow("7-day week: the weekend is emptied") << 7
        << QStringList({"-", "A", "B", "C", "D", "E", "-", "", "M"});
}

void TestBlocks::splitFillMondayToSeparator()
{
    QFETCH(int, weekLength);
    QFETCH(QStringList, expected);
    RosterFixture f(kToday);
    QVERIFY(startOn(f, weekLength));
    const QStringList before = f.storedRecords();
    // Monday 14 to the separator before Monday 21.
    OpenFill(f, 0, col(f, 14), col(f, 21), QStringLiteral("ABCDE"));
    QCOMPARE(f.w->rosterWindow.chosenBlock().lastCol, col(f, 21) - 1);
    QTest::mouseClick(part<QPushButton>(f.w.get(), "splitFillButton"), Qt::LeftButton);
    QCOMPARE(stored(f, 0, 13, 21), expected);
    QCOMPARE(f.storedRecords().mid(1), before.mid(1));
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Split Fill"));
    CtrlKey(f, Qt::Key_Z);
    QCOMPARE(f.storedRecords(), before);
    CtrlKey(f, Qt::Key_Y);
    QCOMPARE(stored(f, 0, 13, 21), expected);
}

// The separator is left as it was; the first day after it takes the first character.
void TestBlocks::splitFillBegunOnSeparator()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    // A separator narrower than a pixel cannot be pressed: take one that has a pixel.
    int sep = -1;
    for (int k = 9; k < f.w->rosterWindow.lastColumn() - 4 && sep < 0; k += 8)
        if (!PointIn(f, 0, k).isNull())
            sep = k;
    if (sep < 0)
        QSKIP("no separator of this window has a pixel of its own");
    const QStringList before = f.storedRecords();
    const QString sepText = f.shown(0, sep);
    OpenFill(f, 0, sep, sep + 3, QStringLiteral("PQ"));
    QCOMPARE(f.w->rosterWindow.chosenBlock().firstCol, sep);
    QTest::mouseClick(part<QPushButton>(f.w.get(), "splitFillButton"), Qt::LeftButton);
    const int monday = ColumnDay(f.w->rosterWindow.firstDay(), sep + 1, false);
    const QString cells = f.storedCells(0);
    QCOMPARE(FindDayText(cells, monday), std::optional<QString>(QStringLiteral("P")));
    QCOMPARE(FindDayText(cells, monday + 1), std::optional<QString>(QStringLiteral("Q")));
    // The Sunday before the separator keeps what it had.
    QCOMPARE(FindDayText(cells, monday - 1), FindDayText(before.first().section(QLatin1Char('|'), 1), monday - 1));
    QCOMPARE(f.shown(0, sep), sepText);
    QVERIFY(f.fake->boxes.isEmpty());
}

// Delete Block asks nothing: days with an entry lose it, days without get an empty one.
void TestBlocks::deleteBlock()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 5));
    const QStringList before = f.storedRecords();
    ChooseForBlock(f, 0, col(f, 14), col(f, 18), f.w->deleteBlockAction);
    QVERIFY(f.fake->boxes.isEmpty());
    QCOMPARE(stored(f, 0, 13, 19), QStringList({"-", "-", "-", "", "", "F", "X"}));
    for (int d = 14; d <= 17; ++d)
        QVERIFY(f.shown(0, col(f, d)).isEmpty());
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Delete Block"));
    CtrlKey(f, Qt::Key_Z);
    QCOMPARE(f.storedRecords(), before);
    QCOMPARE(f.shown(0, col(f, 15)), QStringLiteral("AB"));
}

// Friday to Monday across a hidden weekend: five slots. At a Tuesday the blue frame covers
// Tuesday and Wednesday only, so Friday's text alone lands.
void TestBlocks::copyFridayToMondayPastedAtTuesday()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 5));
    const QStringList before = f.storedRecords();
    ChooseForBlock(f, 0, col(f, 18), col(f, 22), f.w->copyBlockAction);
    QVERIFY(f.w->editMode.is(EditMode::PastePending));
    // The blue frame starts over the red one: the five slots copied.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(blueFrame(f.w.get())[i]->isVisible());
        QCOMPARE(twipsGeometry(blueFrame(f.w.get())[i]), twipsGeometry(redFrame(f.w.get())[i]));
    }
    QCOMPARE(f.storedRecords(), before);

    PasteAt(f, 1, col(f, 15), f.w->pasteBlockHereAction);
    QCOMPARE(f.w->rosterWindow.pasteTarget().firstCol, col(f, 15));
    QCOMPARE(f.w->rosterWindow.pasteTarget().lastCol, col(f, 16));
    QCOMPARE(stored(f, 1, 13, 22), QStringList({"-", "-", "F", "-", "-", "-", "-", "-", "-", "-"}));
    QCOMPARE(f.storedRecords()[0], before[0]);
    QCOMPARE(f.storedRecords()[2], before[2]);
    QCOMPARE(f.shown(1, col(f, 15)), QStringLiteral("F"));
    QVERIFY(!f.w->editMode.is(EditMode::PastePending));
    QVERIFY(!anyShown(redFrame(f.w.get())));
    QVERIFY(!anyShown(blueFrame(f.w.get())));
    QVERIFY(f.w->pasteAgainAction->isEnabled());
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Paste Block"));
    // No row's name is held after a block copy: Paste Row has nothing to paste.
    const int beeps = f.fake->beeps;
    f.goTo(QStringLiteral("2"), 2);
    f.fake->setNextAnswer(Button::Yes);
    CtrlKey(f, Qt::Key_V);
    QVERIFY(f.fake->boxes.isEmpty());
    QCOMPARE(f.fake->beeps, beeps + 1);
    QCOMPARE(f.storedRecords()[2], before[2]);
}

// A press on a blue bar asks too; whatever the answer, the pending paste ends.
void TestBlocks::pressOnBlueBarAsksToPaste()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->copyBlockAction);
    const QStringList before = f.storedRecords();
    QTest::mouseMove(f.w->rosterGrid->viewport(), f.cellPoint(2, col(f, 17)));
    QCOMPARE(f.w->rosterWindow.pasteTarget().row, 2);
    QCOMPARE(f.w->rosterWindow.pasteTarget().firstCol, col(f, 17));
    QCOMPARE(f.w->rosterWindow.pasteTarget().lastCol, col(f, 18));
    const DataGrid* g = f.w->rosterGrid;
    QCOMPARE(twipsGeometry(blueFrame(f.w.get())[0]).topLeft(),
             QPointF(g->leftTwips() + g->columnLeft(col(f, 17)), g->topTwips() + g->rowTop(2)));
    f.fake->popupAnswers.enqueue(IndexIn(f.w->pasteBlockMenu, f.w->cancelPasteAction));
    QTest::mouseClick(blueFrame(f.w.get())[0], Qt::LeftButton);
    QCOMPARE(f.fake->popups.last(), QStringLiteral("pasteBlockMenu"));
    QVERIFY(!f.w->editMode.is(EditMode::PastePending));
    QVERIFY(!anyShown(blueFrame(f.w.get())));
    QCOMPARE(f.storedRecords(), before);

    // Chosen "Paste" there, the block lands where the blue frame was.
    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->copyBlockAction);
    QTest::mouseMove(f.w->rosterGrid->viewport(), f.cellPoint(2, col(f, 17)));
    f.fake->popupAnswers.enqueue(IndexIn(f.w->pasteBlockMenu, f.w->pasteBlockHereAction));
    QTest::mouseClick(blueFrame(f.w.get())[2], Qt::LeftButton);
    QCOMPARE(stored(f, 2, 16, 19), QStringList({"-", "N", "AB", "-"}));
}

void TestBlocks::copiedEmptyCellsPasteNothing()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    const QStringList before = f.storedRecords();
    ChooseForBlock(f, 2, col(f, 14), col(f, 17), f.w->copyBlockAction);
    PasteAt(f, 0, col(f, 14), f.w->pasteBlockHereAction);
    QCOMPARE(f.storedRecords(), before);
    QVERIFY(!f.w->pasteAgainAction->isEnabled());
    QVERIFY(!f.w->undoAction->isEnabled());
}

// Paste Again after a paste over four columns, into a block of two: the first two slots.
void TestBlocks::pasteAgainCutToShorterBlock()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    // Ann's Monday to Thursday: N, AB, -, -; then Bob's Monday to Thursday pasted over.
    ChooseForBlock(f, 0, col(f, 14), col(f, 18), f.w->copyBlockAction);
    PasteAt(f, 2, col(f, 21), f.w->pasteBlockHereAction);
    QCOMPARE(f.w->rosterWindow.pasteTarget().lastCol - f.w->rosterWindow.pasteTarget().firstCol, 3);
    QCOMPARE(stored(f, 2, 21, 25), QStringList({"N", "AB", "", "", "-"}));
    QVERIFY(f.w->pasteAgainAction->isEnabled());
    const QStringList before = f.storedRecords();

    ChooseForBlock(f, 1, col(f, 16), col(f, 18), f.w->pasteAgainAction);
    QCOMPARE(f.w->rosterWindow.pasteTarget().firstCol, col(f, 16));
    QCOMPARE(f.w->rosterWindow.pasteTarget().lastCol, col(f, 17));
    QCOMPARE(stored(f, 1, 15, 18), QStringList({"b", "N", "AB", "-"}));
    QCOMPARE(f.storedRecords()[0], before[0]);
    QCOMPARE(f.storedRecords()[2], before[2]);
    QCOMPARE(undoCaption(f), QStringLiteral("Undo Paste Again"));
    QVERIFY(f.w->pasteAgainAction->isEnabled());
}

// A row move discards the block clipboard while "Paste Again " is still offered.
void TestBlocks::pasteAgainAfterRowMovePastesNothing()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->copyBlockAction);
    PasteAt(f, 2, col(f, 14), f.w->pasteBlockHereAction);
    QVERIFY(f.w->pasteAgainAction->isEnabled());
    f.goTo(QStringLiteral("1"), 2);
    CtrlKey(f, Qt::Key_D);
    const QStringList before = f.storedRecords();
    const int boxes = f.fake->boxes.size();
    ChooseForBlock(f, 0, col(f, 16), col(f, 19), f.w->pasteAgainAction);
    QCOMPARE(f.storedRecords(), before);
    QCOMPARE(f.fake->boxes.size(), boxes);
    QVERIFY(!f.w->pasteAgainAction->isEnabled());
}

// With the blue frame's end past the grid's right edge the frame is hidden, and Paste
// there places nothing.
void TestBlocks::pastePastRightEdgePastesNothing()
{
    RosterFixture f(kToday);
    // The grid follows the screen the fake reports; the pointer reaches only the window's
    // part of it, so the two are made to fit.
    f.fake->screenW = 760 * 15;
    QVERIFY(startOn(f, 7));
    QVERIFY(f.w->rosterGrid->mapTo(f.w.get(), QPoint(f.w->rosterGrid->width(), 0)).x() <= f.w->width());
    ChooseForBlock(f, 0, col(f, 14), col(f, 18), f.w->copyBlockAction);
    const QStringList before = f.storedRecords();
    int last = f.w->rosterWindow.lastColumn();
    while (last > 0 && f.w->rosterGrid->columnLeft(last) == 0)
        --last;
    PasteAt(f, 1, last, f.w->pasteBlockHereAction);
    QVERIFY(f.w->rosterWindow.pasteTarget().lastCol < f.w->rosterWindow.pasteTarget().firstCol);
    QVERIFY(!anyShown(blueFrame(f.w.get())));
    QCOMPARE(f.storedRecords(), before);
    QVERIFY(!f.w->pasteAgainAction->isEnabled());
}

// After Delete Block the box keeps out of the cells until the next press, but a cell
// command still acts on the cell the cursor has moved to, not on the block's last cell.
void TestBlocks::cellCommandsAfterBlockFollowTheCursor()
{
    RosterFixture f(kToday);
    QVERIFY(startOn(f, 7));
    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->deleteBlockAction);
    QCOMPARE(stored(f, 0, 14, 18), QStringList({"-", "-", "-", "-", "F"}));
    QCOMPARE(f.w->rosterGrid->col(), col(f, 15));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Right);
    QCOMPARE(f.w->rosterGrid->col(), col(f, 18));
    f.fake->setNextAnswer(Button::Yes);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Delete);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(stored(f, 0, 14, 18), QStringList({"-", "-", "-", "-", "-"}));
}

// A copied block waiting for its paste ends with the roster: no blue frame stays behind.
void TestBlocks::anotherRosterDropsTheBlueFrame()
{
    RosterFixture f(kToday);
    const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    QVERIFY(startOn(f, 7));
    ChooseForBlock(f, 0, col(f, 14), col(f, 16), f.w->copyBlockAction);
    QVERIFY(anyShown(blueFrame(f.w.get())));
    f.fake->fileAnswers.enqueue(other);
    f.w->openRosterAction->trigger();
    QTRY_COMPARE(f.m.RosterPath, other);
    QVERIFY(!f.w->editMode.is(EditMode::PastePending));
    QVERIFY(!anyShown(blueFrame(f.w.get())));
    QVERIFY(!anyShown(redFrame(f.w.get())));
}

// The engine refuses the write of the third day: the two before it go back as well, and
// the failure is told once.
void TestBlocks::failedWriteMidFillStoresNone()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), threeRows(), 7);
    QCOMPARE(RefuseRosterUpdates(file, QStringLiteral("instr(NEW.Cells, '~%1C~') > 0").arg(day(16))), QString());
    QVERIFY(startOn(f, 7, file));
    const QStringList before = f.storedRecords();
    OpenFill(f, 2, col(f, 14), col(f, 19), QStringLiteral("ABCDE"));
    QTest::mouseClick(part<QPushButton>(f.w.get(), "splitFillButton"), Qt::LeftButton);
    QCOMPARE(f.fake->boxes.size(), 1);
    QVERIFY(f.fake->boxes[0].text.startsWith(QStringLiteral("ERROR")));
    QVERIFY(f.fake->boxes[0].text.contains(QStringLiteral("refused by the test")));
    QCOMPARE(f.storedRecords(), before);
    for (int d = 14; d <= 18; ++d)
        QVERIFY(f.shown(2, col(f, d)).isEmpty());
    QVERIFY(!f.w->undoAction->isEnabled());
}

QTEST_MAIN(TestBlocks)
#include "test_blocks.moc"
