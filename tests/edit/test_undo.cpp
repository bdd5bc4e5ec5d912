// Undo and Redo through real keys: each kind of edit undone byte for byte in the file,
// redone, and dropped by a new edit; the menu names the step; the cursor goes to it.
// After every command, undo, redo and reload the contents box shows the cell under the
// cursor, and what is typed into it lands in that cell alone.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>
#include <functional>

#include "edit/CellClipboard.h"
#include "edit/HolidayDialog.h"
#include "support/GridActions.h"
#include "support/ReadOnlyLock.h"
#include "support/RosterFixture.h"
#include "view/core/RosterGridModel.h"
#include "view/core/WindowModel.h"
#include "edit/CellEditing.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

// Entries out of day order: undo must give these bytes back, not a tidier string.
const QString kAnnCells = QStringLiteral("~%1AB~%2N~").arg(day(15)).arg(day(14));

const QString kCyCells = QStringLiteral("~%1c~").arg(day(14));

// A 7-day roster: Ann's entries out of day order, Bob without any, three more.
std::vector<Row> rows()
{
    return {{QStringLiteral("Ann"), kAnnCells}, {QStringLiteral("Bob"), QStringLiteral("~")},
            {QStringLiteral("Cy"), kCyCells}, {QStringLiteral("Dee"), QStringLiteral("~%1d~").arg(day(17))},
            {QStringLiteral("Eve"), QStringLiteral("~%1e~").arg(day(20))}};
}

// Where the window differs from the file: each row's name and the texts of the days on screen.
QStringList windowVersusFile(RosterFixture& f)
{
    QStringList out;
    if (f.shownRows() != f.storedRowCount())
        out << QStringLiteral("rows %1 shown, %2 stored").arg(f.shownRows()).arg(f.storedRowCount());
    for (int r = 0; r < std::min(f.shownRows(), f.storedRowCount()); ++r) {
        if (f.shown(r, 0) != f.storedName(r))
            out << QStringLiteral("row %1 name %2, stored %3").arg(r).arg(f.shown(r, 0), f.storedName(r));
        for (int c = 1; c <= f.w->rosterWindow.lastColumn(); ++c) {
            const int d = ColumnDay(f.w->rosterWindow.firstDay(), c, f.w->rosterWindow.narrow());
            if (IsSeparator(c, f.w->rosterWindow.narrow()))
                continue;
            const QString stored = FindDayText(f.storedCells(r), d).value_or(QString());
            if (f.shown(r, c) != stored)
                out << QStringLiteral("row %1 column %2 shows %3, stored %4").arg(r).arg(c).arg(f.shown(r, c), stored);
        }
    }
    return out;
}

// Where the contents box differs from the cell under the cursor; empty when it shows it.
QString boxVersusCell(RosterFixture& f)
{
    const DataGrid* g = f.w->rosterGrid;
    if (part<QPushButton>(f.w.get(), "fillButton")->isVisible())
        return {};   // the box holds the text a block is filled with
    const QString cell = g->addNewMode() ? QString() : f.shown(g->bookmark().toInt(), g->col());
    const QString box = f.w->contentsBox->text();
    if (box == cell)
        return {};
    return QStringLiteral("row %1 column %2 holds \"%3\", the box shows \"%4\"")
        .arg(g->bookmark()).arg(g->col()).arg(cell, box);
}

// A click into the contents box, End, X: the cell under the cursor, and nothing else in the
// file, gets the X.
void typeXIntoTheBox(RosterFixture& f)
{
    const DataGrid* g = f.w->rosterGrid;
    QVERIFY(!g->addNewMode());
    const int row = g->bookmark().toInt(), col = g->col();
    const QStringList before = f.storedRecords();
    const QString old = f.shown(row, col);
    QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    QTest::keyClick(f.w->contentsBox, Qt::Key_End);
    QTest::keyClicks(f.w->contentsBox, QStringLiteral("X"));
    const QStringList after = f.storedRecords();
    if (IsSeparator(col, f.w->rosterWindow.narrow()) || part<QPushButton>(f.w.get(), "fillButton")->isVisible()) {
        QCOMPARE(after, before);   // a week separator holds no day; a fill text waits for Enter
        f.w->rosterGrid->setFocus();
        return;
    }
    QCOMPARE(after.size(), before.size());
    for (int r = 0; r < after.size(); ++r) {
        if (r == row)
            continue;
        QCOMPARE(after[r], before[r]);
    }
    const QString name = f.storedName(row), cells = f.storedCells(row);
    const QString nameBefore = before[row].section(QLatin1Char('|'), 0, 0);
    const QString cellsBefore = before[row].section(QLatin1Char('|'), 1);
    if (col == 0) {
        QCOMPARE(name, old + QLatin1Char('X'));
        QCOMPARE(cells, cellsBefore);
    } else {
        const int d = ColumnDay(f.w->rosterWindow.firstDay(), col, f.w->rosterWindow.narrow());
        QCOMPARE(name, nameBefore);
        QCOMPARE(FindDayText(cells, d).value_or(QString()), old + QLatin1Char('X'));
        QCOMPARE(RemoveDayText(cells, d), RemoveDayText(cellsBefore, d));
    }
    f.w->rosterGrid->setFocus();
}

