// Editing cells through real keys and clicks: the append rule, the reserved "~", separators,
// the name length, the blank-row question, the window edges, the contents box and Ctrl keys.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "edit/CellEditing.h"
#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
// As in the clipboard tests, column c shows day(12 + c) in the first window, so column 2 is
// day(14).
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }
const QString kAnn = QStringLiteral("Ann");

// How an edit of the current cell is begun before the keys under test.
enum Begin { ByTyping, ByClick, ByF2 };

// ByTyping does nothing here: the first key under test begins the edit itself. ByClick clicks the
// given column on the grid's current row, and ByF2 presses F2.
void begin(RosterFixture& f, Begin how, int col)
{
    if (how == ByClick)
        f.clickCell(f.w->rosterGrid->row(), col);
    else if (how == ByF2)
        QTest::keyClick(f.w->rosterGrid, Qt::Key_F2);
}
} // namespace

class TestCellEditing : public QObject {
    Q_OBJECT
private slots:
    void typedCharacterIsAppendedToLongerText();
    void typingReplacesShortText_data();
    void typingReplacesShortText();
    void editBegunByMouseOrF2HasNoBeeps_data();
    void editBegunByMouseOrF2HasNoBeeps();
    void gridTypingAfterTheBoxWasUsed();
    void ctrlDeleteKeepsTheOpenEdit();
    void tildeInGridIsRefused_data();
    void tildeInGridIsRefused();
    void tildeTypedIntoContentsBox();
    void reservedTextReachingTheBoxIsCleaned_data();
    void reservedTextReachingTheBoxIsCleaned();
    void separatorIsNotEditable_data();
    void separatorIsNotEditable();
    void nameLength_data();
    void nameLength();
    void blankRowQuestion_data();
    void blankRowQuestion();
    void rightEdgeScrollsAWeek_data();
    void rightEdgeScrollsAWeek();
    void keyTypedWhileTheWindowScrollsLeavesTheCellBehind();
    void leftFromNamesScrollsBack_data();
    void leftFromNamesScrollsBack();
    void leftInsideANameEditMovesTheCaret();
    void deleteKeyInsideAnEditDeletesACharacter();
    void contentsBoxStoresEveryKeystroke();
    void contentsBoxOnNewRowLine();
    void captionOnlyCtrlKeysDoNothing_data();
    void captionOnlyCtrlKeysDoNothing();
    void jumpKeysWorkFromAnywhere_data();
    void jumpKeysWorkFromAnywhere();
    void ctrlHomeGoesToFirstRow();
};

// When the cell already holds two or more characters, a key typed in the grid with no edit open is
// appended at once. Each key beeps, is stored immediately and opens no edit. "AB" + x gives "ABx"
// after one beep, then "ABxy" after two.
void TestCellEditing::typedCharacterIsAppendedToLongerText()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;

    QTest::keyClick(g, Qt::Key_X);
    QCOMPARE(f.fake->beeps, 1);
    QVERIFY(!g->editActive());
    QCOMPARE(g->columnText(2), QStringLiteral("ABx"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("ABx")}}));

    QTest::keyClick(g, Qt::Key_Y);
    QCOMPARE(f.fake->beeps, 2);
    QCOMPARE(g->columnText(2), QStringLiteral("ABxy"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("ABxy")}}));
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("ABxy"));
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellEditing::typingReplacesShortText_data()
{
    QTest::addColumn<QString>("before");
    // These rows hold one character, no entry ("~") and an empty entry. In all three, typing
    // replaces the text instead of appending to it.
    QTest::newRow("one character") << Cells({{day(14), QStringLiteral("A")}});
    QTest::newRow("no entry") << QStringLiteral("~");
    QTest::newRow("empty entry") << Cells({{day(14), QString()}});
}

void TestCellEditing::typingReplacesShortText()
{
    QFETCH(QString, before);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, before}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;

    // Here the first key opens an edit and replaces the text, so "xz" is shown but not stored
    // until Return, and no beep sounds.
    QTest::keyClicks(g, QStringLiteral("xz"));
    QVERIFY(g->editActive());
    QCOMPARE(g->columnText(2), QStringLiteral("xz"));
    QCOMPARE(f.storedCells(0), before);  // nothing stored while the edit is open
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("xz")}}));
    QCOMPARE(f.fake->beeps, 0);
}

