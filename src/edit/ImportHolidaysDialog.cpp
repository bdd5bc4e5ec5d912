/*
 * Imports public holidays from a calendar file. ImportPublicHolidays commits any open edit, asks
 * for an .ics file, reads it with ReadCalendarFile and shows its all-day events in
 * ImportHolidaysDialog. The dialog lists each event with a check box, a text box that starts as
 * "P", and a choice between writing into only empty cells or into all cells. After exec returns
 * Accepted, chosenDays, text and cells are read, and ImportHolidays writes the chosen days into
 * every row as one command. The grid is then rebound, and its top row and current bookmark are
 * restored.
 */
#include "edit/ImportHolidaysDialog.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "edit/CalendarReading.h"
#include "platform/DataGrid.h"
#include "platform/HelpWindow.h"
#include "platform/core/Platform.h"
#include "platform/PlatformDialogs.h"
#include "store/CellString.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"

namespace qv {

ImportHolidaysDialog::ImportHolidaysDialog(const QString& fileName, const std::vector<CalendarDay>& days,
                                           bool fiveDayWeek, QWidget* parent)
    : QDialog(parent), days_(days), helpTopic_(HelpTopic::ImportHolidays)
{
    setObjectName(QStringLiteral("importHolidaysDialog"));
    setWindowTitle(QStringLiteral("Import Public Holidays..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* intro = new QLabel(QStringLiteral("All-day events in %1.\nThe days checked are marked in every row:")
                                 .arg(QFileInfo(fileName).fileName()),
                             this);
    intro->setWordWrap(true);
    dayList = new QListWidget(this);
    dayList->setObjectName(QStringLiteral("dayList"));
    dayList->setAccessibleName(QStringLiteral("All-day events"));
    const QLocale locale;
    // List rows follow days_ one for one, which chosenDays relies on when it maps row i back to
    // days_[i].
    for (const CalendarDay& d : days_) {
        // With fiveDayWeek set, an event on a weekend is labelled "(weekend)" and starts
        // unchecked. Every other event starts checked.
        const bool weekend = fiveDayWeek && IsWeekendDate(d.date);
        // Each label is the day name, day, short month and four-digit year in the user's locale,
        // then three spaces and the event's summary.
        QString label = locale.toString(d.date, QStringLiteral("ddd d MMM yyyy")) + QStringLiteral("   ") + d.summary;
        if (weekend)
            label += QStringLiteral("   (weekend)");
        auto* item = new QListWidgetItem(label, dayList);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(weekend ? Qt::Unchecked : Qt::Checked);
    }
    dayList->setMinimumSize(420, 220);

    auto* textLabel = new QLabel(QStringLiteral("Mark them with the &text:"), this);
    // Starts as "P", the same text Holidays::Proposal offers for an empty cell.
    textBox = new QLineEdit(QStringLiteral("P"), this);
    textBox->setObjectName(QStringLiteral("textBox"));
    textLabel->setBuddy(textBox);
    auto* cellsGroup = new QGroupBox(QStringLiteral("Write the text in"), this);
    onlyEmptyCells = new QRadioButton(QStringLiteral("&only empty cells"), cellsGroup);
    onlyEmptyCells->setObjectName(QStringLiteral("onlyEmptyCells"));
    allCells = new QRadioButton(QStringLiteral("&all cells"), cellsGroup);
    allCells->setObjectName(QStringLiteral("allCells"));
    // Only empty cells is the default, so existing text is kept unless the user picks all cells.
    onlyEmptyCells->setChecked(true);
    auto* cellsLayout = new QHBoxLayout(cellsGroup);
    cellsLayout->addWidget(onlyEmptyCells);
    cellsLayout->addWidget(allCells);
    cellsLayout->addStretch(1);
    warning = new QLabel(this);
    warning->setObjectName(QStringLiteral("warning"));
    warning->setWordWrap(true);
    markButton = new QPushButton(QStringLiteral("&Mark Days"), this);
    markButton->setObjectName(QStringLiteral("markButton"));
    markButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textLabel);
    textRow->addWidget(textBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(markButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(help);
    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addWidget(dayList, 1);
    column->addLayout(textRow);
    column->addWidget(cellsGroup);
    column->addWidget(warning);
    column->addLayout(buttons);

    // As in Mark Public Hols: "~" marks entries, so it never reaches a cell.
    connect(textBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Setting the cleaned text fires textChanged again, but then it is unchanged, so the
        // handler runs at most twice per edit.
        const QString clean = CleanCellText(text);
        if (clean != text) {
            platform().beep();
            textBox->setText(clean);
        }
    });
    connect(markButton, &QPushButton::clicked, this, [this] {
        // Repeats the enabled rule, so an accepted dialog never returns an empty set of days.
        if (!chosenDays().empty())
            accept();
    });
    // One toggled signal is enough because the two radio buttons share a parent and so switch
    // together. Checking or unchecking any day also refreshes the button and the warning.
    connect(onlyEmptyCells, &QRadioButton::toggled, this, &ImportHolidaysDialog::choiceChanged);
    connect(dayList, &QListWidget::itemChanged, this, &ImportHolidaysDialog::choiceChanged);
    // Called once directly so the button and the warning match the starting choices before any
    // signal fires.
    choiceChanged();
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { platform().showHelp(helpTopic_); });
    AddHelpKey(this, &helpTopic_);
    adjustSize();
    // Centred after adjustSize, so the centring uses the dialog's final size.
    CentreOnScreen(this);
}

std::vector<int> ImportHolidaysDialog::chosenDays() const
{
    // Day numbers of the checked rows, in list order. The result is empty when nothing is checked.
    std::vector<int> out;
    for (int i = 0; i < dayList->count(); ++i)
        if (dayList->item(i)->checkState() == Qt::Checked)
            out.push_back(DayNumber(days_[size_t(i)].date));
    return out;
}

QString ImportHolidaysDialog::text() const { return textBox->text(); }

HolidayCells ImportHolidaysDialog::cells() const
{
    // Anything other than All means OnlyEmpty, which is the starting choice.
    return allCells->isChecked() ? HolidayCells::All : HolidayCells::OnlyEmpty;
}

void ImportHolidaysDialog::choiceChanged()
{
    // With no day checked there is nothing to mark: the button says so by being disabled.
    markButton->setEnabled(!chosenDays().empty());
    warning->setText(allCells->isChecked()
                         ? QStringLiteral("Any existing Text on these days will be overwritten. "
                                          "A Blank entry will overwrite them with Blank spaces.")
                         : QStringLiteral("Cells that already hold a Text on these days keep it."));
}

void ImportPublicHolidays(MainContext& w)
{
    // The open edit is stored first, even when the user later cancels.
    w.CommitOpenEdit();
    if (!w.doc)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Import Public Holidays from a Calendar File...");
    request.defaultExt = QStringLiteral("ics");
    request.initialName = QStringLiteral("*.ics");
    const QString path = platform().fileDialog(request);
    // An empty path is a cancel. A path that still holds "*" is the "*.ics" pattern returned
    // unchanged. Both end quietly.
    if (path.isEmpty() || path.contains(QLatin1Char('*')))
        return;
    const std::optional<CalendarRead> reading = ReadCalendarFile(path, w.mainWindow());
    // A missing reading ends silently. A reading whose ok is false shows its error and changes
    // nothing.
    if (!reading)
        return;
    const CalendarRead& read = *reading;
    if (!read.ok) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rNo public holidays can be imported from\r%1\r\r%2\r\r"
                                         "Nothing has been changed.")
                              .arg(path, read.error),
                          Icon::Stop, QStringLiteral("IMPORT PUBLIC HOLIDAYS..."));
        return;
    }
    std::vector<int> days;
    QString text;
    HolidayCells cells = HolidayCells::OnlyEmpty;
    {
        // Only a WeekLength of exactly 5 turns on the weekend rule.
        ImportHolidaysDialog dialog(path, read.days, w.m.WeekLength == 5, w.mainWindow());
        if (dialog.exec() != QDialog::Accepted)
            return;
        days = dialog.chosenDays();
        text = dialog.text();
        cells = dialog.cells();
    }
    w.mainWindow()->activateWindow();
    DataGrid* g = w.rosterGrid;
    g->setFocus();
    // Saved after the dialog has closed and focus is back on the grid, for restoring after the
    // rebind.
    const QString first = g->firstRow();
    const QString current = g->bookmark();
    const BusyPointer busy;
    RosterDoc& doc = *w.doc;
    // The whole import is one command under ImportHolidaysLabel's caption.
    w.RunCommand(ImportHolidaysLabel(), [&] { return ImportHolidays(doc, days, text, cells); });
    // The view is restored as in Mark Public Hols: an empty saved position is skipped.
    g->rebind();
    if (!first.isEmpty())
        g->setFirstRow(first);
    if (!current.isEmpty())
        g->setBookmark(current);
}

} // namespace qv
