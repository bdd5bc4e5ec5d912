// Mark Public Hols through Ctrl+M and the real dialog: the proposal, the text written down
// the column in every row, the columns that cannot be marked, undo in one step.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "edit/HolidayDialog.h"
#include "support/RosterFixture.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
// Column 3 is Tuesday 15th and column 4 is Wednesday 16th, which the marking tests target.
const QDate kToday(2026, 12, 16);  // Wednesday; the window starts on Sunday 13 December
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

// Answers the dialog once it is up: notes what it proposes, then types the text (unless
// null) and presses Yes or No.
struct DialogAnswer {
    // The dialog's text field as it stood before any typing, that is, the proposal.
    QString proposed;
    QString title;
    // Set only when a HolidayDialog was found. Tests check it to tell whether the dialog opened at
    // all.
    bool shown = false;
    // Must be armed before the action that opens the dialog. The zero timer fires on the next
    // event-loop pass, which, for a modal dialog, runs from inside the dialog's own loop.
    void arm(const QString& text, bool yes)
    {
        QTimer::singleShot(0, [this, text, yes] {
            auto* d = qobject_cast<HolidayDialog*>(QApplication::activeModalWidget());
            // If no HolidayDialog is the active modal widget when the timer fires, nothing is
            // recorded and shown stays false.
            if (!d)
                return;
            shown = true;
            proposed = d->holidayText->text();
            title = d->windowTitle();
            // A null text keeps the proposal. An empty but non-null string clears the field.
            if (!text.isNull())
                d->holidayText->setText(text);
            (yes ? d->markButton : d->cancelButton)->click();
        });
    }
};

// Ann has "D" on Monday and "N" on Tuesday, Bob has "Holiday" on Tuesday, and Cy has no entries.
// The list is rebuilt on each call, so expected values always come from the untouched cells.
std::vector<Row> threeRows()
{
    return {{QStringLiteral("Ann"), Cells({{day(14), QStringLiteral("D")}, {day(15), QStringLiteral("N")}})},
            {QStringLiteral("Bob"), Cells({{day(15), QStringLiteral("Holiday")}})},
            {QStringLiteral("Cy"), QStringLiteral("~")}};
}

// Puts the cursor on the record with that bookmark and that column, then presses Ctrl+M as a user
// would.
void markAt(RosterFixture& f, int row, int col) { f.goTo(QString::number(row), col); QTest::keyClick(f.w->rosterGrid, Qt::Key_M, Qt::ControlModifier); }
} // namespace

class TestHolidays : public QObject {
    Q_OBJECT
private slots:
    void proposalAndMarking_data();
    void proposalAndMarking();
    void cancelChangesNothing();
    void columnsThatCannotBeMarked_data();
    void columnsThatCannotBeMarked();
    void sundayOfASevenDayWeek();
    void narrowLayoutMarksItsFirstColumn();
    void reservedCharacterInTheDialog();
    void undoneInOneStep();
};

void TestHolidays::proposalAndMarking_data()
{
    QTest::addColumn<int>("row");       // the current cell, on Tuesday 15th (column 3)
    QTest::addColumn<QString>("typed"); // null: confirmed as proposed
    QTest::addColumn<QString>("proposal");
    // The proposal comes from the current Tuesday cell. Cy's empty cell gives "P", Ann's "N" is
    // proposed as it is, and Bob's "Holiday" becomes its first character plus "...".
    QTest::newRow("empty cell proposes P") << 2 << QString() << "P";
    QTest::newRow("one character is proposed as it is") << 0 << QString() << "N";
    QTest::newRow("a longer text, shortened") << 1 << QString() << "H...";
    // Typing "" or " " over Ann's proposal checks the removal rule and the blank-text rule.
    QTest::newRow("empty text") << 0 << "" << "N";
    QTest::newRow("a single space") << 0 << " " << "N";
}

void TestHolidays::proposalAndMarking()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, proposal);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows()));
    QVERIFY(f.start());
    DialogAnswer answer;
    answer.arm(typed, true);
    markAt(f, row, 3);
    QVERIFY(answer.shown);
    QCOMPARE(answer.title, QStringLiteral("Mark a Public Holiday..."));
    QCOMPARE(answer.proposed, proposal);
    const QString text = typed.isNull() ? proposal : typed;
    // The confirmed text is kept in the session.
    QCOMPARE(f.m.PubHolText, text);
    for (int i = 0; i < 3; ++i) {
        const QString before = threeRows()[size_t(i)].cells.toString();
        // Only the empty text removes an entry; a day without one gets the text, even empty.
        const QString want = text.isEmpty() && FindDayText(before, day(15)) ? RemoveDayText(before, day(15))
                                                                            : SetDayText(before, day(15), text);
        QCOMPARE(f.storedCells(i), want);
        QCOMPARE(f.shown(i, 3), text);
        QCOMPARE(f.shown(i, 0), threeRows()[size_t(i)].name);
    }
    // Other days untouched, the cursor where it was.
    QCOMPARE(f.shown(0, 2), QStringLiteral("D"));
    QCOMPARE(f.w->rosterGrid->bookmark(), QString::number(row));
    QCOMPARE(f.w->rosterGrid->col(), 3);
}

void TestHolidays::cancelChangesNothing()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows()));
    QVERIFY(f.start());
    DialogAnswer answer;
    // The dialog is answered No even though text was typed.
    answer.arm(QStringLiteral("X"), false);
    f.w->markPublicHolidaysAction->trigger();
    QVERIFY(answer.shown);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.storedCells(i), threeRows()[size_t(i)].cells.toString());
    // With undo still disabled, a cancelled dialog has left no undo step.
    QVERIFY(!f.w->undoAction->isEnabled());
}

