// The unbound data grid, driven through real key and mouse events.

#include <QtTest>

#include <functional>

#include <QLineEdit>
#include <QToolTip>

#include "platform/DataGrid.h"

using namespace qv;

namespace {

// Rows are their positions; written texts are stored upper-case so that a test can see
// the grid show what its source holds rather than what it was given.
struct Handler : DataGridHandler, GridSource {
    struct Written {
        QString where;
        QVariantList values;
    };

    // Set by Fixture so the callbacks can read the grid's sizes and column text, and so
    // afterColEdit can commit the row itself.
    DataGrid* grid = nullptr;
    // Each row's index is its bookmark. Deleting a row therefore shifts every later row's bookmark
    // down by one, and adding a row gives it the next index.
    QList<QStringList> data;
    // Mutable because cellText is const, yet it must record every row index the grid asks for.
    // This lets readsOnlyTheRowsOnScreen bound which rows were fetched.
    mutable QSet<int> rowsRead;
    QList<Written> writes, adds;
    QStringList deleted;
    QStringList log;
    // The cancel flags are copied into the cancel out-parameters of the matching callbacks.
    // commitAfterEdit makes afterColEdit commit the row at once, by setting the bookmark to its
    // own value.
    bool cancelEdit = false, cancelUpdate = false, cancelResize = false, commitAfterEdit = false;
    // The width or height the grid reports while its resize callback runs, and -1 until one runs.
    // Comparing it with the size afterwards shows whether a cancel restored the old size.
    int sizeSeen = -1;
    double lastX = -1, lastY = -1;
    // Optional hooks that run after the event is logged. They take the code by reference, so a
    // test can change it or set it to 0 to suppress it.
    std::function<void(int&, int)> onKeyDown;
    std::function<void(int&)> onKeyPress;

    int rowCount() const override { return int(data.size()); }
    // An out-of-range row or column gives an empty string instead of indexing past the list. The
    // grid can then ask beyond the last row without harm.
    QString cellText(int row, int col) const override
    {
        rowsRead.insert(row);
        return row >= 0 && row < data.size() && col >= 0 && col < data[row].size() ? data[row][col] : QString();
    }
    // Only row 0 of the buffer is read. Null values are columns the grid did not change and are
    // skipped. The others are stored upper-cased, so a later read shows "X" where "x" was typed.
    // The bookmark must parse as an existing index into data.
    void unboundWriteData(RowBuffer& changed, const QString& where) override
    {
        Written w{where, {}};
        for (int c = 0; c < changed.columnCount(); ++c) {
            w.values << changed.value(0, c);
            if (!changed.value(0, c).isNull())
                data[where.toInt()][c] = changed.value(0, c).toString().toUpper();
        }
        writes << w;
        log << "write " + where;
    }
    // Null values become empty texts through toString. The new row's bookmark is its index; with
    // three rows, the added one is "3".
    void unboundAddData(RowBuffer& values, QVariant& newRowBookmark) override
    {
        Written w{QString(), {}};
        QStringList row;
        for (int c = 0; c < values.columnCount(); ++c) {
            w.values << values.value(0, c);
            row << values.value(0, c).toString().toUpper();
        }
        adds << w;
        data << row;
        newRowBookmark = int(data.size()) - 1;
        log << "add";
    }
    // Removing by index moves the next row into this bookmark. After deleting "2", bookmark "2"
    // shows what was "r3c0".
    void unboundDeleteRow(const QString& bookmark) override
    {
        deleted << bookmark;
        data.removeAt(bookmark.toInt());
    }
    // Records the width the grid holds while asking, which is the dragged width, before the cancel
    // decision is handed back.
    void colResize(int col, bool& cancel) override
    {
        log << QStringLiteral("colResize %1").arg(col);
        sizeSeen = grid->columnWidth(col);
        cancel = cancelResize;
    }
    void rowResize(bool& cancel) override
    {
        log << QStringLiteral("rowResize");
        sizeSeen = grid->rowHeight();
        cancel = cancelResize;
    }
    // An empty lastRow, as when coming from no row, is logged as "-".
    void rowColChange(const std::optional<QString>& lastRow, int lastCol) override
    {
        log << QStringLiteral("rowColChange %1 %2").arg(lastRow.value_or("-")).arg(lastCol);
    }
    void selChange(bool&) override { log << "selChange"; }
    void scroll(bool&) override { log << "scroll"; }
    // keyAscii is the starting character, or 0 when a click opened the edit, as in "beforeColEdit
    // 3 0".
    void beforeColEdit(int col, int keyAscii, bool& cancel) override
    {
        log << QStringLiteral("beforeColEdit %1 %2").arg(col).arg(keyAscii);
        cancel = cancelEdit;
    }
    // Committing here is what turns Enter on the new-row line into exactly one add call in
    // newRowLineAddsRow.
    void afterColEdit(int col) override
    {
        log << QStringLiteral("afterColEdit %1").arg(col);
        if (commitAfterEdit)
            grid->setBookmark(grid->bookmark());
    }
    // The old value comes from the callback; the new text is read back from the grid. An edit of
    // "AB" to "xy" in column 1 logs "beforeColUpdate 1 AB>xy".
    void beforeColUpdate(int col, const QVariant& oldValue, bool& cancel) override
    {
        log << QStringLiteral("beforeColUpdate %1 %2>%3").arg(col).arg(oldValue.toString(), grid->columnText(col));
        cancel = cancelUpdate;
    }
    // The button is 1 for the left button and shift carries 1 for Shift, as mouseEventsInTwips
    // expects "mouseDown 1 1".
    void mouseDown(int button, int shift, double x, double y) override
    {
        log << QStringLiteral("mouseDown %1 %2").arg(button).arg(shift);
        lastX = x;
        lastY = y;
    }
    void mouseUp(int button, int shift, double x, double y) override
    {
        log << QStringLiteral("mouseUp %1 %2").arg(button).arg(shift);
        lastX = x;
        lastY = y;
    }
    // Logged before the hook runs, so the log shows the code as the grid sent it, even when the
    // hook then sets it to 0.
    void keyDown(int& keyCode, int shift) override
    {
        log << QStringLiteral("keyDown %1 %2").arg(keyCode).arg(shift);
        if (onKeyDown)
            onKeyDown(keyCode, shift);
    }
    void keyPress(int& keyAscii) override
    {
        log << QStringLiteral("keyPress %1").arg(keyAscii);
        if (onKeyPress)
            onKeyPress(keyAscii);
    }
    void keyUp(int& keyCode, int shift) override { log << QStringLiteral("keyUp %1 %2").arg(keyCode).arg(shift); }