using Edit = std::function<void(RosterFixture&)>;

void typeInto(RosterFixture& f, int col, const QString& keys)
{
    f.goTo(QStringLiteral("0"), col);
    QTest::keyClicks(f.w->rosterGrid, keys);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Return);
}

void ctrl(QWidget* target, Qt::Key key, Qt::KeyboardModifiers more = {})
{
    QTest::keyClick(target, key, Qt::ControlModifier | more);
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void everyCommandUndoneAndRedone_data();
    void everyCommandUndoneAndRedone();
    void contentsBoxWritesTheCellUnderTheCursor_data() { everyCommandUndoneAndRedone_data(); }
    void contentsBoxWritesTheCellUnderTheCursor();
    void contentsBoxAfterDeleteAndInsertRow_data();
    void contentsBoxAfterDeleteAndInsertRow();
    void contentsBoxFollowsReloads_data();
    void contentsBoxFollowsReloads();
    void newEditDropsRedo();
    void undoWorksFromTheContentsBox();
    void undoMovesTheWindowToTheDay();
    void failedUndoIsReportedOnceAndKept();
    void historyStartsEmptyForAnotherRoster();
};

// Every command of the roster, through the keys, menus and mouse a user has: the file after
// Ctrl+Z is the file before the command (after the row's setup, when it has one), and Ctrl+Y
// gives the command's file again; the menu's caption; the cursor on the change; the window
// showing what is stored at each step.
void TestUndo::everyCommandUndoneAndRedone_data()
{
    QTest::addColumn<Edit>("setup");             // steps before the command; may be empty
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("caption");
    // Where the cursor stands after the undo; -1 unchecked.
    QTest::addColumn<int>("focusRow");
    QTest::addColumn<int>("focusCol");
    const auto cell = [](RosterFixture& f, int d) { return ColumnOfDay(f.w->rosterWindow.firstDay(), day(d)); };

    QTest::newRow("typing a new cell") << Edit() << Edit([](RosterFixture& f) { typeInto(f, 4, QStringLiteral("D")); })
                                       << "Undo Typing" << 0 << 4;
    QTest::newRow("typing over a cell") << Edit() << Edit([](RosterFixture& f) { typeInto(f, 2, QStringLiteral("X")); })
                                        << "Undo Typing" << 0 << 2;
    QTest::newRow("append rule, two keys one step") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("0"), 3);  // Tuesday 15th: "AB"
        QTest::keyClicks(f.w->rosterGrid, QStringLiteral("xy"));
    }) << "Undo Typing" << 0 << 3;
    QTest::newRow("contents box burst") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("0"), 5);
        QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
        QTest::keyClicks(f.w->contentsBox, QStringLiteral("H 7.5"));
    }) << "Undo Typing" << 0 << 5;
    QTest::newRow("name") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("1"), 0);
        QTest::keyClicks(f.w->rosterGrid, QStringLiteral("Zed"));
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Return);
    }) << "Undo Typing" << 1 << 0;
    QTest::newRow("Paste Cell") << Edit() << Edit([](RosterFixture& f) {
        f.fake->clipboardSetText(QStringLiteral("H 7.5"));
        f.goTo(QStringLiteral("1"), 6);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Insert, Qt::ShiftModifier);
    }) << "Undo Paste Cell" << 1 << 6;
    QTest::newRow("Delete Cell") << Edit() << Edit([](RosterFixture& f) {
        f.fake->setNextAnswer(Button::Yes);
        f.goTo(QStringLiteral("0"), 2);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Delete);
    }) << "Undo Delete Cell" << 0 << 2;
    QTest::newRow("blank row") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("4"), 0);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);  // the new-row line
        f.fake->setNextAnswer(Button::Yes);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Return);
        // The grid's queued Home, delivered before the next key also on a loaded machine.
        QCoreApplication::sendPostedEvents(f.w->rosterGrid);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Up);
    }) << "Undo New Row" << 4 << -1;
    QTest::newRow("new row typed on the new-row line") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("4"), 4);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);
        QTest::keyClicks(f.w->rosterGrid, QStringLiteral("E"));
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Up);
    }) << "Undo New Row" << 4 << -1;
    QTest::newRow("Insert Row") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("1"), 2);
        f.fake->setNextAnswer(Button::Yes);
        CtrlKey(f, Qt::Key_Insert);
    }) << "Undo Insert Row" << -1 << -1;
    QTest::newRow("Delete Row") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("1"), 2);
        f.fake->setNextAnswer(Button::Yes);
        CtrlKey(f, Qt::Key_Delete);
    }) << "Undo Delete Row" << -1 << -1;
    QTest::newRow("Paste Row") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("4"), 2);
        CtrlKey(f, Qt::Key_R);
        f.goTo(QStringLiteral("0"), 2);
        f.fake->setNextAnswer(Button::Yes);
        CtrlKey(f, Qt::Key_V);
    }) << "Undo Paste Row" << -1 << -1;
    QTest::newRow("Move Row Up") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("3"), 2);
        CtrlKey(f, Qt::Key_U);
    }) << "Undo Move Row Up" << -1 << -1;
    QTest::newRow("Move Row Down") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("0"), 2);
        CtrlKey(f, Qt::Key_D);
    }) << "Undo Move Row Down" << -1 << -1;
    QTest::newRow("Mark Public Hols") << Edit() << Edit([](RosterFixture& f) {
        f.goTo(QStringLiteral("2"), 4);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<HolidayDialog*>(QApplication::activeModalWidget())) {
                d->holidayText->setText(QStringLiteral("P"));
                d->markButton->click();
            }
        });
        CtrlKey(f, Qt::Key_M);
        // The window takes the keys again once the dialog is gone.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    }) << "Undo Mark Public Hols" << -1 << -1;
    QTest::newRow("Fill Block") << Edit() << Edit([cell](RosterFixture& f) {
        OpenFill(f, 0, cell(f, 14), cell(f, 18), QStringLiteral("D"));
        QTest::keyClick(f.w->contentsBox, Qt::Key_Return);
    }) << "Undo Fill Block" << -1 << -1;
    QTest::newRow("Split Fill") << Edit() << Edit([cell](RosterFixture& f) {
        OpenFill(f, 1, cell(f, 14), cell(f, 21), QStringLiteral("ABC"));
        QTest::mouseClick(part<QPushButton>(f.w.get(), "splitFillButton"), Qt::LeftButton);
    }) << "Undo Split Fill" << -1 << -1;
    QTest::newRow("Delete Block") << Edit() << Edit([cell](RosterFixture& f) {
        ChooseForBlock(f, 0, cell(f, 14), cell(f, 22), f.w->deleteBlockAction);
    }) << "Undo Delete Block" << -1 << -1;
    QTest::newRow("Paste Block") << Edit() << Edit([cell](RosterFixture& f) {
        ChooseForBlock(f, 0, cell(f, 14), cell(f, 19), f.w->copyBlockAction);
        PasteAt(f, 2, cell(f, 15), f.w->pasteBlockHereAction);
    }) << "Undo Paste Block" << -1 << -1;
    QTest::newRow("Paste Again") << Edit([cell](RosterFixture& f) {
        ChooseForBlock(f, 0, cell(f, 14), cell(f, 16), f.w->copyBlockAction);
        PasteAt(f, 2, cell(f, 14), f.w->pasteBlockHereAction);
    }) << Edit([cell](RosterFixture& f) {
        ChooseForBlock(f, 1, cell(f, 17), cell(f, 20), f.w->pasteAgainAction);
    }) << "Undo Paste Again" << -1 << -1;
}

