// Count Marked Cells and Add Marked Cells through the real dialog and result window: how
// each command sets the dialog up, the refusals, the report question and the report's lines,
// date validation as a box is left, keys, help, a run abandoned by closing the dialog, and
// Print leaving out the buttons and the accuracy note.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QtTest>

#include "count/CountDialog.h"
#include "count/CountResultWindow.h"
#include "count/MarkedCells.h"
#include "platform/Twips.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // the window starts on Sunday 13 December
int day(int y, int m, int d) { return DayNumber(QDate(y, m, d)); }
// Expected dates are built with the dialog's own date form, so they match whatever form it writes.
QString dateText(int y, int m, int d) { return CountDialog::DateText(QDate(y, m, d)); }

std::vector<Row> rows()
{
    // Ann's 2026 cells beginning with "H" in its own case are the two 7.5s and the 2.5: 3 cells
    // adding to 17.5, and "h 1" makes 4 when case is ignored. Bob's "HOL 8" also begins with H,
    // but "OL 8" has no number at its start, so it counts yet adds 0. Cy's "~" holds no cells.
    return {{QStringLiteral("Ann"), Cells({{day(2026, 3, 2), QStringLiteral("H 7.5")},
                                           {day(2026, 3, 3), QStringLiteral("H 2.5")},
                                           {day(2026, 4, 1), QStringLiteral("h 1")},
                                           {day(2026, 12, 15), QStringLiteral("H 7.5")}})},
            {QStringLiteral("Bob"), Cells({{day(2026, 3, 2), QStringLiteral("H 2.5")},
                                           {day(2026, 6, 1), QStringLiteral("HOL 8")}})},
            {QStringLiteral("Cy"), QStringLiteral("~")}};
}

// Both give null when that window is not open, which is how the tests see a window closed and
// deleted.
CountDialog* dialogOf(RosterFixture& f) { return f.w->counting->dialog(); }
CountResultWindow* resultOf(RosterFixture& f) { return f.w->counting->result(); }

template <class T>
T* topLevel(const QString& name)
{
    // Only a visible window is taken, so a window hidden but not yet deleted is passed over. A
    // name match of another type gives null through qobject_cast.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<T*>(w);
    return nullptr;
}

// A started roster with the current cell on Ann's Tuesday 15 December ("H 7.5").
void start(RosterFixture& f, const std::vector<Row>& r = rows())
{
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), r));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 3);
    f.w->rosterWindow.setCurrentColumn(3);
}

// The main window may still take an activation it asked for before the dialog showed.
bool activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitFor([w] { return w->isActiveWindow(); });
}

// Closes whatever dialog the previous test left.
void settle() { QCoreApplication::processEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

class TestCountDialog : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs cleanup after every test function and data row, so deferred deletions finish
    // before the next one starts.
    void cleanup() { settle(); }
    void commandsSetTheDialogUp_data();
    void commandsSetTheDialogUp();
    void addModeStaysAddMode();
    void refusals_data();
    void refusals();
    void results_data();
    void results();
    void resultWindowRefilled();
    void reportQuestion();
    void allRowsReport();
    void dateValidation_data();
    void dateValidation();
    void keys();
    void opensWithTheFlagSelected_data();
    void opensWithTheFlagSelected();
    void enterPressesTheFocusedButton();
    void resultWindowClosesFromTheKeyboard_data();
    void resultWindowClosesFromTheKeyboard();
    void escapeCloses_data();
    void escapeCloses();
    void helpTopics();
    void closingAbandonsTheRun_data();
    void closingAbandonsTheRun();
    void lastDayReadDuringTheRun();
    void singleFirstDayIsCounted();
    void editsDuringARunLeaveItAlone();
    void printLeavesOutButtonsAndNote_data();
    void printLeavesOutButtonsAndNote();
    void printReportHowTo();
};

void TestCountDialog::commandsSetTheDialogUp_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("option0");
    QTest::addColumn<QString>("rowOption0");
    QTest::newRow("count") << false << "Count Marked Cells..." << "(For Example:  Count your Holidays)"
                           << "Count cells that BEGIN WITH the character(s)..."
                           << "Count only cells in the...   Current Row...";
    QTest::newRow("add") << true << "Add Marked Cells..." << "(Example: Add-up Holiday hours...H 7.5 + H 2.5 etc)"
                         << "Add cells that BEGIN WITH the character(s)..."
                         << "Add only cells in the...     Current Row...";
}

