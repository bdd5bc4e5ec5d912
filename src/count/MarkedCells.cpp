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

#include "count/FmCount.h"
#include "count/FmResult.h"
#include "platform/DataGrid.h"
#include "platform/Platform.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/core/WindowModel.h"

namespace qv {

MarkedCells::MarkedCells(MainContext& w) : w(w) {}

MarkedCells::~MarkedCells()
{
    delete count_.data();
    delete result_.data();
}

FmCount* MarkedCells::dialog() const { return count_; }
FmResult* MarkedCells::result() const { return result_; }

FmCount* MarkedCells::LoadDialog()
{
    // A dialog closed but not yet gone is not reused: it is loaded afresh.
    if (count_ && (count_->isVisible() || count_->running()))
        return count_;
    auto* d = new FmCount(w.mainWindow());
    count_ = d;
    QObject::connect(d, &FmCount::proceedClicked, d, [this] { Proceed(); });
    QObject::connect(d, &FmCount::closed, d, [d] {
        // A run in progress still reads the dialog; it lets it go when it ends.
        if (!d->running())
            d->deleteLater();
    });
    return d;
}

void MarkedCells::SetDates(FmCount* d)
{
    const int year = w.v.Jdate.isValid() ? w.v.Jdate.year() : platform().today().year();
    d->OldFromDate = QDate(year, 1, 1);
    d->OldToDate = QDate(year, 12, 31);
    d->FromBox->setText(FmCount::DateText(d->OldFromDate));
    d->ToBox->setText(FmCount::DateText(d->OldToDate));
}

void MarkedCells::CountMarkedCells()
{
    FmCount* d = LoadDialog();
    d->SelectBox->setText(w.DBGrid2->columnText(w.v.CurrCol).left(1));
    d->Option1[0]->setChecked(true);
    d->IgnoreCase->setChecked(false);
    d->RowOption[0]->setChecked(true);
    d->PrintOption->hide();
    d->PrintOption->setChecked(false);
    d->Label2->hide();
    SetDates(d);
    d->show();
    d->raise();
    d->activateWindow();
    d->FocusFlagBox();
}

void MarkedCells::AddMarkedCells()
{
    FmCount* d = LoadDialog();
    d->setWindowTitle(QStringLiteral("Add Marked Cells..."));
    d->Label1->setText(QStringLiteral("(Example: Add-up Holiday hours...H 7.5 + H 2.5 etc)"));
    d->Option1[0]->setText(QStringLiteral("Add cells that BEGIN WITH the character(s)..."));
    d->Option1[1]->setText(QStringLiteral("Add cells that CONTAIN the character(s)..."));
    d->Option1[0]->setChecked(true);
    d->Label2->show();
    d->SelectBox->setText(w.DBGrid2->columnText(w.v.CurrCol).left(1));
    d->RowOption[0]->setText(QStringLiteral("Add only cells in the...     Current Row..."));
    d->IgnoreCase->setChecked(false);
    d->RowOption[0]->setChecked(true);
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
                      MbOk | MbInformation | MbHelp, QStringLiteral("PRINTING A ROW REPORT..."), 29);
}

QString MarkedCells::ReportLine(const CountRowResult& row)
{
    return (row.name.leftJustified(30) + QString::number(row.count)).leftJustified(45) + FormatFixed4(row.total);
}

