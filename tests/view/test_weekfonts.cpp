// Week mode, the title and the fonts: what each switch shows and what it stores.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "support/RosterFixture.h"
#include "platform/QtPlatform.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
// December 2026 anchors every test here, so column numbers and the dates they show stay fixed from
// run to run.
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
// Turns a day of December 2026 into the day number the window and grids use; day(19) is Saturday
// 19 December.
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

// Eighty rows R0 to R79, each with one cell on Saturday 19 December holding S and its row index,
// so row 30 shows S30 in a column that a five-day week hides.
std::vector<Row> manyRows()
{
    std::vector<Row> rows;
    for (int i = 0; i < 80; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i), Cells({{day(19), QStringLiteral("S%1").arg(i)}})});
    return rows;
}
} // namespace

class TestWeekFonts : public QObject {
    Q_OBJECT
private slots:
    void switchingWeekLength();
    void weekLengthInForceWritesNothing();
    void titleStoredWhenItLosesTheFocus();
    void rosterFontResetsTheRowHeight_data();
    void rosterFontResetsTheRowHeight();
    void cancelledFontDialogChangesNothing();
    void okOnTheSameFontWritesNothing_data();
    void okOnTheSameFontWritesNothing();
};

void TestWeekFonts::switchingWeekLength()
{
    RosterFixture f(kToday);
    // The last argument starts the roster with a five-day week.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows(), 5));
    QVERIFY(f.start());
    DataGrid* g1 = f.w->headerGrid;
    // Column 1 is the blank separator before Monday 14, so column 7 is Saturday 19.
    QVERIFY(!g1->columnVisible(7));  // Saturday 19th hidden
    f.w->rosterGrid->setFirstRow(QStringLiteral("30"));

    // The toolbar's button in front says 7; seven days return the body grid to its first row.
    f.w->day7Button->click();
    QCOMPARE(f.m.WeekLength, 7);
    QCOMPARE(f.storedSetting(SettingsField::WeekLength).toInt(), 7);
    QVERIFY(f.w->sevenDayWeekAction->isChecked());
    QVERIFY(!f.w->fiveDayWeekAction->isChecked());
    QVERIFY(g1->columnVisible(7));
    // Row 30 now shows its Saturday cell, and the body grid has gone back to row 0 even though row
    // 30 was first before the switch.
    QCOMPARE(f.shown(30, 7), QStringLiteral("S30"));
    QCOMPARE(f.w->rosterGrid->firstRow(), QStringLiteral("0"));
    // Only the columns change: the window still starts on Sunday 13 December.
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 13)));

    // Five days keep the first visible row.
    f.w->rosterGrid->setFirstRow(QStringLiteral("20"));
    // The menu action, not the toolbar button, takes this path; both must store the length and
    // check the matching action.
    f.w->fiveDayWeekAction->trigger();
    QCOMPARE(f.m.WeekLength, 5);
    QCOMPARE(f.storedSetting(SettingsField::WeekLength).toInt(), 5);
    QVERIFY(!g1->columnVisible(7));
    QCOMPARE(f.w->rosterGrid->firstRow(), QStringLiteral("20"));
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 13)));
}

void TestWeekFonts::weekLengthInForceWritesNothing()
{
    RosterFixture f(kToday);
    // This roster already runs a seven-day week, so the trigger below changes nothing.
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows(), 7));
    QVERIFY(f.start());
    // Changed behind the window's back: a write would put 7 back.
    f.storeSetting(f.m.RosterPath, SettingsField::RosterTitle, QStringLiteral("Marker"));
    f.w->sevenDayWeekAction->trigger();
    // The title written straight into the store is still there, which shows no settings write
    // followed the trigger.
    QCOMPARE(f.storedSetting(SettingsField::RosterTitle).toString(), QStringLiteral("Marker"));
    QVERIFY(f.w->sevenDayWeekAction->isChecked());
}

void TestWeekFonts::titleStoredWhenItLosesTheFocus()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows()));
    QVERIFY(f.start());
    QLineEdit* title = f.w->titleBox;
    const QString before = f.storedSetting(SettingsField::RosterTitle).toString();
    // The window must be active before the title box can take the keyboard focus.
    f.w->activateWindow();
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QString(60, QLatin1Char('T')));
    // Sixty keystrokes leave fifty characters, so the box takes at most fifty.
    QCOMPARE(title->text(), QString(50, QLatin1Char('T')));
    QCOMPARE(f.m.RosterTitle, QString(50, QLatin1Char('T')));
    // The model follows each keystroke, but the store keeps the old title until the box loses
    // focus.
    QCOMPARE(f.storedSetting(SettingsField::RosterTitle).toString(), before);
    f.w->rosterGrid->setFocus();
    // Storing follows the focus-out event, so the check polls until the event loop has delivered
    // it.
    QTRY_COMPARE(f.storedSetting(SettingsField::RosterTitle).toString(), QString(50, QLatin1Char('T')));
}