    // Keeps log entries whose first word is one of the given kinds. It drops key entries whose
    // code is one of the three modifier codes, so Ctrl+C yields only "keyDown 67 2" and "keyUp 67
    // 2".
    QStringList events(const QStringList& kinds) const
    {
        QStringList out;
        static const QStringList modifierKeys{"16", "17", "18"};   // QTest presses them apart
        for (const QString& e : log)
            if (kinds.contains(e.section(' ', 0, 0))
                && !(e.startsWith("key") && modifierKeys.contains(e.section(' ', 1, 1))))
                out << e;
        return out;
    }
};

// Sizes are in twips, 1440 to the inch. At a logical 96 dpi a 300-twip row is 20 pixels and a
// 900-twip column is 60.
constexpr int kRowH = 300;
constexpr int kColW = 900;

// A body-like grid: row selectors, 10 whole rows, 8 columns of 900 twips, no scroll bar.
struct Fixture {
    // The handler is declared before the grid, so the grid is destroyed first and never outlives
    // the handler and source it points to.
    Handler h;
    DataGrid grid;

    // Each cell holds "r<row>c<column>", so any shown text names its position. The handler and
    // source are attached after the columns and size are set. The log and read set are cleared
    // last, so a test sees only its own events.
    explicit Fixture(int rowCount, bool selectors = true, int columns = 8)
    {
        h.grid = &grid;
        for (int r = 0; r < rowCount; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << QStringLiteral("r%1c%2").arg(r).arg(c);
            h.data << row;
        }
        grid.setRecordSelectors(selectors);
        grid.setScrollBars(0);
        grid.setDefaultColumnWidth(kColW);
        for (int c = 0; c < columns; ++c)
            grid.insertColumn(c);
        grid.setRowHeight(kRowH);
        grid.setGeometryTwips(0, 0, 9000, 10 * kRowH);
        grid.setHandler(&h);
        grid.setSource(&h);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        h.log.clear();
        h.rowsRead.clear();
    }
    // Pixels per twip; at 96 dpi this is 96/1440, one fifteenth.
    double k() const { return grid.logicalDpiX() / 1440.0; }
    // Rounds to the nearest pixel; 450 twips at 96 dpi gives 30.
    int px(double twips) const { return int(std::lround(twips * k())); }
    // visibleRow counts from the top of the view, not from bookmark 0. The vertical centre assumes
    // the row height is still kRowH.
    QPoint cell(int visibleRow, int col) const
    {
        return QPoint(px(grid.columnLeft(col) + grid.columnWidth(col) / 2.0),
                      px(grid.rowTop(visibleRow) + kRowH / 2.0));
    }
    // Clicks go to the viewport, the same widget the mouse and drag cases press on.
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(grid.viewport(), b, m, p);
    }
    // Writes straight into the source, moves to the cell, then commits the unchanged row. A commit
    // with no changes writes nothing but re-reads the row, so the new text shows. The log is then
    // cleared so later checks see only what follows.
    void setCell(const QString& bookmark, int col, const QString& text)
    {
        h.data[bookmark.toInt()][col] = text;
        grid.setBookmark(bookmark);
        grid.setCol(col);
        grid.setBookmark(grid.bookmark());
        h.log.clear();
    }
};

} // namespace

// The _data slots feed rows into the slot of the same name.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyTheRowsOnScreen();
    void commitWritesChangedColumnsAndRereads_data();
    void commitWritesChangedColumnsAndRereads();
    void bookmarksCompareAsNumbers();
    void leavingChangedRowHandsItOver();
    void newRowLineAddsRow();
    void typedCharacterStartsEdit_data();
    void typedCharacterStartsEdit();
    void beginEditCancelStartsNoEdit();
    void keyPressChangesOrDropsStartingCharacter_data();
    void keyPressChangesOrDropsStartingCharacter();
    void beforeColUpdateCancelKeepsOldValue_data();
    void beforeColUpdateCancelKeepsOldValue();
    void keyCodes_data();
    void keyCodes();
    void keyDownCancelStopsGridEffect_data();
    void keyDownCancelStopsGridEffect();
    void columnLeftPositions();
    void columnLeftCutsAtRightEdge();
    void hitTesting();
    void firstRowWriteScrolls();
    void pagingAndScrolling_data();
    void pagingAndScrolling();
    void queuedKeysFollowCurrentKey();
    void clickMovesCellAndReportsLastCell();
    void mouseEventsInTwips();
    void columnResizeDrag_data();
    void columnResizeDrag();
    void rowResizeDrag_data();
    void rowResizeDrag();
    void rowSelectorDeleteGesture();
    void columnRebuildKeepsCurrentColumn();
    void keysTypedIntoEditorReachHandler();
    void dividersAndSelectionAreDrawn();
    void fittedText_data();
    void fittedText();
    void wholeLettersAreDrawnWhole();
    void clippedCellShowsItsTextInATooltip_data();
    void clippedCellShowsItsTextInATooltip();
    void weekBoundariesAreEquallyWide();
    void backgroundAndShadesCoverTheirAreas();
    void eachCellTextTakesItsOwnColour();
    void columnLeftFollowsRemovedColumns();
};

// With 2000 rows and ten visible, a paint must not fetch the whole source. The bound of 10 allows
// one row past the ten whole ones.
void TestDataGrid::readsOnlyTheRowsOnScreen()
{
    Fixture f(2000);
    f.grid.grab();
    QVERIFY(!f.h.rowsRead.isEmpty());
    for (const int r : f.h.rowsRead)
        QVERIFY2(r <= 10, qPrintable(QString::number(r)));

    // Far down, only the rows then on screen are read; none of those above.
    f.h.rowsRead.clear();
    // Scrolls the view so that bookmark 1500 is the top row; 1503 is then inside the view.
    f.grid.setFirstRow("1500");
    f.grid.setBookmark("1503");
    f.grid.grab();
    QVERIFY(f.h.rowsRead.contains(1500));
    for (const int r : f.h.rowsRead)
        QVERIFY2(r >= 1500 && r <= 1510, qPrintable(QString::number(r)));
    QCOMPARE(f.grid.columnText(2), QString("r1503c2"));

    // A change of the source's rows is shown without reading the rest of them.
    f.h.data[1504][2] = "new";
    f.h.data.append(QStringList{"added"});
    f.h.rowsRead.clear();
    // Tells the grid the source changed. Row 1504 is on screen and is read again. Row 2000, the
    // appended one, is below the view and stays unread.
    f.grid.rowsChanged();
    f.grid.grab();
    QVERIFY(f.h.rowsRead.contains(1504));
    QVERIFY(!f.h.rowsRead.contains(2000));
    // Moving to the appended row proves the row count was taken up afresh.
    f.grid.setBookmark("2000");
    QCOMPARE(f.grid.columnText(0), QString("added"));
}

void TestDataGrid::commitWritesChangedColumnsAndRereads_data()
{
    QTest::addColumn<QString>("bookmark");
    QTest::newRow("middle row") << "2";
    QTest::newRow("last row") << "4";
}