void TestUndo::everyCommandUndoneAndRedone()
{
    QFETCH(Edit, setup);
    QFETCH(Edit, edit);
    QFETCH(QString, caption);
    QFETCH(int, focusRow);
    QFETCH(int, focusCol);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows(), 7));
    QVERIFY(f.start());
    QCOMPARE(f.storedRecords(), RecordLines(rows()));
    QVERIFY(!f.w->undoAction->isEnabled());
    QVERIFY(!f.w->redoAction->isEnabled());
    if (setup)
        setup(f);
    const QStringList original = f.storedRecords();

    edit(f);
    const QStringList changed = f.storedRecords();
    QVERIFY2(changed != original, qPrintable(changed.join(QLatin1Char('\n'))));
    QCOMPARE(windowVersusFile(f), QStringList());
    QCOMPARE(boxVersusCell(f), QString());
    QVERIFY(f.w->undoAction->isEnabled());
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), caption);

    // The cursor is elsewhere when the key comes.
    f.goTo(QStringLiteral("0"), 7);
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedRecords(), original);
    QCOMPARE(f.w->redoAction->text().remove(QLatin1Char('&')), QString(caption).replace(0, 4, QStringLiteral("Redo")));
    QCOMPARE(f.w->undoAction->isEnabled(), bool(setup));
    if (focusRow >= 0) {
        QCOMPARE(f.w->rosterGrid->bookmark(), QString::number(focusRow));
        if (focusCol >= 0)
            QCOMPARE(f.w->rosterGrid->col(), focusCol);
    }
    QCOMPARE(windowVersusFile(f), QStringList());
    QCOMPARE(boxVersusCell(f), QString());

    ctrl(f.w->rosterGrid, Qt::Key_Y);
    QCOMPARE(f.storedRecords(), changed);
    QVERIFY(!f.w->redoAction->isEnabled());
    QCOMPARE(windowVersusFile(f), QStringList());
    QCOMPARE(boxVersusCell(f), QString());
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedRecords(), original);
    // Shift+Ctrl+Z redoes too.
    ctrl(f.w->rosterGrid, Qt::Key_Z, Qt::ShiftModifier);
    QCOMPARE(f.storedRecords(), changed);
    for (const auto& box : f.fake->boxes)
        QVERIFY2(!box.text.startsWith(QLatin1String("ERROR")), qPrintable(box.text));
}