void TestCellEditing::editBegunByMouseOrF2HasNoBeeps_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("click on the current cell") << int(ByClick);
    QTest::newRow("F2") << int(ByF2);
}

// An edit opened by a click or by F2 is an ordinary editor with its caret at the end. It has no
// append rule and no beeps.
void TestCellEditing::editBegunByMouseOrF2HasNoBeeps()
{
    QFETCH(int, how);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;

    begin(f, Begin(how), 2);
    QVERIFY(g->editActive());
    // A letter with no key code of its own, typed first, is plain typing too.
    QTest::sendKeyEvent(QTest::Click, g, Qt::Key_Udiaeresis, QStringLiteral("\u00fc"), Qt::NoModifier);
    QVERIFY(g->editActive());
    // "AB" plus the one typed letter gives three characters, so the letter was inserted into the
    // open edit and did not replace the text.
    QCOMPARE(g->columnText(2).size(), 3);
    QTest::keyClick(g, Qt::Key_Backspace);
    QCOMPARE(g->columnText(2), QStringLiteral("AB"));
    QTest::keyClick(g, Qt::Key_Home);
    // Home moved the caret to the start, so "xy" is inserted in front: "xyAB".
    QTest::keyClicks(g, QStringLiteral("xy"));
    QCOMPARE(g->columnText(2), QStringLiteral("xyAB"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("AB")}}));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("xyAB")}}));
    QCOMPARE(f.fake->beeps, 0);
}

// Back from the contents box into the same cell, typing in the grid is plain typing again.
void TestCellEditing::gridTypingAfterTheBoxWasUsed()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    QVERIFY(f.w->editMode.is(EditMode::BoxEditing));
    // Clicking the cell ends box editing. setFocus makes sure the following keys go to the grid,
    // where typing into the empty cell replaces it and needs Return to store.
    f.clickCell(f.w->rosterGrid->row(), 2);
    DataGrid* g = f.w->rosterGrid;
    g->setFocus();
    QTest::keyClicks(g, QStringLiteral("xyz"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("xyz")}}));
    QCOMPARE(f.fake->beeps, 0);
}

void TestCellEditing::ctrlDeleteKeepsTheOpenEdit()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;
    QTest::keyClicks(g, QStringLiteral("xyz"));
    QVERIFY(g->editActive());
    // Ctrl+Delete neither clears the cell nor drops the open edit's text: afterwards "xyz" is both
    // stored and shown.
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("xyz")}}));
    QCOMPARE(g->columnText(2), QStringLiteral("xyz"));
}

void TestCellEditing::tildeInGridIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("how");
    // The one-letter row checks that the replace-on-typing path refuses "~" too, not only the
    // append path.
    QTest::newRow("first key, two letters") << "AB" << int(ByTyping);
    QTest::newRow("first key, one letter") << "A" << int(ByTyping);
    QTest::newRow("inside an F2 edit") << "AB" << int(ByF2);
    QTest::newRow("inside a mouse edit") << "AB" << int(ByClick);
}

void TestCellEditing::tildeInGridIsRefused()
{
    QFETCH(QString, text);
    QFETCH(int, how);
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), text}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;

    begin(f, Begin(how), 2);
    // The grid refuses "~" with one message box and one beep. The cell text stays as it was, and
    // Return then stores the original text unchanged.
    QTest::keyClicks(g, QStringLiteral("~"));
    QCOMPARE(f.fake->boxes.size(), 1);
    // The grid's message says "another use", while the contents box test expects "internal use".
    // Each wording is checked where it appears.
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("This Character(~)is reserved for another use."));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("Quartivo"));
    // A default-constructed BoxStyle is expected, unlike the question boxes, which carry an icon
    // and Yes/No buttons.
    QCOMPARE(f.fake->boxes[0].style, BoxStyle());
    QCOMPARE(f.fake->beeps, 1);
    QCOMPARE(g->columnText(2), text);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(f.shown(0, 2), text);
}

void TestCellEditing::tildeTypedIntoContentsBox()
{
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), QStringLiteral("AB")}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QLineEdit* box = f.w->contentsBox;
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->hasFocus());

    QTest::keyClick(box, Qt::Key_End);
    // In the contents box a typed "~" also raises one message box and one beep. The box text stays
    // "AB" and nothing is stored.
    QTest::keyClicks(box, QStringLiteral("~"));
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("This Character(~)is reserved for internal use."));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("Quartivo"));
    QCOMPARE(f.fake->beeps, 1);
    QCOMPARE(box->text(), QStringLiteral("AB"));
    QCOMPARE(f.storedCells(0), cells);
}