// setColumnText only keeps the text pending in the row; no write happens until the row is
// committed.
void TestDataGrid::commitWritesChangedColumnsAndRereads()
{
    QFETCH(QString, bookmark);
    Fixture f(5);
    f.grid.setBookmark(bookmark);
    f.grid.setColumnText(1, "x");
    f.grid.setColumnText(3, "y");
    QCOMPARE(f.grid.columnText(1), QString("x"));
    QVERIFY(f.h.writes.isEmpty());

    // Setting the bookmark to its own value commits the row without moving.
    f.grid.setBookmark(f.grid.bookmark());

    QCOMPARE(f.h.writes.size(), 1);
    QCOMPARE(f.h.writes[0].where, bookmark);
    const QVariantList& v = f.h.writes[0].values;
    QCOMPARE(v.size(), 8);
    for (int c = 0; c < v.size(); ++c)
        QCOMPARE(v[c].isNull(), c != 1 && c != 3);
    QCOMPARE(v[1].toString(), QString("x"));
    QCOMPARE(v[3].toString(), QString("y"));
    // The row shows what the source holds now, not what was typed.
    QCOMPARE(f.grid.columnText(1), QString("X"));
    QCOMPARE(f.grid.columnText(3), QString("Y"));
    QCOMPARE(f.grid.bookmark(), bookmark);

    // A second commit with nothing changed writes nothing; the source's texts still show.
    f.h.data[bookmark.toInt()][2] = "changed behind";
    // Nothing pending, so no second write, but the row is read again.
    f.grid.setBookmark(bookmark);
    QCOMPARE(f.h.writes.size(), 1);
    QCOMPARE(f.grid.columnText(2), QString("changed behind"));
}

void TestDataGrid::bookmarksCompareAsNumbers()
{
    Fixture f(5);
    // The leading space is dropped, because bookmarks are held and compared as numbers.
    f.grid.setBookmark(" 3");
    QCOMPARE(f.grid.bookmark(), QString("3"));
    f.grid.setFirstRow(" 2");
    QCOMPARE(f.grid.firstRow(), QString("2"));
    f.grid.setColumnText(0, "n");
    f.grid.setBookmark(" 3");               // its own value, written differently: a commit
    QCOMPARE(f.h.writes.size(), 1);
    QCOMPARE(f.h.writes[0].where, QString("3"));
}

// Leaving a row with pending text writes it before rowColChange, which then reports the row and
// column left: row 1, column 2.
void TestDataGrid::leavingChangedRowHandsItOver()
{
    Fixture f(5);
    f.grid.setBookmark("1");
    f.grid.setCol(2);
    f.h.log.clear();
    f.grid.setColumnText(2, "moved");
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.h.events({"write", "rowColChange"}), (QStringList{"write 1", "rowColChange 1 2"}));
    QCOMPARE(f.grid.bookmark(), QString("2"));
    QCOMPARE(f.h.data[1][2], QString("MOVED"));
}

// From the last row, Down reaches the new-row line. Its bookmark is empty and addNewMode is 1.
// Typing raises addNewMode to 2. Return ends the edit, and the handler's commit then adds a row
// rather than writing one.
void TestDataGrid::newRowLineAddsRow()
{
    Fixture f(3);
    f.grid.setAllowAddNew(true);
    f.h.commitAfterEdit = true;
    f.grid.setBookmark("2");
    f.grid.setCol(0);
    QCOMPARE(f.grid.addNewMode(), 0);
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.grid.addNewMode(), 1);
    QCOMPARE(f.grid.bookmark(), QString());
    QCOMPARE(f.grid.row(), 3);
    QCOMPARE(f.grid.rowBookmark(3), QString());
    QTest::keyClick(&f.grid, Qt::Key_Down);          // nothing below the new-row line
    QCOMPARE(f.grid.row(), 3);

    // The first letter starts the edit and the next two follow in it.
    QTest::keyClicks(&f.grid, "bob");
    QCOMPARE(f.grid.addNewMode(), 2);
    QVERIFY(f.h.adds.isEmpty());
    QTest::keyClick(&f.grid, Qt::Key_Return);

    QCOMPARE(f.h.adds.size(), 1);
    QVERIFY(f.h.writes.isEmpty());
    const QVariantList& v = f.h.adds[0].values;
    QCOMPARE(v[0].toString(), QString("bob"));
    // Only column 0 was typed, so the others are handed over as nulls.
    for (int c = 1; c < v.size(); ++c)
        QVERIFY(v[c].isNull());
    QCOMPARE(f.h.data.size(), 4);
    QCOMPARE(f.grid.bookmark(), QString("3"));
    QCOMPARE(f.grid.addNewMode(), 0);
    QCOMPARE(f.grid.rowBookmark(3), QString("3"));
    QCOMPARE(f.grid.rowBookmark(4), QString());
    f.grid.setCol(0);
    QCOMPARE(f.grid.columnText(0), QString("BOB"));
    QTest::keyClick(&f.grid, Qt::Key_Down);          // the new-row line moved down one
    QCOMPARE(f.grid.addNewMode(), 1);
    QCOMPARE(f.grid.row(), 4);
}

// keyDown carries the key code, which is 88 for x and X alike. beforeColEdit and keyPress carry
// the character: 120 for x and 88 for X. Shift adds 1 to keyDown's second number.
void TestDataGrid::typedCharacterStartsEdit_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << 'x' << 0 << QStringList{"keyDown 88 0", "beforeColEdit 1 120", "keyPress 120"} << "x";
    QTest::newRow("capital") << 'X' << int(Qt::ShiftModifier)
                             << QStringList{"keyDown 88 1", "beforeColEdit 1 88", "keyPress 88"} << "X";
    QTest::newRow("digit") << '7' << 0 << QStringList{"keyDown 55 0", "beforeColEdit 1 55", "keyPress 55"} << "7";
}

