/*
 * Implements the platform services on Qt. It provides a popup menu that only reports the chosen
 * item, clipboard access, help, the clock, screen size in twips, event pumping and a single
 * override cursor. overrideCursor_ records whether this object has pushed a cursor, so Normal pops
 * only what it pushed.
 */
#include "platform/QtPlatform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTime>
#include <vector>

#include "platform/HelpWindow.h"

// Dialogs are in QtPlatformDialogs.cpp and the printer session in QtPrinterSession.cpp.

namespace qv {

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform()
{
    // Ends a painting still in progress when the platform is destroyed.
    if (painter_ && painter_->isActive())
        painter_->end();
}

QAction* QtPlatform::popupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    // The menu only chooses: the caller runs the item, so the item must not run itself as
    // well. Its signals stay quiet while the menu is up, and a check mark it toggled is put
    // back for the caller's run to toggle.
    struct Quiet {
        QPointer<QAction> action;
        bool checked;
        bool wasBlocked;
    };
    std::vector<Quiet> items;
    for (QAction* a : menu->actions())
        items.push_back({a, a->isChecked(), a->blockSignals(true)});
    QPointer<QAction> chosen = menu->exec(globalPos);
    for (const Quiet& q : items) {
        // QPointer skips actions deleted while the menu was open.
        if (!q.action)
            continue;
        if (q.action->isCheckable())
            q.action->setChecked(q.checked);
        q.action->blockSignals(q.wasBlocked);
    }
    // This is null when the menu closed without a choice or the chosen action was deleted.
    return chosen.data();
}

void QtPlatform::clipboardClear() { QGuiApplication::clipboard()->clear(); }

void QtPlatform::clipboardSetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtPlatform::clipboardText() { return QGuiApplication::clipboard()->text(); }

void QtPlatform::showHelp(HelpTopic topic) { ShowHelpWindow(topic); }

QDate QtPlatform::today() { return QDate::currentDate(); }

// For example, 13:30:00.250 gives 48600.25.
double QtPlatform::secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

namespace {

QRect screenPixels()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no screen, a 1280×800 screen is assumed.
    return s ? s->geometry() : QRect(0, 0, 1280, 800);
}

double dpiX()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

} // namespace

int QtPlatform::screenWidthTwips() { return qRound(screenPixels().width() * twipsPerPixelX()); }

int QtPlatform::screenHeightTwips() { return qRound(screenPixels().height() * twipsPerPixelY()); }

// A twip is 1/1440 inch, so at 96 dpi each pixel is 15 twips and a 1920-pixel screen is 28800
// twips wide.
double QtPlatform::twipsPerPixelX() { return 1440.0 / dpiX(); }

double QtPlatform::twipsPerPixelY() { return 1440.0 / dpiY(); }

void QtPlatform::doEvents() { QCoreApplication::processEvents(); }

void QtPlatform::setPointer(Pointer shape)
{
    if (shape == Pointer::Normal) {
        if (overrideCursor_)
            QGuiApplication::restoreOverrideCursor();
        overrideCursor_ = false;
        return;
    }
    // Any shape other than Hourglass or SizeWE shows the busy cursor.
    const QCursor cursor(shape == Pointer::Hourglass ? Qt::WaitCursor
                         : shape == Pointer::SizeWE ? Qt::SizeHorCursor
                                                    : Qt::BusyCursor);
    // Changing the pushed cursor rather than pushing again keeps at most one cursor on Qt's
    // override stack, so one restore clears it.
    if (overrideCursor_)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    overrideCursor_ = true;
}

} // namespace qv