// Text with "~" pasted into the box or set into it loses the character, with a beep,
// before it reaches the cell.
void TestCellEditing::reservedTextReachingTheBoxIsCleaned_data()
{
    QTest::addColumn<bool>("paste");
    QTest::newRow("pasted with Ctrl+V") << true;
    QTest::newRow("set into the box") << false;
}

void TestCellEditing::reservedTextReachingTheBoxIsCleaned()
{
    QFETCH(bool, paste);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QLineEdit* box = f.w->contentsBox;
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->hasFocus());
    if (paste) {
        // This row uses the real system clipboard. Where text set on it cannot be read back, the
        // row is skipped instead of failing.
        QApplication::clipboard()->setText(QStringLiteral("C~D"));
        if (QApplication::clipboard()->text() != QStringLiteral("C~D"))
            QSKIP("no clipboard on this platform");
        // Ctrl+A selects all, so the paste replaces "AB" with the clipboard text.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        // Setting the text from code is cleaned too, so the cleaning follows any text change in
        // the box, not only keys.
        box->setText(QStringLiteral("C~D"));
    }
    QCOMPARE(box->text(), QStringLiteral("CD"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("CD")}}));
    QCOMPARE(f.w->rosterGrid->columnText(2), QStringLiteral("CD"));
    QVERIFY(f.fake->beeps >= 1);
    // The cleaning beeps but shows no message box, unlike a typed "~".
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellEditing::separatorIsNotEditable_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("how");
    QTest::newRow("5-day, typed") << 5 << int(ByTyping);
    QTest::newRow("7-day, typed") << 7 << int(ByTyping);
    QTest::newRow("7-day, F2") << 7 << int(ByF2);
}

void TestCellEditing::separatorIsNotEditable()
{
    QFETCH(int, weekLength);
    QFETCH(int, how);
    RosterFixture f(kToday);
    // Day 20 is shown in column 8, so column 9 is the separator that holds no day.
    const QString cells = Cells({{day(20), QStringLiteral("S")}});  // the Sunday before column 9
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}, weekLength));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 9);
    DataGrid* g = f.w->rosterGrid;
    QCOMPARE(g->col(), 9);

    // In the F2 row, F2 itself is the refused key, so no X is sent. In the typed rows, X is the
    // refused key. Either way there is one beep and no edit.
    begin(f, Begin(how), 9);
    if (how == ByTyping)
        QTest::keyClick(g, Qt::Key_X);
    QCOMPARE(f.fake->beeps, 1);
    QVERIFY(!g->editActive());
    // Seen as well as heard: the caption says the column holds no day, for a moment.
    QCOMPARE(f.w->statusCaption->text(), NoDayCaption());
    QTest::keyClicks(g, QStringLiteral("y"));
    QCOMPARE(f.fake->beeps, 2);
    // A further key beeps again and still changes nothing: the separator keeps showing one blank.
    QCOMPARE(g->columnText(9), QStringLiteral(" "));
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(f.fake->boxes.size(), 0);
    // The caption goes back to its normal text only after a delay, so the compare is retried for
    // up to 6000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(f.w->statusCaption->text(), QStringLiteral("Contents of Current Cell..."), 6000);
}

void TestCellEditing::nameLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("stored");
    QTest::newRow("50 characters") << 50 << true;
    QTest::newRow("51 characters") << 51 << false;
}

// F2 opens the name edit with the caret at the end, and three Backspaces clear "Ann". The editor
// accepts the whole new name either way, but Return stores it only for the 50-character row. At 51
// characters Ann is kept, with no message box and no new row.
void TestCellEditing::nameLength()
{
    QFETCH(int, length);
    QFETCH(bool, stored);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 0);
    DataGrid* g = f.w->rosterGrid;

    QTest::keyClick(g, Qt::Key_F2);
    for (int i = 0; i < kAnn.size(); ++i)
        QTest::keyClick(g, Qt::Key_Backspace);
    QString name;
    for (int i = 0; i < length; ++i)
        name += QChar(u'a' + i % 26);
    QTest::keyClicks(g, name);
    QCOMPARE(g->columnText(0), name);
    QTest::keyClick(g, Qt::Key_Return);

    QCOMPARE(f.storedName(0), stored ? name : kAnn);
    QCOMPARE(f.shown(0, 0), stored ? name : kAnn);
    QCOMPARE(f.storedRowCount(), 1);
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellEditing::blankRowQuestion_data()
{
    QTest::addColumn<Button>("answer");
    QTest::newRow("Yes") << Button::Yes;
    QTest::newRow("No") << Button::No;
}