void TestDataGrid::typedCharacterStartsEdit()
{
    QFETCH(char, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    Fixture f(3);
    f.setCell("1", 1, "AB");
    // Only a press is sent, so the expected list holds no keyUp.
    QTest::keyPress(&f.grid, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.h.events({"keyDown", "beforeColEdit", "keyPress"}), expected);
    QVERIFY(f.grid.editActive());
    QCOMPARE(f.grid.columnText(1), text);     // the starting character replaces the text
    QTest::keyClicks(&f.grid, "yz");
    QCOMPARE(f.grid.columnText(1), text + "yz");
    // Later characters go into the running edit and do not start a new one.
    QCOMPARE(f.h.events({"beforeColEdit"}).size(), 1);
}

// With the edit refused, no keyPress follows and the character is lost. The cell keeps "AB", so
// the commit afterwards has nothing to write.
void TestDataGrid::beginEditCancelStartsNoEdit()
{
    Fixture f(3);
    f.setCell("1", 1, "AB");
    f.h.cancelEdit = true;
    QTest::keyClick(&f.grid, 'x');
    QCOMPARE(f.h.events({"keyDown", "beforeColEdit", "keyPress", "keyUp"}),
             (QStringList{"keyDown 88 0", "beforeColEdit 1 120", "keyUp 88 0"}));
    QVERIFY(!f.grid.editActive());
    QCOMPARE(f.grid.columnText(1), QString("AB"));
    QCOMPARE(f.grid.addNewMode(), 0);
    f.grid.setBookmark(f.grid.bookmark());
    QVERIFY(f.h.writes.isEmpty());
}

void TestDataGrid::keyPressChangesOrDropsStartingCharacter_data()
{
    QTest::addColumn<int>("replacement");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("text");
    QTest::newRow("changed") << int('Q') << true << "Q";
    QTest::newRow("dropped") << 0 << false << "AB";
}

// The keyPress hook rewrites the starting character. Setting it to 'Q' starts the edit with "Q";
// setting it to 0 starts no edit at all.
void TestDataGrid::keyPressChangesOrDropsStartingCharacter()
{
    QFETCH(int, replacement);
    QFETCH(bool, editing);
    QFETCH(QString, text);
    Fixture f(3);
    f.setCell("1", 1, "AB");
    f.h.onKeyPress = [&](int& a) { a = replacement; };
    QTest::keyClick(&f.grid, 'x');
    QCOMPARE(f.grid.editActive(), editing);
    QCOMPARE(f.grid.columnText(1), text);
}

void TestDataGrid::beforeColUpdateCancelKeepsOldValue_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("writes");
    QTest::newRow("cancelled") << true << "AB" << 0;
    QTest::newRow("stored") << false << "XY" << 1;
}

// "xy" starts an edit and Down ends it. On the cancelled row the old "AB" stays and nothing is
// written. On the stored row the source holds "XY", upper-cased by the handler.
void TestDataGrid::beforeColUpdateCancelKeepsOldValue()
{
    QFETCH(bool, cancel);
    QFETCH(QString, shown);
    QFETCH(int, writes);
    Fixture f(3);
    f.setCell("1", 1, "AB");
    f.h.cancelUpdate = cancel;
    f.h.commitAfterEdit = true;
    QTest::keyClicks(&f.grid, "xy");
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QVERIFY(!f.grid.editActive());
    // The handler saw the new text while deciding; the edit ended either way.
    QCOMPARE(f.h.events({"beforeColUpdate", "afterColEdit"}),
             (QStringList{"beforeColUpdate 1 AB>xy", "afterColEdit 1"}));
    QCOMPARE(f.h.writes.size(), writes);
    // Moves back to row 1 so that its shown text is read again for the comparison.
    f.grid.setBookmark("1");
    QCOMPARE(f.grid.columnText(1), shown);
    QCOMPARE(f.h.data[1][1], shown);
}

// The second number of keyDown adds 1 for Shift, 2 for Ctrl and 4 for Alt, so Shift+Ctrl gives 3.
void TestDataGrid::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("down");
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "keyDown 36 0";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "keyDown 46 0";
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "keyDown 45 1";
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "keyDown 67 2";
    QTest::newRow("Shift+Ctrl+S") << int(Qt::Key_S) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                  << "keyDown 83 3";
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << "keyDown 37 4";
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << "keyDown 34 0";
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "keyDown 112 0";
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "keyDown 13 0";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "keyDown 9 0";
}

// Each of these keys gives exactly one keyDown and one keyUp with the same numbers. None gives a
// keyPress, Enter and Tab included.
void TestDataGrid::keyCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, down);
    Fixture f(3);
    QTest::keyClick(&f.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QStringList keys = f.h.events({"keyDown", "keyUp"});
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys[0], down);
    QCOMPARE(keys[1], QString(down).replace("keyDown", "keyUp"));
    QVERIFY(f.h.events({"keyPress"}).isEmpty());
}

void TestDataGrid::keyDownCancelStopsGridEffect_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("letter") << int(Qt::Key_K);
}

// A keyDown hook that sets the code to 0 stops the grid acting on the key. There is no move, no
// edit and no rowColChange, so only the keyDown is logged among these kinds.
void TestDataGrid::keyDownCancelStopsGridEffect()
{
    QFETCH(int, key);
    Fixture f(5);
    f.grid.setBookmark("2");
    f.grid.setCol(2);
    f.h.log.clear();
    f.h.onKeyDown = [](int& code, int) { code = 0; };
    QTest::keyClick(&f.grid, Qt::Key(key));
    QCOMPARE(f.grid.bookmark(), QString("2"));
    QCOMPARE(f.grid.col(), 2);
    QVERIFY(!f.grid.editActive());
    QCOMPARE(f.h.events({"keyDown", "beforeColEdit", "keyPress", "rowColChange"}).size(), 1);
}

// Column 6 starts at sel + 4500, before 5000, so it is in view. Column 7 would start at sel + 5400
// and reads 0. Six columns are counted: 0, 1, 3, 4, 5 and 6.
void TestDataGrid::columnLeftPositions()
{
    // Width 5000 twips; selectors take the first part, then 900-twip columns.
    Fixture f(3, true, 8);
    f.grid.setGeometryTwips(0, 0, 5000, 10 * kRowH);
    const int sel = f.grid.recordSelectorWidth();
    QVERIFY(sel > 0);
    f.grid.setColumnVisible(2, false);
    QCOMPARE(f.grid.columnLeft(0), sel);
    QCOMPARE(f.grid.columnLeft(1), sel + kColW);
    QCOMPARE(f.grid.columnLeft(2), 0);                 // hidden
    QCOMPARE(f.grid.columnLeft(3), sel + 2 * kColW);   // the hidden one takes no room
    QCOMPARE(f.grid.columnLeft(6), sel + 5 * kColW);   // partly shown: its left edge is in view
    QCOMPARE(f.grid.columnLeft(7), 0);                 // starts beyond the right edge
    QCOMPARE(f.grid.visibleCols(), 6);

    f.grid.setRecordSelectors(false);
    QCOMPARE(f.grid.recordSelectorWidth(), 0);
    QCOMPARE(f.grid.columnLeft(0), 0);
    QCOMPARE(f.grid.columnLeft(1), kColW);

    // A vertical scroll bar narrows the visible part.
    f.grid.setColumnVisible(2, true);
    // Column 5 now starts at 1300 + 4 × 900 = 4900, just inside 5000 twips. The scroll bar setting
    // then narrows the width enough to push it out.
    f.grid.setColumnWidth(0, 1300);
    QCOMPARE(f.grid.columnLeft(5), 4900);
    f.grid.setScrollBars(2);
    QCOMPARE(f.grid.columnLeft(5), 0);
}

