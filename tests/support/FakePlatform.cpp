#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QMenu>

namespace qv {

int FakePlatform::msgBox(const QString& text, int style, const QString& title, int helpContext)
{
    Box box{text, style, title.isEmpty() ? appTitle() : title, helpContext, 0};
    if (!msgAnswers.isEmpty()) {
        box.answer = msgAnswers.dequeue();
    } else {
        const int buttons = style & 7;
        const bool second = style & MbDefButton2;
        switch (buttons) {
        case MbOkCancel: box.answer = second ? IdCancel : IdOk; break;
        case MbYesNo: box.answer = second ? IdNo : IdYes; break;
        case MbYesNoCancel: box.answer = second ? IdNo : IdYes; break;
        case MbRetryCancel: box.answer = second ? IdCancel : IdRetry; break;
        case MbAbortRetryIgnore: box.answer = second ? IdRetry : IdAbort; break;
        default: box.answer = IdOk; break;
        }
    }
    boxes.append(box);
    if (onBox)
        onBox(box);
    return box.answer;
}

QString FakePlatform::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                               int helpContext)
{
    Input in{prompt, title, defaultText, helpContext, QString()};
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
    if (fontAnswers.isEmpty() || !fontAnswers.dequeue())
        return false;
    font = nextFont;
    return true;
}

void FakePlatform::printWidgetPage(QWidget* window)
{
    if (!window)
        return;
    QImage page(window->size(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    window->render(&page);
    pages.append(page);
    if (onPage)
        onPage(window);
}

void FakePlatform::printPaintedPage(const std::function<void(QPainter&)>& paint)
{
    const QSize size = pagePoints().toSize();
    QImage page(size, QImage::Format_ARGB32);
    // 72 dots an inch: a point is a pixel, as the caller's lengths are points.
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    page.fill(Qt::white);
    {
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
    if (a.result != DialogResult::Ok)
        return a.result;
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
    const double now = clock;
    clock += clockStep;
    return now;
}

void FakePlatform::doEvents()
{
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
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

} // namespace qv
