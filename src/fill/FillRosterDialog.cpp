/*
 * Runs the Fill Roster dialog: the constructor lays out the row choice, the date range and the
 * time limit, and start() reads them, prepares the job from the document and runs fill::solve on a
 * QThread while a 200 ms timer moves the progress bar. The worker shares job_, control_ and
 * result_ with the dialog; its progress comes back through queued calls, and the thread's finished
 * signal calls searchDone, which writes the result through FinishFill or, after a cancel, reports
 * that nothing was written. Stop and Cancel both act through control_, and reject and closeEvent
 * keep the dialog open while the worker runs, so every fill that starts ends in showReport, which
 * emits finished.
 */
#include "fill/FillRosterDialog.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/DateBoxes.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {

// The per-user settings key of the time limit; a value read back is checked against the spin box's
// range of 1 to 3600.
const QString kSecondsKey = QStringLiteral("fill/seconds");
constexpr int kDefaultSeconds = 30;

// Organisation and application name are the same, so each call opens the one store that
// savedSeconds reads and start writes.
QSettings userSettings() { return QSettings(QStringLiteral("Quartivo"), QStringLiteral("Quartivo")); }

QString scoreText(const rules::RosterScore& s)
{
    // The parts in plain words, then the objective, as in "<description> (score 12)".
    return QStringLiteral("%1 (score %2)").arg(rules::DescribeScore(s.parts)).arg(s.objective());
}

// Counts the cells the solver may choose; zero means there is nothing to search for.
int freeCells(const fill::Problem& p)
{
    int n = 0;
    for (int v : p.fixed)
        n += v == fill::Free;
    return n;
}

} // namespace

int FillRosterDialog::savedSeconds()
{
    // A stored value outside 1 to 3600, or one that is not a number (toInt gives 0), falls back to
    // 30: a stored 5000 proposes 30.
    const int s = userSettings().value(kSecondsKey, kDefaultSeconds).toInt();
    return s >= 1 && s <= 3600 ? s : kDefaultSeconds;
}

FillRosterDialog::FillRosterDialog(RosterDoc& doc, const rules::RulesModel& model, const Proposal& proposal,
                                   QWidget* parent)
    : QDialog(parent), doc_(doc), model_(model), proposal_(proposal)
{
    setObjectName(QStringLiteral("fillRosterDialog"));
    setWindowTitle(QStringLiteral("Fill Roster"));

    auto* rows = new QGroupBox(QStringLiteral("Rows"), this);
    allRows = new QRadioButton(QStringLiteral("&All rows"), rows);
    blockRows = new QRadioButton(QStringLiteral("The chosen &block's row"), rows);
    currentRow = new QRadioButton(QStringLiteral("The c&urrent row"), rows);
    allRows->setObjectName(QStringLiteral("allRows"));
    blockRows->setObjectName(QStringLiteral("blockRows"));
    currentRow->setObjectName(QStringLiteral("currentRow"));
    // The block's row can be chosen only when a block with a row is chosen; the current row only
    // when the cursor is on a row.
    blockRows->setEnabled(proposal.blockChosen && proposal.blockRow >= 0);
    currentRow->setEnabled(proposal.currentRow >= 0);
    (proposal.fromBlock && blockRows->isEnabled() ? blockRows : allRows)->setChecked(true);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->addWidget(allRows);
    rowsLayout->addWidget(blockRows);
    rowsLayout->addWidget(currentRow);

    fromBox = MakeDateBox(proposal.first, "fromBox", this);
    toBox = MakeDateBox(proposal.last, "toBox", this);
    seconds = new QSpinBox(this);
    seconds->setObjectName(QStringLiteral("seconds"));
    seconds->setRange(1, 3600);
    seconds->setSuffix(QStringLiteral(" s"));
    seconds->setValue(savedSeconds());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), fromBox);
    form->addRow(QStringLiteral("&To:"), toBox);
    form->addRow(QStringLiteral("Search for at &most:"), seconds);
    auto* note = new QLabel(QStringLiteral("Only empty cells are filled, with shifts; typed cells, absences and days off "
                                           "stay as they are."),
                            this);
    note->setWordWrap(true);

    timeLine = new QLabel(this);
    timeLine->setObjectName(QStringLiteral("timeLine"));
    bestLine = new QLabel(this);
    bestLine->setObjectName(QStringLiteral("bestLine"));
    bestLine->setWordWrap(true);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("fillProgress"));
    progress->setTextVisible(false);
    progress->hide();
    report = new QPlainTextEdit(this);
    report->setObjectName(QStringLiteral("fillReport"));
    report->setReadOnly(true);
    report->setAccessibleName(QStringLiteral("Fill report"));
    // Room for the scores and several days not met without scrolling.
    report->setMinimumSize(report->fontMetrics().averageCharWidth() * 70, report->fontMetrics().lineSpacing() * 12);
    report->hide();

    auto* buttons = new QDialogButtonBox(this);
    fillButton = buttons->addButton(QStringLiteral("F&ill"), QDialogButtonBox::AcceptRole);
    stopButton = buttons->addButton(QStringLiteral("&Stop"), QDialogButtonBox::ActionRole);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    closeButton = buttons->addButton(QDialogButtonBox::Close);
    fillButton->setObjectName(QStringLiteral("fillButton"));
    stopButton->setObjectName(QStringLiteral("stopButton"));
    stopButton->setToolTip(QStringLiteral("Ends the search and writes the best fill found so far"));
    cancelButton->setToolTip(QStringLiteral("Ends the search and writes nothing"));
    fillButton->setDefault(true);
    stopButton->hide();
    closeButton->hide();
    // Stop asks the search to end and keep its best fill; disabling the button also stops the
    // clock from overwriting this line, as it writes only while Stop is enabled.
    connect(fillButton, &QPushButton::clicked, this, [this] { start(); });
    connect(stopButton, &QPushButton::clicked, this, [this] {
        control_.stop();
        stopButton->setEnabled(false);
        timeLine->setText(QStringLiteral("Stopping: the best fill so far is kept..."));
    });
    connect(cancelButton, &QPushButton::clicked, this, &FillRosterDialog::reject);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(rows);
    top->addLayout(form);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addWidget(timeLine);
    layout->addWidget(progress);
    layout->addWidget(bestLine);
    layout->addWidget(report, 1);
    layout->addWidget(buttons);

    clock_ = new QTimer(this);
    // Ticks five times a second; the bar counts tenths of a second (its range is set in start),
    // and the min keeps it full when the search runs past the limit.
    clock_->setInterval(200);
    connect(clock_, &QTimer::timeout, this, [this] {
        const double elapsed = (QDateTime::currentMSecsSinceEpoch() - startedMs_) / 1000.0;
        progress->setValue(std::min(progress->maximum(), int(elapsed * 10)));
        if (stopButton->isEnabled())
            timeLine->setText(QStringLiteral("Searching: %1 s of %2 s").arg(int(elapsed)).arg(limit_));
    });
}