// Five columns of 1000 fill exactly 5000 twips. Column 5 starts at 5000, which is not in view, so
// it reads 0 like those after it.
void TestDataGrid::columnLeftCutsAtRightEdge()
{
    // The header is built one column at a time and cut at the first two lefts reading 0.
    Handler h;
    DataGrid grid;
    grid.setRecordSelectors(false);
    grid.setScrollBars(0);
    grid.setGeometryTwips(0, 0, 5000, 600);
    grid.setDefaultColumnWidth(1000);
    QList<int> lefts;
    for (int c = 0; c < 8; ++c) {
        grid.insertColumn(c);
        lefts << grid.columnLeft(c);
    }
    QCOMPARE(lefts, (QList<int>{0, 1000, 2000, 3000, 4000, 0, 0, 0}));
}

// colContaining and rowContaining take twips. The record selector strip is no column. Column 2 is
// hidden, so sel + 1810 already falls in column 3. The seven visible columns end at sel + 6300.
void TestDataGrid::hitTesting()
{
    Fixture f(3);
    const int sel = f.grid.recordSelectorWidth();
    f.grid.setColumnVisible(2, false);
    QVERIFY(f.grid.colContaining(sel / 2.0) < 0);
    QCOMPARE(f.grid.colContaining(sel + 10), 0);
    QCOMPARE(f.grid.colContaining(sel + kColW + 10), 1);
    QCOMPARE(f.grid.colContaining(sel + 2 * kColW + 10), 3);
    QVERIFY(f.grid.colContaining(sel + 7 * kColW + 10) < 0);   // right of the last column
    QVERIFY(f.grid.colContaining(20000) < 0);

    QCOMPARE(f.grid.rowContaining(10), 0);
    QCOMPARE(f.grid.rowContaining(2 * kRowH + 10), 2);
    QVERIFY(f.grid.rowContaining(3 * kRowH + 10) < 0);     // below the last row
    f.grid.setAllowAddNew(true);
    // Allowing new rows adds the empty-bookmark line below the last row, which then counts as row
    // 3.
    QCOMPARE(f.grid.rowContaining(3 * kRowH + 10), 3);     // the new-row line
    QCOMPARE(f.grid.rowTop(2), 2 * kRowH);
    QCOMPARE(f.grid.rowBookmark(2), QString("2"));
    QCOMPARE(f.grid.rowBookmark(3), QString());
}

// row() is relative to the top of the view, so it reads -1 once the current row is scrolled above
// it. setRow(4) then means bookmark 20 + 4.
void TestDataGrid::firstRowWriteScrolls()
{
    Fixture f(50);
    QCOMPARE(f.grid.visibleRows(), 10);
    f.grid.setFirstRow("20");
    QCOMPARE(f.grid.firstRow(), QString("20"));
    QCOMPARE(f.grid.rowBookmark(0), QString("20"));
    QCOMPARE(f.grid.rowBookmark(9), QString("29"));
    QCOMPARE(f.grid.row(), -1);                  // row 0 is now above the view
    f.click(f.cell(0, 1));
    QCOMPARE(f.grid.bookmark(), QString("20"));
    QCOMPARE(f.grid.row(), 0);
    f.grid.setRow(4);
    QCOMPARE(f.grid.bookmark(), QString("24"));
}

// With ten rows visible: Down from 9 scrolls the top by one. Page Down moves ten rows. From 45 it
// stops at the last row, 49, with rows 40 to 49 filling the view. scrolled expects one scroll
// event only when the top row changes.
void TestDataGrid::pagingAndScrolling_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("Down inside") << "3" << int(Qt::Key_Down) << 0 << "4" << "0" << false;
    QTest::newRow("Down past the bottom") << "9" << int(Qt::Key_Down) << 0 << "10" << "1" << true;
    QTest::newRow("Page Down") << "0" << int(Qt::Key_PageDown) << 0 << "10" << "10" << true;
    QTest::newRow("Page Down at the end") << "45" << int(Qt::Key_PageDown) << 0 << "49" << "40" << true;
    QTest::newRow("Ctrl+Home") << "30" << int(Qt::Key_Home) << int(Qt::ControlModifier) << "0" << "0" << true;
}

void TestDataGrid::pagingAndScrolling()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, bookmark);
    QFETCH(QString, first);
    QFETCH(bool, scrolled);
    Fixture f(50);
    f.grid.setBookmark(start);
    f.h.log.clear();
    QTest::keyClick(&f.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.grid.bookmark(), bookmark);
    QCOMPARE(f.grid.firstRow(), first);
    QCOMPARE(f.h.events({"scroll"}).size(), scrolled ? 1 : 0);
}

// Keys queued inside keyDown wait until the current key has finished and events are processed.
// Enter first moves column 3 to 4. Home then goes to column 0, and Page Down goes from bookmark 0
// to 10.
void TestDataGrid::queuedKeysFollowCurrentKey()
{
    Fixture f(30);
    f.grid.setCol(3);
    f.h.onKeyDown = [&](int& code, int) {
        if (code == 13) {
            f.grid.queueKey(36);
            f.grid.queueKey(34);
        }
    };
    QTest::keyClick(&f.grid, Qt::Key_Return);
    QCOMPARE(f.grid.col(), 4);                  // Enter's own move happened, Home not yet
    QCOMPARE(f.h.events({"keyDown", "keyUp"}), (QStringList{"keyDown 13 0", "keyUp 13 0"}));
    QCoreApplication::processEvents();
    QCOMPARE(f.h.events({"keyDown", "keyUp"}),
             (QStringList{"keyDown 13 0", "keyUp 13 0", "keyDown 36 0", "keyUp 36 0", "keyDown 34 0", "keyUp 34 0"}));
    QCOMPARE(f.grid.col(), 0);
    QCOMPARE(f.grid.bookmark(), QString("10"));
}

// rowColChange reports the cell left: bookmark 0, column 1. A second click on the current cell
// opens it with starting character 0 and keeps "r2c3". A right-button click is only reported; the
// edit and row stay.
void TestDataGrid::clickMovesCellAndReportsLastCell()
{
    Fixture f(5);
    f.grid.setCol(1);
    f.h.log.clear();
    f.click(f.cell(2, 3));
    QCOMPARE(f.grid.bookmark(), QString("2"));
    QCOMPARE(f.grid.col(), 3);
    QCOMPARE(f.h.events({"mouseDown", "rowColChange", "mouseUp"}),
             (QStringList{"mouseDown 1 0", "rowColChange 0 1", "mouseUp 1 0"}));
    QVERIFY(!f.grid.editActive());
    f.h.log.clear();
    f.click(f.cell(2, 3));                       // a click on the current cell opens it
    QVERIFY(f.grid.editActive());
    QCOMPARE(f.h.events({"beforeColEdit"}), QStringList{"beforeColEdit 3 0"});
    QCOMPARE(f.grid.columnText(3), QString("r2c3"));
    f.click(f.cell(4, 1), Qt::RightButton);      // the right button only reports
    QVERIFY(f.grid.editActive());
    QCOMPARE(f.grid.bookmark(), QString("2"));
}