// The box showed the cell the cursor stood on before the command; typing into it then wrote
// that text over whatever record now lies under the cursor.
void TestUndo::contentsBoxWritesTheCellUnderTheCursor()
{
    QFETCH(Edit, setup);
    QFETCH(Edit, edit);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows(), 7));
    QVERIFY(f.start());
    if (setup)
        setup(f);
    edit(f);
    QCOMPARE(boxVersusCell(f), QString());
    typeXIntoTheBox(f);
    if (QTest::currentTestFailed())
        return;
    // From the menu: a key's release in the grid would show the cell anyway.
    f.w->undoAction->trigger();   // the X
    f.w->undoAction->trigger();   // the command
    QCOMPARE(boxVersusCell(f), QString());
    typeXIntoTheBox(f);
    if (QTest::currentTestFailed())
        return;
    f.w->undoAction->trigger();
    f.w->redoAction->trigger();   // the command again
    QCOMPARE(boxVersusCell(f), QString());
    typeXIntoTheBox(f);
}

// Alice's Wednesday holds "H 7.5", Bob's "BBB"; with the cursor on Alice's Wednesday a row
// command leaves another record under it, and End, X in the box appends to that record's text.
void TestUndo::contentsBoxAfterDeleteAndInsertRow_data()
{
    QTest::addColumn<Edit>("command");
    QTest::addColumn<QString>("expected");   // the Wednesday of row 0 afterwards
    // The key's release goes to the question box, not to the grid.
    const auto pressOnly = [](Qt::Key key) {
        return Edit([key](RosterFixture& f) { QTest::keyPress(f.w->rosterGrid, key, Qt::ControlModifier); });
    };
    QTest::newRow("Delete Row, menu") << Edit([](RosterFixture& f) { f.w->deleteRowAction->trigger(); }) << "BBBX";
    QTest::newRow("Delete Row, Ctrl+Delete") << pressOnly(Qt::Key_Delete) << "BBBX";
    QTest::newRow("Insert Row, menu") << Edit([](RosterFixture& f) { f.w->insertRowAction->trigger(); }) << "X";
    QTest::newRow("Insert Row, Ctrl+Insert") << pressOnly(Qt::Key_Insert) << "X";
}

