#pragma once
// The message box and the input box of the Qt platform. exec() of MsgBoxDialog returns the
// Button pressed (as a number); their Help buttons open help without closing the box.

#include <QDialog>

#include "platform/QtPlatform.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The window a box belongs to: it is blocked while the box is up, but the help window,
// which the box's Help button opens, is not. nullptr when no window can own it.
QWidget* DialogOwner();

// Runs a dialog modal over its owner and hands the keys back to the owner afterwards,
// also where no window manager does.
template <typename Dialog>
int ExecOver(Dialog& dialog)
{
    if (dialog.parentWidget())
        dialog.setWindowModality(Qt::WindowModal);
    const int result = dialog.exec();
    if (QWidget* owner = dialog.parentWidget())
        owner->activateWindow();
    return result;
}

// Places a window at the centre of its screen.
void CentreOnScreen(QWidget* window);
// F1 anywhere in the window opens help at the topic *topic holds at that moment.
void AddHelpKey(QWidget* window, const HelpTopic* topic);
// Enter or Return on a push button of the window that has the focus presses it, also where
// the button is no default button (Qt presses only default buttons on Enter).
void EnterPressesFocusedButton(QWidget* window);

class MsgBoxDialog : public QDialog {
    Q_OBJECT
public:
    // An empty title shows the application's title. A help topic gives a Help button, which
    // opens help there.
    MsgBoxDialog(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help,
                 QWidget* parent = nullptr);

    const MsgBoxLayout& layout() const { return layout_; }
    QPushButton* button(Button answer) const;   // nullptr when the box has no such button
    QPushButton* helpButton() const { return help_; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openHelp();

    MsgBoxLayout layout_;
    HelpTopic helpTopic_;
    QList<QPushButton*> buttons_;
    QPushButton* help_ = nullptr;
};

class InputBoxDialog : public QDialog {
    Q_OBJECT
public:
    InputBoxDialog(const QString& prompt, const QString& title, const QString& defaultText,
                   HelpTopic help, QWidget* parent = nullptr);

    // The text typed when accepted; the empty text after Cancel.
    QString answer() const;
    QLineEdit* edit() const { return edit_; }
    QPushButton* helpButton() const { return help_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
    QPushButton* help_ = nullptr;
    HelpTopic helpTopic_;
};

} // namespace qv
