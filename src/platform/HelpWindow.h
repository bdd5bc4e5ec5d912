#pragma once
// Our help viewer: bundled HTML topics, opened at a topic, in one small window
// that stays open beside the program (not modal).

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

#include "platform/core/Platform.h"

namespace qv {

// The page of a topic ("contents.html" for the contents and for no topic).
QString HelpPageFor(HelpTopic topic);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showTopic(HelpTopic topic);
    HelpTopic topic() const { return topic_; }
    // File name of the page shown now, e.g. "jumpdate.html"; follows links and Back.
    QString currentTopic() const;
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    HelpTopic topic_ = HelpTopic::Contents;
};

// Opens the help window at a topic, raising it when it is open already.
void ShowHelpWindow(HelpTopic topic);
// The open help window, or nullptr.
HelpWindow* HelpWindowInstance();

} // namespace qv
