#include "edit/BlockSelection.h"
#include "edit/BlockCommands.h"
#include "edit/RowCommands.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "platform/DataGrid.h"
#include "platform/KeyCodes.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/Sizing.h"
#include "view/ViewLayout.h"

namespace qv {

BlockSelection::BlockSelection(MainContext& window) : w(window)
{
    for (QLabel* bar : w.blueFrame)
        bar->installEventFilter(this);
}

bool BlockSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        std::find(std::begin(w.blueFrame), std::end(w.blueFrame), watched) != std::end(w.blueFrame)) {
        BlueBarDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {
enum Bar { TopBar = 0, BottomBar = 1, LeftBar = 2, RightBar = 3 };
enum MouseButton { LeftButton = 1, RightButton = 2 };
constexpr double kBarHeight = 30;      // top and bottom bars
constexpr double kSideWidth = 28;      // left and right bars
constexpr double kBottomInset = 12;    // the bottom bar's top above the row's bottom
constexpr double kStartWidth = 10;     // top and bottom bars before the drag widens them
} // namespace

bool BlockSelection::RedFrameWide() const
{
    return twipsGeometry(w.redFrame[TopBar]).width() >= w.m.DayWidth + 70;
}

QPoint BlockSelection::GlobalAt(double x, double y) const
{
    QWidget* port = w.rosterGrid->viewport();
    return port->mapToGlobal(QPoint(toPixels(x, port), toPixels(y, port)));
}

void BlockSelection::MouseDown(int button, int shift, double x, double y)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    const QPoint at = GlobalAt(x, y);
    if (button == RightButton)
        w.PopUp(w.editMenu, at);
    if (pending) {
        w.PopUp(w.pasteBlockMenu, at);
        pending = false;
        HideAllMarkers();
        blockDrag = false;
        w.viewLayout->ResetStatusLine();
        return;
    }
    if (button == LeftButton) {
        w.viewLayout->ResetStatusLine();
        v.BlockCol1 = g->colContaining(x);
        if (v.BlockCol1 > 0) {
            blockDrag = true;
            v.BlockRow = g->rowContaining(y);
            if (v.BlockRow < 0) {
                blockDrag = false;
                w.viewLayout->ResetStatusLine();
                return;
            }
            const double top = g->topTwips() + g->rowTop(v.BlockRow);
            const double rowH = g->rowHeight();
            v.BlockLeft = g->leftTwips() + g->columnLeft(v.BlockCol1);
            setTwipsGeometry(w.redFrame[TopBar], v.BlockLeft, top, kStartWidth, kBarHeight);
            setTwipsGeometry(w.redFrame[BottomBar], v.BlockLeft, top + rowH - kBottomInset, kStartWidth, kBarHeight);
            setTwipsGeometry(w.redFrame[LeftBar], v.BlockLeft, top, kSideWidth, rowH);
            setTwipsGeometry(w.redFrame[RightBar], v.BlockLeft, top, kSideWidth, rowH);
        }
        if ((shift == CtrlMask || shift == AltMask) && w.resizeAll.start)
            w.resizeAll.start(x);
    }
    w.rowCommands->PickRow(g->colContaining(x) < 0);
}

