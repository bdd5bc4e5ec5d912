// Every edited cell written through to its Roster record, and the grid showing what is stored.
#include <QLineEdit>
#include <QtTest>

#include "platform/Twips.h"
#include "support/ReadOnlyLock.h"
#include "support/RosterFixture.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
// Every test builds its fixture on this date, so the day columns are fixed. In the week layout the
// cases below rely on column 2 being Monday 14th, column 3 Tuesday 15th, column 4 Wednesday 16th
// and, in a 7-day week, column 8 Sunday 20th.
const QDate kToday(2026, 12, 16);  // Wednesday; window from Sunday 13 December
// Maps a December 2026 day to the roster's day number, so expected cell strings use the same
// numbering the store writes.
int day(int d) { return DayNumber(QDate(2026, 12, d)); }
} // namespace

// Each slot builds its own RosterFixture and roster file, so no state carries from one test to the
// next.
class TestCellWrites : public QObject {
    Q_OBJECT
private slots:
    void cellWrite_data();
    void cellWrite();
    void narrowWeekendColumnIsNotStored();
    void typedTextReachesTheDiskAtOnce();
    void longNameIsCutToFifty();
    void newRowByName();
    void newRowByDayCell();
    void newRowLeftFromASeparatorKeepsItsName();
    void failedStoreShowsWhatIsStored();
    void lastWindowColumnIsACellLikeTheOthers();
    void editWithoutACursorIsReported();
    void draggedSizesKeepTheBodyUnderItsHeader();
};

void TestCellWrites::cellWrite_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");     // the stored cell string
    QTest::addColumn<QString>("shown");  // what the grid shows afterwards; "<null>" for nothing

    // A record holding one entry, "D" on Monday 14th. Most rows start from it, so a case that must
    // store nothing can expect it back unchanged.
    const QString mon = Cells({{day(14), QStringLiteral("D")}});
    // "~" is the stored form of a record with no entries. The blank-removal row shows this:
    // removing the only entry gives "~" back.
    QTest::newRow("new text on Monday") << 5 << 2 << "N" << "~" << Cells({{day(14), QStringLiteral("N")}}) << "N";
    QTest::newRow("second edit replaces") << 5 << 2 << "E" << mon << Cells({{day(14), QStringLiteral("E")}}) << "E";
    // Blank text over an existing entry deletes that entry, and the grid then shows a null string,
    // not a blank.
    QTest::newRow("blank removes an entry") << 5 << 2 << "  " << mon << "~" << "<null>";
    // Blank text where Tuesday 15th has no entry is kept as a real entry. The record then holds
    // Monday's "D" and Tuesday's " ", and the grid shows the space.
    QTest::newRow("blank without entry is stored") << 5 << 3 << " " << mon
                                                   << Cells({{day(14), QStringLiteral("D")}, {day(15), QStringLiteral(" ")}})
                                                   << " ";
    // In a 7-day week, column 9 is a week separator. The write is dropped, and the grid shows a
    // space there.
    QTest::newRow("separator stores nothing") << 7 << 9 << "X" << mon << mon << " ";
    // In a 5-day week, column 7 would be Saturday 19th. It is hidden, so nothing is stored and
    // nothing is shown.
    QTest::newRow("hidden Saturday of a 5-day week") << 5 << 7 << "X" << mon << mon << "<null>";
    // '~' is stripped from typed text, so "a~b" is stored and shown as "ab".
    QTest::newRow("reserved character never stored") << 5 << 2 << "a~b" << mon << Cells({{day(14), QStringLiteral("ab")}}) << "ab";
    QTest::newRow("Sunday column of a 7-day week") << 7 << 8 << "S" << "~" << Cells({{day(20), QStringLiteral("S")}}) << "S";
}