// The handler gets pixel positions divided by k(); at 96 dpi, 30 pixels are 450 twips.
void TestDataGrid::mouseEventsInTwips()
{
    Fixture f(5);
    const QPoint p(30, 7);
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, p);
    QCOMPARE(f.h.log.first(), QString("mouseDown 1 1"));
    QCOMPARE(f.h.lastX, 30 / f.k());
    QCOMPARE(f.h.lastY, 7 / f.k());
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, p);
    QCOMPARE(f.h.log.last(), QString("mouseUp 1 1"));
}

void TestDataGrid::columnResizeDrag_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("kept") << false;
    QTest::newRow("cancelled") << true;
}

// Without selectors, column 1's right edge is at pixel px(1800) - 1. A 20-pixel drag at 96 dpi
// asks for 900 + 300 = 1200 twips. Cancelling restores 900, and column 2's left moves with
// whichever width stands.
void TestDataGrid::columnResizeDrag()
{
    QFETCH(bool, cancel);
    Fixture f(3, false);
    f.h.cancelResize = cancel;
    f.grid.setColumnAllowSizing(0, false);
    const int edge = f.px(f.grid.columnLeft(1) + kColW) - 1;
    const int y = f.px(kRowH / 2.0);
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(f.grid.viewport(), QPoint(edge + 20, y));
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, QPoint(edge + 20, y));
    QCOMPARE(f.h.events({"colResize", "mouseUp"}), (QStringList{"colResize 1", "mouseUp 1 0"}));
    QVERIFY(qAbs(f.h.sizeSeen - (kColW + 20 / f.k())) < 1);
    QCOMPARE(f.grid.columnWidth(1), cancel ? kColW : f.h.sizeSeen);
    QCOMPARE(f.grid.columnLeft(2), cancel ? 2 * kColW : kColW + f.h.sizeSeen);
    QCOMPARE(f.grid.bookmark(), QString("0"));      // a divider drag is no click on a cell
    QCOMPARE(f.grid.col(), 0);

    // Where sizing is not allowed the same gesture only selects the cell.
    f.h.log.clear();
    // With sizing off for column 1, the same press is an ordinary click and makes column 1
    // current.
    f.grid.setColumnAllowSizing(1, false);
    const int edge2 = f.px(f.grid.columnLeft(1) + f.grid.columnWidth(1)) - 1;
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, QPoint(edge2, y));
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, QPoint(edge2 + 20, y));
    QVERIFY(f.h.events({"colResize"}).isEmpty());
    QCOMPARE(f.grid.col(), 1);
}

void TestDataGrid::rowResizeDrag_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("kept") << false;
    QTest::newRow("cancelled") << true;
}

// x = 3 lies in the record selector strip, and y is the last pixel of row 0. A 10-pixel drag at 96
// dpi gives 300 + 150 = 450 twips. Every row takes the one height, so rowTop(3) follows it.
void TestDataGrid::rowResizeDrag()
{
    QFETCH(bool, cancel);
    Fixture f(5);
    f.h.cancelResize = cancel;
    const int boundary = f.px(kRowH) - 1;
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, QPoint(3, boundary));
    QTest::mouseMove(f.grid.viewport(), QPoint(3, boundary + 10));
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, QPoint(3, boundary + 10));
    QCOMPARE(f.h.events({"rowResize", "mouseUp"}), (QStringList{"rowResize", "mouseUp 1 0"}));
    QVERIFY(qAbs(f.h.sizeSeen - (kRowH + 10 / f.k())) < 1);
    QCOMPARE(f.grid.rowHeight(), cancel ? kRowH : f.h.sizeSeen);
    QCOMPARE(f.grid.rowTop(3), 3 * f.grid.rowHeight());
}

// Clicking the selector strip of visible row 2 selects the whole row. It keeps column 2 current
// and raises one selChange. Delete then removes that row. The second Delete finds no selected row.
void TestDataGrid::rowSelectorDeleteGesture()
{
    Fixture f(5);
    f.grid.setAllowDelete(true);
    f.grid.setCol(2);
    f.h.log.clear();
    f.click(QPoint(3, f.px(2 * kRowH + kRowH / 2.0)));
    QCOMPARE(f.grid.bookmark(), QString("2"));
    QCOMPARE(f.grid.col(), 2);
    QVERIFY(f.grid.colContaining(3 / f.k()) < 0);
    QCOMPARE(f.h.events({"selChange"}).size(), 1);
    QTest::keyClick(&f.grid, Qt::Key_Delete);
    QCOMPARE(f.h.deleted, QStringList{"2"});
    QCOMPARE(f.grid.rowBookmark(4), QString());      // read again: one row fewer
    QCOMPARE(f.grid.bookmark(), QString("2"));
    QCOMPARE(f.grid.columnText(0), QString("r3c0"));
    // Without a selected row, Delete leaves the rows alone.
    QTest::keyClick(&f.grid, Qt::Key_Delete);
    QCOMPARE(f.h.deleted.size(), 1);
}

// Removing every column leaves no current column. Rebuilding restores column 5 without firing
// rowColChange.
void TestDataGrid::columnRebuildKeepsCurrentColumn()
{
    Fixture f(3);
    f.grid.setCol(5);
    f.h.log.clear();
    for (int c = f.grid.columnCount() - 1; c >= 0; --c)
        f.grid.removeColumn(c);
    QCOMPARE(f.grid.col(), -1);
    for (int c = 0; c < 8; ++c)
        f.grid.insertColumn(c);
    QCOMPARE(f.grid.col(), 5);
    QCOMPARE(f.grid.columnText(5), QString("r0c5"));
    QVERIFY(f.h.events({"rowColChange"}).isEmpty());
}

// Keys sent to the editor still pass through keyDown and keyPress, but beforeColEdit does not fire
// again. '~' is logged as 126 and then dropped by the hook. Left only moves the cursor between "a"
// and "b", so "c" lands there and gives "acb". Tab ends the edit and moves to column 2.
void TestDataGrid::keysTypedIntoEditorReachHandler()
{
    Fixture f(3);
    f.setCell("1", 1, "AB");
    f.h.onKeyPress = [](int& a) {
        if (a == '~')
            a = 0;
    };
    QTest::keyClick(&f.grid, 'a');
    QLineEdit* editor = f.grid.findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    f.h.log.clear();
    QTest::keyClick(editor, 'b');
    QTest::keyClick(editor, '~');
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, 'c');
    QCOMPARE(f.grid.columnText(1), QString("acb"));
    QCOMPARE(f.h.events({"keyDown", "keyPress", "beforeColEdit"}),
             (QStringList{"keyDown 66 0", "keyPress 98", "keyDown 192 0", "keyPress 126", "keyDown 37 0",
                          "keyDown 67 0", "keyPress 99"}));
    QTest::keyClick(editor, Qt::Key_Tab);
    QVERIFY(!f.grid.editActive());
    QCOMPARE(f.grid.col(), 2);
    f.grid.setCol(1);
    QCOMPARE(f.grid.columnText(1), QString("acb"));   // pending in the row until committed
    QCOMPARE(f.grid.addNewMode(), 0);
}