void TestCountDialog::commandsSetTheDialogUp()
{
    QFETCH(bool, add);
    QFETCH(QString, title);
    QFETCH(QString, label1);
    QFETCH(QString, option0);
    QFETCH(QString, rowOption0);
    RosterFixture f(kToday);
    start(f);
    // The dialog proposes the whole year of the roster's anchor date: 10 June 1999 gives 1-1-1999
    // to 31-12-1999.
    f.w->rosterWindow.setAnchorDate(QDate(1999, 6, 10));
    (add ? f.w->addCellsAction : f.w->countCellsAction)->trigger();
    // Both actions open the same dialog, and the mode chosen sets its title, labels and add note.
    CountDialog* d = topLevel<CountDialog>(QStringLiteral("countDialog"));
    QVERIFY(d);
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), title);
    QCOMPARE(d->exampleNote->text(), label1);
    QCOMPARE(d->matchOption[0]->text(), option0);
    QCOMPARE(d->rowOption[0]->text(), rowOption0);
    QCOMPARE(d->flagBox->text(), QStringLiteral("H"));
    QVERIFY(d->matchOption[0]->isChecked());
    QVERIFY(d->rowOption[0]->isChecked());
    QVERIFY(!d->IgnoreCase->isChecked());
    // The report option shows only for all rows, and the current row is chosen at first.
    QVERIFY(!d->PrintOption->isVisible());
    QCOMPARE(d->addNote->isVisible(), add);
    QCOMPARE(d->fromBox->text(), dateText(1999, 1, 1));
    QCOMPARE(d->toBox->text(), dateText(1999, 12, 31));
    // Four-digit years: the first and the last year of the range never look alike.
    QVERIFY(dateText(1928, 1, 1) != dateText(2028, 1, 1));
    QVERIFY(dateText(1928, 1, 1).contains(QStringLiteral("1928")));
    QCOMPARE(d->size(), QSize(409, 240));   // 6132 x 3600 twips at 15 twips a pixel
    // twipsGeometry maps the widget's pixel geometry back to twips at the same 15 twips a pixel.
    QCOMPARE(twipsGeometry(d->ProceedButton), QRectF(3960, 3240, 972, 252));
    QCOMPARE(twipsGeometry(d->toBox), QRectF(3480, 1320, 1332, 324));
    QCOMPARE(d->toBox->parentWidget(), d->rangeGroup);
    QCOMPARE(d->fromBox->font().pointSizeF(), 10.2);
    QVERIFY(d->fromBox->font().bold());
}

void TestCountDialog::addModeStaysAddMode()
{
    RosterFixture f(kToday);
    start(f);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    // Count triggered while the add dialog is open brings back the same dialog, still titled and
    // labelled for adding, with the add note hidden.
    QVERIFY(d && d->isVisible());
    f.w->countCellsAction->trigger();
    QCOMPARE(dialogOf(f), d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Add Marked Cells..."));
    QCOMPARE(d->matchOption[0]->text(), QStringLiteral("Add cells that BEGIN WITH the character(s)..."));
    QVERIFY(!d->addNote->isVisible());
    d->flagBox->setText(QStringLiteral("H"));
    d->ProceedButton->click();
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    // 17.5 is Ann's 7.5 + 2.5 + 7.5 in 2026, current row, flag H.
    QCOMPARE(resultOf(f)->total->text(), QStringLiteral("17.5"));
    // Closed, the dialog is loaded afresh in count mode.
    QTRY_VERIFY(!dialogOf(f));
    // Proceed closed and deleted the dialog, so this command builds a new one.
    f.w->countCellsAction->trigger();
    QCOMPARE(dialogOf(f)->windowTitle(), QStringLiteral("Count Marked Cells..."));
}

void TestCountDialog::refusals_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("newRowLine");
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("staysOpen");
    // Dates are day-month-year. Each row gives the box's text and title and whether the dialog
    // stays open with its entries for another try; an invalid row closes it.
    QTest::newRow("last day before the first") << "H" << "2-3-2026" << "1-3-2026" << false << false
                                               << "ERROR...\r\rThe Date Range is less than 1 day."
                                               << "WRONG DATES..." << true;
    // A flag of blanks only is refused as empty, so the flag is judged after trimming.
    QTest::newRow("flag of blanks") << "   " << "1-3-2026" << "1-3-2026" << false << false
                                    << "ERROR...\r\rYou haven't entered anything to count."
                                    << "NO SELECTION..." << true;
    QTest::newRow("new-row line, current row") << "H" << "1-3-2026" << "1-3-2026" << true << false
                                               << "ERROR...\r\rInvalid Row selected.   Please try again."
                                               << "INVALID ROW..." << false;
    QTest::newRow("new-row line, all rows") << "H" << "1-3-2026" << "1-3-2026" << true << true
                                            << "ERROR...\r\rInvalid Row selected.   Please try again."
                                            << "INVALID ROW..." << false;
}