void MarkedCells::Proceed()
{
    QPointer<FmCount> d = count_;
    if (!d || d->running() || !w.doc)
        return;
    // A box left holding no date is refused here as leaving it would refuse it.
    for (QLineEdit* box : {d->FromBox, d->ToBox})
        if (!FmCount::ReadDate(box->text()) && !d->ValidateBox(box))
            return;
    const QDate from = *FmCount::ReadDate(d->FromBox->text());
    const QDate to = *FmCount::ReadDate(d->ToBox->text());

    CountRequest req;
    req.mode = d->addMode() ? CountMode::Add : CountMode::Count;
    req.flag = d->SelectBox->text();
    req.match = d->Option1[1]->isChecked() ? FlagMatch::Contains : FlagMatch::BeginsWith;
    req.ignoreCase = d->IgnoreCase->isChecked();
    req.allRows = d->RowOption[1]->isChecked();
    req.currentRow = ParseBookmark(w.DBGrid2->bookmark()).value_or(0);
    req.firstDay = DayNumber(from);
    req.lastDay = DayNumber(to);
    const bool onNewRowLine = w.DBGrid2->addNewMode() > 0;
    const bool report = req.allRows && d->PrintOption->isChecked();

    auto refuse = [](const QString& text, const QString& title) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\r") + text, MbStop, title);
    };
    const CountRefusal refusal = CheckCount(req, onNewRowLine);
    if (refusal == CountRefusal::WrongDates) {
        refuse(QStringLiteral("The Date Range is less than 1 day."), QStringLiteral("WRONG DATES..."));
        return;
    }
    const qint64 days = DaysInRange(req.firstDay, req.lastDay);
    const qint64 max = req.allRows ? qint64(w.rowCount()) * days : days;
    // The bar counts in whole units; a very long run is shown in proportion.
    const qint64 unit = std::max<qint64>(1, max / INT_MAX + 1);
    platform().setPointer(Pointer::ArrowHourglass);
    d->ProgressBar1->setRange(0, int(max / unit));
    d->ProgressBar1->setValue(0);
    d->ProgressBar1->show();
    if (refusal != CountRefusal::None) {
        d->ProgressBar1->hide();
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

    const QString rowName = w.DBGrid2->columnText(0);
    const RosterSnapshot rows = w.doc->snapshot();
    if (report) {
        platform().printText(QStringLiteral("QUARTIVO - ALL ROWS REPORT     Dated: ") +
                             FmCount::DateText(platform().today()) + QLatin1Char('\n'));
        platform().printText(QStringLiteral("FLAG USED = ") + req.flag.trimmed() + QStringLiteral("   DATE RANGE = ") +
                             d->FromBox->text() + QStringLiteral(" to ") + d->ToBox->text() +
                             QStringLiteral(" (Incl)") + QLatin1Char('\n'));
        platform().printText(QStringLiteral("NAME") + QString(20, QLatin1Char(' ')) +
                             QStringLiteral("FLAGS COUNTED      TOTALS"));
        platform().printText(QString(60, QLatin1Char('-')));
    }

    CountHooks hooks;
    hooks.slice = slice;
    int lastDay = req.lastDay, firstDay = req.firstDay;
    hooks.progress = [d, max, unit](qint64 steps) {
        if (d && steps < max)
            d->ProgressBar1->setValue(int(steps / unit));
        platform().doEvents();
        return d && !d->closedDuringRun();
    };
    // The boxes may change during the run; a text that is no date leaves the last one read.
    hooks.lastDay = [d, &lastDay] {
        if (d)
            if (const auto date = FmCount::ReadDate(d->ToBox->text()))
                lastDay = DayNumber(*date);
        return lastDay;
    };
    hooks.firstDay = [d, &firstDay] {
        if (d)
            if (const auto date = FmCount::ReadDate(d->FromBox->text()))
                firstDay = DayNumber(*date);
        return firstDay;
    };
    if (report)
        hooks.rowWalked = [](const CountRowResult& row) { platform().printText(ReportLine(row)); };

    d->setRunning(true);
    const CountResult result = CountEngine().run(rows, req, hooks);
    if (d) {
        d->setRunning(false);
        d->ProgressBar1->hide();
    }
    platform().setPointer(Pointer::Normal);

    if (result.abandoned || !d || d->closedDuringRun()) {
        if (report)
            platform().killDoc();
        if (d && !d->isVisible())
            d->deleteLater();
        return;
    }
    if (report)
        platform().endDoc();
    const QString range = d->FromBox->text() + QStringLiteral(" to ") + d->ToBox->text();
    d->close();

    FmResult* r = result_ && result_->isVisible() ? result_.data() : (result_ = new FmResult(w.mainWindow())).data();
    const bool add = req.mode == CountMode::Add;
    r->setWindowTitle(add ? QStringLiteral("Add Marked Cells  -  RESULT...")
                          : QStringLiteral("Count Marked Cells  -  RESULT..."));
    const QString verb = add ? QStringLiteral("ADDING") : QStringLiteral("COUNTING");
    r->Heading->setText(QStringLiteral("RESULT OF %1 CELLS IN %2")
                            .arg(verb, req.allRows ? QStringLiteral("ALL ROWS") : QStringLiteral("CURRENT ROW")));
    if (req.allRows) {
        r->Label2->setText(QStringLiteral("Total Rows . . . . . . . "));
        r->Rname->setText(QString::number(result.rows.size()));
    } else {
        r->Label2->setText(QStringLiteral("Row Name . . . . . . . . . . . .  "));
        r->Rname->setText(rowName);
    }
    r->FlagUsed->setText(result.flagUsed);
    r->DRange->setText(range);
    r->Ccounted->setText(QString::number(result.cellCount));
    if (add) {
        r->Label5->setText(QStringLiteral("Total Accumulation . . . . . ."));
        r->Totaccum->setText(FormatFixed4(result.total));
    } else {
        r->Label5->clear();
        r->Totaccum->clear();
    }
    r->WarningLabel->setVisible(add && !result.accurate);
    r->Label6->setText(req.match == FlagMatch::BeginsWith ? QStringLiteral("Cells beginning with Flag...")
                                                          : QStringLiteral("Cells containing the Flag..."));
    r->show();
    r->raise();
    r->activateWindow();
}

} // namespace qv
