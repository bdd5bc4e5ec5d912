#pragma once
// The scripted platform for tests: answers boxes and dialogs from queues, records
// every box, beep, page and printed line, and pins the date and the clock.

#include <QDate>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QQueue>
#include <QString>
#include <functional>

#include "platform/core/Platform.h"

namespace qv {

class FakePlatform : public Platform {
public:
    struct Box {
        QString text;
        BoxStyle style;
        QString title;      // as shown: the application's title when none was given
        HelpTopic help = HelpTopic::None;
        Button answer = Button::None;
    };
    struct Input {
        QString prompt, title, defaultText;
        HelpTopic help = HelpTopic::None;
        QString answer;
    };

    // Scripted answers, taken in order. An unscripted message box answers with its default
    // button; an unscripted input box answers Cancel (empty); an unscripted file dialog
    // answers Cancel.
    void setNextAnswer(Button answer) { msgAnswers_.enqueue(answer); }
    QQueue<QString> inputAnswers;
    QQueue<QString> fileAnswers;
    QQueue<bool> fontAnswers;           // with nextFont as the chosen font
    FontSpec nextFont;
    // The printer dialog's answers; pages 0 keep the range asked for. Unscripted: OK, as asked,
    // one copy.
    struct PrintDialogAnswer {
        DialogResult result = DialogResult::Ok;
        int fromPage = 0, toPage = 0;
        int copies = 1;
    };
    QQueue<PrintDialogAnswer> printDialogAnswers;
    // Index among the menu's actions (separators count) of the item to choose; -1 none.
    // A disabled item or a separator cannot be chosen: the menu closes without a choice.
    QQueue<int> popupAnswers;

    // Called when a box is shown (after it is recorded), for tests that act mid-box.
    std::function<void(const Box&)> onBox;
    // Called when a window is printed as a page (after it is recorded), to look at the window then.
    std::function<void(QWidget*)> onPage;
    // Called whenever pending events are let run, for tests that act while a command works.
    std::function<void()> onDoEvents;

    // What was shown or done.
    QList<Box> boxes;
    QList<Input> inputs;
    QList<FileDialogRequest> fileDialogs;
    int beeps = 0;
    QList<QImage> pages;
    QStringList printedLines;
    int endDocs = 0;
    int killDocs = 0;
    int printerSetups = 0;
    QList<PrintDialogRequest> printDialogs;   // as each dialog was asked
    QList<int> docPages;                      // pages recorded when each document ended
    int previews = 0;
    // Painted pages: the printable area of A4 less margins of a quarter inch, turned when the
    // document asks for landscape; each page is recorded in `pages` at a pixel per point.
    QSizeF portraitPoints = QSizeF(559, 806);
    bool landscape = false;
    QList<bool> orientationsProposed;
    int orientationsRestored = 0;
    bool landscapeBefore = false;
    QList<HelpTopic> helpShown;
    QList<Pointer> pointers;
    QStringList popups;                 // object names of the menus popped up, in order
    QString clipboard;
    bool clipboardHasText = false;

    // Pinned date, clock and screen. Each secondsSinceMidnight() call advances the clock
    // by clockStep, so that waits on the clock end without real time passing.
    QDate pinnedToday = QDate(2026, 12, 13);
    double clock = 36000.0;
    double clockStep = 0.25;
    int screenW = 1280 * 15;
    int screenH = 800 * 15;
    double tppX = 15.0, tppY = 15.0;
    int doEventsCalls = 0;
    bool processRealEvents = true;      // doEvents() also runs Qt's pending events

    Button msgBox(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     HelpTopic help) override;
    void beep() override { ++beeps; }
    QString fileDialog(const FileDialogRequest& request) override;
    bool fontDialog(FontSpec& font) override;
    DialogResult printDialog(PrintDialogRequest& request) override;
    // Draws the pages once, as a preview window does; nothing is ended.
    void printPreview(const std::function<void()>& printPages) override;
    void printerSetup() override { ++printerSetups; }
    void printImage(const QImage& page) override { pages.append(page); }
    // The window as rendered now, hidden controls left out.
    void printWidgetPage(QWidget* window) override;
    void printText(const QString& line) override { printedLines.append(line); }
    void endDoc() override { ++endDocs; docPages.append(int(pages.size())); }
    void killDoc() override { ++killDocs; }
    void proposeOrientation(bool on) override
    {
        orientationsProposed.append(on);
        landscapeBefore = landscape;
        landscape = on;
    }
    void restoreOrientation() override { ++orientationsRestored; landscape = landscapeBefore; }
    QSizeF pagePoints() override { return landscape ? portraitPoints.transposed() : portraitPoints; }
    void printPaintedPage(const std::function<void(QPainter&)>& paint) override;
    QAction* popupMenu(QMenu* menu, const QPoint& globalPos) override;
    void clipboardClear() override { clipboard.clear(); clipboardHasText = false; }
    void clipboardSetText(const QString& text) override { clipboard = text; clipboardHasText = true; }
    QString clipboardText() override { return clipboardHasText ? clipboard : QString(); }
    void showHelp(HelpTopic topic) override { helpShown.append(topic); }
    QDate today() override { return pinnedToday; }
    double secondsSinceMidnight() override;
    int screenWidthTwips() override { return screenW; }
    int screenHeightTwips() override { return screenH; }
    double twipsPerPixelX() override { return tppX; }
    double twipsPerPixelY() override { return tppY; }
    void doEvents() override;
    void setPointer(Pointer shape) override { pointers.append(shape); }

    // Texts of all boxes shown so far, for compact assertions.
    QStringList boxTexts() const;

private:
    QQueue<Button> msgAnswers_;
};

// Names in QCOMPARE's report.
char* toString(Button button);
char* toString(HelpTopic topic);
char* toString(const BoxStyle& style);

// Installs a fresh FakePlatform for the lifetime of the object.
class ScopedFakePlatform {
public:
    ScopedFakePlatform() { setPlatform(&fake); }
    ~ScopedFakePlatform() { setPlatform(nullptr); }
    FakePlatform* operator->() { return &fake; }
    FakePlatform& operator*() { return fake; }
    FakePlatform fake;
};

} // namespace qv

Q_DECLARE_METATYPE(qv::Button)
Q_DECLARE_METATYPE(qv::Icon)
Q_DECLARE_METATYPE(qv::HelpTopic)
