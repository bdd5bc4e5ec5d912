/*
 * Runs a non-modal, fixed-size dialog that collects a flag, a match rule, a case option, a row
 * choice and a date range. Every widget is placed in twips and given an explicit Arial font. The
 * From and To boxes are checked when focus leaves them, and a refused entry is put back to the
 * last accepted date. A filter on the three boxes routes Enter, Tab and Escape. During a run,
 * setRunning widens the filter to the whole application so Escape in any widget of the dialog
 * closes it, and closeEvent marks that close and emits closed.
 */
#include "count/FmCount.h"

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
#include "platform/Platform.h"
#include "platform/Twips.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {
// Builds the dialog's only font family at a fractional point size, optionally bold, so each widget
// can override the font it inherits.
QFont arial(double size, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// Names the widget, sets its geometry from twips relative to its own parent and returns it, so
// creation, naming and placement fit in one expression.
template <class W>
W* place(W* w, const char* name, double left, double top, double width, double height)
{
    w->setObjectName(QString::fromLatin1(name));
    setTwipsGeometry(w, left, top, width, height);
    return w;
}

// addMode compares the window title with this text, so any title that turns add mode on must match
// it exactly.
const QString kAddTitle = QStringLiteral("Add Marked Cells...");
} // namespace

FmCount::FmCount(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmCount"));
    setWindowTitle(QStringLiteral("Count Marked Cells..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(arial(8.25));
    // 6132 by 3600 twips, converted for this widget's screen; the dialog cannot be resized.
    setFixedSize(toPixels(6132, this), toPixels(3600, this));

    Label1 = place(new QLabel(QStringLiteral("(For Example:  Count your Holidays)"), this), "Label1", 120, 0, 5892, 252);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arial(10.2, true));

    Frame1 = place(new QGroupBox(QStringLiteral("Flag Selection"), this), "Frame1", 120, 228, 5892, 1092);
    Frame1->setFont(arial(9, true));
    Option1[0] = place(new QRadioButton(QStringLiteral("Count cells that BEGIN WITH the character(s)..."), Frame1),
                       "Option1_0", 108, 264, 4104, 192);
    Option1[1] = place(new QRadioButton(QStringLiteral("Count cells that CONTAIN the character(s)..."), Frame1),
                       "Option1_1", 108, 492, 4104, 192);
    Label2 = place(new QLabel(QStringLiteral("(It's the values that FOLLOW the characters, that get added)"), Frame1),
                   "Label2", 120, 780, 4236, 240);
    Label2->setFont(arial(7.8));
    IgnoreCase = place(new QCheckBox(QStringLiteral("Ignore Case"), Frame1), "IgnoreCase", 4560, 660, 1212, 372);
    IgnoreCase->setLayoutDirection(Qt::RightToLeft);   // the text stands left of the box
    for (QWidget* wdg : {static_cast<QWidget*>(Option1[0]), static_cast<QWidget*>(Option1[1]),
                         static_cast<QWidget*>(IgnoreCase)})
        wdg->setFont(arial(8.25));

    // SelectBox is a child of the dialog rather than Frame1, so its geometry is in dialog
    // coordinates and it lies over the frame beside the two options.
    SelectBox = place(new QLineEdit(this), "SelectBox", 4356, 576, 1548, 288);
    SelectBox->setFont(arial(9, true));

    Frame2 = place(new QGroupBox(QStringLiteral("Range"), this), "Frame2", 120, 1320, 5892, 1812);
    Frame2->setFont(arial(9, true));
    RowOption[0] = place(new QRadioButton(QStringLiteral("Count only cells in the...   Current Row..."), Frame2),
                         "RowOption_0", 120, 240, 3612, 372);
    RowOption[1] = place(new QRadioButton(QStringLiteral("or...    ALL Rows..."), Frame2), "RowOption_1", 1800, 600,
                         1932, 372);
    PrintOption = place(new QCheckBox(QStringLiteral("Print a Row Report"), Frame2), "PrintOption", 3960, 600, 1812,
                        372);
    Label3 = place(new QLabel(QStringLiteral("Restrict count to columns included in the following Date Range..."),
                              Frame2),
                   "Label3", 120, 960, 5652, 372);
    Label4 = place(new QLabel(QStringLiteral("from..."), Frame2), "Label4", 840, 1320, 612, 252);
    FromBox = place(new QLineEdit(QStringLiteral("1-1-1928"), Frame2), "FromBox", 1440, 1320, 1332, 324);
    Label5 = place(new QLabel(QStringLiteral("to..."), Frame2), "Label5", 3000, 1320, 372, 252);
    ToBox = place(new QLineEdit(QStringLiteral("1-1-1928"), Frame2), "ToBox", 3480, 1320, 1332, 324);
    for (QWidget* wdg : {static_cast<QWidget*>(RowOption[0]), static_cast<QWidget*>(RowOption[1]),
                         static_cast<QWidget*>(PrintOption), static_cast<QWidget*>(Label3)}) {
        wdg->setFont(arial(8.25));
    }
    for (QWidget* wdg : {static_cast<QWidget*>(RowOption[0]), static_cast<QWidget*>(RowOption[1]),
                         static_cast<QWidget*>(PrintOption)})
        wdg->setLayoutDirection(Qt::RightToLeft);
    Label4->setFont(arial(10.2));
    Label5->setFont(arial(10.2));
    FromBox->setFont(arial(10.2, true));
    ToBox->setFont(arial(10.2, true));

    ProgressBar1 = place(new QProgressBar(this), "ProgressBar1", 120, 3240, 2652, 252);
    ProgressBar1->setTextVisible(false);
    // Stays hidden until a run shows it and sets its range.
    ProgressBar1->hide();
    HelpButton = place(new QPushButton(QStringLiteral("Help"), this), "HelpButton", 2880, 3240, 972, 252);
    ProceedButton = place(new QPushButton(QStringLiteral("Proceed"), this), "ProceedButton", 3960, 3240, 972, 252);
    CancelButton = place(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton", 5040, 3240, 972, 252);
    // Enter in the boxes moves the focus on; it must not press a default button.
    for (QPushButton* b : {HelpButton, ProceedButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Starts on BEGIN WITH and Current Row; PrintOption only applies to ALL Rows, so it is hidden
    // until RowChoice shows it.
    Option1[0]->setChecked(true);
    RowOption[0]->setChecked(true);
    PrintOption->hide();
    // These hold the last accepted From and To dates; ValidateBox puts a refused box back to them.
    OldFromDate = OldToDate = FirstJumpDate();

    // Lets eventFilter see focus and key events of the three boxes before the line edits handle
    // them.
    for (QLineEdit* box : {SelectBox, FromBox, ToBox})
        box->installEventFilter(this);
    setTabOrder(SelectBox, FromBox);
    setTabOrder(FromBox, ToBox);
    // From the last day on to the buttons, as Enter there leads to Proceed.
    setTabOrder(ToBox, ProceedButton);
    setTabOrder(ProceedButton, CancelButton);
    setTabOrder(CancelButton, HelpButton);

    connect(RowOption[0], &QRadioButton::clicked, this, &FmCount::RowChoice);
    connect(RowOption[1], &QRadioButton::clicked, this, &FmCount::RowChoice);
    connect(PrintOption, &QCheckBox::clicked, this, &FmCount::ReportChoice);
    connect(HelpButton, &QPushButton::clicked, this, &FmCount::Help);
    connect(ProceedButton, &QPushButton::clicked, this, &FmCount::proceedClicked);
    // Cancel closes rather than rejects, so closeEvent runs and closed is emitted.
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Passes the address of helpContext, not its value.
    AddHelpKey(this, &helpContext);
    EnterPressesFocusedButton(this);
    CentreOnScreen(this);
}

void FmCount::FocusFlagBox()
{
    SelectBox->setFocus(Qt::OtherFocusReason);
    SelectBox->selectAll();
}

// The title is the only marker of mode, so a dialog retitled for adding reports add mode here.
bool FmCount::addMode() const { return windowTitle() == kAddTitle; }

// ReadDate and DateText both use the default locale, so a date written by DateText reads back
// through ReadDate.
std::optional<QDate> FmCount::ReadDate(const QString& text) { return ParseUserDate(text, QLocale()); }

QString FmCount::DateText(const QDate& date) { return ShortDateText(date, QLocale()); }

void FmCount::RowChoice()
{
    // Every click on either row option clears the report tick, so a report is asked for afresh
    // after each switch to ALL Rows.
    PrintOption->setVisible(RowOption[1]->isChecked());
    PrintOption->setChecked(false);
}

void FmCount::ReportChoice()
{
    // Only a new tick asks the question; removing it needs none.
    if (!PrintOption->isChecked())
        return;
    const int answer = platform().msgBox(
        QStringLiteral("DO YOU WANT TO...\r\rPrint a Report containing EVERY row - each with it's NAME,\r"
                       "FLAG-COUNT and TOTAL values accumulated by the count ?"),
        MbYesNo | MbQuestion | MbHelp, QStringLiteral("PRINT A ROW REPORT ?"), 29);
    // Only an explicit No removes the tick; any other answer leaves it set.
    if (answer == IdNo)
        PrintOption->setChecked(false);
}

void FmCount::Help()
{
    // Once the dialog is in add mode the member is set to 28, and it keeps that value for later
    // calls.
    if (addMode())
        helpContext = 28;
    platform().showHelp(helpContext);
}

// Parses the box; the From date must also be in range, while the To date only has to parse. An
// accepted date becomes the new fallback. For example, with From holding 1-1-2024, typing "abc"
// and leaving is refused: the box shows 1-1-2024 again and focus returns to it.
bool FmCount::ValidateBox(QLineEdit* box)
{
    const bool from = box == FromBox;
    QDate& stored = from ? OldFromDate : OldToDate;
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
    // The message box takes focus and so sends FocusOut and FocusIn to the boxes; eventFilter
    // ignores those while this flag is set, so they neither validate again nor overwrite the
    // fallback.
    validating_ = true;
    platform().beep();
    platform().msgBox(refusal, MbStop, QStringLiteral("INVALID DATE..."));
    box->setText(DateText(stored));
    // Taken back once the focus change that left the box is over.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    validating_ = false;
    return false;
}

void FmCount::setRunning(bool running)
{
    // Resetting closedDuringRun_ at the start means only a close during this run counts.
    running_ = running;
    if (running) {
        closedDuringRun_ = false;
        // An application-wide filter sees key presses in every widget, not just the three boxes,
        // while the run pumps events.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool FmCount::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (running_ && type == QEvent::KeyPress) {
        const auto* w = qobject_cast<QWidget*>(watched);
        // During a run, Escape in any widget whose window is this dialog closes it and is
        // consumed.
        if (w && w->window() == this && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The application filter also passes through here, so any object other than these three boxes
    // goes to the base class untouched.
    if (!box || box->window() != this || (box != SelectBox && box != FromBox && box != ToBox))
        return QDialog::eventFilter(watched, event);
    const bool dateBox = box == FromBox || box == ToBox;
    // On entry the box's current date becomes the fallback, so a refusal restores what the box
    // held when focus arrived.
    if (type == QEvent::FocusIn && dateBox && !validating_) {
        if (const std::optional<QDate> d = ReadDate(box->text()))
            (box == FromBox ? OldFromDate : OldToDate) = *d;
    } else if (type == QEvent::FocusOut && dateBox && !validating_ && isVisible()) {
        // Another window taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ValidateBox(box);
    } else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter moves SelectBox to FromBox to ToBox to Proceed, and Tab from FromBox goes to
        // ToBox; these focus moves fire FocusOut, which validates the box being left.
        if (enter && box == SelectBox) {
            FromBox->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((enter || key == Qt::Key_Tab) && box == FromBox) {
            ToBox->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (enter && box == ToBox) {
            ProceedButton->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FmCount::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog only from its boxes, or anywhere during a run (the filters).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every other key, including Enter for EnterPressesFocusedButton, keeps the default handling.
    QDialog::keyPressEvent(event);
}

// Routes the dialog's own reject through close, so every way of closing reaches closeEvent.
void FmCount::reject() { close(); }

// Closing is never refused; during a run it only marks the close, which the run's progress hook
// reads to stop. The closed signal lets the owner delete the dialog.
void FmCount::closeEvent(QCloseEvent* event)
{
    if (running_)
        closedDuringRun_ = true;
    event->accept();
    emit closed();
}

} // namespace qv
