/*
 * Builds and runs the Export dialog. ExportRosterData gathers a snapshot of the document, the
 * current row, the codes, the rules and the date span on screen into an ExportSetup, then shows
 * the dialog modally. In the dialog, restoreChoices fills the widgets from the choices saved for
 * this roster, and formatChanged enables only the widgets the chosen format uses. The Export
 * button runs readRequest, askFileName and ExportRoster in turn, showing a progress bar; Cancel
 * stops a running export through reject. done() saves the choices each time the dialog closes, as
 * long as the roster has a path.
 */
#include "export/ExportDialog.h"

#include "rules/core/RulesStore.h"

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
#include <QSettings>
#include <QVBoxLayout>

#include "platform/DataGrid.h"
#include "platform/HelpWindow.h"
#include "platform/core/Platform.h"
#include "platform/PlatformDialogs.h"
#include "store/DayNumber.h"
#include "view/DateBoxes.h"
#include "view/MainContext.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

QRadioButton* radio(const QString& text, const char* name, QWidget* parent)
{
    // Object names matter here: restoreChoices finds the saved format's button by its name.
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
    // Reached only for a value outside the enum's cases.
    return "csv";
}

// The file dialog's filters for a format: its own first, then every file.
QStringList filtersOf(ExportFormat f)
{
    const QString all = QStringLiteral("All files (*)");
    switch (f) {
    case ExportFormat::CellsCsv:
    case ExportFormat::TotalsCsv: return {QStringLiteral("CSV files (*.csv)"), all};
    case ExportFormat::Xlsx: return {QStringLiteral("Spreadsheets (*.xlsx)"), all};
    case ExportFormat::Ics: return {QStringLiteral("Calendar files (*.ics)"), all};
    }
    return {all};
}

QString kindOf(ExportFormat f)
{
    switch (f) {
    case ExportFormat::CellsCsv:
    case ExportFormat::TotalsCsv: return QStringLiteral("a CSV file (.csv)");
    case ExportFormat::Xlsx: return QStringLiteral("a spreadsheet (.xlsx)");
    case ExportFormat::Ics: return QStringLiteral("a calendar (.ics)");
    }
    return QString();
}

// The extension of a name when it is another export format's, else empty.
QString otherFormatsExtension(const QString& path, ExportFormat f)
{
    // For example, "week.xlsx" with CellsCsv returns "xlsx", while "week.txt" or "week.csv"
    // returns an empty string.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* ext : {"csv", "xlsx", "ics"})
        if (suffix == QLatin1String(ext) && suffix != QLatin1String(extensionOf(f)))
            return suffix;
    return QString();
}

// The choices of the last export dialog of each roster, kept in the user's settings so
// that they outlive the program.
const QString kChoicesKey = QStringLiteral("ExportChoices");

QSettings userSettings()
{
    // An INI file in the user's scope; each call opens a fresh QSettings on the same file.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quartivo"), QStringLiteral("Quartivo"));
}

// The absolute path is used, so the same roster reached by different relative paths shares one set
// of choices.
QString rosterKey(const QString& rosterPath) { return QFileInfo(rosterPath).absoluteFilePath(); }

QVariantMap rememberedChoices(const QString& rosterPath)
{
    return userSettings().value(kChoicesKey).toMap().value(rosterKey(rosterPath)).toMap();
}

void rememberChoices(const QString& rosterPath, const QVariantMap& choices)
{
    QSettings settings = userSettings();
    // All rosters' choices live in one map under a single key. The map is read whole, one roster's
    // entry is replaced, and the map is written back; sync() writes it to the file at once.
    QVariantMap all = settings.value(kChoicesKey).toMap();
    all.insert(rosterKey(rosterPath), choices);
    settings.setValue(kChoicesKey, all);
    settings.sync();
}

} // namespace