void TestCellEditing::blankRowQuestion()
{
    QFETCH(Button, answer);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    f.goTo(QStringLiteral("0"), 0);
    QTest::keyClick(g, Qt::Key_Down);  // onto the new-row line
    QVERIFY(g->addNewMode() > 0);
    QCOMPARE(g->col(), 0);

    f.fake->setNextAnswer(answer);
    // Return with an empty name on the new-row line asks whether to add a blank row.
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("Do you wish to add a BLANK row ?..."));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("ADD A BLANK ROW ?..."));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Question, Buttons::YesNo));
    // Answering Yes queues keys to the grid. They are delivered here, before the cursor is
    // checked.
    QCoreApplication::sendPostedEvents(f.w->rosterGrid);  // the queued keys
    QCoreApplication::processEvents();

    if (answer == Button::Yes) {
        QCOMPARE(g->col(), 0);  // Home brought the cursor back to the name
        QCOMPARE(g->columnText(0), QStringLiteral(" "));
        // Only leaving the line adds the row: its name is one blank and its cells are "~".
        QTest::keyClick(g, Qt::Key_Up);  // leaving the line adds the row
        QCOMPARE(f.storedRowCount(), 2);
        QCOMPARE(f.storedName(1), QStringLiteral(" "));
        QCOMPARE(f.storedCells(1), QStringLiteral("~"));
    } else {
        QCOMPARE(g->col(), 1);  // Enter moved on as usual
        // After No, leaving the line adds nothing and asks no second question.
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(f.fake->boxes.size(), 1);
        QCOMPARE(f.storedRowCount(), 1);
    }
}

void TestCellEditing::rightEdgeScrollsAWeek_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("screenW");
    QTest::addColumn<QString>("typed");  // typed into the edge cell first, ended by the key
    // step 7 is a full week. step 1 is the narrow layout, which moves one day. step 0 starts at
    // the scroll maximum, where the window cannot move but the key still beeps.
    QTest::addColumn<int>("step");       // days the window moves
    // 10600 twips of screen give a 7-day window of 31 columns.
    QTest::newRow("Right, 31 columns") << int(Qt::Key_Right) << 7 << 10600 << "" << 7;
    QTest::newRow("Tab, 31 columns") << int(Qt::Key_Tab) << 7 << 10600 << "" << 7;
    QTest::newRow("Enter, 31 columns") << int(Qt::Key_Return) << 7 << 10600 << "" << 7;
    QTest::newRow("Enter ending an edit") << int(Qt::Key_Return) << 7 << 10600 << "E" << 7;
    QTest::newRow("Tab ending an edit") << int(Qt::Key_Tab) << 7 << 10600 << "T" << 7;
    QTest::newRow("Right, wide 5-day window") << int(Qt::Key_Right) << 5 << 1280 * 15 << "" << 7;
    QTest::newRow("Right, narrow layout") << int(Qt::Key_Right) << 7 << 480 + 2010 + 6 * 286 + 100 << "" << 1;
    QTest::newRow("Right at the scroll maximum") << int(Qt::Key_Right) << 7 << 10600 << "" << 0;
}

// A key arriving while the window reloads after the right edge never changes the cell
// just left (it once went through the contents box into it, under the old day).
void TestCellEditing::keyTypedWhileTheWindowScrollsLeavesTheCellBehind()
{
    // The cursor starts on the right-edge column with "A" typed there. Return stores "A" and
    // scrolls a week. The onDoEvents hook sends one D to whatever holds focus while the scroll
    // processes events.
    RosterFixture f(kToday);
    f.fake->screenW = 10600;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    const int last = f.w->rosterWindow.lastColumn() - 1;
    // The edge cell's day is taken before the scroll moves the window's first day. narrow is false
    // because this window is the 7-day, 31-column one.
    const int leftDay = ColumnDay(f.w->rosterWindow.firstDay(), last, false);
    f.goTo(QStringLiteral("0"), last);
    bool sent = false;
    f.fake->onDoEvents = [&] {
        // The sent flag limits the hook to one key, and the null check skips moments when no
        // widget has focus.
        if (sent || !QApplication::focusWidget())
            return;
        sent = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D);
    };
    DataGrid* g = f.w->rosterGrid;
    QTest::keyClicks(g, QStringLiteral("A"));
    QTest::keyClick(g, Qt::Key_Return);
    // The lambda holds sent and f by reference, so it is cleared once the key under test is over,
    // and no later event processing can run it.
    f.fake->onDoEvents = nullptr;
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 20)));
    QVERIFY(!f.w->editMode.is(EditMode::BoxEditing));
    QVERIFY(g->hasFocus());
    // FindDayText gives an optional, and value_or turns a missing entry into an empty text. The
    // edge day must hold exactly "A", with no D added.
    QCOMPARE(FindDayText(f.storedCells(0), leftDay).value_or(QString()), QStringLiteral("A"));
}

