// The row commands through their keys and menu items: records and window after each,
// the questions, the row clipboard, the row-selector keys (undo and redo: test_undo), and a
// command whose write fails half-way leaving the file as it was.
#include <QAction>
#include <QtTest>
#include <functional>

#include "support/RefuseWrites.h"
#include "support/RosterFixture.h"
#include "view/core/WindowModel.h"
#include "edit/RowCommands.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }
const int kFarDay = DayNumber(QDate(2001, 3, 5));  // never in the window

// Five rows; each has a cell on Monday 14th (column 2) and one far outside the window.
std::vector<Row> fiveRows()
{
    std::vector<Row> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i),
                        Cells({{day(14), QStringLiteral("c%1").arg(i)}, {kFarDay, QStringLiteral("far%1").arg(i)}})});
    return rows;
}

// The window's names and Monday cells, row by row.
QStringList window(RosterFixture& f)
{
    QStringList out;
    for (int i = 0; i < f.shownRows(); ++i)
        out << f.shown(i, 0) + QLatin1Char('|') + f.shown(i, 2);
    return out;
}

void ctrlKey(RosterFixture& f, Qt::Key key) { QTest::keyClick(f.w->rosterGrid, key, Qt::ControlModifier); }

// A press on the row selector of a visible row.
void pickRow(RosterFixture& f, int visibleRow)
{
    const DataGrid* g = f.w->rosterGrid;
    const double k = g->logicalDpiX() / 1440.0;
    const QPoint p(int(g->recordSelectorWidth() * k / 2), int((g->rowTop(visibleRow) + g->rowHeight() / 2.0) * k));
    QTest::mouseClick(f.w->rosterGrid->viewport(), Qt::LeftButton, {}, p);
}

using Action = std::function<void(RosterFixture&)>;
} // namespace

Q_DECLARE_METATYPE(Action)

class TestRowCommands : public QObject {
    Q_OBJECT
private slots:
    void insertRow_data();
    void insertRow();
    void deleteRow();
    void deleteKeyOnPickedRowAsksOnce();
    void copyAndPasteRow();
    void pasteWithoutCopiedRowBeeps_data();
    void pasteWithoutCopiedRowBeeps();
    void movesAndTheRowSelectorKeys();
    void newRowLineChangesNothing_data();
    void newRowLineChangesNothing();
    void failedWriteLeavesTheFileAsItWas();
};

void TestRowCommands::insertRow_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first row") << 0;
    QTest::newRow("middle row") << 2;
    QTest::newRow("last row") << 4;
}

void TestRowCommands::insertRow()
{
    QFETCH(int, row);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    f.goTo(QString::number(row), 3);
    pickRow(f, row);

    f.fake->setNextAnswer(Button::No);
    ctrlKey(f, Qt::Key_Insert);
    QCOMPARE(f.storedRowCount(), 5);

    f.fake->setNextAnswer(Button::Yes);
    ctrlKey(f, Qt::Key_Insert);
    QCOMPARE(f.fake->boxes.size(), 2);
    QCOMPARE(f.fake->boxes[1].title, QStringLiteral("INSERT A ROW..."));
    QCOMPARE(f.fake->boxes[1].text, QStringLiteral("INSERT A ROW ?...\r\rInsert a new Row ABOVE current row ?"));
    QCOMPARE(f.fake->boxes[1].style, BoxStyle(Icon::Question, Buttons::YesNo, Button::No));

    std::vector<Row> want = fiveRows();
    want.insert(want.begin() + row, Row{QString(), QStringLiteral("~")});
    QCOMPARE(f.storedRecords(), RecordLines(want));
    QStringList shown;
    for (const Row& r : want)
        shown << r.name + QLatin1Char('|') + FindDayText(r.cells.toString(), day(14)).value_or(QString());
    QCOMPARE(window(f), shown);
    QCOMPARE(f.shownRows(), 6);
    QCOMPARE(f.w->rosterGrid->bookmark(), QString::number(row));
    QVERIFY(!f.w->editMode.is(EditMode::RowPicked));
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Insert Row"));
}

