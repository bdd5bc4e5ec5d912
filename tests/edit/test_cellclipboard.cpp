// Copy Cell, Paste Cell and Delete Cell through keys, menu items and toolbar buttons,
// read back from the roster file.
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "support/RosterFixture.h"
#include "edit/CellEditing.h"

using namespace qv;
using namespace qv::test;

namespace {
// Column 1 holds the window's first day, so column c shows day(12 + c): column 2 is 14 December,
// column 3 is 15 and column 5 is 17.
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
// Turns a December 2026 date into the day number that stored cell entries are keyed by, so
// expected Cells strings can be built from plain dates.
int day(int d) { return DayNumber(QDate(2026, 12, d)); }
const QString kAnn = QStringLiteral("Ann");
// The copy and paste tests select its "H" and its "7.5" parts separately in the contents box.
const QString kHol = QStringLiteral("H 7.5");

// The ways into each command.
enum Via { ViaKey, ViaMenu, ViaButton };

// All three paths are expected to give the same result: Ctrl+C is sent to the grid, the menu
// action is triggered directly, and the toolbar button gets a real mouse click.
void copyCell(RosterFixture& f, Via via)
{
    if (via == ViaKey)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_C, Qt::ControlModifier);
    else if (via == ViaMenu)
        f.w->copyCellAction->trigger();
    else
        QTest::mouseClick(f.w->CopyButton, Qt::LeftButton);
}

// The key path uses Shift+Insert on the grid. Ctrl+V is left to the contents box's own paste,
// which test_cellediting checks.
void pasteCell(RosterFixture& f, Via via)
{
    if (via == ViaKey)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Insert, Qt::ShiftModifier);
    else if (via == ViaMenu)
        f.w->pasteCellAction->trigger();
    else
        QTest::mouseClick(f.w->PasteButton, Qt::LeftButton);
}

// Only two paths are told apart: ViaKey sends a plain Delete to the grid, and any other value
// triggers the menu action.
void deleteCellBy(RosterFixture& f, Via via)
{
    if (via == ViaKey)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Delete);
    else
        f.w->deleteCellAction->trigger();
}

// Sets the fake clipboard's text and its has-text flag together. The flag is kept apart from the
// text so tests can tell an empty text from no text at all.
void putOnClipboard(RosterFixture& f, const QString& text)
{
    f.fake->clipboard = text;
    f.fake->clipboardHasText = true;
}
} // namespace

class TestCellClipboard : public QObject {
    Q_OBJECT
private slots:
    void copyPutsTheCellText_data();
    void copyPutsTheCellText();
    void pasteStoresAtOnce_data();
    void pasteStoresAtOnce();
    void copyAndPasteWorkOnTheBoxInUse();
    void deleteWhileTheBoxIsInUse();
    void pasteIntoNamesColumnSetsTheName();
    void pastedReservedCharacterIsDropped_data();
    void pastedReservedCharacterIsDropped();
    void emptyClipboardEmptiesTheCell();
    void deleteCell_data();
    void deleteCell();
    void deleteOnNewRowLineAsksNothing();
    void separatorIsNeverStored_data();
    void separatorIsNeverStored();
    void noCurrentColumn();
    void copyAfterScrollingCopiesTheCell();
};

void TestCellClipboard::copyPutsTheCellText_data()
{
    QTest::addColumn<int>("via");
    QTest::newRow("Ctrl+C") << int(ViaKey);
    QTest::newRow("menu") << int(ViaMenu);
    QTest::newRow("toolbar") << int(ViaButton);
}

// The clipboard is filled with "old" first, so the compare proves the copy overwrote it. No beep
// is allowed, and Copy Cell must not open a grid edit.
void TestCellClipboard::copyPutsTheCellText()
{
    QFETCH(int, via);
    RosterFixture f(kToday);
    // One row, Ann, with a single entry on 14 December, which is column 2 of the window.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    putOnClipboard(f, QStringLiteral("old"));
    copyCell(f, Via(via));
    QVERIFY(f.fake->clipboardHasText);
    QCOMPARE(f.fake->clipboard, kHol);
    QCOMPARE(f.fake->beeps, 0);
    QVERIFY(!f.w->rosterGrid->editActive());
}