void TestCountDialog::refusals()
{
    QFETCH(QString, flag);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, newRowLine);
    QFETCH(bool, allRows);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, staysOpen);
    RosterFixture f(kToday);
    start(f);
    // Rows 0 to 2 are Ann, Bob and Cy, and row 3 is the grid's line for a new row, which
    // addNewMode reports.
    if (newRowLine)
        f.w->rosterGrid->setRow(3);   // below the three rows
    f.w->countCellsAction->trigger();
    QPointer<CountDialog> d = dialogOf(f);
    QVERIFY(d);
    QCOMPARE(f.w->rosterGrid->addNewMode() > 0, newRowLine);
    d->flagBox->setText(flag);
    d->fromBox->setText(from);
    d->toBox->setText(to);
    (allRows ? d->rowOption[1] : d->rowOption[0])->click();
    // The count is taken after start, so exactly one beep must come from the refusal.
    const int beeps = f.fake->beeps;
    QTest::mouseClick(d->ProceedButton, Qt::LeftButton);
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, text);
    QCOMPARE(f.fake->boxes[0].title, title);
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(f.fake->beeps, beeps + 1);
    QCOMPARE(d && d->isVisible(), staysOpen);
    QVERIFY(!resultOf(f));
    if (staysOpen) {
        QCOMPARE(d->flagBox->text(), flag);
        QCOMPARE(d->fromBox->text(), from);
    }
    // With no pointer change recorded, normal is assumed; otherwise the last pointer set must be
    // normal again after the refusal.
    QCOMPARE(f.fake->pointers.isEmpty() ? Pointer::Normal : f.fake->pointers.last(), Pointer::Normal);
}

void TestCountDialog::results_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("rname");
    QTest::addColumn<QString>("flagUsed");
    QTest::addColumn<QString>("label6");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("note");
    const QString countTitle = QStringLiteral("Count Marked Cells  -  RESULT...");
    const QString addTitle = QStringLiteral("Add Marked Cells  -  RESULT...");
    const QString rowName = QStringLiteral("Row Name . . . . . . . . . . . .  ");
    const QString totalRows = QStringLiteral("Total Rows . . . . . . . ");
    const QString begins = QStringLiteral("Cells beginning with Flag...");
    const QString contains = QStringLiteral("Cells containing the Flag...");
    const QString accumulation = QStringLiteral("Total Accumulation . . . . . .");
    // The flag " H " is shown as "H", and with case ignored "h" is also shown as "H".
    QTest::newRow("count, current row") << false << false << false << false << " H " << countTitle
                                        << "RESULT OF COUNTING CELLS IN CURRENT ROW" << rowName << "Ann" << "H"
                                        << begins << "3" << "" << "" << false;
    // 4 adds Ann's "h 1" to her three "H" cells.
    QTest::newRow("count, ignore case") << false << false << false << true << "h" << countTitle
                                        << "RESULT OF COUNTING CELLS IN CURRENT ROW" << rowName << "Ann" << "H"
                                        << begins << "4" << "" << "" << false;
    // Across all rows, Ann gives 3 cells and 17.5, and Bob gives "H 2.5" and "HOL 8", 2 cells
    // adding 2.5 + 0. That makes 5 cells and 20, and the lenient read of "OL 8" brings the note.
    // For all rows the row name field holds the row count, 3.
    QTest::newRow("add, all rows") << true << true << false << false << "H" << addTitle
                                   << "RESULT OF ADDING CELLS IN ALL ROWS" << totalRows << "3" << "H" << begins
                                   << "5" << accumulation << "20" << true;
    QTest::newRow("add, current row, exact") << true << false << false << false << "H " << addTitle
                                             << "RESULT OF ADDING CELLS IN CURRENT ROW" << rowName << "Ann" << "H"
                                             << begins << "3" << accumulation << "17.5" << false;
    // Only Ann's two "H 7.5" cells contain a 7, and the expected total of 1 is .5 twice, the text
    // after the 7 in each.
    QTest::newRow("add, contains") << true << true << true << false << "7" << addTitle
                                   << "RESULT OF ADDING CELLS IN ALL ROWS" << totalRows << "3" << "7" << contains
                                   << "2" << accumulation << "1" << false;
}