void TestRowCommands::deleteRow()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("4"), 2);
    f.fake->setNextAnswer(Button::No);
    ctrlKey(f, Qt::Key_Delete);
    QCOMPARE(f.storedRowCount(), 5);
    QCOMPARE(f.fake->boxes.last().title, QStringLiteral("DELETE ROW ?"));
    QCOMPARE(f.fake->boxes.last().text, QStringLiteral("DELETE THIS ROW ?...\r\rDo you wish to Delete this ENTIRE ROW ?"));
    QCOMPARE(f.fake->boxes.last().style, BoxStyle(Icon::Question, Buttons::YesNo, Button::No));

    f.fake->setNextAnswer(Button::Yes);
    ctrlKey(f, Qt::Key_Delete);
    std::vector<Row> want = fiveRows();
    want.pop_back();
    QCOMPARE(f.storedRecords(), RecordLines(want));
    QCOMPARE(f.shownRows(), 4);
    QCOMPARE(window(f).last(), QStringLiteral("R3|c3"));
    QVERIFY(f.shown(4, 0).isEmpty());

    // From the menu, on the middle row: rows below move up in the window.
    f.goTo(QStringLiteral("1"), 2);
    f.fake->setNextAnswer(Button::Yes);
    f.w->deleteRowAction->trigger();
    want.erase(want.begin() + 1);
    QCOMPARE(f.storedRecords(), RecordLines(want));
    QCOMPARE(window(f), QStringList({"R0|c0", "R2|c2", "R3|c3"}));
}

// Delete on a row picked by its selector deletes the row after one question, the row's.
void TestRowCommands::deleteKeyOnPickedRowAsksOnce()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    pickRow(f, 1);
    QVERIFY(f.w->rosterGrid->rowSelected());
    QVERIFY(f.w->editMode.is(EditMode::RowPicked));
    f.fake->setNextAnswer(Button::Yes);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Delete);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("DELETE ROW ?"));
    std::vector<Row> want = fiveRows();
    want.erase(want.begin() + 1);
    QCOMPARE(f.storedRecords(), RecordLines(want));
    QCOMPARE(window(f).at(1), QStringLiteral("R2|c2"));
}

void TestRowCommands::copyAndPasteRow()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("1"), 3);
    ctrlKey(f, Qt::Key_R);
    // Copying asks nothing; what was copied shows in the paste below, name and all.
    QCOMPARE(f.fake->boxes.size(), 0);

    f.goTo(QStringLiteral("3"), 3);
    f.fake->setNextAnswer(Button::Yes);
    ctrlKey(f, Qt::Key_V);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("PASTE A ROW..."));
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("PASTE A ROW FROM CLIPBOARD ?...\r\rPaste a Row OVER the existing row ?"));
    // The whole cell string, days outside the window included.
    std::vector<Row> want = fiveRows();
    want[3] = want[1];
    QCOMPARE(f.storedRecords(), RecordLines(want));
    QCOMPARE(window(f).at(3), QStringLiteral("R1|c1"));
    // The clipboard stays: the same row pasted again elsewhere.
    f.goTo(QStringLiteral("4"), 3);
    f.fake->setNextAnswer(Button::Yes);
    f.w->pasteRowAction->trigger();
    QCOMPARE(f.storedCells(4), want[1].cells.toString());
}

void TestRowCommands::pasteWithoutCopiedRowBeeps_data()
{
    QTest::addColumn<QString>("copiedName");  // the name of a row copied first; null: nothing copied
    QTest::addColumn<bool>("thenMove");       // a row move between copy and paste
    QTest::newRow("nothing copied") << QString() << false;
    QTest::newRow("a blank row's single space") << QStringLiteral(" ") << false;
    QTest::newRow("a row move drops the name") << QStringLiteral("R0") << true;
}

void TestRowCommands::pasteWithoutCopiedRowBeeps()
{
    QFETCH(QString, copiedName);
    QFETCH(bool, thenMove);
    RosterFixture f(kToday);
    std::vector<Row> rows = fiveRows();
    if (!copiedName.isNull())
        rows[0].name = copiedName;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), rows));
    QVERIFY(f.start());
    if (!copiedName.isNull()) {
        f.goTo(QStringLiteral("0"), 2);
        ctrlKey(f, Qt::Key_R);
    }
    if (thenMove) {
        f.goTo(QStringLiteral("1"), 2);
        ctrlKey(f, Qt::Key_D);
    }
    const QStringList before = f.storedRecords();
    const int beeps = f.fake->beeps;
    f.goTo(QStringLiteral("3"), 2);
    ctrlKey(f, Qt::Key_V);
    QCOMPARE(f.fake->beeps, beeps + 1);
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(f.storedRecords(), before);
}