void TestCellClipboard::pasteStoresAtOnce_data()
{
    QTest::addColumn<int>("via");
    QTest::newRow("Shift+Insert") << int(ViaKey);
    QTest::newRow("menu") << int(ViaMenu);
    QTest::newRow("toolbar") << int(ViaButton);
}

// The copy is taken from row 0, column 2 (day 14) and pasted into row 1, column 5 (day 17). The
// paste must be stored at once, without Return, and the grid, the view and the contents box must
// all show it.
void TestCellClipboard::pasteStoresAtOnce()
{
    QFETCH(int, via);
    RosterFixture f(kToday);
    // Bob starts with "~", the stored form of a row without entries, so his only entry after the
    // paste is the pasted one.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})},
                                                         {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // Only the paste path varies between rows, so the copy always goes through Ctrl+C.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_C, Qt::ControlModifier);
    f.goTo(QStringLiteral("1"), 5);
    pasteCell(f, Via(via));
    QCOMPARE(f.storedCells(1), Cells({{day(17), kHol}}));
    QCOMPARE(f.storedCells(0), Cells({{day(14), kHol}}));
    QCOMPARE(f.w->rosterGrid->columnText(5), kHol);
    QCOMPARE(f.shown(1, 5), kHol);
    QCOMPARE(f.w->contentsBox->text(), kHol);
    QCOMPARE(f.fake->beeps, 0);
    // Paste Cell neither beeps nor asks anything, unlike Delete Cell.
    QCOMPARE(f.fake->boxes.size(), 0);
}

// With the contents box in use, Copy Cell takes only the box's selection, and Paste Cell replaces
// the whole box text, not just the selection. The cell is stored from it.
void TestCellClipboard::copyAndPasteWorkOnTheBoxInUse()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QLineEdit* box = f.w->contentsBox;
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(f.w->editMode.is(EditMode::BoxEditing));
    // Select "7.5" with the keyboard.
    QTest::keyClick(box, Qt::Key_End);
    // From the end of "H 7.5", three Shift+Left presses select the last three characters.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("7.5"));

    copyCell(f, ViaButton);
    QCOMPARE(f.fake->clipboard, QStringLiteral("7.5"));

    // Select "H" and paste: the whole box becomes the clipboard's text, and the cell with it.
    QTest::keyClick(box, Qt::Key_Home);
    // Home, then one Shift+Right, selects the single leading "H".
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("H"));
    pasteCell(f, ViaMenu);
    QCOMPARE(box->text(), QStringLiteral("7.5"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("7.5")}}));
    QCOMPARE(f.w->rosterGrid->columnText(2), QStringLiteral("7.5"));

    // An empty selection copies the empty text.
    QTest::keyClick(box, Qt::Key_End);
    // End has cleared the selection, so the copy puts an empty text on the clipboard with the
    // has-text flag set. noCurrentColumn checks the other case, where the flag is cleared.
    copyCell(f, ViaMenu);
    QVERIFY(f.fake->clipboardHasText);
    QCOMPARE(f.fake->clipboard, QString());
    QCOMPARE(f.fake->beeps, 0);
}

void TestCellClipboard::deleteWhileTheBoxIsInUse()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QLineEdit* box = f.w->contentsBox;
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(f.w->editMode.is(EditMode::BoxEditing));
    // The answer is queued before the command so that the confirmation box it raises gets Yes.
    f.fake->setNextAnswer(Button::Yes);
    deleteCellBy(f, ViaMenu);
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
    // The box shows what is stored (nothing); typing there does not bring the deleted text
    // back, nor a blank in front of the new one.
    QCOMPARE(box->text(), QString());
    QTest::keyClick(box, Qt::Key_End);
    // The key click carries no Shift, so the box receives a lowercase "x".
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("x")}}));
}

// Column 0 is the names column: a paste there replaces the stored name and leaves the cell entries
// untouched.
void TestCellClipboard::pasteIntoNamesColumnSetsTheName()
{
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), kHol}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 0);
    putOnClipboard(f, QStringLiteral("Zoe"));
    pasteCell(f, ViaKey);
    QCOMPARE(f.storedName(0), QStringLiteral("Zoe"));
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(f.shown(0, 0), QStringLiteral("Zoe"));
}