// The current-cell mark is turned off so it cannot alter sampled pixels. Style 1 is the dark,
// two-pixel divider and style 2 the light one. Columns 4 and 5 are selected and must be filled
// with the palette highlight; columns 3 and 6 must not be. Samples are taken 150 twips into each
// column.
void TestDataGrid::dividersAndSelectionAreDrawn()
{
    Fixture f(2, false);
    // The sampled row holds no text, so no font's glyphs can touch a sampled pixel.
    f.h.data[0].fill(QString());
    f.grid.rowsChanged();
    f.grid.setShowCurrentCell(false);
    f.grid.setColumnDividerStyle(1, 1);
    f.grid.setColumnDividerStyle(2, 2);
    f.grid.setSelStartCol(4);
    f.grid.setSelEndCol(5);
    const QImage img = f.grid.grab().toImage();
    const int y = f.px(kRowH / 2.0);
    auto edge = [&](int c) { return f.px(f.grid.columnLeft(c) + kColW) - 1; };
    auto middle = [&](int c) { return f.px(f.grid.columnLeft(c) + 150); };
    const int week = qGray(img.pixel(edge(1), y));
    const int week2 = qGray(img.pixel(edge(1) - 1, y));
    const int day = qGray(img.pixel(edge(2), y));
    const int beside = qGray(img.pixel(edge(2) - 1, y));
    QVERIFY2(week < 100 && week2 < 100, "a week divider is dark and two pixels wide");
    QVERIFY2(day > week + 60 && day < beside, "a day divider is a light line");
    const QColor highlight = f.grid.palette().color(QPalette::Highlight);
    QCOMPARE(QColor(img.pixel(middle(4), y)), highlight);
    QCOMPARE(QColor(img.pixel(middle(5), y)), highlight);
    QVERIFY(QColor(img.pixel(middle(3), y)) != highlight);
    QVERIFY(QColor(img.pixel(middle(6), y)) != highlight);
}

// A letter that would only partly fit is dropped whole. Room for "Tu" and half an "e" leaves "Tu".
// An "e" with its combining accent counts as one unit, so "Caf" remains.
void TestDataGrid::fittedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room");   // the letters whose width is the room, "+" half a letter more
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "Tuesday" << "Tuesday" << "Tuesday";
    QTest::newRow("half an e") << "Tuesday" << "Tu+e" << "Tu";
    QTest::newRow("one letter") << "Tuesday" << "T" << "T";
    QTest::newRow("none") << "Tuesday" << "" << "";
    QTest::newRow("cell text") << "H 7.5" << "H 7+." << "H 7";
    QTest::newRow("accent stays whole") << QStringLiteral("Cafe\u0301s") << QStringLiteral("Caf+e") << "Caf";
}

// The room is the width of the part before '+' plus half the width of the part after it, so "Tu+e"
// is width("Tu") + width("e") / 2.
void TestDataGrid::fittedText()
{
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, expected);
    const QFontMetrics fm(QApplication::font());
    const QStringList parts = room.split(QLatin1Char('+'));
    int width = fm.horizontalAdvance(parts[0]);
    if (parts.size() > 1)
        width += fm.horizontalAdvance(parts[1]) / 2;
    QCOMPARE(DataGrid::fittedText(text, fm, width), expected);
}

namespace {
// The rightmost pixel of a column, between its left edge and its divider, that is dark
// like text; -1 when there is none.
int rightmostInk(const QImage& img, int x0, int x1, int y0, int y1)
{
    // Scans from the right edge leftwards and tests each column top to bottom. The first pixel
    // darker than mid grey gives the answer.
    for (int x = x1; x >= x0; --x)
        for (int y = y0; y <= y1; ++y)
            if (qGray(img.pixel(x, y)) < 128)
                return x;
    return -1;
}
} // namespace

void TestDataGrid::wholeLettersAreDrawnWhole()
{
    Fixture f(1, false, 3);
    f.grid.setShowCurrentCell(false);
    f.setCell(QStringLiteral("0"), 1, QStringLiteral("Tuesday"));
    const QFontMetrics fm(f.grid.font());
    // Room for "Tu" and half of the "e", plus the cell's margins (3 left, 2 right).
    const int roomPx = fm.horizontalAdvance(QStringLiteral("Tu")) + fm.horizontalAdvance(QStringLiteral("e")) / 2;
    // Adds the 5 pixels of margin, converts to twips, and adds one twip so rounding cannot take
    // room away.
    f.grid.setColumnWidth(1, int(std::lround((roomPx + 5) / f.k())) + 1);
    const int x0 = f.px(f.grid.columnLeft(1));
    const int x1 = f.px(f.grid.columnLeft(1) + f.grid.columnWidth(1)) - 1;
    // The ink of "Tu" should end here: the left edge, the 3-pixel margin, the advance of "Tu", and
    // one pixel for antialiasing.
    const int afterTu = x0 + 3 + fm.horizontalAdvance(QStringLiteral("Tu")) + 1;
    QVERIFY2(afterTu < x1 - 2, "the cell leaves room for part of the next letter");
    // Letters are looked for below the mark in the top right corner of a clipped cell.
    const int y0 = f.px(f.grid.rowTop(0)) + 8, y1 = f.px(f.grid.rowTop(0) + kRowH) - 3;

    // Cut at the edge, the "e" shows in part...
    const int cut = rightmostInk(f.grid.grab().toImage(), x0, x1 - 2, y0, y1);
    QVERIFY(cut > afterTu);
    // ...with whole letters, nothing after "Tu".
    f.grid.setWholeLetters(true);
    // With whole letters the partly fitting "e" is left out, so the last ink falls at or before
    // the end of "Tu".
    const int whole = rightmostInk(f.grid.grab().toImage(), x0, x1 - 2, y0, y1);
    QVERIFY(whole > x0);
    QVERIFY2(whole <= afterTu, qPrintable(QStringLiteral("ink at %1, \"Tu\" ends at %2").arg(whole).arg(afterTu)));
}

void TestDataGrid::clippedCellShowsItsTextInATooltip_data()
{
    QTest::addColumn<bool>("wholeLetters");
    QTest::newRow("cut at the edge") << false;
    QTest::newRow("whole letters") << true;
}

