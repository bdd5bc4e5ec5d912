/*
 * Builds the modal dialog in which the user confirms or edits the text to be marked down the whole
 * current day column. The constructor shows Session's PubHolText in holidayText. markButton writes
 * the edited text back, sets PubHolConfirmed and accepts, while cancelButton only rejects. The
 * caller therefore clears PubHolConfirmed before exec and reads both fields after it returns. A
 * "~" cannot get in: typing one is swallowed by eventFilter with a message, and pasting or
 * dropping one is undone by the textChanged handler.
 */
#include "edit/HolidayDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/Session.h"
#include "platform/core/Platform.h"
#include "platform/PlatformDialogs.h"
#include "store/CellString.h"

namespace qv {

namespace {
// A font at a given point size, which may be fractional: 9.6 for the dialog as a whole and 12 for
// the entry box.
QFont dialogFont(double size)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(size);
    return f;
}
} // namespace

HolidayDialog::HolidayDialog(Session& module, QWidget* parent) : QDialog(parent), m(module)
{
    setObjectName(QStringLiteral("holidayDialog"));
    setWindowTitle(QStringLiteral("Mark a Public Holiday..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(dialogFont(9.6));

    // Labels are children of the dialog, so it frees them. Word wrap lets the long warnings fit
    // the fixed width set further down.
    auto make = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    question = make("question", QStringLiteral("Do you wish to Paste the Character(s)             into the entire depth of "
                                           "the Current Column ?"));
    holidayText = new QLineEdit(this);
    holidayText->setObjectName(QStringLiteral("holidayText"));
    // Gives the box a name that screen readers can announce, since no label is tied to it as a
    // buddy.
    holidayText->setAccessibleName(QStringLiteral("Text for the whole column"));
    holidayText->setFont(dialogFont(12));
    // Filled before the textChanged connection is made, so this initial text is not cleaned by
    // that handler.
    holidayText->setText(m.PubHolText);
    // Key presses on the box pass through eventFilter first, which is where a typed "~" is
    // stopped.
    holidayText->installEventFilter(this);
    warningsTitle = make("warningsTitle", QStringLiteral("WARNINGS..."));
    warning = make("warning", QStringLiteral("Any existing Text in the Column will be overwritten.               "
                                           "A Blank entry will overwrite the Column with Blank spaces. "));
    confirmQuestion = make("confirmQuestion", QStringLiteral("Mark this Column ?"));
    markButton = new QPushButton(QStringLiteral("Yes - Mark column"), this);
    markButton->setObjectName(QStringLiteral("markButton"));
    cancelButton = new QPushButton(QStringLiteral("No - Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(markButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    // Casting to QWidget* gives the list one type; the order here is the top-to-bottom order on
    // screen, with the buttons below.
    for (QWidget* wdg : {static_cast<QWidget*>(question), static_cast<QWidget*>(holidayText), static_cast<QWidget*>(warningsTitle),
                         static_cast<QWidget*>(warning), static_cast<QWidget*>(confirmQuestion)})
        column->addWidget(wdg);
    column->addLayout(buttons);
    // The width is fixed and the height follows the wrapped labels.
    setFixedWidth(420);

    // Pasted or dropped text keeps no reserved character; typing one is refused in eventFilter.
    connect(holidayText, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Replacing the text re-emits textChanged, but the second time the text is already clean,
        // so nothing repeats.
        const QString clean = CleanCellText(text);
        if (clean != text) {
            platform().beep();
            holidayText->setText(clean);
        }
    });
    connect(markButton, &QPushButton::clicked, this, [this] {
        // Written back before accept, so the caller reads the final text after exec. A cancel or a
        // close by the title bar leaves PubHolText as proposed and does not touch PubHolConfirmed.
        m.PubHolText = holidayText->text();
        m.PubHolConfirmed = true;
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool HolidayDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key press that produces exactly "~" is swallowed, by returning true. Other keys and
    // events reach the base filter.
    if (watched == holidayText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("~")) {
        platform().beep();
        platform().msgBox(QStringLiteral("This Character(~)is reserved for internal use."));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void HolidayDialog::showEvent(QShowEvent* event)
{
    // The dialog is centred again on every show.
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

} // namespace qv