void TestHolidays::columnsThatCannotBeMarked_data()
{
    QTest::addColumn<int>("col");
    QTest::newRow("names column") << 0;
    QTest::newRow("week separator") << 9;
}

void TestHolidays::columnsThatCannotBeMarked()
{
    QFETCH(int, col);
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), col);
    // Sets the window's current column as well as the grid's, so the check sees the names or
    // separator column.
    f.w->rosterWindow.setCurrentColumn(col);
    DialogAnswer answer;
    answer.arm(QString(), true);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_M, Qt::ControlModifier);
    // Lets the armed timer fire. No dialog is up, so shown stays false.
    QCoreApplication::processEvents();
    QVERIFY(!answer.shown);
    // The refusal gives two beeps and one Stop box, whose text uses "\r" line breaks.
    QCOMPARE(f.fake->beeps, 2);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("MARK PUBLIC HOLIDAYS. ERROR..."));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("USER ERROR...\r\rBEFORE you can Mark a Public Holiday...\r"
                                                   "You must select a Date-Column and enter the \r"
                                                   "character(s) that you wish to appear throughout\r"
                                                   "the entire depth of that Column."));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.storedCells(i), threeRows()[size_t(i)].cells.toString());
}

// With a 7-day week the column before the next separator is the Sunday.
void TestHolidays::sundayOfASevenDayWeek()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows(), 7));
    QVERIFY(f.start());
    // Confirms that column 8 is Sunday 20th before marking it.
    QCOMPARE(ColumnDay(f.w->rosterWindow.firstDay(), 8, false), day(20));
    DialogAnswer answer;
    answer.arm(QString(), true);
    markAt(f, 0, 8);
    QVERIFY(answer.shown);
    QCOMPARE(f.storedCells(2), Cells({{day(20), QStringLiteral("P")}}));
    // Cy's record gets "P" only on Sunday. Saturday 19th stays without an entry.
    QVERIFY(!FindDayText(f.storedCells(2), day(19)));
}

void TestHolidays::narrowLayoutMarksItsFirstColumn()
{
    RosterFixture f(kToday);
    // A screen too narrow for a week gives plain day columns.
    f.fake->screenW = 480 + 2010 + 6 * 286 + 100;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows(), 7));
    QVERIFY(f.start());
    QVERIFY(f.w->rosterWindow.narrow());
    DialogAnswer answer;
    answer.arm(QStringLiteral("B"), true);
    markAt(f, 1, 1);
    QVERIFY(answer.shown);
    // In the narrow layout, column c is firstDay + c, so column 1 is marked in all three records.
    const int d = f.w->rosterWindow.firstDay() + 1;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(FindDayText(f.storedCells(i), d), std::optional<QString>(QStringLiteral("B")));
}

void TestHolidays::reservedCharacterInTheDialog()
{
    // The dialog is built on a bare Session with a fake platform, with no roster or window.
    ScopedFakePlatform fake;
    Session m;
    m.PubHolText = QStringLiteral("P");
    HolidayDialog dialog(m);
    dialog.show();
    // End moves the caret past "P" so the typed characters are appended.
    QTest::keyClick(dialog.holidayText, Qt::Key_End);
    QTest::keyClicks(dialog.holidayText, QStringLiteral("~x"));
    // '~' is refused with one box, and "x" is kept.
    QCOMPARE(dialog.holidayText->text(), QStringLiteral("Px"));
    QCOMPARE(fake->boxes.size(), 1);
    QCOMPARE(fake->boxes[0].text, QStringLiteral("This Character(~)is reserved for internal use."));
    // Pasted text loses the character, with a beep.
    const int beeps = fake->beeps;
    dialog.holidayText->setText(QStringLiteral("A~B"));
    QCOMPARE(dialog.holidayText->text(), QStringLiteral("AB"));
    // A pasted '~' is stripped with one beep.
    QCOMPARE(fake->beeps, beeps + 1);
    dialog.markButton->click();
    // Mark sets the confirmed flag and saves the cleaned text in the session.
    QVERIFY(m.PubHolConfirmed);
    QCOMPARE(m.PubHolText, QStringLiteral("AB"));
}

void TestHolidays::undoneInOneStep()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), threeRows()));
    QVERIFY(f.start());
    DialogAnswer answer;
    answer.arm(QString(), true);
    markAt(f, 0, 4);
    // Column 4 is Wednesday 16th, so Bob gets "P" added beside his Tuesday entry.
    QCOMPARE(f.storedCells(1), SetDayText(threeRows()[1].cells.toString(), day(16), QStringLiteral("P")));
    // The '&' mnemonic marks are removed before the undo label is compared.
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Mark Public Hols"));
    // The window takes the keys again once the dialog is gone.
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    // The cursor is moved elsewhere first. After the undo it must be back on column 4, the marked
    // column.
    f.goTo(QStringLiteral("2"), 2);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f.storedCells(i), threeRows()[size_t(i)].cells.toString());
        QVERIFY(f.shown(i, 4).isEmpty());
    }
    QCOMPARE(f.w->rosterGrid->col(), 4);
    // Redo puts "P" back in every row.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Y, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.shown(i, 4), QStringLiteral("P"));
}

QTEST_MAIN(TestHolidays)
#include "test_holidays.moc"