void TestUndo::contentsBoxAfterDeleteAndInsertRow()
{
    QFETCH(Edit, command);
    QFETCH(QString, expected);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Alice"), Cells({{day(16), QStringLiteral("H 7.5")}})},
                                {QStringLiteral("Bob"), Cells({{day(15), QStringLiteral("S")}, {day(16), QStringLiteral("BBB")}})}}));
    QVERIFY(f.start());
    const int wednesday = f.w->rosterWindow.columnOfDay(day(16));
    f.goTo(QStringLiteral("0"), wednesday);
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("H 7.5"));
    f.fake->setNextAnswer(Button::Yes);
    command(f);
    QCOMPARE(f.w->rosterGrid->bookmark(), QStringLiteral("0"));
    QCOMPARE(f.w->contentsBox->text(), f.shown(0, wednesday));
    QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    QTest::keyClick(f.w->contentsBox, Qt::Key_End);
    QTest::keyClicks(f.w->contentsBox, QStringLiteral("X"));
    QCOMPARE(FindDayText(f.storedCells(0), day(16)).value_or(QString()), expected);
}

// What changes the rows or the days under an unmoved cursor without a command of the
// roster: another roster, the week, the font, another copy of the program.
void TestUndo::contentsBoxFollowsReloads_data()
{
    QTest::addColumn<Edit>("change");
    QTest::addColumn<QString>("expected");   // the box afterwards
    QTest::newRow("Open") << Edit([](RosterFixture& f) {
        const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), Cells({{day(16), QStringLiteral("S")}})}}, 7);
        f.fake->fileAnswers.enqueue(other);
        f.w->openRosterAction->trigger();
        QTRY_COMPARE(f.m.RosterPath, other);
    }) << "S";
    QTest::newRow("New Roster") << Edit([](RosterFixture& f) {
        const QString made = f.path(QStringLiteral("NEW.MDB"));
        f.fake->fileAnswers.enqueue(made);
        f.w->newRosterAction->trigger();
        QTRY_COMPARE(f.m.RosterPath, made);
    }) << "";
    QTest::newRow("5-day week") << Edit([](RosterFixture& f) { f.w->fiveDayWeekAction->trigger(); }) << QString();
    QTest::newRow("roster font") << Edit([](RosterFixture& f) {
        FontSpec font = f.w->headerGrid->fontSpec();
        font.size += 4;
        f.fake->nextFont = font;
        f.fake->fontAnswers.enqueue(true);
        f.w->rosterFontAction->trigger();
    }) << QString();
    QTest::newRow("another copy of the program") << Edit([](RosterFixture& f) {
        auto db = Database::open(f.m.RosterPath);
        QVERIFY(StoreFields(*db, QStringLiteral("Roster"), 0, {{1, SetDayText(kAnnCells, day(15), QStringLiteral("ZZ"))}}));
        db.reset();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f.w.get(), &activate);
        QCOMPARE(f.shown(0, 3), QStringLiteral("ZZ"));
    }) << "ZZ";
}

void TestUndo::contentsBoxFollowsReloads()
{
    QFETCH(Edit, change);
    QFETCH(QString, expected);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows(), 7));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 3);   // Ann's Tuesday 15th
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("AB"));
    change(f);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxVersusCell(f), QString());
    if (!expected.isNull())
        QCOMPARE(f.w->contentsBox->text(), expected);
    const int col = f.w->rosterGrid->col();
    if (col > 0) {
        const QDate date = DateOfDayNumber(ColumnDay(f.w->rosterWindow.firstDay(), col, f.w->rosterWindow.narrow()));
        const QRegularExpression dayAndYear(QStringLiteral("\\s%1\\s+%2$").arg(date.day()).arg(date.year()));
        QVERIFY2(f.w->dateLine->text().contains(dayAndYear), qPrintable(f.w->dateLine->text()));
    } else {
        QCOMPARE(f.w->dateLine->text().trimmed(), QString());
    }
    f.goTo(f.w->rosterGrid->bookmark(), col);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    typeXIntoTheBox(f);
}

