#include "export/ExportDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/DataGrid.h"
#include "platform/HelpWindow.h"
#include "platform/core/Platform.h"
#include "platform/PlatformDialogs.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

QRadioButton* radio(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

const char* extensionOf(ExportFormat f)
{
    switch (f) {
    case ExportFormat::CellsCsv:
    case ExportFormat::TotalsCsv: return "csv";
    case ExportFormat::Xlsx: return "xlsx";
    case ExportFormat::Ics: return "ics";
    }
    return "csv";
}

} // namespace

ExportDialog::ExportDialog(const ExportSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup), helpContext_(HelpExport)
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("Export..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* what = new QGroupBox(QStringLiteral("Export"), this);
    cellsCsv = radio(QStringLiteral("&Cells as CSV (one line per cell)"), "cellsCsv", what);
    totalsCsv = radio(QStringLiteral("&Totals as CSV (one line per row, for a flag)"), "totalsCsv", what);
    spreadsheet = radio(QStringLiteral("&Spreadsheet (.xlsx)"), "spreadsheet", what);
    calendar = radio(QStringLiteral("C&alendar (.ics)"), "calendar", what);
    cellsCsv->setChecked(true);
    separatorBox = new QComboBox(what);
    separatorBox->setObjectName(QStringLiteral("separatorBox"));
    separatorBox->addItem(QStringLiteral("Comma ( , )"), QStringLiteral(","));
    separatorBox->addItem(QStringLiteral("Semicolon ( ; )"), QStringLiteral(";"));
    auto* whatLayout = new QVBoxLayout(what);
    for (QRadioButton* b : {cellsCsv, totalsCsv, spreadsheet, calendar})
        whatLayout->addWidget(b);
    auto* sepRow = new QHBoxLayout;
    auto* sepLabel = new QLabel(QStringLiteral("CSV &separator:"), what);
    sepLabel->setBuddy(separatorBox);
    sepRow->addWidget(sepLabel);
    sepRow->addWidget(separatorBox, 1);
    whatLayout->addLayout(sepRow);

    auto* flagGroup = new QGroupBox(QStringLiteral("Flag (totals)"), this);
    flagGroup->setObjectName(QStringLiteral("flagGroup"));
    flagBox = new QLineEdit(flagGroup);
    flagBox->setObjectName(QStringLiteral("flagBox"));
    matchBegins = radio(QStringLiteral("&Begins with"), "matchBegins", flagGroup);
    matchContains = radio(QStringLiteral("C&ontains"), "matchContains", flagGroup);
    matchBegins->setChecked(true);
    ignoreCase = new QCheckBox(QStringLiteral("&Ignore case"), flagGroup);
    ignoreCase->setObjectName(QStringLiteral("ignoreCase"));
    auto* flagLayout = new QHBoxLayout(flagGroup);
    flagLayout->addWidget(flagBox, 1);
    flagLayout->addWidget(matchBegins);
    flagLayout->addWidget(matchContains);
    flagLayout->addWidget(ignoreCase);

    auto* range = new QGroupBox(QStringLiteral("Dates and rows"), this);
    const QLocale locale;
    fromBox = new QLineEdit(ShortDateText(DateOfDayNumber(setup.firstDay), locale), range);
    fromBox->setObjectName(QStringLiteral("fromBox"));
    toBox = new QLineEdit(ShortDateText(DateOfDayNumber(setup.lastDay), locale), range);
    toBox->setObjectName(QStringLiteral("toBox"));
    currentRow = radio(QStringLiteral("Current &row"), "currentRow", range);
    allRows = radio(QStringLiteral("A&ll rows"), "allRows", range);
    allRows->setChecked(true);
    auto* rowGroup = new QButtonGroup(range);
    rowGroup->addButton(currentRow);
    rowGroup->addButton(allRows);
    auto* rangeLayout = new QFormLayout(range);
    rangeLayout->addRow(QStringLiteral("&From:"), fromBox);
    rangeLayout->addRow(QStringLiteral("T&o:"), toBox);
    auto* rowsRow = new QHBoxLayout;
    rowsRow->addWidget(currentRow);
    rowsRow->addWidget(allRows);
    rangeLayout->addRow(QStringLiteral("Rows:"), rowsRow);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setTextVisible(false);
    exportButton = new QPushButton(QStringLiteral("&Export..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(help);

    auto* column = new QVBoxLayout(this);
    column->addWidget(what);
    column->addWidget(flagGroup);
    column->addWidget(range);
    column->addLayout(buttons);

    for (QRadioButton* b : {cellsCsv, totalsCsv, spreadsheet, calendar})
        connect(b, &QRadioButton::toggled, this, &ExportDialog::formatChanged);
    connect(exportButton, &QPushButton::clicked, this, &ExportDialog::runExport);
    connect(cancelButton, &QPushButton::clicked, this, &ExportDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { platform().showHelp(helpContext_); });
    AddHelpKey(this, &helpContext_);
    formatChanged();
    adjustSize();
    CentreOnScreen(this);
}

void ExportDialog::formatChanged()
{
    const bool csv = cellsCsv->isChecked() || totalsCsv->isChecked();
    separatorBox->setEnabled(csv);
    for (QWidget* w : {static_cast<QWidget*>(flagBox), static_cast<QWidget*>(matchBegins),
                       static_cast<QWidget*>(matchContains), static_cast<QWidget*>(ignoreCase)})
        w->setEnabled(totalsCsv->isChecked());
}

void ExportDialog::reject()
{
    // While it runs, Cancel and Escape stop the export; the dialog stays.
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

std::optional<QDate> ExportDialog::readDateBox(QLineEdit* box)
{
    const std::optional<QDate> d = ParseUserDate(box->text(), QLocale());
    QString refusal;
    if (!d)
        refusal = QStringLiteral("ERROR...\r\rInvalid Date.   Please try again.");
    else if (!DateInRange(*d))
        refusal = QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                                 "Range is 1-1-1928 to 1-1-2098\rPlease try again.");
    if (refusal.isEmpty())
        return d;
    platform().beep();
    platform().msgBox(refusal, MbStop, QStringLiteral("INVALID DATE..."));
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

std::optional<ExportRequest> ExportDialog::readRequest()
{
    ExportRequest r;
    r.format = cellsCsv->isChecked()      ? ExportFormat::CellsCsv
               : totalsCsv->isChecked()   ? ExportFormat::TotalsCsv
               : spreadsheet->isChecked() ? ExportFormat::Xlsx
                                          : ExportFormat::Ics;
    const std::optional<QDate> from = readDateBox(fromBox);
    if (!from)
        return std::nullopt;
    const std::optional<QDate> to = readDateBox(toBox);
    if (!to)
        return std::nullopt;
    if (*to < *from) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe Date Range is less than 1 day."), MbStop,
                          QStringLiteral("WRONG DATES..."));
        return std::nullopt;
    }
    r.firstDay = DayNumber(*from);
    r.lastDay = DayNumber(*to);
    r.allRows = allRows->isChecked();
    r.row = setup_.currentRow;
    if (!r.allRows && setup_.onNewRowLine) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe cursor is on the new-row line, below the last row.\r"
                                         "Put it on the row to export, or choose All rows."),
                          MbStop, QStringLiteral("NO ROW..."));
        return std::nullopt;
    }
    r.separator = separatorBox->currentData().toString().front();
    if (r.format == ExportFormat::TotalsCsv) {
        if (flagBox->text().trimmed().isEmpty()) {
            platform().beep();
            platform().msgBox(QStringLiteral("ERROR...\r\rEnter the FLAG whose cells are to be counted and added."),
                              MbStop, QStringLiteral("NO FLAG..."));
            flagBox->setFocus();
            return std::nullopt;
        }
        r.flag = flagBox->text();
        r.match = matchContains->isChecked() ? FlagMatch::Contains : FlagMatch::BeginsWith;
        r.ignoreCase = ignoreCase->isChecked();
    }
    r.rosterName = QFileInfo(setup_.rosterPath).fileName();
    r.title = setup_.title;
    return r;
}

