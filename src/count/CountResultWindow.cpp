/*
 * Builds a fixed-size white window of bold labels placed in twips: captions on the left and value
 * labels on the right that start as two spaces and are filled elsewhere. It also has Help, Print
 * and OK buttons. The window deletes itself when closed. The title decides the help topic, with
 * Add for the add title and Count for any other. Print hides the buttons and the accuracy note,
 * prints the window as one page and then restores them.
 */
#include "count/CountResultWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/PlatformDialogs.h"
#include "platform/core/Platform.h"
#include "platform/Twips.h"

namespace qv {

namespace {
// The constructor sets this title, so the window starts in add form until the title is changed.
const QString kAddTitle = QStringLiteral("Add Marked Cells  -  RESULT...");
}

CountResultWindow::CountResultWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("countResultWindow"));
    setWindowTitle(kAddTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window is deleted when it closes, so any pointer kept to it or to its labels is left
    // dangling afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(toPixels(6288, this), toPixels(2880, this));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10.2);
    f.setBold(true);
    const QColor darkBlue(0, 0, 128), darkerBlue(0, 0, 64);
    // Every label shares the bold 10.2 point font and a white background; only its text colour
    // differs.
    auto label = [&](const char* name, const QString& text, double l, double t, double w, double h,
                     const QColor& colour) {
        auto* lb = new QLabel(text, this);
        lb->setObjectName(QString::fromLatin1(name));
        setTwipsGeometry(lb, l, t, w, h);
        lb->setFont(f);
        lb->setAutoFillBackground(true);
        QPalette p = lb->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, colour);
        lb->setPalette(p);
        return lb;
    };
    // The value labels start as two spaces and are given their values elsewhere.
    const QString two = QStringLiteral("  ");
    Heading = label("heading", QStringLiteral("RESULT OF ADDING CELLS IN CURRENT ROW"), 120, 240, 5892, 252, darkBlue);
    Heading->setAlignment(Qt::AlignCenter);
    rowNameLabel = label("rowNameLabel", QStringLiteral("Row Name . . . . . . . . . . . .  "), 240, 600, 2412, 252, darkerBlue);
    rowName = label("rowName", two, 3012, 600, 3252, 252, darkerBlue);
    flagLabel = label("flagLabel", QStringLiteral("Flag Used . . . . . . . . . . . . ."), 240, 960, 2412, 252, darkerBlue);
    flagUsed = label("flagUsed", two, 3012, 960, 3252, 252, darkerBlue);
    rangeLabel = label("rangeLabel", QStringLiteral("Date Range (Inclusive) . . . "), 240, 1320, 2412, 252, darkerBlue);
    dateRange = label("dateRange", two, 3012, 1320, 3252, 252, darkerBlue);
    countedLabel = label("countedLabel", QStringLiteral("Cells beginning with Flag . . . "), 240, 1680, 2748, 252, darkerBlue);
    cellsCounted = label("cellsCounted", two, 3012, 1680, 3252, 252, darkerBlue);
    totalLabel = label("totalLabel", QStringLiteral("Total Accumulation . . . . . ."), 240, 2040, 2412, 252, darkerBlue);
    total = label("total", two, 3012, 2040, 3252, 252, darkerBlue);
    WarningLabel = label("accuracyNote", QStringLiteral("See Help for info on accuracy of result... "), 240, 2400, 2892,
                         252, darkBlue);
    QFont small = f;
    small.setPointSizeF(7.8);
    WarningLabel->setFont(small);
    // The accuracy note starts hidden; Print records whether it is shown and leaves it that way.
    WarningLabel->hide();

    // The buttons are placed as the labels are, so their text keeps the window's own size
    // too: a large desktop font would not fit them.
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSizeF(8.25);
    auto button = [this, plain](const char* name, const QString& text, double l) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(plain);
        setTwipsGeometry(b, l, 2400, 732, 252);
        return b;
    };
    HelpButton = button("helpButton", QStringLiteral("Help"), 3432);
    PrintButton = button("printButton", QStringLiteral("Print"), 4392);
    okButton = button("okButton", QStringLiteral("OK"), 5352);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(HelpButton, &QPushButton::clicked, this, &CountResultWindow::Help);
    connect(PrintButton, &QPushButton::clicked, this, &CountResultWindow::Print);
    okButton->setDefault(true);
    AddHelpKey(this, &helpTopic);
    EnterPressesFocusedButton(this);
    CentreOnScreen(this);
}

void CountResultWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keys reach the window only when no child has consumed them, and Escape, Return and
    // keypad Enter all close it.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CountResultWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the window is shown, the focus starts on OK.
    okButton->setFocus(Qt::OtherFocusReason);
}

void CountResultWindow::Help()
{
    // Recomputed on every call, so a later change of title changes the topic too.
    helpTopic = windowTitle() == kAddTitle ? HelpTopic::Add : HelpTopic::Count;
    platform().showHelp(helpTopic);
}

void CountResultWindow::Print()
{
    // isVisibleTo(this) reads the note's own shown or hidden state, independent of whether the
    // window itself is on screen.
    const bool note = WarningLabel->isVisibleTo(this);
    for (QWidget* w : {static_cast<QWidget*>(PrintButton), static_cast<QWidget*>(okButton),
                       static_cast<QWidget*>(HelpButton), static_cast<QWidget*>(WarningLabel)})
        w->hide();
    // The page is printed with the buttons and the note hidden; endDoc then ends the print
    // document after that single page.
    platform().printWidgetPage(this);
    platform().endDoc();
    PrintButton->show();
    okButton->show();
    HelpButton->show();
    // Restores the note to the state recorded before printing rather than simply showing it.
    WarningLabel->setVisible(note);
}

} // namespace qv