// Cell texts never hold "~": the character is dropped from pasted text, with a beep.
// A cell holds one line without "~": both are cleaned from pasted text, with a beep.
void TestCellClipboard::pastedReservedCharacterIsDropped_data()
{
    // Each row gives the clipboard text and the text expected in the cell after cleaning. For
    // example "H 7.5\r\n" becomes "H 7.5 ", the line break turning into one trailing blank, and
    // "D\nN" becomes "D N".
    QTest::addColumn<bool>("boxInUse");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("stored");
    QTest::newRow("reserved, into the grid cell") << false << "~A~B~" << "AB";
    QTest::newRow("reserved, into the contents box") << true << "~A~B~" << "AB";
    QTest::newRow("spreadsheet line, into the grid cell") << false << "H 7.5\r\n" << "H 7.5 ";
    QTest::newRow("two lines, into the contents box") << true << "D\nN" << "D N";
}

void TestCellClipboard::pastedReservedCharacterIsDropped()
{
    QFETCH(bool, boxInUse);
    QFETCH(QString, clip);
    QFETCH(QString, stored);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})}}));
    QVERIFY(f.start());
    // Column 3 is day 15, which has no entry, so the expected cells are the old day-14 entry plus
    // a new day-15 entry.
    f.goTo(QStringLiteral("0"), 3);
    if (boxInUse)
        QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    putOnClipboard(f, clip);
    pasteCell(f, ViaMenu);
    QCOMPARE(f.storedCells(0), Cells({{day(14), kHol}, {day(15), stored}}));
    QCOMPARE(f.w->rosterGrid->columnText(3), stored);
    QCOMPARE(f.w->contentsBox->text(), stored);
    // Only "at least one" beep is required, not an exact count, and the cleaning must never raise
    // a message box.
    QVERIFY(f.fake->beeps >= 1);
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellClipboard::emptyClipboardEmptiesTheCell()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // With the clipboard cleared, Paste Cell removes the entry outright ("~" remains) and asks no
    // question.
    f.fake->clipboardClear();
    pasteCell(f, ViaKey);
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellClipboard::deleteCell_data()
{
    QTest::addColumn<int>("via");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("after");
    // The cell after typing z at the end of the box: a removed entry shows as nothing, an
    // entry holding a blank as that blank.
    QTest::addColumn<QString>("typed");
    // The last row uses column 3, which has no entry. Answering Yes there stores an entry holding
    // one blank for day 15, so typing z afterwards gives " z".
    const QString before = Cells({{day(14), kHol}});
    QTest::newRow("Delete key, No") << int(ViaKey) << Button::No << 2 << before << "H 7.5z";
    QTest::newRow("menu, No") << int(ViaMenu) << Button::No << 2 << before << "H 7.5z";
    QTest::newRow("Delete key, Yes, entry removed") << int(ViaKey) << Button::Yes << 2 << "~" << "z";
    QTest::newRow("menu, Yes, entry removed") << int(ViaMenu) << Button::Yes << 2 << "~" << "z";
    QTest::newRow("Yes on a day without entry") << int(ViaKey) << Button::Yes << 3
                                                << Cells({{day(14), kHol}, {day(15), QStringLiteral(" ")}}) << " z";
}

// Every path must raise exactly one confirmation box, with No as its default button. Yes empties
// the cell; No leaves both the stored text and the grid text as they were.
void TestCellClipboard::deleteCell()
{
    QFETCH(int, via);
    QFETCH(Button, answer);
    QFETCH(int, col);
    QFETCH(QString, after);
    QFETCH(QString, typed);
    RosterFixture f(kToday);
    const QString before = Cells({{day(14), kHol}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, before}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), col);
    // The grid text is read before the delete, so the No case can be compared against it.
    const QString shown = f.w->rosterGrid->columnText(col);
    f.fake->setNextAnswer(answer);
    deleteCellBy(f, Via(via));
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("Do you wish to Delete this CELL's Contents ?"));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("DELETE CELL ?..."));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Question, Buttons::YesNo, Button::No));
    QCOMPARE(f.storedCells(0), after);
    QCOMPARE(f.storedName(0), kAnn);
    if (answer == Button::Yes)
        QCOMPARE(f.w->rosterGrid->columnText(col).trimmed(), QString());
    else
        QCOMPARE(f.w->rosterGrid->columnText(col), shown);
    // The contents box must mirror the grid cell whichever answer was given.
    QCOMPARE(f.w->contentsBox->text(), f.w->rosterGrid->columnText(col));

    // The box shows the cell: clicking into it and typing edits what the cell now holds.
    QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    QTest::keyClick(f.w->contentsBox, Qt::Key_End);
    QTest::keyClick(f.w->contentsBox, Qt::Key_Z);
    // SetDayText builds the expected stored text by putting typed under the column's own day.
    // Column 2 gives day(14) and column 3 gives day(15).
    QCOMPARE(f.storedCells(0), SetDayText(after, day(12 + col), typed));
    // Typing into the contents box must not open a grid edit.
    QVERIFY(!f.w->rosterGrid->editActive());
}

