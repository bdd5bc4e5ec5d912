/*
 * Drives Count Marked Cells and Add Marked Cells, and explains how to print a row report.
 * LoadDialog reuses an open or running dialog or makes a new one, and each entry point resets it
 * for its mode, seeding the flag from the current column and the dates from a year. Proceed checks
 * the boxes and builds a CountRequest, then sets up the progress bar and optionally starts a
 * printed report. It then runs CountEngine over the document's rows with hooks that pump events,
 * re-read the date boxes and stop on a close. The result goes into a result window, which is
 * reused while it is visible.
 */
#include "count/MarkedCells.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <climits>

#include "count/CountDialog.h"
#include "count/CountResultWindow.h"
#include "platform/DataGrid.h"
#include "platform/core/Platform.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/core/WindowModel.h"

namespace qv {

MarkedCells::MarkedCells(MainContext& w) : w(w) {}

MarkedCells::~MarkedCells()
{
    // QPointer data is null once a window has been destroyed, and delete on null does nothing.
    delete count_.data();
    delete result_.data();
}

CountDialog* MarkedCells::dialog() const { return count_; }
CountResultWindow* MarkedCells::result() const { return result_; }

CountDialog* MarkedCells::LoadDialog()
{
    // A dialog closed but not yet gone is not reused: it is loaded afresh.
    if (count_ && (count_->isVisible() || count_->running()))
        return count_;
    auto* d = new CountDialog(w.mainWindow());
    count_ = d;
    // Using d as the connection context drops both connections when that dialog is destroyed.
    QObject::connect(d, &CountDialog::proceedClicked, d, [this] { Proceed(); });
    QObject::connect(d, &CountDialog::closed, d, [d] {
        // A run in progress still reads the dialog; it lets it go when it ends.
        if (!d->running())
            d->deleteLater();
    });
    return d;
}

void MarkedCells::SetDates(CountDialog* d)
{
    // The year comes from the anchor date, or from today when that is invalid: an anchor in 2024
    // gives 1-1-2024 to 31-12-2024, which are also the validation fallbacks.
    const int year = w.rosterWindow.anchorDate().isValid() ? w.rosterWindow.anchorDate().year() : platform().today().year();
    d->oldFromDate = QDate(year, 1, 1);
    d->oldToDate = QDate(year, 12, 31);
    d->fromBox->setText(CountDialog::DateText(d->oldFromDate));
    d->toBox->setText(CountDialog::DateText(d->oldToDate));
}

void MarkedCells::CountMarkedCells()
{
    CountDialog* d = LoadDialog();
    // The flag starts as the first character of the current column's text.
    d->flagBox->setText(w.rosterGrid->columnText(w.rosterWindow.currentColumn()).left(1));
    d->matchOption[0]->setChecked(true);
    d->IgnoreCase->setChecked(false);
    d->rowOption[0]->setChecked(true);
    d->PrintOption->hide();
    d->PrintOption->setChecked(false);
    d->addNote->hide();
    SetDates(d);
    d->show();
    d->raise();
    d->activateWindow();
    d->FocusFlagBox();
}

void MarkedCells::AddMarkedCells()
{
    CountDialog* d = LoadDialog();
    // This text must equal the dialog's add title exactly, or addMode reports count mode.
    d->setWindowTitle(QStringLiteral("Add Marked Cells..."));
    d->exampleNote->setText(QStringLiteral("(Example: Add-up Holiday hours...H 7.5 + H 2.5 etc)"));
    d->matchOption[0]->setText(QStringLiteral("Add cells that BEGIN WITH the character(s)..."));
    d->matchOption[1]->setText(QStringLiteral("Add cells that CONTAIN the character(s)..."));
    d->matchOption[0]->setChecked(true);
    d->addNote->show();
    d->flagBox->setText(w.rosterGrid->columnText(w.rosterWindow.currentColumn()).left(1));
    d->rowOption[0]->setText(QStringLiteral("Add only cells in the...     Current Row..."));
    d->IgnoreCase->setChecked(false);
    d->rowOption[0]->setChecked(true);
    d->PrintOption->hide();
    d->PrintOption->setChecked(false);
    SetDates(d);
    d->show();
    d->raise();
    d->activateWindow();
    d->FocusFlagBox();
}

void MarkedCells::PrintReportHowTo()
{
    platform().msgBox(QStringLiteral("TO PRINT A ROW REPORT...\r\rYou must first generate the report... \r\r"
                                     "Look under TOOLS for the ADD MARKED CELLS function.  \r"
                                     "Enter a FLAG (which decides which cells will be Counted and Added),\r"
                                     "then pick the ALL ROWS option.\r\r"
                                     "The PRINT ROW REPORT option will then appear.\r"
                                     "You may then select a DATE-RANGE and hit PROCEED to print."),
                      Icon::Information, QStringLiteral("PRINTING A ROW REPORT..."), HelpTopic::RowReport);
}

QString MarkedCells::ReportLine(const CountRowResult& row)
{
    // The name and count take 45 characters before the total; leftJustified does not truncate, so
    // a name longer than 30 characters pushes the columns right.
    return (row.name.leftJustified(30) + QString::number(row.count)).leftJustified(45) + FormatFixed4(row.total);
}

void MarkedCells::Proceed()
{
    // Events are pumped during the run, so the dialog may be destroyed; QPointer then reads null
    // instead of dangling.
    QPointer<CountDialog> d = count_;
    if (!d || d->running() || !w.doc)
        return;
    // A box left holding no date is refused here as leaving it would refuse it.
    for (QLineEdit* box : {d->fromBox, d->toBox})
        if (!CountDialog::ReadDate(box->text()) && !d->ValidateBox(box))
            return;
    // Both dereferences hold, because the loop above returned whenever either box held no date.
    const QDate from = *CountDialog::ReadDate(d->fromBox->text());
    const QDate to = *CountDialog::ReadDate(d->toBox->text());

    CountRequest req;
    req.mode = d->addMode() ? CountMode::Add : CountMode::Count;
    req.flag = d->flagBox->text();
    req.match = d->matchOption[1]->isChecked() ? FlagMatch::Contains : FlagMatch::BeginsWith;
    req.ignoreCase = d->IgnoreCase->isChecked();
    req.allRows = d->rowOption[1]->isChecked();
    // Row 0 when the grid bookmark does not parse.
    req.currentRow = ParseBookmark(w.rosterGrid->bookmark()).value_or(0);
    req.firstDay = DayNumber(from);
    req.lastDay = DayNumber(to);
    const bool onNewRowLine = w.rosterGrid->addNewMode() > 0;
    const bool report = req.allRows && d->PrintOption->isChecked();

    auto refuse = [](const QString& text, const QString& title) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\r") + text, Icon::Stop, title);
    };
    // CheckCount tests wrong dates, then an empty flag, then the new-row line; only wrong dates
    // are refused before the progress bar appears.
    const CountRefusal refusal = CheckCount(req, onNewRowLine);
    if (refusal == CountRefusal::WrongDates) {
        refuse(QStringLiteral("The Date Range is less than 1 day."), QStringLiteral("WRONG DATES..."));
        return;
    }
    const qint64 days = DaysInRange(req.firstDay, req.lastDay);
    // Every day in the range for each row when counting all rows, otherwise the days of one row.
    const qint64 max = req.allRows ? qint64(w.rowCount()) * days : days;
    // The bar counts in whole units; a very long run is shown in proportion.
    const qint64 unit = std::max<qint64>(1, max / INT_MAX + 1);
    platform().setPointer(Pointer::ArrowHourglass);
    d->progress->setRange(0, int(max / unit));
    d->progress->setValue(0);
    d->progress->show();
    // An empty flag leaves the dialog open for another try, while a new-row line also closes it.
    if (refusal != CountRefusal::None) {
        d->progress->hide();
        if (refusal == CountRefusal::NoSelection) {
            refuse(QStringLiteral("You haven't entered anything to count."), QStringLiteral("NO SELECTION..."));
            platform().setPointer(Pointer::Normal);
        } else {
            refuse(QStringLiteral("Invalid Row selected.   Please try again."), QStringLiteral("INVALID ROW..."));
            platform().setPointer(Pointer::Normal);
            d->close();
        }
        return;
    }

