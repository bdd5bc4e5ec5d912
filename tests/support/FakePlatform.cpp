/*
 * Scripts the platform for tests: most box, dialog and menu calls record what they were asked in a
 * public list and answer from the front of a queue, with a fixed fallback when that queue is
 * empty. Printed pages land in pages as images, whether a window is rendered or a painter draws
 * them, so a test can compare them after the run. The clock moves on at every read, and doEvents
 * hands control to a test's hook and then, if asked, to Qt's own event loop. The toString
 * overloads give QCOMPARE readable names for buttons, help topics and box styles.
 */
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QMenu>

namespace qv {

Button FakePlatform::msgBox(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help)
{
    Box box{text, style, title.isEmpty() ? appTitle() : title, help, Button::None};
    // The answer is set before the box is recorded and before onBox runs, so the recorded box and
    // the hook both see what the caller gets.
    box.answer = msgAnswers_.isEmpty() ? DefaultButtonOf(style) : msgAnswers_.dequeue();
    boxes.append(box);
    if (onBox)
        onBox(box);
    return box.answer;
}

QString FakePlatform::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                               HelpTopic help)
{
    Input in{prompt, title, defaultText, help, QString()};
    if (!inputAnswers.isEmpty())
        in.answer = inputAnswers.dequeue();
    inputs.append(in);
    return in.answer;
}

QString FakePlatform::fileDialog(const FileDialogRequest& request)
{
    fileDialogs.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool FakePlatform::fontDialog(FontSpec& font)
{
    // A queued false and an empty queue both cancel and leave font untouched; only a queued true
    // hands back nextFont.
    if (fontAnswers.isEmpty() || !fontAnswers.dequeue())
        return false;
    font = nextFont;
    return true;
}

void FakePlatform::printWidgetPage(QWidget* window)
{
    if (!window)
        return;
    // The image takes the window's current pixel size and is filled white first, so areas the
    // window does not paint come out white.
    QImage page(window->size(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    window->render(&page);
    pages.append(page);
    if (onPage)
        onPage(window);
}

void FakePlatform::printPaintedPage(const std::function<void(QPainter&)>& paint)
{
    // The size follows pagePoints, so after proposeOrientation(true) a 559 by 806 portrait area
    // gives an 806 by 559 image.
    const QSize size = pagePoints().toSize();
    QImage page(size, QImage::Format_ARGB32);
    // 72 dots an inch: a point is a pixel, as the caller's lengths are points.
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    page.fill(Qt::white);
    {
        // The painter ends with its scope, before the image is stored; a null paint still yields a
        // blank white page.
        QPainter p(&page);
        if (paint)
            paint(p);
    }
    pages.append(page);
}

DialogResult FakePlatform::printDialog(PrintDialogRequest& request)
{
    printDialogs.append(request);
    const PrintDialogAnswer a = printDialogAnswers.isEmpty() ? PrintDialogAnswer() : printDialogAnswers.dequeue();
    // Any answer other than Ok returns at once and leaves the request as it was asked.
    if (a.result != DialogResult::Ok)
        return a.result;
    // An answer of Ok, fromPage 0, toPage 3, copies 2 keeps the caller's first page, sets the last
    // to 3 and asks for two copies.
    if (a.fromPage > 0)
        request.fromPage = a.fromPage;
    if (a.toPage > 0)
        request.toPage = a.toPage;
    request.copies = a.copies;
    return DialogResult::Ok;
}

void FakePlatform::printPreview(const std::function<void()>& printPages)
{
    ++previews;
    if (printPages)
        printPages();
}

// Like the real menu: it only says what was chosen, and the caller runs it.
QAction* FakePlatform::popupMenu(QMenu* menu, const QPoint&)
{
    if (!menu)
        return nullptr;
    // Recorded even when no answer is queued, so a test can see that a popup was shown although it
    // closed without a choice.
    popups.append(menu->objectName());
    if (popupAnswers.isEmpty())
        return nullptr;
    const int index = popupAnswers.dequeue();
    const QList<QAction*> actions = menu->actions();
    QAction* a = index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
    return a && a->isEnabled() && a->isVisible() && !a->isSeparator() ? a : nullptr;
}

double FakePlatform::secondsSinceMidnight()
{
    // Returns the clock before stepping it: with 36000 and a step of 0.25, two calls give 36000
    // and 36000.25.
    const double now = clock;
    clock += clockStep;
    return now;
}

void FakePlatform::doEvents()
{
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
    // Qt's events run only when processRealEvents is set and an application object exists, so
    // tests without one can still call this.
    if (processRealEvents && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QStringList FakePlatform::boxTexts() const
{
    QStringList out;
    for (const Box& b : boxes)
        out.append(b.text);
    return out;
}

namespace {

const char* nameOf(Button b)
{
    static const char* const names[] = {"None", "Ok", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return names[int(b)];
}

} // namespace

// qstrdup gives QTest a heap copy, which QTest frees after writing its report.
char* toString(Button button) { return qstrdup(nameOf(button)); }

char* toString(HelpTopic topic)
{
    static const char* const names[] = {"None", "Contents", "Resizing", "JumpDate", "Count",
                                        "Add",  "RowReport", "Export",  "ImportHolidays"};
    return qstrdup(names[int(topic)]);
}

char* toString(const BoxStyle& style)
{
    static const char* const icons[] = {"None", "Stop", "Question", "Exclamation", "Information"};
    QStringList buttons;
    for (Button b : ButtonsOf(style.buttons))
        buttons.append(QString::fromLatin1(nameOf(b)));
    const QString text = QStringLiteral("icon %1, buttons %2, default %3")
                             .arg(QLatin1String(icons[int(style.icon)]), buttons.join(QLatin1Char('/')),
                                  QLatin1String(nameOf(style.defaultButton)));
    return qstrdup(text.toUtf8().constData());
}

} // namespace qv