FillRosterDialog::~FillRosterDialog()
{
    // The worker reads job_ and control_ and writes result_, all members of this dialog, so it is
    // cancelled and waited for before they go away.
    if (worker_) {
        control_.cancel();
        worker_->wait();
    }
}

// worker_ stays set after the thread ends, so this tells a running search from a finished one.
bool FillRosterDialog::running() const { return worker_ && !worker_->isFinished(); }

bool FillRosterDialog::start()
{
    // One search per dialog: worker_ is never cleared, so a second start is refused.
    if (worker_)
        return false;
    // Refused dates leave the fields editable and nothing started.
    const std::optional<std::pair<QDate, QDate>> dates = ReadDateRange(fromBox, toBox);
    if (!dates)
        return false;
    fill::RosterRange range;
    range.firstDay = DayNumber(dates->first);
    range.lastDay = DayNumber(dates->second);
    // All rows leaves range.rows empty; the other two choices give one row.
    if (blockRows->isChecked())
        range.rows = {proposal_.blockRow};
    else if (currentRow->isChecked())
        range.rows = {proposal_.currentRow};
    limit_ = seconds->value();
    // Saved before the search, so the next dialog proposes this limit even if the search is
    // cancelled.
    userSettings().setValue(kSecondsKey, limit_);

    // The roster is read here, on the dialog's thread; the worker then works only on job_, and
    // FinishFill writes back on this thread.
    job_ = fill::PrepareFill(doc_, model_, range);
    // The fields stay disabled for good: from here the dialog only runs, reports and closes.
    for (QWidget* field : std::initializer_list<QWidget*>{allRows, blockRows, currentRow, fromBox, toBox, seconds})
        field->setEnabled(false);
    fillButton->hide();
    // With no free cell there is nothing to search: FinishFill gets an empty Result at once and no
    // thread is started.
    if (freeCells(job_.problem.problem) == 0) {
        showReport(fill::FinishFill(doc_, model_, job_, fill::Result{}));
        return true;
    }
    stopButton->show();
    // In tenths of a second: a limit of 30 s gives a range of 0 to 300.
    progress->setRange(0, limit_ * 10);
    progress->setValue(0);
    progress->show();
    bestLine->setText(QStringLiteral("Before: %1").arg(scoreText(job_.before)));
    timeLine->setText(QStringLiteral("Searching: 0 s of %1 s").arg(limit_));
    startedMs_ = QDateTime::currentMSecsSinceEpoch();
    clock_->start();

    fill::Options options;
    options.seconds = limit_;
    // options is captured by value; result_ is written on the worker and read by searchDone only
    // after the thread has finished.
    worker_ = QThread::create([this, options] {
        result_ = fill::solve(job_.problem.problem, options, &control_, [this](const fill::Progress& p) {
            // The callback runs on the worker; the queued call posts a copy of p to this dialog's
            // thread, where showProgress may touch widgets.
            QMetaObject::invokeMethod(this, [this, p] { showProgress(p); }, Qt::QueuedConnection);
        });
    });
    // Connected before the thread starts, so a search that ends at once still reaches searchDone.
    connect(worker_, &QThread::finished, this, &FillRosterDialog::searchDone);
    worker_->start();
    return true;
}