void BlockSelection::MouseMove(int, int, double x, double y)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    if (pending) {
        v.DropRow = g->rowContaining(y);
        if (v.DropRow < 0)
            return;
        const double top = g->topTwips() + g->rowTop(v.DropRow);
        const double rowH = g->rowHeight();
        const int under = g->colContaining(x);
        v.DropCol1 = under > 0 ? under : 1;
        const double left = g->leftTwips() + g->columnLeft(v.DropCol1);
        const QRectF bottom = twipsGeometry(w.blueFrame[BottomBar]);
        const double width = bottom.width();
        setTwipsGeometry(w.blueFrame[TopBar], left, top, twipsGeometry(w.blueFrame[TopBar]).width(), kBarHeight);
        setTwipsGeometry(w.blueFrame[BottomBar], left, top + rowH - kBottomInset, width, bottom.height());
        setTwipsGeometry(w.blueFrame[LeftBar], left, top, kSideWidth, twipsGeometry(w.blueFrame[LeftBar]).height());
        const double rightBar = left + width - kSideWidth;
        setTwipsGeometry(w.blueFrame[RightBar], rightBar, top, kSideWidth, twipsGeometry(w.blueFrame[RightBar]).height());
        // The grid is asked at the right bar's left as the window measures it, so the point
        // tested lies the grid's own left offset further on: with the grid 240 from the
        // window's edge and day columns wider than 212, that is the column after the frame.
        const int past = g->colContaining(rightBar);
        for (QLabel* bar : w.blueFrame) {
            bar->setVisible(past >= 0);
            bar->raise();
        }
        v.DropCol2 = past - 1;
    }
    if (w.sizing->resizingAll()) {
        if (w.resizeAll.track)
            w.resizeAll.track(x, y);
    } else {
        if (blockDrag) {
            const int c = g->colContaining(x);
            // Off the grid's columns (held past its edge) the block keeps its last extent.
            if (c >= 0) {
                const double right = g->leftTwips() + g->columnLeft(c);
                const QRectF rightBar = twipsGeometry(w.redFrame[RightBar]);
                if (right > v.BlockLeft) {
                    for (const Bar b : {TopBar, BottomBar}) {
                        const QRectF r = twipsGeometry(w.redFrame[b]);
                        setTwipsGeometry(w.redFrame[b], r.left(), r.top(), right - v.BlockLeft, r.height());
                    }
                    setTwipsGeometry(w.redFrame[RightBar], right - kSideWidth, rightBar.top(), rightBar.width(),
                                     rightBar.height());
                    if (RedFrameWide()) {
                        for (QLabel* bar : w.redFrame) {
                            bar->show();
                            bar->raise();
                        }
                    }
                }
                const QRectF hint = twipsGeometry(w.fillHint);
                setTwipsGeometry(w.fillHint, right, rightBar.top() + rightBar.height(), hint.width(), hint.height());
                v.BlockCol2 = c - 1;
            }
        }
        if (v.CurrCol >= 0 && v.CurrCol <= v.maxColumns && !w.blockCommands->filling())
            w.ShowInBox(g->columnText(v.CurrCol));
    }
    v.DragStartX = x;
}

void BlockSelection::MouseUp(int button, int, double x, double y)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    if (blockDrag && RedFrameWide()) {
        g->setCol(v.BlockCol1);
        g->setRow(v.BlockRow);
        if (g->col() != v.BlockCol1 || g->row() != v.BlockRow) {
            w.viewLayout->ResetStatusLine();
            return;
        }
        if (button == LeftButton)
            w.PopUp(w.blockMenu, GlobalAt(x, y));
    }
    blockDrag = false;
    if (pending) {
        // The blue frame starts exactly over the red one.
        for (int i = 0; i < 4; ++i) {
            const QRectF r = twipsGeometry(w.redFrame[i]);
            setTwipsGeometry(w.blueFrame[i], r.left(), r.top(), r.width(), r.height());
            w.blueFrame[i]->show();
            w.blueFrame[i]->raise();
        }
    }
    if (w.sizing->resizingAll() && w.resizeAll.end)
        w.resizeAll.end();
}

void BlockSelection::BlueBarDown(const QPoint& globalPos)
{
    if (!pending)
        return;
    w.PopUp(w.pasteBlockMenu, globalPos);
    pending = false;
    HideAllMarkers();
}

void BlockSelection::HideRedFrame()
{
    for (QLabel* bar : w.redFrame)
        bar->hide();
}

void BlockSelection::HideAllMarkers()
{
    HideRedFrame();
    for (QLabel* bar : w.blueFrame)
        bar->hide();
}

} // namespace qv