ExportDialog::ExportDialog(const ExportSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup), helpTopic_(HelpTopic::Export)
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
    // These are the defaults; restoreChoices below may override them.
    cellsCsv->setChecked(true);
    separatorBox = new QComboBox(what);
    separatorBox->setObjectName(QStringLiteral("separatorBox"));
    separatorBox->addItem(QStringLiteral("Comma ( , )"), QStringLiteral(","));
    separatorBox->addItem(QStringLiteral("Semicolon ( ; )"), QStringLiteral(";"));
    auto* whatLayout = new QVBoxLayout(what);
    for (QRadioButton* b : {cellsCsv, totalsCsv, spreadsheet, calendar})
        whatLayout->addWidget(b);
    auto* sepRow = new QHBoxLayout;
    auto* sepLabel = new QLabel(QStringLiteral("CSV se&parator:"), what);
    sepLabel->setBuddy(separatorBox);
    sepRow->addWidget(sepLabel);
    sepRow->addWidget(separatorBox, 1);
    whatLayout->addLayout(sepRow);

    auto* flagGroup = new QGroupBox(QStringLiteral("Flag (totals)"), this);
    flagGroup->setObjectName(QStringLiteral("flagGroup"));
    flagBox = new QLineEdit(flagGroup);
    flagBox->setObjectName(QStringLiteral("flagBox"));
    matchBegins = radio(QStringLiteral("&Begins with"), "matchBegins", flagGroup);
    matchContains = radio(QStringLiteral("Co&ntains"), "matchContains", flagGroup);
    matchBegins->setChecked(true);
    ignoreCase = new QCheckBox(QStringLiteral("&Ignore case"), flagGroup);
    ignoreCase->setObjectName(QStringLiteral("ignoreCase"));
    auto* flagLayout = new QHBoxLayout(flagGroup);
    flagLayout->addWidget(flagBox, 1);
    flagLayout->addWidget(matchBegins);
    flagLayout->addWidget(matchContains);
    flagLayout->addWidget(ignoreCase);

    auto* range = new QGroupBox(QStringLiteral("Dates and rows"), this);
    fromBox = MakeDateBox(DateOfDayNumber(setup.firstDay), "fromBox", range);
    toBox = MakeDateBox(DateOfDayNumber(setup.lastDay), "toBox", range);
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
    // The range runs from 0 to 1000, so the bar moves in tenths of a percent.
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setTextVisible(false);
    // Shown only while an export runs: empty, it looks like a text box. Its place stays,
    // so the buttons do not move.
    QSizePolicy keepPlace = progress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepPlace);
    progress->hide();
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
    connect(help, &QPushButton::clicked, this, [this] { platform().showHelp(helpTopic_); });
    AddHelpKey(this, &helpTopic_);
    // restoreChoices runs before formatChanged, so the enabled widgets follow the restored format.
    restoreChoices();
    formatChanged();
    adjustSize();
    CentreOnScreen(this);
}

void ExportDialog::formatChanged()
{
    // The separator is used by both CSV formats; the flag widgets only by totals CSV.
    const bool csv = cellsCsv->isChecked() || totalsCsv->isChecked();
    separatorBox->setEnabled(csv);
    for (QWidget* w : {static_cast<QWidget*>(flagBox), static_cast<QWidget*>(matchBegins),
                       static_cast<QWidget*>(matchContains), static_cast<QWidget*>(ignoreCase)})
        w->setEnabled(totalsCsv->isChecked());
}

void ExportDialog::restoreChoices()
{
    const QVariantMap c = rememberedChoices(setup_.rosterPath);
    if (c.isEmpty())
        return;
    // The saved format is an object name. Only the four format buttons are accepted, so an unknown
    // or foreign name leaves Cells as CSV checked.
    if (QRadioButton* kind = findChild<QRadioButton*>(c.value(QStringLiteral("format")).toString());
        kind && (kind == cellsCsv || kind == totalsCsv || kind == spreadsheet || kind == calendar))
        kind->setChecked(true);
    const int sep = separatorBox->findData(c.value(QStringLiteral("separator")).toString());
    if (sep >= 0)
        separatorBox->setCurrentIndex(sep);
    flagBox->setText(c.value(QStringLiteral("flag")).toString());
    (c.value(QStringLiteral("contains")).toBool() ? matchContains : matchBegins)->setChecked(true);
    ignoreCase->setChecked(c.value(QStringLiteral("ignoreCase")).toBool());
    // Dates are kept as day numbers, so that a change of the date format does not misread them.
    const int from = c.value(QStringLiteral("from")).toInt(), to = c.value(QStringLiteral("to")).toInt();
    // Saved dates are used only if they are positive, in order and in range. Otherwise the boxes
    // keep the dates on screen from the setup.
    if (from > 0 && to >= from && DateInRange(DateOfDayNumber(from)) && DateInRange(DateOfDayNumber(to))) {
        fromBox->setText(ShortDateText(DateOfDayNumber(from), QLocale()));
        toBox->setText(ShortDateText(DateOfDayNumber(to), QLocale()));
    }
    // Without a saved entry, All rows stays checked.
    if (c.contains(QStringLiteral("allRows")))
        (c.value(QStringLiteral("allRows")).toBool() ? allRows : currentRow)->setChecked(true);
    folder_ = c.value(QStringLiteral("folder")).toString();
}