void TestCountDialog::results()
{
    QFETCH(bool, add);
    QFETCH(bool, allRows);
    QFETCH(bool, contains);
    QFETCH(bool, ignoreCase);
    QFETCH(QString, flag);
    RosterFixture f(kToday);
    start(f);
    (add ? f.w->addCellsAction : f.w->countCellsAction)->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(d);
    d->flagBox->setText(flag);
    if (contains)
        d->matchOption[1]->click();
    if (ignoreCase)
        d->IgnoreCase->click();
    if (allRows)
        d->rowOption[1]->click();
    // Proceed hides the dialog, and the result window appears later, hence the waiting checks.
    QTest::mouseClick(d->ProceedButton, Qt::LeftButton);
    QTRY_VERIFY(topLevel<CountResultWindow>(QStringLiteral("countResultWindow")));
    CountResultWindow* r = resultOf(f);
    QVERIFY(!dialogOf(f) || !dialogOf(f)->isVisible());
    QVERIFY(f.fake->boxes.isEmpty());
    QTEST(r->windowTitle(), "title");
    QTEST(r->Heading->text(), "heading");
    QTEST(r->rowNameLabel->text(), "label2");
    QTEST(r->rowName->text(), "rname");
    QTEST(r->flagUsed->text(), "flagUsed");
    // The untouched boxes cover all of 2026.
    QCOMPARE(r->dateRange->text(), dateText(2026, 1, 1) + QStringLiteral(" to ") + dateText(2026, 12, 31));
    QTEST(r->countedLabel->text(), "label6");
    QTEST(r->cellsCounted->text(), "counted");
    QTEST(r->totalLabel->text(), "label5");
    QTEST(r->total->text(), "total");
    QTEST(r->WarningLabel->isVisible(), "note");
    // 6288 / 15 and 2880 / 15 give 419.2 and 192 pixels.
    QCOMPARE(r->size(), QSize(419, 192));   // 6288 x 2880 twips
    QVERIFY(f.fake->printedLines.isEmpty());
    QCOMPARE(f.fake->pointers.last(), Pointer::Normal);
}

// A second result in the open window is filled for itself: nothing of the first one stays.
void TestCountDialog::resultWindowRefilled()
{
    RosterFixture f(kToday);
    start(f);
    f.w->addCellsAction->trigger();
    dialogOf(f)->rowOption[1]->click();
    dialogOf(f)->ProceedButton->click();
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    CountResultWindow* r = resultOf(f);
    // The all-rows addition reads "HOL 8" leniently, so the note shows. The count that follows
    // must hide it again and empty the total.
    QVERIFY(r->WarningLabel->isVisible());
    f.w->countCellsAction->trigger();
    dialogOf(f)->ProceedButton->click();
    QTRY_COMPARE(r->windowTitle(), QStringLiteral("Count Marked Cells  -  RESULT..."));
    QCOMPARE(resultOf(f), r);
    QCOMPARE(r->rowNameLabel->text(), QStringLiteral("Row Name . . . . . . . . . . . .  "));
    QCOMPARE(r->rowName->text(), QStringLiteral("Ann"));
    QCOMPARE(r->cellsCounted->text(), QStringLiteral("3"));
    // A count has no total, so the total field is left empty.
    QCOMPARE(r->total->text(), QString());
    QVERIFY(!r->WarningLabel->isVisible());
}

void TestCountDialog::reportQuestion()
{
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    d->rowOption[1]->click();
    QVERIFY(d->PrintOption->isVisible());
    QVERIFY(!d->PrintOption->isChecked());
    // setNextAnswer sets what the fake's next box returns; No leaves the option unticked.
    f.fake->setNextAnswer(Button::No);
    d->PrintOption->click();
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text,
             QStringLiteral("DO YOU WANT TO...\r\rPrint a Report containing EVERY row - each with it's NAME,\r"
                            "FLAG-COUNT and TOTAL values accumulated by the count ?"));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Question, Buttons::YesNo));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("PRINT A ROW REPORT ?"));
    QCOMPARE(f.fake->boxes[0].help, HelpTopic::RowReport);
    QVERIFY(!d->PrintOption->isChecked());
    f.fake->setNextAnswer(Button::Yes);
    d->PrintOption->click();
    QVERIFY(d->PrintOption->isChecked());
    // Unticking asks nothing; the current row hides and unticks it.
    d->PrintOption->click();
    // Still two boxes, because unticking asked no question.
    QCOMPARE(f.fake->boxes.size(), 2);
    d->PrintOption->click();
    QVERIFY(d->PrintOption->isChecked());
    d->rowOption[0]->click();
    QVERIFY(!d->PrintOption->isVisible());
    QVERIFY(!d->PrintOption->isChecked());
    d->rowOption[1]->click();
    QVERIFY(d->PrintOption->isVisible());
    QVERIFY(!d->PrintOption->isChecked());
}