void FillRosterDialog::showProgress(const fill::Progress& p)
{
    // Until a fill that keeps every rule is found there is no best score to show.
    if (!p.feasible) {
        bestLine->setText(QStringLiteral("Looking for a first fill that keeps every rule..."));
        return;
    }
    bestLine->setText(QStringLiteral("Best so far: %1").arg(p.best.words()));
}

void FillRosterDialog::searchDone()
{
    clock_->stop();
    progress->hide();
    stopButton->hide();
    // After Cancel the search's result is dropped and FinishFill is not called: the outcome is
    // built here with the score before on both sides.
    if (control_.cancelled()) {
        fill::RosterFillOutcome nothing;
        nothing.before = nothing.after = job_.before;
        nothing.result.outcome = fill::Result::Outcome::Cancelled;
        showReport(nothing);
        return;
    }
    // Both a finished and a stopped search are written here; FinishFill may still refuse or fail,
    // which showReport tells apart.
    showReport(fill::FinishFill(doc_, model_, job_, result_));
}

void FillRosterDialog::showReport(const fill::RosterFillOutcome& out)
{
    QStringList lines;
    // Adds a heading and its indented items, or nothing when the list is empty.
    const auto list = [&lines](const QString& head, const QStringList& items) {
        if (items.isEmpty())
            return;
        lines << head;
        for (const QString& i : items)
            lines << QStringLiteral("  ") + i;
    };
    // The first case that holds decides the report: cancelled, impossible, refused, write error,
    // nothing written, then written.
    if (out.result.outcome == fill::Result::Outcome::Cancelled) {
        lines << QStringLiteral("Cancelled: nothing was written.");
    } else if (out.result.outcome == fill::Result::Outcome::Impossible) {
        lines << QStringLiteral("No fill can keep every rule, so nothing was written.");
        list(QStringLiteral("What makes it impossible:"), out.result.impossible);
    } else if (!out.refused.isEmpty()) {
        lines << QStringLiteral("The fill would break rules that hold now, so nothing was written.");
        list(QStringLiteral("The rules:"), out.refused);
    } else if (!out.error.isEmpty()) {
        lines << QStringLiteral("The roster could not be written: %1").arg(out.error);
    } else if (!out.written) {
        lines << QStringLiteral("Nothing to fill: every cell of the rows and days chosen holds a text.");
    } else {
        // The time with one decimal: 12.34 s reads "12.3 s".
        lines << (out.result.outcome == fill::Result::Outcome::Stopped
                      ? QStringLiteral("Stopped after %1 s: the best fill found is written.")
                      : QStringLiteral("Filled in %1 s."))
                     .arg(QString::number(out.result.seconds, 'f', 1));
        lines << QStringLiteral("Before: %1").arg(scoreText(out.before));
        lines << QStringLiteral("After: %1").arg(scoreText(out.after));
        list(QStringLiteral("Not met:"), out.shortCover);
        lines << QStringLiteral("Edit > Undo takes the whole fill back.");
    }
    timeLine->clear();
    bestLine->clear();
    report->setPlainText(lines.join(QLatin1Char('\n')));
    report->show();
    adjustSize();
    // Once the report shows, only Close remains, and it accepts the dialog whatever the outcome.
    cancelButton->hide();
    closeButton->show();
    closeButton->setDefault(true);
    closeButton->setFocus();
    emit finished(out);
}

void FillRosterDialog::reject()
{
    // While the search runs, Cancel only asks it to end; searchDone then shows the report and the
    // dialog stays open for it.
    if (running()) {
        // Cancel writes nothing; the dialog stays to say so.
        control_.cancel();
        cancelButton->setEnabled(false);
        stopButton->setEnabled(false);
        timeLine->setText(QStringLiteral("Cancelling..."));
        return;
    }
    QDialog::reject();
}

void FillRosterDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window during a search acts as Cancel and keeps the window open until the report
    // shows.
    if (running()) {
        reject();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qv
