/*
 * Builds the non-modal setup dialog for counting or adding marked cells, placing every widget at
 * fixed twip coordinates, and enforces its rules for dates and keys. Each date box remembers its
 * last good date when it takes the focus (oldFromDate, oldToDate). When the box loses the focus,
 * ValidateBox checks it; after a refusal it restores that date and takes the focus back. The event
 * filter moves Enter and Tab from the flag box to the from box, the to box and then Proceed.
 * setRunning installs the same filter for the whole application, so Escape anywhere in the dialog
 * closes it, and closeEvent records that in closedDuringRun_ for the owner. Add mode is told apart
 * from count mode by the window title alone.
 */
#include "count/CountDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/PlatformDialogs.h"
#include "platform/core/Platform.h"
#include "platform/Twips.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {
QFont arial(double size, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// Names and places a newly created widget and hands back its own type, so creating, naming and
// placing happen in one expression.
template <class W>
W* place(W* w, const char* name, double left, double top, double width, double height)
{
    w->setObjectName(QString::fromLatin1(name));
    setTwipsGeometry(w, left, top, width, height);
    return w;
}

// addMode compares the window title with exactly this text, so setting this title switches the
// dialog to add mode; any other title means count mode.
const QString kAddTitle = QStringLiteral("Add Marked Cells...");
} // namespace

