/*
 * Provides the message box and input box, plus helpers that every box-like window uses.
 * DialogOwner picks the window a box is parented to, CentreOnScreen places it, AddHelpKey binds
 * F1, and EnterPressesFocusedButton lets Enter press the focused button. MsgBoxDialog builds its
 * icon, text and buttons from the MsgBoxLayout that LayoutOf makes from a BoxStyle, and each
 * button ends exec with its Button value. Both boxes open help through ShowHelpWindow, which
 * leaves the box open.
 */
#include "platform/PlatformDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/HelpWindow.h"

namespace qv {

namespace {

bool canOwnBoxes(const QWidget* w)
{
    // The help window is refused as an owner so that it stays usable while the box blocks its
    // owner.
    if (!w || !w->isVisible() || w == HelpWindowInstance())
        return false;
    // Not a splash window, tool window or popup: those may close on their own while the box is up.
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QWidget* DialogOwner()
{
    // A modal dialog that is up is preferred, then the active window.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (canOwnBoxes(w))
            return w;
    // The fallback is any visible top-level window without a parent widget. When none qualifies,
    // nullptr is returned and the box has no owner.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (canOwnBoxes(w) && !w->parentWidget())
            return w;
    return nullptr;
}

void CentreOnScreen(QWidget* window)
{
    const QWidget* parent = window->parentWidget();
    // This uses the full screen geometry, not the available area, and the window's current size.
    // For example, on a 1920×1080 screen a 400×200 window moves to (760, 440).
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

void AddHelpKey(QWidget* window, const HelpTopic* topic)
{
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    // The topic is read through the pointer at each press, so the caller may change it later. The
    // pointer must stay valid for as long as the window lives.
    QObject::connect(f1, &QShortcut::activated, window, [topic] { platform().showHelp(*topic); });
}

namespace {

// Event filter that clicks an enabled push button on Return or Enter with no modifiers and
// consumes the key. Any other key is passed on.
class EnterOnButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void EnterPressesFocusedButton(QWidget* window)
{
    // The filter is a child of the window and is freed with it. Only buttons that exist at this
    // call get the filter, so it must be called after the window is built.
    auto* filter = new EnterOnButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(filter);
}

namespace {

struct ButtonText {
    Button answer;
    const char* caption;
    const char* objectName;
};

// Captions are translated when the buttons are made. OK and Cancel have no mnemonic because Enter
// and Esc already answer them.
constexpr ButtonText kButtons[] = {
    {Button::Ok, "OK", "okButton"},           {Button::Cancel, "Cancel", "cancelButton"},
    {Button::Abort, "&Abort", "abortButton"}, {Button::Retry, "&Retry", "retryButton"},
    {Button::Ignore, "&Ignore", "ignoreButton"}, {Button::Yes, "&Yes", "yesButton"},
    {Button::No, "&No", "noButton"},
};

const ButtonText& textOf(Button answer)
{
    for (const ButtonText& b : kButtons)
        if (b.answer == answer)
            return b;
    // An answer missing from the table, such as None, gets the OK entry.
    return kButtons[0];
}

QStyle::StandardPixmap pixmapOf(Icon icon)
{
    switch (icon) {
    case Icon::Stop: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::Exclamation: return QStyle::SP_MessageBoxWarning;
    // Information and any other icon value get the information pixmap.
    default: return QStyle::SP_MessageBoxInformation;
    }
}

Qt::WindowFlags boxFlags()
{
    // The customize hint with only title and close hints leaves the box without minimise or
    // maximise buttons.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

} // namespace

MsgBoxDialog::MsgBoxDialog(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help,
                           QWidget* parent)
    : QDialog(parent, boxFlags()), layout_(LayoutOf(style)), helpTopic_(help)
{
    setObjectName(QStringLiteral("messageBox"));
    setWindowTitle(title.isEmpty() ? appTitle() : title);

    auto* textLabel = new QLabel(ShowableText(text));
    textLabel->setObjectName(QStringLiteral("messageText"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    if (layout_.icon != Icon::None) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("messageIcon"));
        const int side = QWidget::style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(QWidget::style()->standardIcon(pixmapOf(layout_.icon), nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    top->addWidget(textLabel, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (Button answer : layout_.buttons) {
        const ButtonText& t = textOf(answer);
        auto* b = new QPushButton(tr(t.caption));
        b->setObjectName(QString::fromLatin1(t.objectName));
        // With autoDefault, whichever answer button has the focus acts as the default for Enter.
        b->setAutoDefault(true);
        // exec() returns this number, so callers cast it back to Button.
        connect(b, &QPushButton::clicked, this, [this, answer] { done(int(answer)); });
        buttons_.append(b);
        row->addWidget(b);
    }
    if (helpTopic_ != HelpTopic::None) {
        help_ = new QPushButton(tr("Help"));
        help_->setObjectName(QStringLiteral("helpButton"));
        // Help is not auto-default, so focusing it does not take Enter away from the answer
        // buttons.
        help_->setAutoDefault(false);
        connect(help_, &QPushButton::clicked, this, &MsgBoxDialog::openHelp);
        row->addWidget(help_);
    }
    row->addStretch(1);

    auto* main = new QVBoxLayout(this);
    // The box is sized to its contents and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(top);
    main->addSpacing(8);
    main->addLayout(row);

    // An out-of-range defaultIndex falls back to the first button; for example, index 5 in a
    // two-button box picks buttons_[0]. A box with no buttons gets no default.
    QPushButton* def = buttons_.value(layout_.defaultIndex, buttons_.value(0));
    if (def) {
        def->setDefault(true);
        def->setFocus();
    }
}


QPushButton* MsgBoxDialog::button(Button answer) const
{
    const int i = layout_.buttons.indexOf(answer);
    // buttons_ was filled in the same order as layout_.buttons, so the index found there selects
    // the matching widget.
    return i < 0 ? nullptr : buttons_.at(i);
}

// Esc and the title-bar close button both call reject. When escapeAnswer is None, the call does
// nothing and the box stays up.
void MsgBoxDialog::reject()
{
    // Boxes without Cancel (Yes/No, Abort/Retry/Ignore) must be answered with a button.
    if (layout_.escapeAnswer != Button::None)
        done(int(layout_.escapeAnswer));
}

void MsgBoxDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 is handled only when the box has a Help button; otherwise the key goes to QDialog like
    // every other key.
    if (event->key() == Qt::Key_F1 && help_) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MsgBoxDialog::openHelp() { ShowHelpWindow(helpTopic_); }

InputBoxDialog::InputBoxDialog(const QString& prompt, const QString& title, const QString& defaultText,
                               HelpTopic help, QWidget* parent)
    : QDialog(parent, boxFlags()), helpTopic_(help)
{
    setObjectName(QStringLiteral("inputBox"));
    setWindowTitle(title.isEmpty() ? appTitle() : title);

    auto* promptLabel = new QLabel(ShowableText(prompt));
    promptLabel->setObjectName(QStringLiteral("promptText"));
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default, OK is pressed by Enter typed in the line edit.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    if (helpTopic_ != HelpTopic::None) {
        help_ = new QPushButton(tr("Help"));
        help_->setObjectName(QStringLiteral("helpButton"));
        help_->setAutoDefault(false);
        connect(help_, &QPushButton::clicked, this, [this] { ShowHelpWindow(helpTopic_); });
        buttons->addWidget(help_);
    }
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(promptLabel, 1);
    top->addSpacing(12);
    top->addLayout(buttons);

    edit_ = new QLineEdit(defaultText);
    edit_->setObjectName(QStringLiteral("answerEdit"));
    // The prompt names the field for a screen reader; no buddy, as an "&" in it is text.
    edit_->setAccessibleName(promptLabel->text().simplified());
    // Selecting the default text lets typing replace it at once.
    edit_->selectAll();

    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(edit_);
    setMinimumWidth(420);
    edit_->setFocus();
}

// After Cancel or close, the result is the empty string even if text was typed.
QString InputBoxDialog::answer() const { return result() == QDialog::Accepted ? edit_->text() : QString(); }

void InputBoxDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && help_) {
        ShowHelpWindow(helpTopic_);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qv
