#pragma once
// Our help viewer: bundled HTML topics, opened at a context number, in one small window
// that stays open beside the program (not modal).

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

#include "platform/HelpContexts.h"

namespace qv {

// The topic page of a context number ("contents.html" for 0 and for numbers without a topic).
QString HelpTopicFor(int context);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showContext(int context);
    int context() const { return context_; }
    // File name of the page shown now, e.g. "jumpdate.html"; follows links and Back.
    QString currentTopic() const;
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    int context_ = 0;
};

// Opens the help window at a context, raising it when it is open already.
void ShowHelpWindow(int context);
// The open help window, or nullptr.
HelpWindow* HelpWindowInstance();

} // namespace qv