void TestWeekFonts::rosterFontResetsTheRowHeight_data()
{
    QTest::addColumn<double>("size");
    QTest::newRow("larger") << 14.4;
    QTest::newRow("smaller") << 6.0;
}

void TestWeekFonts::rosterFontResetsTheRowHeight()
{
    QFETCH(double, size);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows()));
    QVERIFY(f.start());
    DataGrid* g2 = f.w->rosterGrid;
    const int before = g2->rowHeight();
    // A hand-set height far above the old one shows that the new font replaces the row height
    // rather than keeping it.
    g2->setRowHeight(before + 300);  // made taller by hand first
    g2->setFirstRow(QStringLiteral("10"));
    FontSpec font = f.w->headerGrid->fontSpec();
    font.size = size;
    // The fake font dialog returns nextFont; the queued true answers it with OK.
    f.fake->nextFont = font;
    f.fake->fontAnswers.enqueue(true);
    f.w->rosterFontAction->trigger();
    QCOMPARE(f.w->headerGrid->fontSpec().size, size);
    QCOMPARE(g2->fontSpec().size, size);
    QCOMPARE(f.w->monthBands[0]->font().pointSizeF(), size);
    // Of the data rows, 14.4 takes the first branch and 6.0 the second.
    if (size > 7.8)
        QVERIFY(g2->rowHeight() > before);
    else
        QVERIFY(g2->rowHeight() < before);
    QCOMPARE(f.storedSetting(SettingsField::RosterFontSize).toDouble(), size);
    // The font change keeps the body's first row and the window's first day.
    QCOMPARE(g2->firstRow(), QStringLiteral("10"));
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 13)));
}

void TestWeekFonts::okOnTheSameFontWritesNothing_data()
{
    QTest::addColumn<bool>("roster");
    QTest::newRow("Set Roster Font") << true;
    QTest::newRow("Set Title Font") << false;
}

void TestWeekFonts::okOnTheSameFontWritesNothing()
{
    QFETCH(bool, roster);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows()));
    QVERIFY(f.start());
    // Snapshots every stored settings field in index order, so any write shows up as a difference.
    auto record = [&f] {
        QVariantList fields;
        for (int i = 0; i < kSettingsFieldCount; ++i)
            fields << f.storedSetting(SettingsField(i));
        return fields;
    };
    const QVariantList stored = record();
    const FontSpec rosterFont = f.w->headerGrid->fontSpec();
    const QFont titleFont = f.w->titleBox->font();
    f.w->rosterGrid->setFirstRow(QStringLiteral("10"));
    // The dialog hands back exactly the font already in use, so OK chooses nothing new.
    f.fake->nextFont = roster ? rosterFont : SpecFromFont(titleFont);
    f.fake->fontAnswers.enqueue(true);
    (roster ? f.w->rosterFontAction : f.w->titleFontAction)->trigger();
    const QVariantList after = record();
    QCOMPARE(after, stored);
    // The first twelve fields are compared by type as well, so a value written back with the same
    // content but another type also fails.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(after[i].typeId(), stored[i].typeId());
    QVERIFY(f.w->headerGrid->fontSpec() == rosterFont);
    QCOMPARE(f.w->titleBox->font(), titleFont);
    QCOMPARE(f.w->rosterGrid->firstRow(), QStringLiteral("10"));   // no rebuild either
}

void TestWeekFonts::cancelledFontDialogChangesNothing()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), manyRows()));
    QVERIFY(f.start());
    const FontSpec roster = f.w->headerGrid->fontSpec();
    const QFont title = f.w->titleBox->font();
    // Each trigger takes one answer from the queue, so a false is queued before each dialog to
    // make both cancel.
    f.fake->fontAnswers.enqueue(false);
    f.w->rosterFontAction->trigger();
    f.fake->fontAnswers.enqueue(false);
    f.w->titleFontAction->trigger();
    QVERIFY(f.w->headerGrid->fontSpec() == roster);
    QCOMPARE(f.w->titleBox->font(), title);
    // OK on the title font: the title box takes it and it is stored.
    FontSpec chosen = SpecFromFont(title);
    // A size unlike the current one, so the check below shows a real change and a real write.
    chosen.size = 20.4;
    f.fake->nextFont = chosen;
    f.fake->fontAnswers.enqueue(true);
    f.w->titleFontAction->trigger();
    QCOMPARE(f.w->titleBox->font().pointSizeF(), 20.4);
    QCOMPARE(f.storedSetting(SettingsField::TitleFontSize).toDouble(), 20.4);
}

QTEST_MAIN(TestWeekFonts)
#include "test_weekfonts.moc"