void ExportDialog::storeChoices()
{
    QVariantMap c;
    for (QRadioButton* kind : {cellsCsv, totalsCsv, spreadsheet, calendar})
        if (kind->isChecked())
            c.insert(QStringLiteral("format"), kind->objectName());
    c.insert(QStringLiteral("separator"), separatorBox->currentData());
    c.insert(QStringLiteral("flag"), flagBox->text());
    c.insert(QStringLiteral("contains"), matchContains->isChecked());
    c.insert(QStringLiteral("ignoreCase"), ignoreCase->isChecked());
    const std::optional<QDate> from = ParseUserDate(fromBox->text(), QLocale());
    const std::optional<QDate> to = ParseUserDate(toBox->text(), QLocale());
    // Only dates that would pass parsing and the range check are stored as day numbers.
    if (from && to && DateInRange(*from) && DateInRange(*to) && *from <= *to) {
        c.insert(QStringLiteral("from"), DayNumber(*from));
        c.insert(QStringLiteral("to"), DayNumber(*to));
    } else {
        // Dates that would be refused are not kept: the last good ones stay.
        const QVariantMap before = rememberedChoices(setup_.rosterPath);
        c.insert(QStringLiteral("from"), before.value(QStringLiteral("from")));
        c.insert(QStringLiteral("to"), before.value(QStringLiteral("to")));
    }
    c.insert(QStringLiteral("allRows"), allRows->isChecked());
    c.insert(QStringLiteral("folder"), folder_);
    rememberChoices(setup_.rosterPath, c);
}

void ExportDialog::done(int result)
{
    // Choices are kept by roster path, so a roster without a path stores none. They are stored on
    // every close: accept, reject or the window's close button.
    if (!setup_.rosterPath.isEmpty())
        storeChoices();
    QDialog::done(result);
}

QString ExportDialog::askFileName(ExportFormat format)
{
    FileDialogRequest file;
    file.save = true;
    file.title = QStringLiteral("Export to...");
    file.defaultExt = QString::fromLatin1(extensionOf(format));
    file.flags = AskBeforeReplacing | FolderMustExist;
    file.initialName = QFileInfo(setup_.rosterPath).completeBaseName() + QLatin1Char('.') + file.defaultExt;
    file.filters = filtersOf(format);
    file.folder = folder_;
    // The loop repeats until the user cancels (empty path), names a file with no other format's
    // extension, or confirms the clash. The chosen folder is remembered even when a name is turned
    // down.
    for (;;) {
        const QString path = platform().fileDialog(file);
        if (path.isEmpty())
            return path;
        folder_ = QFileInfo(path).absolutePath();
        file.folder = folder_;
        const QString other = otherFormatsExtension(path, format);
        if (other.isEmpty())
            return path;
        // A spreadsheet or calendar program would refuse, or misread, a file under another
        // format's name.
        const Button answer = platform().msgBox(
            QStringLiteral("The name\r%1\rends in .%2, but the export chosen writes %3.\r\r"
                           "Write it under this name all the same?")
                .arg(path, other, kindOf(format)),
            {Icon::Exclamation, Buttons::YesNo, Button::No}, QStringLiteral("EXPORT..."));
        if (answer == Button::Yes)
            return path;
        // The next dialog proposes the same base name with this format's extension. For example,
        // "week.csv" with Xlsx gives "week.xlsx".
        file.initialName = QFileInfo(path).completeBaseName() + QLatin1Char('.') + file.defaultExt;
    }
}

void ExportDialog::reject()
{
    // While it runs, Cancel and Escape stop the export; the dialog stays.
    if (running_) {
        // The progress hook returns false on its next call, which is how ExportRoster is told to
        // stop.
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

std::optional<ExportRequest> ExportDialog::readRequest()
{
    ExportRequest r;
    r.format = cellsCsv->isChecked()      ? ExportFormat::CellsCsv
               : totalsCsv->isChecked()   ? ExportFormat::TotalsCsv
               : spreadsheet->isChecked() ? ExportFormat::Xlsx
                                          : ExportFormat::Ics;
    const auto range = ReadDateRange(fromBox, toBox);
    if (!range)
        return std::nullopt;
    r.firstDay = DayNumber(range->first);
    r.lastDay = DayNumber(range->second);
    r.allRows = allRows->isChecked();
    // currentRow falls back to row 0 when the bookmark does not parse, so the new-row line is
    // caught through onNewRowLine instead.
    r.row = setup_.currentRow;
    if (!r.allRows && setup_.onNewRowLine) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe cursor is on the new-row line, below the last row.\r"
                                         "Put it on the row to export, or choose All rows."),
                          Icon::Stop, QStringLiteral("NO ROW..."));
        return std::nullopt;
    }
    // The separator is the first character of the combo box's data, "," or ";".
    r.separator = separatorBox->currentData().toString().front();
    if (r.format == ExportFormat::TotalsCsv) {
        // A flag made only of spaces counts as missing, but a valid flag is passed on untrimmed.
        if (flagBox->text().trimmed().isEmpty()) {
            platform().beep();
            platform().msgBox(QStringLiteral("ERROR...\r\rEnter the FLAG whose cells are to be counted and added."),
                              Icon::Stop, QStringLiteral("NO FLAG..."));
            flagBox->setFocus();
            return std::nullopt;
        }
        r.flag = flagBox->text();
        r.match = matchContains->isChecked() ? FlagMatch::Contains : FlagMatch::BeginsWith;
        r.ignoreCase = ignoreCase->isChecked();
    }
    r.rosterName = QFileInfo(setup_.rosterPath).fileName();
    r.title = setup_.title;
    r.codes = setup_.codes;
    r.codeTimes = setup_.codeTimes;
    r.rules = setup_.rules;
    return r;
}