CountDialog::CountDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("countDialog"));
    setWindowTitle(QStringLiteral("Count Marked Cells..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(arial(8.25));
    // The dialog is 6132 by 3600 twips, converted to pixels, and cannot be resized.
    setFixedSize(toPixels(6132, this), toPixels(3600, this));

    exampleNote = place(new QLabel(QStringLiteral("(For Example:  Count your Holidays)"), this), "exampleNote", 120, 0, 5892, 252);
    exampleNote->setAlignment(Qt::AlignCenter);
    exampleNote->setFont(arial(10.2, true));

    flagGroup = place(new QGroupBox(QStringLiteral("Flag Selection"), this), "flagGroup", 120, 228, 5892, 1092);
    flagGroup->setFont(arial(9, true));
    matchOption[0] = place(new QRadioButton(QStringLiteral("Count cells that BEGIN WITH the character(s)..."), flagGroup),
                       "matchBegins", 108, 264, 4104, 192);
    matchOption[1] = place(new QRadioButton(QStringLiteral("Count cells that CONTAIN the character(s)..."), flagGroup),
                       "matchContains", 108, 492, 4104, 192);
    addNote = place(new QLabel(QStringLiteral("(It's the values that FOLLOW the characters, that get added)"), flagGroup),
                   "addNote", 120, 780, 4236, 240);
    addNote->setFont(arial(7.8));
    IgnoreCase = place(new QCheckBox(QStringLiteral("Ignore Case"), flagGroup), "ignoreCase", 4560, 660, 1212, 372);
    IgnoreCase->setLayoutDirection(Qt::RightToLeft);   // the text stands left of the box
    for (QWidget* wdg : {static_cast<QWidget*>(matchOption[0]), static_cast<QWidget*>(matchOption[1]),
                         static_cast<QWidget*>(IgnoreCase)})
        wdg->setFont(arial(8.25));

    // The flag box belongs to the dialog, not to flagGroup, so its coordinates are measured from
    // the dialog; it lies over the right side of the group.
    flagBox = place(new QLineEdit(this), "flagBox", 4356, 576, 1548, 288);
    flagBox->setFont(arial(9, true));
    flagBox->setAccessibleName(QStringLiteral("Character(s)"));

    rangeGroup = place(new QGroupBox(QStringLiteral("Range"), this), "rangeGroup", 120, 1320, 5892, 1812);
    rangeGroup->setFont(arial(9, true));
    rowOption[0] = place(new QRadioButton(QStringLiteral("Count only cells in the...   Current Row..."), rangeGroup),
                         "currentRow", 120, 240, 3612, 372);
    rowOption[1] = place(new QRadioButton(QStringLiteral("or...    ALL Rows..."), rangeGroup), "allRows", 1800, 600,
                         1932, 372);
    PrintOption = place(new QCheckBox(QStringLiteral("Print a Row Report"), rangeGroup), "printReportOption", 3960, 600, 1812,
                        372);
    rangeNote = place(new QLabel(QStringLiteral("Restrict count to columns included in the following Date Range..."),
                              rangeGroup),
                   "rangeNote", 120, 960, 5652, 372);
    fromLabel = place(new QLabel(QStringLiteral("from..."), rangeGroup), "fromLabel", 840, 1320, 612, 252);
    // This text only fills the box at first; the dates that a refusal restores come from
    // FirstJumpDate further down.
    fromBox = place(new QLineEdit(QStringLiteral("1-1-1928"), rangeGroup), "fromBox", 1440, 1320, 1332, 324);
    toLabel = place(new QLabel(QStringLiteral("to..."), rangeGroup), "toLabel", 3000, 1320, 372, 252);
    toBox = place(new QLineEdit(QStringLiteral("1-1-1928"), rangeGroup), "toBox", 3480, 1320, 1332, 324);
    for (QWidget* wdg : {static_cast<QWidget*>(rowOption[0]), static_cast<QWidget*>(rowOption[1]),
                         static_cast<QWidget*>(PrintOption), static_cast<QWidget*>(rangeNote)}) {
        wdg->setFont(arial(8.25));
    }
    for (QWidget* wdg : {static_cast<QWidget*>(rowOption[0]), static_cast<QWidget*>(rowOption[1]),
                         static_cast<QWidget*>(PrintOption)})
        wdg->setLayoutDirection(Qt::RightToLeft);
    fromLabel->setFont(arial(10.2));
    toLabel->setFont(arial(10.2));
    fromBox->setFont(arial(10.2, true));
    toBox->setFont(arial(10.2, true));

    progress = place(new QProgressBar(this), "progress", 120, 3240, 2652, 252);
    progress->setTextVisible(false);
    progress->hide();
    HelpButton = place(new QPushButton(QStringLiteral("Help"), this), "helpButton", 2880, 3240, 972, 252);
    ProceedButton = place(new QPushButton(QStringLiteral("Proceed"), this), "proceedButton", 3960, 3240, 972, 252);
    CancelButton = place(new QPushButton(QStringLiteral("Cancel"), this), "cancelButton", 5040, 3240, 972, 252);
    // Proceed is the default; Enter in the boxes still moves the focus on (the filter), and no
    // button takes the default over when it has the focus.
    for (QPushButton* b : {HelpButton, ProceedButton, CancelButton})
        b->setAutoDefault(false);
    ProceedButton->setDefault(true);

    // The defaults are begins-with and current row. The report option stays hidden because
    // RowChoice shows it only for all rows.
    matchOption[0]->setChecked(true);
    rowOption[0]->setChecked(true);
    PrintOption->hide();
    // Both stored dates start set, so that a refusal has a date to restore even before either box
    // has taken the focus.
    oldFromDate = oldToDate = FirstJumpDate();

    // The filter acts only on these three boxes: it tracks their dates on focus changes and
    // handles Enter, Tab and Escape in them.
    for (QLineEdit* box : {flagBox, fromBox, toBox})
        box->installEventFilter(this);
    setTabOrder(flagBox, fromBox);
    setTabOrder(fromBox, toBox);
    // From the last day on to the buttons, as Enter there leads to Proceed.
    setTabOrder(toBox, ProceedButton);
    setTabOrder(ProceedButton, CancelButton);
    setTabOrder(CancelButton, HelpButton);

    // These are connected to clicked, not toggled, so the setChecked calls above do not run
    // RowChoice or ReportChoice.
    connect(rowOption[0], &QRadioButton::clicked, this, &CountDialog::RowChoice);
    connect(rowOption[1], &QRadioButton::clicked, this, &CountDialog::RowChoice);
    connect(PrintOption, &QCheckBox::clicked, this, &CountDialog::ReportChoice);
    connect(HelpButton, &QPushButton::clicked, this, &CountDialog::Help);
    connect(ProceedButton, &QPushButton::clicked, this, &CountDialog::proceedClicked);
    // Cancel calls close. reject is overridden to close as well, so every way of dismissing the
    // dialog passes through closeEvent and emits closed.
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
    AddHelpKey(this, &helpTopic);
    EnterPressesFocusedButton(this);
    CentreOnScreen(this);
}

void CountDialog::FocusFlagBox()
{
    flagBox->setFocus(Qt::OtherFocusReason);
    flagBox->selectAll();
}

bool CountDialog::addMode() const { return windowTitle() == kAddTitle; }

// Reads and writes with the current locale, so a date that DateText restores to a box parses back
// as the same date in ReadDate.
std::optional<QDate> CountDialog::ReadDate(const QString& text) { return ParseUserDate(text, QLocale()); }

QString CountDialog::DateText(const QDate& date) { return ShortDateText(date, QLocale()); }

void CountDialog::RowChoice()
{
    // The report option shows only for all rows, and it is unticked on every row choice. Clicking
    // All Rows again therefore clears a report that was already chosen.
    PrintOption->setVisible(rowOption[1]->isChecked());
    PrintOption->setChecked(false);
}

void CountDialog::ReportChoice()
{
    if (!PrintOption->isChecked())
        return;
    // Only ticking asks for confirmation, and No unticks the box; unticking asks nothing.
    const Button answer = platform().msgBox(
        QStringLiteral("DO YOU WANT TO...\r\rPrint a Report containing EVERY row - each with it's NAME,\r"
                       "FLAG-COUNT and TOTAL values accumulated by the count ?"),
        {Icon::Question, Buttons::YesNo}, QStringLiteral("PRINT A ROW REPORT ?"), HelpTopic::RowReport);
    if (answer == Button::No)
        PrintOption->setChecked(false);
}

void CountDialog::Help()
{
    // Once the dialog is in add mode, helpTopic stays Add; nothing here sets it back to Count.
    if (addMode())
        helpTopic = HelpTopic::Add;
    platform().showHelp(helpTopic);
}

// Only the from date is checked against DateInRange; the to date only has to parse. For example,
// an unreadable from text gets the Invalid Date refusal, while a readable one outside DateInRange
// gets the range refusal.
bool CountDialog::ValidateBox(QLineEdit* box)
{
    const bool from = box == fromBox;
    QDate& stored = from ? oldFromDate : oldToDate;
    const std::optional<QDate> date = ReadDate(box->text());
    QString refusal;
    if (!date)
        refusal = QStringLiteral("ERROR...\r\rInvalid Date.   Please try again.");
    else if (from && !DateInRange(*date))
        refusal = QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                                 "Range is 1-1-1928 to 1-1-2098\rPlease try again.");
    if (refusal.isEmpty()) {
        stored = *date;
        return true;
    }
    // Guards against the focus changes that the message box causes: while this flag is set, the
    // filter neither validates the box again nor overwrites the stored date.
    validating_ = true;
    platform().beep();
    platform().msgBox(refusal, Icon::Stop, QStringLiteral("INVALID DATE..."));
    // Puts the last accepted date back as text, so the box never keeps a refused value.
    box->setText(DateText(stored));
    // Taken back once the focus change that left the box is over.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    // The flag is cleared before the queued setFocus runs. When the focus returns, FocusIn reads
    // the restored text, which parses to the same stored date.
    validating_ = false;
    return false;
}