// A key on the last column beeps once and moves the window by step days, and the scroll bar moves
// by the same amount. The cursor then sits one column past RightEdgeColumn: with 31 columns the
// edge column is 25, so the cursor ends on column 26.
void TestCellEditing::rightEdgeScrollsAWeek()
{
    QFETCH(int, key);
    QFETCH(int, weekLength);
    QFETCH(int, screenW);
    QFETCH(QString, typed);
    QFETCH(int, step);
    RosterFixture f(kToday);
    f.fake->screenW = screenW;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}, {QStringLiteral("Bob"), QStringLiteral("~")}},
                               weekLength));
    QVERIFY(f.start());
    const int maxCols = f.w->rosterWindow.lastColumn();
    // Exact column counts are checked only for the 10600-twip rows, whose width the data comment
    // ties to a 31-column window.
    if (screenW == 10600) {
        QCOMPARE(maxCols, 31);
        QCOMPARE(RightEdgeColumn(maxCols), 25);
    }
    QCOMPARE(f.w->rosterWindow.narrow(), step == 1);
    // At the maximum the window cannot move, which the step-0 row expects.
    if (step == 0)
        f.w->dayScroll->setValue(f.w->dayScroll->maximum());
    // Row 1 (Bob) is used, so the checks can show that row 0 stays "~".
    f.goTo(QStringLiteral("1"), maxCols - 1);
    DataGrid* g = f.w->rosterGrid;
    QCOMPARE(f.w->rosterWindow.currentColumn(), maxCols - 1);
    const int startnum = f.w->rosterWindow.firstDay();
    const int value = f.w->dayScroll->value();
    // edgeDay is computed before the key, because afterwards firstDay refers to the moved window.
    const int edgeDay = ColumnDay(startnum, maxCols - 1, f.w->rosterWindow.narrow());
    const int row = g->row();
    if (!typed.isEmpty()) {
        QTest::keyClicks(g, typed);
        QVERIFY(g->editActive());
    }

    QTest::keyClick(g, Qt::Key(key));
    QCOMPARE(f.fake->beeps, 1);
    QCOMPARE(f.w->rosterWindow.firstDay(), startnum + step);
    QCOMPARE(f.w->dayScroll->value(), value + step);
    // Column e + 1 became current, then the key moved one column on.
    QCOMPARE(g->col(), RightEdgeColumn(maxCols) + 1);
    QCOMPARE(f.w->rosterWindow.currentColumn(), g->col());
    QCOMPARE(g->bookmark(), QStringLiteral("1"));
    QCOMPARE(g->row(), row);
    QVERIFY(g->hasFocus());
    QVERIFY(!g->editActive());
    QCOMPARE(f.fake->boxes.size(), 0);
    // A text typed into the edge cell is stored under that cell's own day.
    QCOMPARE(f.storedCells(1), typed.isEmpty() ? QStringLiteral("~") : Cells({{edgeDay, typed}}));
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
}

void TestCellEditing::leftFromNamesScrollsBack_data()
{
    QTest::addColumn<bool>("atMinimum");
    QTest::newRow("mid-range") << false;
    QTest::newRow("at the scroll minimum") << true;
}

void TestCellEditing::leftInsideANameEditMovesTheCaret()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 0);
    DataGrid* g = f.w->rosterGrid;
    const int startnum = f.w->rosterWindow.firstDay();
    // F2 leaves the caret after "Ann". Two Lefts move it to just after "A", so "x" gives "Axnn".
    // Left inside the edit must neither beep nor scroll.
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClicks(g, QStringLiteral("x"));
    QCOMPARE(f.fake->beeps, 0);
    QCOMPARE(f.w->rosterWindow.firstDay(), startnum);
    QVERIFY(g->editActive());
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedName(0), QStringLiteral("Axnn"));
}

