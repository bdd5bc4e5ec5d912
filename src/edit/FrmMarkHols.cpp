/*
 * Builds a modal dialog that proposes, edits and confirms the text to be written down a whole day
 * column. The constructor fills Text1 from the module's PubHolText and wires the two buttons.
 * Command1 copies the edited text back into PubHolText, sets PubHolConfirmed and accepts; Command2
 * only rejects. The caller must therefore clear PubHolConfirmed before exec and read both fields
 * afterwards. The reserved "~" is kept out in two ways: the event filter swallows a typed one, and
 * the textChanged handler strips one that arrives by paste or drop.
 */
#include "edit/FrmMarkHols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/Module1.h"
#include "platform/Platform.h"
#include "platform/PlatformDialogs.h"
#include "store/CellString.h"

namespace qv {

namespace {
// Builds the dialog's font at a given point size, which may be fractional; the labels use 9.6 and
// the entry box 12.
QFont dialogFont(double size)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(size);
    return f;
}
} // namespace

FrmMarkHols::FrmMarkHols(Module1& module, QWidget* parent) : QDialog(parent), m(module)
{
    setObjectName(QStringLiteral("frmMarkHols"));
    setWindowTitle(QStringLiteral("Mark a Public Holiday..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(dialogFont(9.6));

    // Each label is parented to the dialog, which owns and deletes it, and wraps its text so long
    // sentences fit the fixed width set below.
    auto make = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    Label1 = make("Label1", QStringLiteral("Do you wish to Paste the Character(s)             into the entire depth of "
                                           "the Current Column ?"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(dialogFont(12));
    // Set before the textChanged connection below, so this starting text does not pass through the
    // cleaning handler.
    Text1->setText(m.PubHolText);
    // Sends Text1's events through eventFilter below, where a typed "~" is refused before the box
    // sees it.
    Text1->installEventFilter(this);
    Label2 = make("Label2", QStringLiteral("WARNINGS..."));
    Label3 = make("Label3", QStringLiteral("Any existing Text in the Column will be overwritten.               "
                                           "A Blank entry will overwrite the Column with Blank spaces. "));
    Label4 = make("Label4", QStringLiteral("Mark this Column ?"));
    Command1 = new QPushButton(QStringLiteral("Yes - Mark column"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("No - Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* column = new QVBoxLayout(this);
    // The casts give the initializer list one element type; the widgets stack top to bottom in
    // this order, with the button row last.
    for (QWidget* wdg : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Label2),
                         static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)})
        column->addWidget(wdg);
    column->addLayout(buttons);
    setFixedWidth(420);

    // Pasted or dropped text keeps no reserved character; typing one is refused in eventFilter.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Setting the cleaned text fires textChanged once more, but then clean equals text, so the
        // handler stops after one round.
        const QString clean = CleanCellText(text);
        if (clean != text) {
            platform().beep();
            Text1->setText(clean);
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Written before accept, so the caller sees the final text once exec returns. A close by
        // Command2 or the title bar leaves PubHolText as proposed and PubHolConfirmed as the
        // caller set it.
        m.PubHolText = Text1->text();
        m.PubHolConfirmed = true;
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmMarkHols::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key press whose text is exactly "~" is caught. Returning true drops it. Every other
    // event goes on to the base filter.
    if (watched == Text1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("~")) {
        platform().beep();
        platform().msgBox(QStringLiteral("This Character(~)is reserved for internal use."));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmMarkHols::showEvent(QShowEvent* event)
{
    // Runs on every show, so the dialog is centred each time it appears.
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

} // namespace qv