void TestCountDialog::allRowsReport()
{
    RosterFixture f(kToday);
    std::vector<Row> r = rows();
    // A name over thirty characters tests the report's fixed columns.
    r.push_back({QStringLiteral("A name longer than thirty characters"),
                 Cells({{day(2026, 3, 2), QStringLiteral("H 1.25")}})});
    // A row with no name and no cell string prints a blank name and zeros.
    r.push_back({QString(), QVariant()});   // no name, no cell string
    start(f, r);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    d->flagBox->setText(QStringLiteral(" H "));
    d->fromBox->setText(QStringLiteral("1-3-2026"));
    d->toBox->setText(QStringLiteral("31-3-2026"));
    d->rowOption[1]->click();
    f.fake->setNextAnswer(Button::Yes);
    d->PrintOption->click();
    QTest::mouseClick(d->ProceedButton, Qt::LeftButton);
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    // Names fill 30 columns and counts fill 15, so totals start at column 45. The 36-character
    // name runs into the count column with its "1" right after it, and its total still starts at
    // 45. March gives Ann 7.5 + 2.5 = 10 over 2 cells, Bob 2.5 and the long name 1.25.
    const QStringList want = {
        QStringLiteral("QUARTIVO - ALL ROWS REPORT     Dated: ") + dateText(2026, 12, 16) + QStringLiteral("\n"),
        QStringLiteral("FLAG USED = H   DATE RANGE = 1-3-2026 to 31-3-2026 (Incl)\n"),
        QStringLiteral("NAME                    FLAGS COUNTED      TOTALS"),
        QString(60, QLatin1Char('-')),
        QStringLiteral("Ann                           2              10"),
        QStringLiteral("Bob                           1              2.5"),
        QStringLiteral("Cy                            0              0"),
        QStringLiteral("A name longer than thirty characters1        1.25"),
        QStringLiteral("                              0              0"),
    };
    QCOMPARE(f.fake->printedLines, want);
    // One document ended and none killed marks a finished report.
    QCOMPARE(f.fake->endDocs, 1);
    QCOMPARE(f.fake->killDocs, 0);
    // There are 5 rows in all, and the totals add to 10 + 2.5 + 1.25 = 13.75.
    QCOMPARE(resultOf(f)->rowName->text(), QStringLiteral("5"));
    QCOMPARE(resultOf(f)->total->text(), QStringLiteral("13.75"));
}

void TestCountDialog::dateValidation_data()
{
    QTest::addColumn<bool>("fromBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: accepted
    const QString invalid = QStringLiteral("ERROR...\r\rInvalid Date.   Please try again.");
    // Only the first day's box is held to 1928 to 2098; the last day's box takes 1-1-2200.
    const QString range = QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                                         "Range is 1-1-1928 to 1-1-2098\rPlease try again.");
    QTest::newRow("from: no date") << true << "abc" << invalid;
    QTest::newRow("from: impossible date") << true << "31-2-2026" << invalid;
    QTest::newRow("from: after the range") << true << "1-1-2099" << range;
    QTest::newRow("from: before the range") << true << "31-12-1927" << range;
    QTest::newRow("from: last day of the range") << true << "1-1-2098" << "";
    QTest::newRow("from: first day of the range") << true << "1-1-1928" << "";
    QTest::newRow("to: no date") << false << "abc" << invalid;
    QTest::newRow("to: beyond the range is accepted") << false << "1-1-2200" << "";
}

void TestCountDialog::dateValidation()
{
    QFETCH(bool, fromBox);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    // The box can take the focus only once the dialog is the active window.
    QVERIFY(activate(d));
    QLineEdit* box = fromBox ? d->fromBox : d->toBox;
    const QString before = box->text();
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, typed);
    // Leaving the box by a click elsewhere in the dialog.
    QTest::mouseClick(d->flagBox, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(f.fake->boxes.isEmpty());
        QCOMPARE(box->text(), typed);
        // An accepted date is kept as the box's old date.
        QCOMPARE(fromBox ? d->oldFromDate : d->oldToDate, *CountDialog::ReadDate(typed));
        return;
    }
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, message);
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("INVALID DATE..."));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(f.fake->beeps, 1);
    // A refused date is replaced by the text the box held before typing, and the focus is sent
    // back to the box.
    QCOMPARE(box->text(), before);
    QTRY_VERIFY(box->hasFocus());
    // The date given back passes when the box is left again.
    d->flagBox->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.fake->boxes.size(), 1);
}

void TestCountDialog::keys()
{
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(activate(d));
    d->flagBox->setFocus();
    // Return in the flag and first-day boxes moves the focus on, as Tab does.
    QTest::keyClick(d->flagBox, Qt::Key_Return);
    QTRY_VERIFY(d->fromBox->hasFocus());
    QTest::keyClick(d->fromBox, Qt::Key_Return);
    QTRY_VERIFY(d->toBox->hasFocus());
    d->fromBox->setFocus();
    QTest::keyClick(d->fromBox, Qt::Key_Tab);
    QTRY_VERIFY(d->toBox->hasFocus());
    QTest::keyClick(d->toBox, Qt::Key_Return);
    QTRY_VERIFY(d->ProceedButton->hasFocus());
    QVERIFY(!resultOf(f));     // Enter moves the focus; it presses nothing
    QVERIFY(f.fake->boxes.isEmpty());
    QVERIFY(d->isVisible());
}