void TestUndo::newEditDropsRedo()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), kAnnCells}}));
    QVERIFY(f.start());
    typeInto(f, 4, QStringLiteral("D"));
    typeInto(f, 5, QStringLiteral("E"));
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QVERIFY(f.w->redoAction->isEnabled());
    typeInto(f, 6, QStringLiteral("F"));
    QVERIFY(!f.w->redoAction->isEnabled());
    ctrl(f.w->rosterGrid, Qt::Key_Y);  // nothing to redo
    QCOMPARE(f.storedCells(0), SetDayText(SetDayText(kAnnCells, day(16), QStringLiteral("D")), day(18), QStringLiteral("F")));
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), kAnnCells);
    // Typing into the same cell again after moving away is a step of its own.
    typeInto(f, 4, QStringLiteral("D"));
    f.goTo(QStringLiteral("0"), 5);
    typeInto(f, 4, QStringLiteral("X"));
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), SetDayText(kAnnCells, day(16), QStringLiteral("D")));
}

// In the contents box Ctrl+Z is the roster's undo, not the box's own.
void TestUndo::undoWorksFromTheContentsBox()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), kAnnCells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 3);
    QLineEdit* box = f.w->contentsBox;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("CD"));
    QCOMPARE(f.storedCells(0), SetDayText(kAnnCells, day(15), QStringLiteral("ABCD")));
    ctrl(box, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), kAnnCells);
    QCOMPARE(f.w->rosterGrid->columnText(3), QStringLiteral("AB"));
    QCOMPARE(box->text(), QStringLiteral("AB"));
    // The box no longer writes: it shows the cell as it is now.
    QVERIFY(!f.w->editMode.is(EditMode::BoxEditing));
    ctrl(f.w->rosterGrid, Qt::Key_Y);
    QCOMPARE(f.storedCells(0), SetDayText(kAnnCells, day(15), QStringLiteral("ABCD")));
    QCOMPARE(box->text(), QStringLiteral("ABCD"));
}

void TestUndo::undoMovesTheWindowToTheDay()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), kAnnCells}}));
    QVERIFY(f.start());
    typeInto(f, 4, QStringLiteral("D"));  // Wednesday 16 December
    // Weeks later, the edit's day is out of the window.
    for (int i = 0; i < 8; ++i)
        f.w->dayScroll->setValue(f.w->dayScroll->value() + 7);
    QCOMPARE(f.w->rosterWindow.columnOfDay(day(16)), -1);
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), kAnnCells);
    const int col = f.w->rosterGrid->col();
    QVERIFY(col > 0);
    QCOMPARE(ColumnDay(f.w->rosterWindow.firstDay(), col, f.w->rosterWindow.narrow()), day(16));
    QVERIFY(f.w->dateLine->text().contains(QLatin1String("16")));
}

void TestUndo::failedUndoIsReportedOnceAndKept()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), kAnnCells}});
    f.writeConfig(file);
    QVERIFY(f.start());
    typeInto(f, 4, QStringLiteral("D"));
    ReadOnlyLock lock;
    if (!lock.lock(file))
        QSKIP("this file system cannot make the roster read-only");
    f.fake->boxes.clear();
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.fake->boxes.size(), 1);
    QVERIFY(f.fake->boxes.first().text.startsWith(QStringLiteral("ERROR")));
    QVERIFY(f.w->undoAction->isEnabled());
    QCOMPARE(f.shown(0, 4), QStringLiteral("D"));
    lock.unlock();
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), kAnnCells);
}

void TestUndo::historyStartsEmptyForAnotherRoster()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), kAnnCells}}));
    const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    QVERIFY(f.start());
    typeInto(f, 4, QStringLiteral("D"));
    QVERIFY(f.w->undoAction->isEnabled());
    // Save As cancelled: the same roster goes on, with its history.
    f.w->saveRosterAsAction->trigger();
    QVERIFY(f.w->undoAction->isEnabled());
    typeInto(f, 5, QStringLiteral("E"));
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), kAnnCells);
    ctrl(f.w->rosterGrid, Qt::Key_Y);
    // Saved under another name, the copy starts with no history.
    const QString copy = f.path(QStringLiteral("C.MDB"));
    f.fake->fileAnswers.enqueue(copy);
    f.w->saveRosterAsAction->trigger();
    QTRY_COMPARE(f.m.RosterPath, copy);
    QVERIFY(!f.w->undoAction->isEnabled());
    QCOMPARE(f.storedCells(0), SetDayText(kAnnCells, day(16), QStringLiteral("D")));
    f.fake->fileAnswers.enqueue(other);
    f.w->openRosterAction->trigger();
    QTRY_COMPARE(f.m.RosterPath, other);
    QVERIFY(!f.w->undoAction->isEnabled());
    ctrl(f.w->rosterGrid, Qt::Key_Z);
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
}

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