// Each row builds a one-record roster "Ann" with the given cells and week length, then writes
// through bookmark "0".
void TestCellWrites::cellWrite()
{
    QFETCH(int, weekLength);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);

    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), before}}, weekLength));
    QVERIFY(f.start());
    f.storeText(QStringLiteral("0"), col, text);
    QCOMPARE(f.storedCells(0), after);
    const QString text0 = f.shown(0, col);
    // A null string is mapped to "<null>" so it can be told apart from an empty or blank one that
    // the grid shows.
    QCOMPARE(text0.isNull() ? QStringLiteral("<null>") : text0, shown);
    // None of these writes may raise a message box, not even the dropped ones.
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellWrites::narrowWeekendColumnIsNotStored()
{
    RosterFixture f(kToday);
    f.fake->screenW = 480 + 2010 + 6 * 286 + 100;  // six columns fit: the narrow layout
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 5));
    QVERIFY(f.start());
    QVERIFY(f.w->rosterWindow.narrow());
    // In the narrow layout, column c holds day firstDay + c. With firstDay on Tuesday 15th, column
    // 4 is Saturday 19th and column 6 is Monday 21st.
    const int startnum = f.w->rosterWindow.firstDay();  // Tuesday 15 December: column 4 is Saturday 19th
    QCOMPARE(startnum, day(15));
    // The Saturday column is only 12 wide in this layout, and a write to it leaves the record as
    // "~".
    QCOMPARE(f.w->headerGrid->columnWidth(4), 12);
    f.storeText(QStringLiteral("0"), 4, QStringLiteral("W"));
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
    // Monday 21 December, column 6, is stored.
    f.storeText(QStringLiteral("0"), 6, QStringLiteral("M"));
    QCOMPARE(f.storedCells(0), Cells({{day(21), QStringLiteral("M")}}));
}

// Goes through real key events rather than storeText, to show that Return alone sends the text to
// the file.
void TestCellWrites::typedTextReachesTheDiskAtOnce()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                         {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    g->setFocus();
    g->setBookmark(QStringLiteral("1"));
    // Column 4 is Wednesday 16th, in Bob's record (bookmark "1").
    g->setCol(4);
    QTest::keyClicks(g, QStringLiteral("D"));
    QTest::keyClick(g, Qt::Key_Return);
    // QTRY_COMPARE polls, because the store may land only after queued events run.
    QTRY_COMPARE(f.storedCells(1), Cells({{day(16), QStringLiteral("D")}}));
    // Ann's record must be untouched: only the record under the cursor is written.
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
}

void TestCellWrites::longNameIsCutToFifty()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    const QString name51 = QString(51, QLatin1Char('n'));
    // Column 0 holds the name. 51 characters are stored and shown as the first 50, with no message
    // box.
    f.storeText(QStringLiteral("0"), 0, name51);
    QCOMPARE(f.storedName(0), name51.left(50));
    QCOMPARE(f.shown(0, 0), name51.left(50));
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestCellWrites::newRowByName()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    g->setFocus();
    g->setRow(1);  // the new-row line below Ann
    // A positive addNewMode confirms the grid took row 1 as the add-new line and not as a record.
    QVERIFY(g->addNewMode() > 0);
    g->setCol(0);
    QTest::keyClicks(g, QStringLiteral("Zed"));
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_COMPARE(f.storedRowCount(), 2);
    QCOMPARE(f.storedName(1), QStringLiteral("Zed"));
    // A record created through its name starts with no day entries.
    QCOMPARE(f.storedCells(1), QStringLiteral("~"));
    QCOMPARE(f.shownRows(), 2);
}

void TestCellWrites::newRowByDayCell()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    g->setFocus();
    g->setRow(1);
    g->setCol(8);  // the Sunday column
    QTest::keyClicks(g, QStringLiteral("E"));
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_COMPARE(f.storedRowCount(), 2);
    // A record created through a day cell gets a null name and only the Sunday 20th entry.
    QCOMPARE(f.storedName(1), QString());
    QCOMPARE(f.storedCells(1), Cells({{day(20), QStringLiteral("E")}}));
}

void TestCellWrites::newRowLeftFromASeparatorKeepsItsName()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    g->setRow(1);  // the new-row line
    QVERIFY(g->addNewMode() > 0);
    g->setColumnText(0, QStringLiteral(" "));  // as "add a BLANK row" leaves it
    f.w->rosterWindow.setCurrentColumn(1);                         // the line is left from a week separator
    // Commits directly instead of through keys, while the current column is the separator column
    // 1. The blank name must still be stored.
    g->commitRow();
    QCOMPARE(f.storedRowCount(), 2);
    QCOMPARE(f.storedName(1), QStringLiteral(" "));
    QCOMPARE(f.storedCells(1), QStringLiteral("~"));
}