// Keys go where the user's keys go: to the widget that has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Not a member of the test class, so QVERIFY returns from this helper alone.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void TestCountDialog::opensWithTheFlagSelected_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("count") << false;
    QTest::newRow("add") << true;
}

void TestCountDialog::opensWithTheFlagSelected()
{
    QFETCH(bool, add);
    RosterFixture f(kToday);
    start(f);
    (add ? f.w->addCellsAction : f.w->countCellsAction)->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(d);
    // Once the dialog is active, the flag box has the focus with its proposal selected.
    QTRY_VERIFY(d->isActiveWindow());
    QTRY_VERIFY(d->flagBox->hasFocus());
    QCOMPARE(d->flagBox->text(), QStringLiteral("H"));
    QCOMPARE(d->flagBox->selectedText(), QStringLiteral("H"));
    // A typed flag replaces the proposal.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("RD"));
    QCOMPARE(d->flagBox->text(), QStringLiteral("RD"));
}

void TestCountDialog::enterPressesTheFocusedButton()
{
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    QTRY_VERIFY(d && d->flagBox->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("H"));
    // Flag, first day, last day, then Proceed.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    QTRY_VERIFY(d->ProceedButton->hasFocus());
    press(Qt::Key_Return);
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    QCOMPARE(resultOf(f)->cellsCounted->text(), QStringLiteral("3"));   // Ann's "H" cells of 2026; "h 1" differs in case
    QVERIFY(f.fake->boxes.isEmpty());
}

void TestCountDialog::resultWindowClosesFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "OKbutton";
    QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << "OKbutton";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "OKbutton";
    QTest::newRow("Escape on Help") << int(Qt::Key_Escape) << "helpButton";
}

void TestCountDialog::resultWindowClosesFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(d);
    d->ProceedButton->click();
    QPointer<CountResultWindow> r = resultOf(f);
    QTRY_VERIFY(r && r->isActiveWindow());
    QTRY_VERIFY(r->okButton->hasFocus());   // OK is where Enter goes
    if (focus != QLatin1String("OKbutton")) {
        r->findChild<QPushButton*>(focus)->setFocus();
        QTRY_VERIFY(r->findChild<QPushButton*>(focus)->hasFocus());
    }
    // Escape closes from either button, and Enter or keypad Enter presses OK; none of them opens
    // help, even with Help focused.
    press(key);
    QTRY_VERIFY(!r || !r->isVisible());
    QVERIFY(f.fake->helpShown.isEmpty());
}

void TestCountDialog::escapeCloses_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("flag box") << "flagBox" << "H";
    QTest::newRow("from box") << "fromBox" << "";
    QTest::newRow("to box") << "toBox" << "";
    // Closing is no leaving of the box: a date half typed is not refused.
    QTest::newRow("from box holding no date") << "fromBox" << "abc";
    QTest::newRow("to box holding no date") << "toBox" << "1-1-";
}

void TestCountDialog::escapeCloses()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(activate(d));
    auto* edit = d->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    if (!typed.isEmpty()) {
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape closes and deletes the dialog without the check made on leaving a box.
    QTRY_VERIFY(!dialogOf(f));
    QVERIFY(f.fake->boxes.isEmpty());
}

void TestCountDialog::helpTopics()
{
    RosterFixture f(kToday);
    start(f);
    f.w->countCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    QVERIFY(activate(d));
    d->HelpButton->click();
    // F1 in the flag box gives the same topic as the Help button.
    QTest::keyClick(d->flagBox, Qt::Key_F1);
    QCOMPARE(f.fake->helpShown, QList<HelpTopic>({HelpTopic::Count, HelpTopic::Count}));
    d->close();
    QTRY_VERIFY(!dialogOf(f));

    f.w->addCellsAction->trigger();
    d = dialogOf(f);
    QVERIFY(activate(d));
    d->flagBox->setFocus();
    QTest::keyClick(d->flagBox, Qt::Key_F1);   // the count's topic until Help is pressed in add mode
    d->HelpButton->click();
    QTest::keyClick(d->flagBox, Qt::Key_F1);
    // The three Count topics come from Help and F1 in the count dialog and from F1 in the add
    // dialog before Help; Help and F1 then give Add.
    QCOMPARE(f.fake->helpShown, QList<HelpTopic>({HelpTopic::Count, HelpTopic::Count, HelpTopic::Count,
                                                  HelpTopic::Add, HelpTopic::Add}));

    // The result window: the addition's topic for an addition, the count's for a count.
    d->ProceedButton->click();
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    resultOf(f)->HelpButton->click();
    QCOMPARE(f.fake->helpShown.last(), HelpTopic::Add);
    f.w->countCellsAction->trigger();
    dialogOf(f)->ProceedButton->click();
    QTRY_COMPARE(resultOf(f)->windowTitle(), QStringLiteral("Count Marked Cells  -  RESULT..."));
    resultOf(f)->HelpButton->click();
    QCOMPARE(f.fake->helpShown.last(), HelpTopic::Count);
}