void ExportDialog::runExport()
{
    // doEvents in the progress hook can deliver another click on Export while an export is
    // running; this guard ignores it.
    if (running_)
        return;
    const std::optional<ExportRequest> request = readRequest();
    if (!request)
        return;
    const QString path = askFileName(request->format);
    if (path.isEmpty())
        return;
    // The chosen file is compared with the roster by absolute path before anything is written.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(setup_.rosterPath).absoluteFilePath()) {
        platform().msgBox(QStringLiteral("ERROR...\r\rThe roster cannot be exported over itself."), Icon::Stop,
                          QStringLiteral("EXPORT..."));
        return;
    }

    running_ = true;
    cancelRequested_ = false;
    // Every group box and the Export button are disabled; Cancel and Help stay enabled, so the
    // export can be stopped.
    for (QWidget* w : findChildren<QGroupBox*>())
        w->setEnabled(false);
    exportButton->setEnabled(false);
    progress->setValue(0);
    progress->show();
    platform().setPointer(Pointer::ArrowHourglass);
    ExportHooks hooks;
    hooks.progress = [this](qint64 done, qint64 total) {
        // Example: done = 250 of total = 1000 gives 250. A total of 0 gives 0 rather than a
        // division by zero. doEvents lets the Cancel click be handled while the export runs.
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
    // Runs after the group boxes are enabled again, to reapply the per-format enabling of the
    // separator and flag widgets.
    formatChanged();

    if (outcome.cancelled) {
        progress->setValue(0);
        progress->hide();
        return;
    }
    if (!outcome.ok) {
        progress->setValue(0);
        progress->hide();
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe export could not be written to\r%1\r\r%2\r\rNo file was made.")
                              .arg(path, outcome.error),
                          Icon::Stop, QStringLiteral("EXPORT FAILED..."));
        return;
    }
    // written_ is set only after a successful export.
    written_ = path;
    QString note = QStringLiteral("The export is written to\r%1").arg(path);
    if (outcome.guardedFormulas)
        note += QStringLiteral("\r\rNames or texts beginning with =, +, - or @ are written with a ' before them,\r"
                               "so that a spreadsheet shows them as text and does not run them as formulas.");
    platform().msgBox(note, Icon::Information, QStringLiteral("EXPORT..."));
    // Closing through accept passes through done(), which stores the choices.
    accept();
}

void ExportRosterData(MainContext& w)
{
    w.CommitOpenEdit();
    if (!w.doc)
        return;
    ExportSetup setup;
    setup.rows = w.doc->snapshot();
    // A bookmark that does not parse gives row 0; readRequest refuses only the new-row line case.
    setup.currentRow = ParseBookmark(w.rosterGrid->bookmark()).value_or(0);
    setup.onNewRowLine = w.rosterGrid->addNewMode() > 0;
    setup.rosterPath = w.m.RosterPath;
    setup.title = w.m.RosterTitle;
    if (w.m.RosterDb) {
        setup.codes = ReadCodes(*w.m.RosterDb);
        setup.codeTimes = ReadCodeTimes(*w.m.RosterDb);
        setup.rules = std::make_shared<const rules::RulesModel>(rules::ReadRules(*w.m.RosterDb));
    }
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
    // Both ends are clamped between FirstJumpDate and LastJumpDate, so the proposed dates fall
    // within that span.
    setup.firstDay = std::clamp(setup.firstDay, first, last);
    setup.lastDay = std::clamp(setup.lastDay, first, last);
    ExportDialog dialog(setup, w.mainWindow());
    dialog.exec();
    // Once the dialog closes, the main window is activated again and the roster grid takes the
    // keyboard focus.
    w.mainWindow()->activateWindow();
    w.rosterGrid->setFocus();
}

} // namespace qv