void TestCellWrites::failedStoreShowsWhatIsStored()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), Cells({{day(14), QStringLiteral("D")}})}}));
    QVERIFY(f.start());
    // The roster file becomes read-only while it is open: every store is refused.
    ReadOnlyLock lock;
    // If the lock cannot be taken, the test is skipped, because the failure path could not be
    // reached.
    if (!lock.lock(f.m.RosterPath))
        QSKIP("this file system cannot make the roster read-only");
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("X"));
    // Exactly one box is expected, and its text starts with "ERROR".
    QCOMPARE(f.fake->boxes.size(), 1);
    QVERIFY(f.fake->boxes.first().text.startsWith(QStringLiteral("ERROR")));
    // After the refusal, both the grid and the open cell editor show the stored "D", not the typed
    // "X".
    QCOMPARE(f.shown(0, 2), QStringLiteral("D"));
    QCOMPARE(f.w->rosterGrid->columnText(2), QStringLiteral("D"));
}

void TestCellWrites::lastWindowColumnIsACellLikeTheOthers()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7));
    QVERIFY(f.start());
    const int last = f.w->rosterWindow.lastColumn();
    const int lastDay = ColumnDay(f.w->rosterWindow.firstDay(), last, false);
    // Writes "LATE" on the last column's day straight through the document, inside a run named
    // "t". The Load request then has the grid pick it up.
    QVERIFY(f.w->doc->run(QStringLiteral("t"), [&] { return f.w->doc->setCells(0, Cells({{lastDay, QStringLiteral("LATE")}})); }));
    f.w->rosterWindow.request(WindowRequest::Load);
    f.goTo(QStringLiteral("0"), last);
    QCOMPARE(f.w->rosterGrid->col(), last);
    // Moving onto the last column puts its stored text into the contents box, as for any other
    // cell.
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("LATE"));
    // Typed characters are appended to its text and stored at once, as in any other cell.
    QTest::keyClicks(f.w->rosterGrid, QStringLiteral("QQ"));
    QCOMPARE(f.storedCells(0), Cells({{lastDay, QStringLiteral("LATEQQ")}}));
    QCOMPARE(f.shown(0, last), QStringLiteral("LATEQQ"));
}

void TestCellWrites::editWithoutACursorIsReported()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    // With no document attached, a write has nowhere to go. It must be reported with one "ERROR"
    // box instead of being dropped silently.
    f.w->DetachDoc();  // as after a roster that could not be opened again
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("X"));
    QCOMPARE(f.fake->boxes.size(), 1);
    QVERIFY(f.fake->boxes.first().text.startsWith(QStringLiteral("ERROR")));
}

// A drag on the names divider or a row boundary of the body grid takes effect, and the
// body's date columns stay under the header's.
void TestCellWrites::draggedSizesKeepTheBodyUnderItsHeader()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                         {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    DataGrid* g = f.w->rosterGrid;
    QWidget* vp = g->viewport();
    // Sizes are read in twips, the grid's unit, and converted with toPixels and toTwips for mouse
    // positions.
    const int rowHeight = g->rowHeight();
    const int namesWidth = g->columnWidth(0);
    const int leftOf2 = g->columnLeft(2);

    // One pixel left of the names column's right edge, so the press lands on the divider. y is
    // mid-height of the first row.
    const int divider = toPixels(g->columnLeft(0) + namesWidth, g) - 1;
    const int y = toPixels(rowHeight / 2.0, g);
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(divider, y));
    QTest::mouseMove(vp, QPoint(divider + 60, y));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(divider + 60, y));
    // Dragging 60 pixels widens the names column by 60 pixels expressed in twips and rounded.
    QCOMPARE(g->columnWidth(0), namesWidth + int(std::lround(toTwips(60, g))));
    QVERIFY(g->columnLeft(2) > leftOf2);
    // The body's date columns must stay aligned with the header grid's after the resize.
    QCOMPARE(g->columnLeft(2), f.w->headerGrid->columnLeft(2));

    // The bottom pixel of the first row, at x = 3 inside the names column. A 10-pixel drag there
    // must grow the row height by 10 pixels in twips.
    const int boundary = toPixels(rowHeight, g) - 1;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(3, boundary));
    QTest::mouseMove(vp, QPoint(3, boundary + 10));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(3, boundary + 10));
    QCOMPARE(g->rowHeight(), rowHeight + int(std::lround(toTwips(10, g))));
}

QTEST_MAIN(TestCellWrites)
#include "test_cellwrites.moc"