    // Read before the run, since the current-row result shows this name.
    const QString rowName = w.rosterGrid->columnText(0);
    const RosterSnapshot rows = w.doc->snapshot();
    if (report) {
        platform().printText(QStringLiteral("QUARTIVO - ALL ROWS REPORT     Dated: ") +
                             CountDialog::DateText(platform().today()) + QLatin1Char('\n'));
        platform().printText(QStringLiteral("FLAG USED = ") + req.flag.trimmed() + QStringLiteral("   DATE RANGE = ") +
                             d->fromBox->text() + QStringLiteral(" to ") + d->toBox->text() +
                             QStringLiteral(" (Incl)") + QLatin1Char('\n'));
        platform().printText(QStringLiteral("NAME") + QString(20, QLatin1Char(' ')) +
                             QStringLiteral("FLAGS COUNTED      TOTALS"));
        platform().printText(QString(60, QLatin1Char('-')));
    }

    CountHooks hooks;
    hooks.slice = slice;
    // The hooks capture these by reference, which is valid because they are used only inside the
    // run call below.
    int lastDay = req.lastDay, firstDay = req.firstDay;
    // Skips setting the bar once steps reach max, lets pending events through, and tells the
    // engine to stop once the dialog is gone or was closed.
    hooks.progress = [d, max, unit](qint64 steps) {
        if (d && steps < max)
            d->progress->setValue(int(steps / unit));
        platform().doEvents();
        return d && !d->closedDuringRun();
    };
    // The boxes may change during the run; a text that is no date leaves the last one read.
    hooks.lastDay = [d, &lastDay] {
        if (d)
            if (const auto date = CountDialog::ReadDate(d->toBox->text()))
                lastDay = DayNumber(*date);
        return lastDay;
    };
    hooks.firstDay = [d, &firstDay] {
        if (d)
            if (const auto date = CountDialog::ReadDate(d->fromBox->text()))
                firstDay = DayNumber(*date);
        return firstDay;
    };
    if (report)
        hooks.rowWalked = [](const CountRowResult& row) { platform().printText(ReportLine(row)); };