void ExportDialog::runExport()
{
    if (running_)
        return;
    const std::optional<ExportRequest> request = readRequest();
    if (!request)
        return;
    FileDialogRequest file;
    file.save = true;
    file.title = QStringLiteral("Export to...");
    file.defaultExt = QString::fromLatin1(extensionOf(request->format));
    file.flags = AskBeforeReplacing | FolderMustExist;
    file.initialName = QFileInfo(setup_.rosterPath).completeBaseName() + QLatin1Char('.') + file.defaultExt;
    const QString path = platform().fileDialog(file);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(setup_.rosterPath).absoluteFilePath()) {
        platform().msgBox(QStringLiteral("ERROR...\r\rThe roster cannot be exported over itself."), MbStop,
                          QStringLiteral("EXPORT..."));
        return;
    }

    running_ = true;
    cancelRequested_ = false;
    for (QWidget* w : findChildren<QGroupBox*>())
        w->setEnabled(false);
    exportButton->setEnabled(false);
    progress->setValue(0);
    platform().setPointer(Pointer::ArrowHourglass);
    ExportHooks hooks;
    hooks.progress = [this](qint64 done, qint64 total) {
        progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
        platform().doEvents();
        return !cancelRequested_;
    };
    const ExportOutcome outcome = ExportRoster(setup_.rows, *request, path, hooks);
    platform().setPointer(Pointer::Normal);
    running_ = false;
    for (QWidget* w : findChildren<QGroupBox*>())
        w->setEnabled(true);
    exportButton->setEnabled(true);
    formatChanged();

    if (outcome.cancelled) {
        progress->setValue(0);
        return;
    }
    if (!outcome.ok) {
        progress->setValue(0);
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe export could not be written to\r%1\r\r%2\r\rNo file was made.")
                              .arg(path, outcome.error),
                          MbStop, QStringLiteral("EXPORT FAILED..."));
        return;
    }
    written_ = path;
    QString note = QStringLiteral("The export is written to\r%1").arg(path);
    if (outcome.guardedFormulas)
        note += QStringLiteral("\r\rNames or texts beginning with =, +, - or @ are written with a ' before them,\r"
                               "so that a spreadsheet shows them as text and does not run them as formulas.");
    platform().msgBox(note, MbInformation, QStringLiteral("EXPORT..."));
    accept();
}