// 286 twips is too narrow for "H 7.5 and more" but wide enough for "P". Only the clipped cell
// answers a help event with a tooltip. QTRY_COMPARE retries until the tooltip matches or the wait
// times out.
void TestDataGrid::clippedCellShowsItsTextInATooltip()
{
    QFETCH(bool, wholeLetters);
    Fixture f(2, true, 3);
    f.grid.setWholeLetters(wholeLetters);
    f.grid.setColumnWidth(1, 286);
    f.setCell(QStringLiteral("0"), 1, QStringLiteral("H 7.5 and more"));
    f.setCell(QStringLiteral("1"), 1, QStringLiteral("P"));
    auto tipAt = [&](int row) {
        const QPoint p = f.cell(row, 1);
        QHelpEvent help(QEvent::ToolTip, p, f.grid.viewport()->mapToGlobal(p));
        QApplication::sendEvent(f.grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QTRY_COMPARE(tipAt(0), QStringLiteral("H 7.5 and more"));
    QTRY_COMPARE(tipAt(1), QString());
}

void TestDataGrid::weekBoundariesAreEquallyWide()
{
    // Weeks as the roster lays them out: seven days of 286 and a 12-twip separator, a week
    // divider on each Sunday and on each separator.
    Fixture f(2, false, 0);
    f.grid.setShowCurrentCell(false);
    f.grid.setGeometryTwips(0, 0, 14000, 10 * kRowH);
    // Every eighth column, c % 8 == 7, is a separator. Six weeks need 48 columns.
    for (int c = 0; c < 48; ++c) {
        f.grid.insertColumn(c);
        const bool separator = c % 8 == 7;
        f.grid.setColumnWidth(c, separator ? 12 : 286);
        f.grid.setColumnDividerStyle(c, separator || c % 8 == 6 ? 1 : 2);
    }
    // Rebinds once all columns are in place, so the grid lays them out before the paint.
    f.grid.rebind();
    const QImage img = f.grid.grab().toImage();
    const int y = f.px(kRowH / 2.0);
    const QRgb dark = qRgb(64, 64, 64);
    QList<int> runs;
    // Counts the runs of pixels drawn exactly in the dark divider colour. The Sunday divider and
    // the separator beside it must merge into one run per week, giving six runs.
    int run = 0;
    const int right = f.px(f.grid.columnLeft(47) + 12) + 2;
    for (int x = 0; x < right; ++x) {
        if (img.pixel(x, y) == dark) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    if (run > 0)
        runs << run;
    QCOMPARE(runs.size(), 6);
    for (int r : runs)
        QCOMPARE(r, runs.first());
}

void TestDataGrid::backgroundAndShadesCoverTheirAreas()
{
    // Eight rows of 300 twips in a grid ten rows tall: the grid's own colour below them and
    // right of the last column, the cells' colour in them, and today's shade down its whole
    // column, also past the first few rows.
    Fixture f(8, true, 4);
    f.grid.setShowCurrentCell(false);
    // Columns 2 and 3 are emptied so that no text can fall on the sampled pixels.
    for (QStringList& row : f.h.data)
        row[2] = row[3] = QString();
    f.grid.setColumnKind(3, DataGrid::ColumnToday);
    const QImage img = f.grid.grab().toImage();
    const QRgb base = f.grid.palette().color(QPalette::Base).rgb(), mid = f.grid.palette().color(QPalette::Mid).rgb();
    const int x2 = f.px(f.grid.columnLeft(2) + kColW / 2.0), x3 = f.px(f.grid.columnLeft(3) + kColW / 2.0);
    const int right = f.px(f.grid.columnLeft(3) + kColW) + 5;
    const QRgb today = img.pixel(x3, f.px(kRowH / 2.0));
    QVERIFY(today != base);
    for (int r = 0; r < 8; ++r) {
        const int y = f.px(r * kRowH + kRowH / 2.0);
        QCOMPARE(img.pixel(x2, y), base);
        QCOMPARE(img.pixel(x3, y), today);
        // Right of the last column, the grid's own colour shows on every row.
        QCOMPARE(img.pixel(right, y), mid);
    }
    // Half a row below the last of the eight rows, still inside the ten-row height. The selector
    // strip, the cells and the area right of them all show the grid's colour there.
    const int below = f.px(8.5 * kRowH);
    for (const int x : {2, x2, x3, right})
        QCOMPARE(img.pixel(x, below), mid);
}

void TestDataGrid::eachCellTextTakesItsOwnColour()
{
    // A coloured cell between plain ones: neither its colours nor a plain cell's pen carry over.
    Fixture f(2, false, 4);
    f.grid.setShowCurrentCell(false);
    for (QStringList& row : f.h.data)
        row = QStringList{"MMM", "MMM", "MMM", "MMM"};
    // Returning false leaves a cell its default colours. Only column 1 gets a yellow background
    // and red text.
    f.grid.setCellColours([](int col, const QString&, QColor* back, QColor* text) {
        if (col != 1)
            return false;
        *back = QColor(255, 255, 0);
        *text = QColor(255, 0, 0);
        return true;
    });
    const QImage img = f.grid.grab().toImage();
    // Per column: whether it holds red ink, grey ink, and yellow background.
    auto look = [&](int col, int row) {
        // The scanned area is inset from the column's edges and dividers. Grey is any dark pixel
        // with near-equal channels, like default text ink.
        bool red = false, grey = false, yellow = false;
        const int x0 = f.px(f.grid.columnLeft(col)) + 1, x1 = f.px(f.grid.columnLeft(col) + kColW) - 3;
        for (int x = x0; x <= x1; ++x)
            for (int y = f.px(row * kRowH) + 1; y < f.px((row + 1) * kRowH) - 2; ++y) {
                const QColor c = img.pixelColor(x, y);
                red |= c.red() > 200 && c.green() < 100 && c.blue() < 100;
                grey |= c.red() < 100 && qAbs(c.red() - c.green()) < 20 && qAbs(c.red() - c.blue()) < 20;
                yellow |= c == QColor(255, 255, 0);
            }
        return QString("%1%2%3").arg(red ? "red " : "", grey ? "grey " : "", yellow ? "yellow" : "").trimmed();
    };
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(look(0, row), QString("grey"));
        QCOMPARE(look(1, row), QString("red yellow"));
        QCOMPARE(look(2, row), QString("grey"));
    }
}

void TestDataGrid::columnLeftFollowsRemovedColumns()
{
    Fixture f(2, false, 6);
    // Column 3 starts after 900 + 500 + 900 = 2300 twips.
    f.grid.setColumnWidth(1, 500);
    QCOMPARE(f.grid.columnLeft(3), 2 * kColW + 500);
    // Each width leaves with its column, so after removing the 500-twip column every column is 900
    // wide.
    f.grid.removeColumn(1);
    QCOMPARE(f.grid.columnLeft(3), 3 * kColW);
    f.grid.removeColumn(0);
    QCOMPARE(f.grid.columnLeft(3), 3 * kColW);
    QCOMPARE(f.grid.columnLeft(1), kColW);
    // A new column takes the default width until it is set; at 100 twips, column 1 starts at 100.
    f.grid.insertColumn(0);
    f.grid.setColumnWidth(0, 100);
    QCOMPARE(f.grid.columnLeft(1), 100);
}

// Creates the application object that the widgets, fonts and palettes need, then runs every slot.
QTEST_MAIN(TestDataGrid)
#include "test_datagrid.moc"
