#include "view/WindowFit.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/WindowMeasures.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

WindowFit::WindowFit(MainContext& context, QObject* parent) : QObject(parent), w(context)
{
    settle.setSingleShot(true);
    settle.setInterval(60);
    connect(&settle, &QTimer::timeout, this, &WindowFit::FitToWindow);
    window = w.mainWindow();
    window->installEventFilter(this);
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    // Sizes the window system gives (the user's drag, maximise, restore); not the sizes the
    // program sets itself, as printing does.
    if (watched != window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show)
        laidOutFor = w.mainWindow()->size();
    else if (event->type() == QEvent::WindowStateChange) {
        // The window manager places the frame a moment after the state changes.
        for (const int ms : {0, 150, 500})
            QTimer::singleShot(ms, this, &WindowFit::KeepOnScreen);
    }
    else if (event->type() == QEvent::Resize && event->spontaneous())
        settle.start();
    return QObject::eventFilter(watched, event);
}

void WindowFit::KeepOnScreen()
{
    QMainWindow* window = w.mainWindow();
    // Not while the program sizes the window itself, as printing does.
    if (!window->isVisible() || window->property(kKeepLayoutProperty).toBool()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (free.contains(frame))
        return;
    const QRect inside = window->geometry();
    const int extraW = frame.width() - inside.width(), extraH = frame.height() - inside.height();
    const QSize size(std::min(inside.width(), free.width() - extraW), std::min(inside.height(), free.height() - extraH));
    const int x = std::clamp(frame.left(), free.left(), free.right() + 1 - (size.width() + extraW));
    const int y = std::clamp(frame.top(), free.top(), free.bottom() + 1 - (size.height() + extraH));
    window->resize(size);
    window->move(x, y);   // the frame's corner
}

void WindowFit::FitToWindow()
{
    QMainWindow* window = w.mainWindow();
    DataGrid* g1 = w.headerGrid;
    DataGrid* g2 = w.rosterGrid;
    // Not before the first layout, nor while the program sizes the window itself.
    if (!window->isVisible() || !g2->isVisible() || window->property(kKeepLayoutProperty).toBool()
        || w.splashShown())
        return;
    // Back at the size the layout was made for (printing sizes the window and restores it).
    if (window->size() == laidOutFor)
        return;
    laidOutFor = window->size();
    w.CommitOpenEdit();
    const QWidget* area = window->centralWidget();
    const double areaWidth = toTwips(area->width(), area);
    const double areaHeight = toTwips(area->height(), area);

    // Across: as start-up does for the screen, 240 twips either side.
    const int left = 240;
    const int width = std::max(RoundTwips(areaWidth - 2 * left), w.rosterWindow.namesColumnWidth(w.m.NamesWidth) + w.m.DayWidth);
    const QRectF title = twipsGeometry(w.titleBox);
    setTwipsGeometry(w.titleBox, left, title.top(), width, title.height());
    for (QLabel* band : w.monthBands) {
        const QRectF r = twipsGeometry(band);
        setTwipsGeometry(band, left, r.top(), width, r.height());
    }
    g1->setGeometryTwips(left, g1->topTwips(), width, g1->heightTwips());

    // Down: the most whole rows that leave room for the scroll bar and the status panel.
    const int rowHeight = g2->rowHeight();
    const double panel = twipsGeometry(w.statusPanel).height();
    const double below = 10 + 200 + 30 + panel + 60;
    const int rows = std::max(1, int(std::floor((areaHeight - g2->topTwips() - below) / rowHeight)));
    g2->setGeometryTwips(left, g2->topTwips(), width, rows * rowHeight);
    const QRectF masker = twipsGeometry(w.headerMask);
    setTwipsGeometry(w.headerMask, left + width, masker.top(), left, masker.height());

    // The same first day and current cell; a window wide enough for weeks again starts on
    // the Sunday before its first day.
    const QString firstRow = g2->firstRow();
    const QString currentRow = g2->bookmark();
    const int col = g2->col();
    const int day = col > 0 ? ColumnDay(w.rosterWindow.firstDay(), col, w.rosterWindow.narrow()) : 0;
    const bool separator = col > 0 && IsSeparator(col, w.rosterWindow.narrow());
    const bool narrow = MeasureFitColumns(w);
    if (w.rosterWindow.narrow() && !narrow)
        w.rosterWindow.setFirstDay(SnapToSunday(w.rosterWindow.firstDay()));
    // A resize is no command: a notice the caption shows at rest (a backup's) stays.
    const bool atRest = w.editMode.blockAtRest();
    const QString caption = w.statusCaption->text();
    w.rosterWindow.request(WindowRequest::Load);
    if (atRest)
        w.statusCaption->setText(caption);

    g2->setFirstRow(firstRow);
    if (!currentRow.isEmpty())
        g2->setBookmark(currentRow);
    int target = col;
    if (col > 0 && !separator)
        target = w.rosterWindow.narrow() ? day - w.rosterWindow.firstDay() : ColumnOfDay(w.rosterWindow.firstDay(), day);
    if (target >= 0 && target < g2->columnCount() && target <= w.rosterWindow.lastColumn())
        g2->setCol(target);
}

} // namespace qv