    // While running, the closed handler does not delete the dialog and Escape anywhere in it
    // closes it.
    d->setRunning(true);
    const CountResult result = CountEngine().run(rows, req, hooks);
    if (d) {
        d->setRunning(false);
        d->progress->hide();
    }
    platform().setPointer(Pointer::Normal);

    // A stopped run drops the print job; a dialog closed during the run was kept alive, so it is
    // deleted here.
    if (result.abandoned || !d || d->closedDuringRun()) {
        if (report)
            platform().killDoc();
        if (d && !d->isVisible())
            d->deleteLater();
        return;
    }
    if (report)
        platform().endDoc();
    // The range text is taken before close, which schedules the dialog's deletion.
    const QString range = d->fromBox->text() + QStringLiteral(" to ") + d->toBox->text();
    d->close();

    // A visible result window is refilled in place; otherwise a new one is made and tracked.
    CountResultWindow* r = result_ && result_->isVisible() ? result_.data() : (result_ = new CountResultWindow(w.mainWindow())).data();
    const bool add = req.mode == CountMode::Add;
    r->setWindowTitle(add ? QStringLiteral("Add Marked Cells  -  RESULT...")
                          : QStringLiteral("Count Marked Cells  -  RESULT..."));
    const QString verb = add ? QStringLiteral("ADDING") : QStringLiteral("COUNTING");
    r->Heading->setText(QStringLiteral("RESULT OF %1 CELLS IN %2")
                            .arg(verb, req.allRows ? QStringLiteral("ALL ROWS") : QStringLiteral("CURRENT ROW")));
    if (req.allRows) {
        r->rowNameLabel->setText(QStringLiteral("Total Rows . . . . . . . "));
        // With all rows the window shows how many row results there are rather than a name.
        r->rowName->setText(QString::number(result.rows.size()));
    } else {
        r->rowNameLabel->setText(QStringLiteral("Row Name . . . . . . . . . . . .  "));
        r->rowName->setText(rowName);
    }
    r->flagUsed->setText(result.flagUsed);
    r->dateRange->setText(range);
    r->cellsCounted->setText(QString::number(result.cellCount));
    if (add) {
        r->totalLabel->setText(QStringLiteral("Total Accumulation . . . . . ."));
        r->total->setText(FormatFixed4(result.total));
    } else {
        // Cleared in count mode so a reused window shows no total from an earlier addition.
        r->totalLabel->clear();
        r->total->clear();
    }
    // The warning appears only when adding and the engine has marked the result inaccurate, from a
    // value it could not read exactly or a sum that did not hold.
    r->WarningLabel->setVisible(add && !result.accurate);
    r->countedLabel->setText(req.match == FlagMatch::BeginsWith ? QStringLiteral("Cells beginning with Flag...")
                                                          : QStringLiteral("Cells containing the Flag..."));
    r->show();
    r->raise();
    r->activateWindow();
}

} // namespace qv