void TestCountDialog::closingAbandonsTheRun_data()
{
    QTest::addColumn<int>("how");   // 0 Cancel, 1 Escape on a button, 2 the close box
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape anywhere in the dialog") << 1;
    QTest::newRow("close box") << 2;
}

// Closing the dialog during a run (from within the run's event slice) abandons the run:
// no result, and the report's print job is killed.
void TestCountDialog::closingAbandonsTheRun()
{
    QFETCH(int, how);
    RosterFixture f(kToday);
    start(f);
    // With a zero slice the run keeps calling the fake's onDoEvents, so the callback below acts in
    // the middle of the run.
    f.w->counting->slice = std::chrono::milliseconds(0);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    d->rowOption[1]->click();
    f.fake->setNextAnswer(Button::Yes);
    d->PrintOption->click();
    // Outside a run, Escape on a button leaves the dialog open.
    QTest::keyClick(d->ProceedButton, Qt::Key_Escape);
    QVERIFY(d->isVisible());
    int slices = 0;
    bool barShown = false;
    f.fake->onDoEvents = [&] {
        CountDialog* open = dialogOf(f);
        // Only the fifth call acts. By then the progress bar must show some progress, and the
        // close comes mid-run.
        if (++slices != 5 || !open)
            return;
        barShown = open->progress->isVisible() && open->progress->value() > 0;
        if (how == 0)
            open->CancelButton->click();
        else if (how == 1)
            QTest::keyClick(open->HelpButton, Qt::Key_Escape);
        else
            open->windowHandle()->close();   // as the window system's close box does
    };
    d->ProceedButton->click();
    f.fake->onDoEvents = nullptr;
    QVERIFY(barShown);
    // slices stays at 5, because once closed the run calls back no more.
    QCOMPARE(slices, 5);
    QCOMPARE(f.fake->killDocs, 1);
    QCOMPARE(f.fake->endDocs, 0);
    QCOMPARE(f.fake->printedLines.size(), 4);   // the heading only: the first row was not done
    QTRY_VERIFY(!dialogOf(f));
    QVERIFY(!resultOf(f));
    QVERIFY(f.fake->helpShown.isEmpty());
    QCOMPARE(f.fake->pointers.last(), Pointer::Normal);
}

// The last day is read again while the run goes on.
void TestCountDialog::lastDayReadDuringTheRun()
{
    RosterFixture f(kToday);
    start(f);
    f.w->counting->slice = std::chrono::milliseconds(0);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    d->fromBox->setText(QStringLiteral("1-3-2026"));
    d->toBox->setText(QStringLiteral("2-3-2026"));
    bool widened = false;
    f.fake->onDoEvents = [&] {
        // Only the first call widens the last day, to the end of 2026.
        if (!widened && dialogOf(f)) {
            widened = true;
            dialogOf(f)->toBox->setText(QStringLiteral("31-12-2026"));
        }
    };
    d->ProceedButton->click();
    f.fake->onDoEvents = nullptr;
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    // From 1-3-2026 the widened range takes in all three of Ann's H cells, 17.5, and the result
    // shows the range as widened.
    QCOMPARE(resultOf(f)->cellsCounted->text(), QStringLiteral("3"));
    QCOMPARE(resultOf(f)->total->text(), QStringLiteral("17.5"));
    QCOMPARE(resultOf(f)->dateRange->text(), QStringLiteral("1-3-2026 to 31-12-2026"));
}

// Both boxes reading the first day of the range is a one-day count like any other.
void TestCountDialog::singleFirstDayIsCounted()
{
    RosterFixture f(kToday);
    // The only row, "Old", holds "H 4" on 1 January 1928, the first day the first-day box accepts.
    start(f, {{QStringLiteral("Old"), Cells({{day(1928, 1, 1), QStringLiteral("H 4")}})}});
    f.goTo(QStringLiteral("0"), 3);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    d->flagBox->setText(QStringLiteral("H"));
    d->fromBox->setText(QStringLiteral("1-1-1928"));
    d->toBox->setText(QStringLiteral("1-1-1928"));
    d->ProceedButton->click();
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    QCOMPARE(resultOf(f)->cellsCounted->text(), QStringLiteral("1"));
    QCOMPARE(resultOf(f)->total->text(), QStringLiteral("4"));
}