void TestCellClipboard::deleteOnNewRowLineAsksNothing()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), kHol}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // Down from the only row moves the cursor onto the new-row line.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);
    QVERIFY(f.w->rosterGrid->addNewMode() > 0);
    f.fake->setNextAnswer(Button::Yes);
    // Both the key and the menu command are used. Even with Yes queued, neither may ask anything
    // or add a row, and add-new mode stays at 1.
    deleteCellBy(f, ViaKey);
    deleteCellBy(f, ViaMenu);
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(f.storedRowCount(), 1);
    QCOMPARE(f.w->rosterGrid->addNewMode(), 1);
}

void TestCellClipboard::separatorIsNeverStored_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<bool>("paste");
    QTest::newRow("5-day, Paste Cell") << 5 << true;
    QTest::newRow("5-day, Delete Cell") << 5 << false;
    QTest::newRow("7-day, Paste Cell") << 7 << true;
    QTest::newRow("7-day, Delete Cell") << 7 << false;
}

// Entries sit on either side of the separator, on days 20 and 21. Pasting into column 9, or
// deleting it, must leave both entries and the name unchanged, for both week lengths.
void TestCellClipboard::separatorIsNeverStored()
{
    QFETCH(int, weekLength);
    QFETCH(bool, paste);
    RosterFixture f(kToday);
    // Sunday 20 December lies just before the separator column 9.
    const QString cells = Cells({{day(20), QStringLiteral("S")}, {day(21), QStringLiteral("M")}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}, weekLength));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 9);
    // Checks that the cursor really landed on the separator column and was not moved off it.
    QCOMPARE(f.w->rosterGrid->col(), 9);
    if (paste) {
        putOnClipboard(f, QStringLiteral("P"));
        pasteCell(f, ViaKey);
    } else {
        f.fake->setNextAnswer(Button::Yes);
        deleteCellBy(f, ViaKey);
    }
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(f.storedName(0), kAnn);
}

void TestCellClipboard::noCurrentColumn()
{
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), kHol}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // With no current column, copy beeps once and clears the clipboard even though "old" was on
    // it. Paste beeps again, and Delete asks nothing.
    f.w->rosterWindow.setCurrentColumn(-1);  // the grid reports no current column
    putOnClipboard(f, QStringLiteral("old"));

    copyCell(f, ViaKey);
    QCOMPARE(f.fake->beeps, 1);
    QVERIFY(!f.fake->clipboardHasText);
    QCOMPARE(f.fake->clipboard, QString());

    putOnClipboard(f, QStringLiteral("new"));
    pasteCell(f, ViaMenu);
    QCOMPARE(f.fake->beeps, 2);
    deleteCellBy(f, ViaMenu);
    QCOMPARE(f.fake->boxes.size(), 0);
    // None of the three commands may change the stored row.
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(f.storedName(0), kAnn);
}

// Scrolling passes the focus through the contents box and back to the grid: Copy Cell
// afterwards still copies the grid's cell.
void TestCellClipboard::copyAfterScrollingCopiesTheCell()
{
    // The entry on day 21 is not visible in the first window. After one step forward the window
    // starts on day 20, and column 2 then shows day 21.
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(21), kHol}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    f.w->dayScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // one week on
    QCOMPARE(f.w->rosterWindow.firstDay(), day(20));
    // The scroll must hand focus back to the grid with the column unchanged, so that the following
    // Ctrl+C reaches the grid and not the contents box.
    QVERIFY(f.w->rosterGrid->hasFocus());
    QCOMPARE(f.w->rosterGrid->col(), 2);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(f.fake->clipboard, kHol);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestCellClipboard)
#include "test_cellclipboard.moc"