void TestRowCommands::movesAndTheRowSelectorKeys()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    const QStringList original = f.storedRecords();
    // Ctrl+U twice on row 4: swapped and swapped back, the cursor staying on index 4.
    f.goTo(QStringLiteral("4"), 2);
    ctrlKey(f, Qt::Key_U);
    QCOMPARE(f.storedName(3), QStringLiteral("R4"));
    QCOMPARE(f.w->rosterGrid->bookmark(), QStringLiteral("4"));
    QCOMPARE(window(f).at(3), QStringLiteral("R4|c4"));
    ctrlKey(f, Qt::Key_U);
    QCOMPARE(f.storedRecords(), original);
    // Ctrl+D on the last row and Ctrl+U on the first change nothing.
    ctrlKey(f, Qt::Key_D);
    f.goTo(QStringLiteral("0"), 2);
    ctrlKey(f, Qt::Key_U);
    QCOMPARE(f.storedRecords(), original);

    // After a press on its selector, Up carries row 3 up step by step.
    pickRow(f, 3);
    QVERIFY(f.w->editMode.is(EditMode::RowPicked));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Up);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Up);
    QCOMPARE(f.storedName(1), QStringLiteral("R3"));
    QCOMPARE(f.storedName(2), QStringLiteral("R1"));
    QCOMPARE(f.storedName(3), QStringLiteral("R2"));
    QCOMPARE(f.w->rosterGrid->bookmark(), QStringLiteral("1"));
    // A press on a cell ends it: Up then only moves the cursor.
    f.clickCell(0, 2);
    QVERIFY(!f.w->editMode.is(EditMode::RowPicked));
    const QStringList now = f.storedRecords();
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);
    QCOMPARE(f.storedRecords(), now);
}

void TestRowCommands::newRowLineChangesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Insert Row") << int(Qt::Key_Insert);
    QTest::newRow("Delete Row") << int(Qt::Key_Delete);
    QTest::newRow("Copy Row") << int(Qt::Key_R);
    QTest::newRow("Paste Row") << int(Qt::Key_V);
    QTest::newRow("Move Row Up") << int(Qt::Key_U);
    QTest::newRow("Move Row Down") << int(Qt::Key_D);
}

void TestRowCommands::newRowLineChangesNothing()
{
    QFETCH(int, key);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), fiveRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    ctrlKey(f, Qt::Key_R);  // a row is held, so Paste Row has something to paste
    f.goTo(QStringLiteral("4"), 2);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Down);
    QVERIFY(f.w->rosterGrid->addNewMode() > 0);
    const QStringList before = f.storedRecords();
    ctrlKey(f, Qt::Key(key));
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(f.storedRecords(), before);
    QVERIFY(!f.w->undoAction->isEnabled());
}

// The engine refuses the last record's update: Insert Row on the first row had moved
// every other row down already; all of it goes back, and the failure is told once.
void TestRowCommands::failedWriteLeavesTheFileAsItWas()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), fiveRows());
    QCOMPARE(RefuseRosterUpdates(file, QStringLiteral("NEW.Name = 'R0' AND OLD.Name = 'R1'")), QString());
    f.writeConfig(file);
    QVERIFY(f.start());
    const QStringList original = f.storedRecords(), originalWindow = window(f);
    f.goTo(QStringLiteral("0"), 2);
    f.fake->setNextAnswer(Button::Yes);
    ctrlKey(f, Qt::Key_Insert);
    QCOMPARE(f.fake->boxes.size(), 2);
    QVERIFY(f.fake->boxes[1].text.startsWith(QStringLiteral("ERROR")));
    QVERIFY(f.fake->boxes[1].text.contains(QStringLiteral("refused by the test")));
    QCOMPARE(f.storedRecords(), original);
    QCOMPARE(window(f), originalWindow);
    QCOMPARE(f.shownRows(), 5);
    QVERIFY(!f.w->undoAction->isEnabled());
}

QTEST_MAIN(TestRowCommands)
#include "test_rowcommands.moc"