// An edit made in the main window during a run is stored and does not change the run.
void TestCountDialog::editsDuringARunLeaveItAlone()
{
    RosterFixture f(kToday);
    start(f);
    f.w->counting->slice = std::chrono::milliseconds(0);
    f.w->addCellsAction->trigger();
    CountDialog* d = dialogOf(f);
    bool edited = false;
    f.fake->onDoEvents = [&] {
        if (!edited) {
            edited = true;
            f.storeText(QStringLiteral("0"), 2, QStringLiteral("H 100"));   // Monday 14 December
        }
    };
    d->ProceedButton->click();
    f.fake->onDoEvents = nullptr;
    QVERIFY(edited);
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    // The total stays 17.5, not 117.5, while the stored row does hold "H 100".
    QCOMPARE(resultOf(f)->total->text(), QStringLiteral("17.5"));
    QCOMPARE(FindDayText(f.storedCells(0), day(2026, 12, 14)), std::optional<QString>(QStringLiteral("H 100")));
}

void TestCountDialog::printLeavesOutButtonsAndNote_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("note");
    QTest::newRow("with the note") << "H" << true;      // "HOL 8" read leniently
    // With flag "HOL" only "HOL 8" matches, and " 8" reads strictly, so no note shows.
    QTest::newRow("without the note") << "HOL" << false;
}

void TestCountDialog::printLeavesOutButtonsAndNote()
{
    QFETCH(QString, flag);
    QFETCH(bool, note);
    RosterFixture f(kToday);
    start(f);
    f.w->addCellsAction->trigger();
    dialogOf(f)->flagBox->setText(flag);
    dialogOf(f)->rowOption[1]->click();
    dialogOf(f)->ProceedButton->click();
    QTRY_VERIFY(resultOf(f) && resultOf(f)->isVisible());
    CountResultWindow* r = resultOf(f);
    QVERIFY(QTest::qWaitForWindowExposed(r));
    QCOMPARE(r->WarningLabel->isVisible(), note);
    const QImage shown = r->grab().toImage();
    QTest::mouseClick(r->PrintButton, Qt::LeftButton);
    QCOMPARE(f.fake->pages.size(), 1);
    QCOMPARE(f.fake->endDocs, 1);
    const QImage page = f.fake->pages[0].convertToFormat(QImage::Format_RGB32);
    // k scales window pixels to page pixels, since the page holds the whole window scaled.
    const qreal k = page.width() / qreal(r->width());
    auto blank = [&](QWidget* w) {
        // Each widget's area on the page, shrunk by a pixel on every side to keep clear of
        // rounding at the edges, must be all white.
        const QRect area = QRectF(QPointF(w->geometry().topLeft()) * k, QSizeF(w->size()) * k).toRect().adjusted(1, 1, -1, -1);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    };
    for (QWidget* w : {static_cast<QWidget*>(r->PrintButton), static_cast<QWidget*>(r->okButton),
                       static_cast<QWidget*>(r->HelpButton), static_cast<QWidget*>(r->WarningLabel)})
        QVERIFY2(blank(w), qPrintable(w->objectName()));
    // Heading and total must show ink, proving the page holds the window itself.
    QVERIFY(!blank(r->Heading));
    QVERIFY(!blank(r->total));
    // Shown again as it was.
    QVERIFY(r->PrintButton->isVisible() && r->okButton->isVisible() && r->HelpButton->isVisible());
    QCOMPARE(r->WarningLabel->isVisible(), note);
    // After printing, the window looks as it did before, pixel for pixel.
    QCOMPARE(r->grab().toImage(), shown);
    r->okButton->click();
    QTRY_VERIFY(!resultOf(f));
}

void TestCountDialog::printReportHowTo()
{
    RosterFixture f(kToday);
    start(f);
    // The action is enabled yet only explains; nothing is printed.
    QVERIFY(f.w->printReportAction->isEnabled());
    f.w->printReportAction->trigger();
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text,
             QStringLiteral("TO PRINT A ROW REPORT...\r\rYou must first generate the report... \r\r"
                            "Look under TOOLS for the ADD MARKED CELLS function.  \r"
                            "Enter a FLAG (which decides which cells will be Counted and Added),\r"
                            "then pick the ALL ROWS option.\r\r"
                            "The PRINT ROW REPORT option will then appear.\r"
                            "You may then select a DATE-RANGE and hit PROCEED to print."));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Information));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("PRINTING A ROW REPORT..."));
    QCOMPARE(f.fake->boxes[0].help, HelpTopic::RowReport);
    QVERIFY(f.fake->printedLines.isEmpty() && f.fake->pages.isEmpty());
}

QTEST_MAIN(TestCountDialog)
#include "test_countdialog.moc"