void CountDialog::setRunning(bool running)
{
    running_ = running;
    if (running) {
        closedDuringRun_ = false;
        // An application-wide filter sees the events of every object; eventFilter narrows Escape
        // to widgets whose window is this dialog. closedDuringRun_ is cleared at the start of each
        // run.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool CountDialog::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // During a run, Escape from any widget in the dialog closes it, buttons included. Outside a
    // run, only the three boxes react to Escape.
    if (running_ && type == QEvent::KeyPress) {
        const auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Events of every other object pass on unchanged.
    if (!box || box->window() != this || (box != flagBox && box != fromBox && box != toBox))
        return QDialog::eventFilter(watched, event);
    const bool dateBox = box == fromBox || box == toBox;
    // A box whose text does not parse keeps its previous stored date.
    if (type == QEvent::FocusIn && dateBox && !validating_) {
        if (const std::optional<QDate> d = ReadDate(box->text()))
            (box == fromBox ? oldFromDate : oldToDate) = *d;
    } else if (type == QEvent::FocusOut && dateBox && !validating_ && isVisible()) {
        // Another window taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other reasons, such as Tab, a mouse click or the setFocus calls below, do validate.
        // Moving from the from box to the to box with Enter therefore checks the from date.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ValidateBox(box);
    } else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter in the flag box moves on without any check of the flag text.
        if (enter && box == flagBox) {
            fromBox->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((enter || key == Qt::Key_Tab) && box == fromBox) {
            toBox->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Moving the focus to Proceed takes it out of the to box, which validates the to date
        // before Proceed can be pressed.
        if (enter && box == toBox) {
            ProceedButton->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CountDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog only from its boxes, or anywhere during a run (the filters).
    if (event->key() == Qt::Key_Escape) {
        // Swallows Escape so that QDialog does not reject. Outside a run, Escape on a button or
        // option does nothing.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CountDialog::reject() { close(); }

void CountDialog::closeEvent(QCloseEvent* event)
{
    // Set only while running. The owner reads closedDuringRun to abandon the run.
    if (running_)
        closedDuringRun_ = true;
    event->accept();
    // Emitted on every close, whether by Cancel, the title bar or Escape.
    emit closed();
}

} // namespace qv