void ExportRosterData(MainContext& w)
{
    w.CommitOpenEdit();
    if (!w.doc)
        return;
    ExportSetup setup;
    setup.rows = w.doc->snapshot();
    setup.currentRow = ParseBookmark(w.rosterGrid->bookmark()).value_or(0);
    setup.onNewRowLine = w.rosterGrid->addNewMode() > 0;
    setup.rosterPath = w.m.RosterPath;
    setup.title = w.m.RosterTitle;
    // The days on screen: every date column of the window.
    setup.firstDay = setup.lastDay = ColumnDay(w.rosterWindow.firstDay(), w.rosterWindow.narrow() ? 1 : 2, w.rosterWindow.narrow());
    for (int k = 1; k <= w.rosterWindow.lastColumn(); ++k) {
        if (IsSeparator(k, w.rosterWindow.narrow()))
            continue;
        const int day = w.rosterWindow.dayOfColumn(k);
        setup.firstDay = std::min(setup.firstDay, day);
        setup.lastDay = std::max(setup.lastDay, day);
    }
    const int first = DayNumber(FirstJumpDate()), last = DayNumber(LastJumpDate());
    setup.firstDay = std::clamp(setup.firstDay, first, last);
    setup.lastDay = std::clamp(setup.lastDay, first, last);
    ExportDialog dialog(setup, w.mainWindow());
    dialog.exec();
    w.mainWindow()->activateWindow();
    w.rosterGrid->setFocus();
}

} // namespace qv