void TestCellEditing::deleteKeyInsideAnEditDeletesACharacter()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("H 7.5")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;
    // Yes is queued, but a plain Delete inside an open edit must not ask the Delete Cell question.
    // It deletes the character after the caret, so Home then Delete turns "H 7.5" into " 7.5".
    f.fake->setNextAnswer(Button::Yes);
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(g->columnText(2), QStringLiteral(" 7.5"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral(" 7.5")}}));
}

void TestCellEditing::leftFromNamesScrollsBack()
{
    QFETCH(bool, atMinimum);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")}, {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    if (atMinimum)
        f.w->dayScroll->setValue(f.w->dayScroll->minimum());
    f.goTo(QStringLiteral("1"), 0);
    DataGrid* g = f.w->rosterGrid;
    const int startnum = f.w->rosterWindow.firstDay();
    const int value = f.w->dayScroll->value();
    const int beeps = f.fake->beeps;

    // Left on the names column beeps and scrolls the window back one week, moving the scroll value
    // by 7 and keeping the cursor on column 0 of the same row. At the minimum it only beeps.
    QTest::keyClick(g, Qt::Key_Left);
    QCOMPARE(f.fake->beeps, beeps + 1);
    QCOMPARE(f.w->dayScroll->value(), atMinimum ? value : value - 7);
    QCOMPARE(f.w->rosterWindow.firstDay(), atMinimum ? startnum : startnum - 7);
    QCOMPARE(g->col(), 0);
    QCOMPARE(g->bookmark(), QStringLiteral("1"));
    QVERIFY(g->hasFocus());
}

void TestCellEditing::contentsBoxStoresEveryKeystroke()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QLineEdit* box = f.w->contentsBox;
    QCOMPARE(box->text(), QStringLiteral("AB"));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_End);

    // Each key in the box is stored at once, without Return, and the grid and the view follow it:
    // "AB" becomes "ABc", then "ABcd".
    QTest::keyClick(box, Qt::Key_C);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("ABc")}}));
    QTest::keyClick(box, Qt::Key_D);
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("ABcd")}}));
    QCOMPARE(f.w->rosterGrid->columnText(2), QStringLiteral("ABcd"));
    QCOMPARE(f.shown(0, 2), QStringLiteral("ABcd"));
    // Emptying the box removes the entry.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
    QCOMPARE(f.fake->beeps, 0);

    // Another cell of the grid: the box follows it and no longer writes the first one.
    f.clickCell(0, 3);
    QVERIFY(f.w->rosterGrid->hasFocus());
    QCOMPARE(f.w->rosterWindow.currentColumn(), 3);
    QVERIFY(!f.w->editMode.is(EditMode::BoxEditing));
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
}

void TestCellEditing::contentsBoxOnNewRowLine()
{
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), QStringLiteral("AB")}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;
    QTest::keyClick(g, Qt::Key_Down);
    QVERIFY(g->addNewMode() > 0);

    // On the new-row line a click on the box leaves focus in the grid. A text set into the box
    // does not reach the grid column or change add-new mode.
    QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
    QVERIFY(g->hasFocus());
    f.w->contentsBox->setText(QStringLiteral("Q"));
    QCOMPARE(g->columnText(2), QString());
    QCOMPARE(g->addNewMode(), 1);
    // Up leaves the new-row line without adding a row, and row 0's cells are unchanged.
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(f.storedRowCount(), 1);
    QCOMPARE(f.storedCells(0), cells);
    QCOMPARE(g->columnText(2), QStringLiteral("AB"));
}

void TestCellEditing::captionOnlyCtrlKeysDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+N") << int(Qt::Key_N);
    QTest::newRow("Ctrl+O") << int(Qt::Key_O);
    QTest::newRow("Ctrl+S") << int(Qt::Key_S);
    QTest::newRow("Ctrl+P") << int(Qt::Key_P);
}

// Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+P typed in the grid must do nothing: no dialog, message, input,
// page or beep. The cell, the column, RosterPath and StartTick must all stay as they were.
void TestCellEditing::captionOnlyCtrlKeysDoNothing()
{
    QFETCH(int, key);
    RosterFixture f(kToday);
    const QString cells = Cells({{day(14), QStringLiteral("AB")}});
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, cells}}));
    QVERIFY(f.start());
    const QString roster = f.m.RosterPath;
    const int startTick = f.m.StartTick;
    f.goTo(QStringLiteral("0"), 2);
    DataGrid* g = f.w->rosterGrid;

    QTest::keyClick(g, Qt::Key(key), Qt::ControlModifier);
    // Pending events are processed so that anything the key queued would have happened before the
    // checks.
    QCoreApplication::processEvents();
    QVERIFY(f.fake->fileDialogs.isEmpty());
    QVERIFY(f.fake->boxes.isEmpty());
    QVERIFY(f.fake->inputs.isEmpty());
    QVERIFY(f.fake->pages.isEmpty());
    QCOMPARE(f.fake->beeps, 0);
    QVERIFY(!g->editActive());
    QCOMPARE(g->columnText(2), QStringLiteral("AB"));
    QCOMPARE(g->col(), 2);
    QCOMPARE(f.m.RosterPath, roster);
    QCOMPARE(f.m.StartTick, startTick);
    QCOMPARE(f.storedCells(0), cells);
}

void TestCellEditing::jumpKeysWorkFromAnywhere_data()
{
    QTest::addColumn<int>("focus");  // 0 grid, 1 grid with an open edit, 2 contents box
    QTest::newRow("grid") << 0;
    QTest::newRow("grid editor") << 1;
    QTest::newRow("contents box") << 2;
}

void TestCellEditing::jumpKeysWorkFromAnywhere()
{
    QFETCH(int, focus);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, Cells({{day(14), QStringLiteral("AB")}})}}));
    QVERIFY(f.start());
    const int home = f.w->rosterWindow.firstDay();
    // The window is moved three weeks on first, so that Ctrl+T has somewhere to jump back from.
    f.w->dayScroll->setValue(f.w->dayScroll->value() + 21);  // three weeks on
    QCOMPARE(f.w->rosterWindow.firstDay(), home + 21);
    f.goTo(QStringLiteral("0"), 2);
    QWidget* target = f.w->rosterGrid;
    if (focus == 1) {
        QTest::keyClick(target, Qt::Key_F2);
        QVERIFY(f.w->rosterGrid->editActive());
        // With an F2 edit open, focus sits in the editor widget, so the keys go there instead of
        // to the grid.
        target = QApplication::focusWidget();
        // Column 2 now shows day(14) + 21, which has no entry, so the open edit holds just "Q".
        QTest::keyClicks(target, QStringLiteral("Q"));
    } else if (focus == 2) {
        QTest::mouseClick(f.w->contentsBox, Qt::LeftButton);
        target = f.w->contentsBox;
    }
    QVERIFY(target->hasFocus());

    // Ctrl+J asks for a date; an empty answer changes nothing.
    QTest::keyClick(target, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(f.fake->inputs.size(), 1);
    QCOMPARE(f.fake->inputs[0].title, QStringLiteral("Jump to Date..."));
    QCOMPARE(f.w->rosterWindow.firstDay(), home + 21);

    // Ctrl+T jumps back to today's week.
    target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.w->rosterWindow.firstDay(), home);
    QCOMPARE(f.w->rosterWindow.anchorDate(), kToday);
    // A text typed into the open edit is stored under its own day, not dropped by the reload.
    QCOMPARE(f.storedCells(0), focus == 1 ? Cells({{day(14), QStringLiteral("AB")}, {day(14) + 21, QStringLiteral("Q")}})
                                          : Cells({{day(14), QStringLiteral("AB")}}));
}

void TestCellEditing::ctrlHomeGoesToFirstRow()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{kAnn, QStringLiteral("~")},
                                                         {QStringLiteral("Bob"), QStringLiteral("~")},
                                                         {QStringLiteral("Cy"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("2"), 3);
    DataGrid* g = f.w->rosterGrid;
    // Ctrl+Home goes from row "2" to row "0" and keeps column 3. The box then shows Ann's empty
    // day 15.
    QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(g->bookmark(), QStringLiteral("0"));
    QCOMPARE(g->col(), 3);
    QCOMPARE(f.w->contentsBox->text(), QString());
    QCOMPARE(f.fake->boxes.size(), 0);
}

QTEST_MAIN(TestCellEditing)
#include "test_cellediting.moc"
