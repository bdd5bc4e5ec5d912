/*
 * Turns the body grid's mouse and key events into a chosen block of cells in one row, and draws
 * two frames over the grid, each made of four label bars. The red frame lies over the chosen
 * block, and the blue frame follows the pointer while a paste is pending. MouseDown starts a drag
 * at the pressed day column, MouseMove widens the red frame and moves the blue one, and MouseUp
 * pops the block menu once the red frame is wide enough. Shift with the move keys builds the same
 * block through KeyDown, StepDays and FrameColumns. The EditMode flags Dragging, PastePending and
 * ResizingAll decide which branch each event takes, and the block and the paste target are stored
 * in the window state.
 */
#include "edit/BlockSelection.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "platform/DataGrid.h"
#include "platform/KeyCodes.h"
#include "platform/Twips.h"
#include "view/MainContext.h"

namespace qv {

BlockSelection::BlockSelection(MainContext& window) : w(window)
{
    // The bars are children of the grid's parent, so they are siblings laid over the grid; that is
    // why every place that shows them also raises them.
    QWidget* parent = w.rosterGrid->parentWidget();
    for (int i = 0; i < 4; ++i) {
        redFrame[i] = new QLabel(parent);
        redFrame[i]->setObjectName(QStringLiteral("redFrame%1").arg(i));
        redFrame[i]->setStyleSheet(QStringLiteral("background: red;"));
        redFrame[i]->hide();
        blueFrame[i] = new QLabel(parent);
        blueFrame[i]->setObjectName(QStringLiteral("blueFrame%1").arg(i));
        blueFrame[i]->setStyleSheet(QStringLiteral("background: blue;"));
        blueFrame[i]->hide();
        // Only the blue bars are watched: during a pending paste they sit where the pointer is, so
        // a press lands on them and not on the grid.
        blueFrame[i]->installEventFilter(this);
    }
    // Any return to rest removes the red bars and the grid's chosen-cell marking.
    connect(&w.editMode, &EditMode::cameToRest, this, &BlockSelection::HideRedFrame);
    connect(&w.editMode, &EditMode::changed, this, [this](EditMode::States now, EditMode::States before) {
        // Fires only on the change that drops PastePending, not on every mode change.
        if ((before & EditMode::PastePending) && !(now & EditMode::PastePending))
            for (QLabel* bar : blueFrame)
                bar->hide();
    });
}

bool BlockSelection::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a blue bar is consumed (true), so no other handler receives it; every other event
    // passes on.
    if (event->type() == QEvent::MouseButtonPress &&
        std::find(std::begin(blueFrame), std::end(blueFrame), watched) != std::end(blueFrame)) {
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
    // Checks that the top bar is at least one DayWidth plus 70 twips wide: a frame over one column
    // of DayWidth falls short, and two such columns reach it.
    return twipsGeometry(redFrame[TopBar]).width() >= w.m.DayWidth + 70;
}

QPoint BlockSelection::GlobalAt(double x, double y) const
{
    // x and y are twips from the viewport's top-left; they become viewport pixels and then screen
    // coordinates for the pop-up menus.
    QWidget* port = w.rosterGrid->viewport();
    return port->mapToGlobal(QPoint(toPixels(x, port), toPixels(y, port)));
}

void BlockSelection::MouseDown(int button, int shift, double x, double y)
{
    DataGrid* g = w.rosterGrid;
    const QPoint at = GlobalAt(x, y);
    // A right press pops the edit menu and then still goes through the checks below.
    if (button == RightButton)
        w.PopUp(w.editMenu, at);
    // A press during a pending paste answers it: the paste menu pops up, and the paste, both
    // frames, the drag and the mode are all dropped.
    if (w.editMode.is(EditMode::PastePending)) {
        w.PopUp(w.pasteBlockMenu, at);
        w.editMode.clear(EditMode::PastePending);
        HideAllMarkers();
        w.editMode.clear(EditMode::Dragging);
        w.editMode.toRest();
        return;
    }
    if (button == LeftButton) {
        // Coming to rest first also hides the previous red frame through the cameToRest
        // connection.
        w.editMode.toRest();
        ColumnBlock chosen = w.rosterWindow.chosenBlock();
        chosen.firstCol = g->colContaining(x);
        // Only columns after column 0 start a drag; a press on column 0, or left of all columns
        // (-1), just stores the block with that firstCol.
        if (chosen.firstCol > 0) {
            w.editMode.set(EditMode::Dragging);
            chosen.row = g->rowContaining(y);
            // Below the last row there is nothing to frame, so the block is stored with row -1 and
            // no drag starts.
            if (chosen.row < 0) {
                w.editMode.clear(EditMode::Dragging);
                w.rosterWindow.chooseBlock(chosen);
                w.editMode.toRest();
                return;
            }
            const double top = g->topTwips() + g->rowTop(chosen.row);
            const double rowH = g->rowHeight();
            chosenLeft = g->leftTwips() + g->columnLeft(chosen.firstCol);
            // The bars are placed at their start width but not shown here; MouseMove widens them
            // and shows them once RedFrameWide holds.
            setTwipsGeometry(redFrame[TopBar], chosenLeft, top, kStartWidth, kBarHeight);
            setTwipsGeometry(redFrame[BottomBar], chosenLeft, top + rowH - kBottomInset, kStartWidth, kBarHeight);
            setTwipsGeometry(redFrame[LeftBar], chosenLeft, top, kSideWidth, rowH);
            setTwipsGeometry(redFrame[RightBar], chosenLeft, top, kSideWidth, rowH);
        }
        w.rosterWindow.chooseBlock(chosen);
        // Only Ctrl alone or Alt alone starts the resize-all handler, and only when one is set.
        if ((shift == CtrlMask || shift == AltMask) && w.resizeAll.start)
            w.resizeAll.start(x);
    }
    // RowPicked is set exactly when the press was left of all columns, where colContaining returns
    // -1.
    w.editMode.set(EditMode::RowPicked, g->colContaining(x) < 0);
}

int BlockSelection::StepDays(int col, int steps) const
{
    const DataGrid* g = w.rosterGrid;
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    const int dir = steps < 0 ? -1 : 1;
    // Each step moves to the next day column in that direction and skips other columns. At an edge
    // the loop stops on the last day column reached, and 0 steps returns col unchanged.
    for (int n = std::abs(steps); n > 0; --n) {
        int next = col + dir;
        while (next >= 1 && next <= last && !w.rosterWindow.isDayColumn(next))
            next += dir;
        if (next < 1 || next > last)
            break;
        col = next;
    }
    return col;
}

void BlockSelection::FrameColumns(int row, int first, int last)
{
    const DataGrid* g = w.rosterGrid;
    const double top = g->topTwips() + g->rowTop(row);
    const double rowH = g->rowHeight();
    chosenLeft = g->leftTwips() + g->columnLeft(first);
    const double right = g->leftTwips() + g->columnLeft(last) + g->columnWidth(last);
    setTwipsGeometry(redFrame[TopBar], chosenLeft, top, right - chosenLeft, kBarHeight);
    setTwipsGeometry(redFrame[BottomBar], chosenLeft, top + rowH - kBottomInset, right - chosenLeft, kBarHeight);
    setTwipsGeometry(redFrame[LeftBar], chosenLeft, top, kSideWidth, rowH);
    setTwipsGeometry(redFrame[RightBar], right - kSideWidth, top, kSideWidth, rowH);
    for (QLabel* bar : redFrame) {
        // A one-column block shows no frame, and the grid's chosen-cell marking is cleared in its
        // place.
        bar->setVisible(first != last);
        bar->raise();
    }
    if (first != last)
        w.rosterGrid->setChosenCells(row, first, last);
    else
        w.rosterGrid->clearChosenCells();
}

void BlockSelection::KeyDown(int& keyCode, int shift)
{
    DataGrid* g = w.rosterGrid;
    // The menu key (93), or Shift with VK_F1 + 9, pops a menu; the key is zeroed so the grid does
    // not act on it too.
    const bool popKey = keyCode == 93 || (keyCode == VK_F1 + 9 && shift == ShiftMask);
    if (popKey) {
        keyCode = 0;
        const bool framed = keyAnchor >= 0 && redFrame[TopBar]->isVisible();
        QWidget* port = g->viewport();
        const QRect cell(port->mapToGlobal(QPoint(0, 0)), QSize(1, 1));
        // The block menu appears at the bottom bar's bottom-left, and the edit menu at the current
        // cell's bottom-left, with column and row 0 used when the grid reports -1.
        const QPoint at = framed ? redFrame[BottomBar]->mapToGlobal(QPoint(0, redFrame[BottomBar]->height()))
                                 : cell.topLeft() + QPoint(toPixels(g->columnLeft(std::max(0, g->col())), port),
                                                           toPixels(g->rowTop(std::max(0, g->row())) + g->rowHeight(), port));
        w.PopUp(framed ? w.blockMenu : w.editMenu, at);
        return;
    }
    const bool moveKey = keyCode == VK_Left || keyCode == VK_Right || keyCode == VK_Home || keyCode == VK_End ||
                         keyCode == VK_Prior || keyCode == VK_Next;
    // While a cell edit is open or a paste is pending, move keys are left to the grid.
    if (!moveKey || g->editActive() || w.editMode.is(EditMode::PastePending))
        return;
    // Without Shift, Page Up and Page Down keep the keyboard block; the horizontal keys drop it
    // and come to rest, which hides its frame.
    if (shift != ShiftMask) {
        // A plain move leaves the block the keys chose.
        if (keyAnchor >= 0 && (keyCode == VK_Left || keyCode == VK_Right || keyCode == VK_Home || keyCode == VK_End)) {
            keyAnchor = keyEnd = -1;
            w.editMode.toRest();
        }
        return;
    }
    const int row = g->row(), col = g->col();
    if (row < 0 || !w.rosterWindow.isDayColumn(col))
        return;
    const ColumnBlock chosen = w.rosterWindow.chosenBlock();
    const bool lost = keyEnd != keyAnchor && !redFrame[TopBar]->isVisible();  // another action ended it
    // The block restarts at the current cell when none exists, the row changed, the cursor left
    // the anchor column, or the frame was lost. Coming to rest hides the old frame first.
    if (keyAnchor < 0 || chosen.row != row || keyAnchor != col || lost) {
        keyAnchor = keyEnd = col;
        w.editMode.toRest();
    }
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    switch (keyCode) {
    case VK_Left: keyEnd = StepDays(keyEnd, -1); break;
    case VK_Right: keyEnd = StepDays(keyEnd, +1); break;
    case VK_Prior: keyEnd = StepDays(keyEnd, -7); break;
    case VK_Next: keyEnd = StepDays(keyEnd, +7); break;
    // Home picks column 1 if it is a day column, else the first day column after it; StepDays(1,
    // 0) always returns 1.
    case VK_Home: keyEnd = StepDays(1, 0) == 1 && w.rosterWindow.isDayColumn(1) ? 1 : StepDays(1, 1); break;
    // End picks the last usable column if it is a day column, else the day column before it.
    case VK_End: keyEnd = w.rosterWindow.isDayColumn(last) ? last : StepDays(last, -1); break;
    default: break;
    }
    // The key is zeroed so the grid keeps its cursor on the anchor, which stops the check above
    // from restarting the block on the next key.
    keyCode = 0;
    // The block runs from the lower to the higher of anchor and end: an anchor of 5 stepped left
    // to 3 frames columns 3 to 5.
    const int first = std::min(keyAnchor, keyEnd), lastCol = std::max(keyAnchor, keyEnd);
    FrameColumns(row, first, lastCol);
    w.rosterWindow.chooseBlock(ColumnBlock{row, first, lastCol});
}

void BlockSelection::MouseMove(int, int, double x, double y)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    if (w.editMode.is(EditMode::PastePending)) {
        // The pending paste is aimed at the row under the pointer; below the last row nothing
        // changes.
        ColumnBlock target = w.rosterWindow.pasteTarget();
        target.row = g->rowContaining(y);
        if (target.row < 0)
            return;
        const double top = g->topTwips() + g->rowTop(target.row);
        const double rowH = g->rowHeight();
        const int under = g->colContaining(x);
        // A pointer on column 0, or left of all columns, aims the paste at column 1.
        target.firstCol = under > 0 ? under : 1;
        const double left = g->leftTwips() + g->columnLeft(target.firstCol);
        // The blue bars keep the sizes copied from the red frame in MouseUp, and only their
        // position follows the pointer.
        const QRectF bottom = twipsGeometry(blueFrame[BottomBar]);
        const double width = bottom.width();
        setTwipsGeometry(blueFrame[TopBar], left, top, twipsGeometry(blueFrame[TopBar]).width(), kBarHeight);
        setTwipsGeometry(blueFrame[BottomBar], left, top + rowH - kBottomInset, width, bottom.height());
        setTwipsGeometry(blueFrame[LeftBar], left, top, kSideWidth, twipsGeometry(blueFrame[LeftBar]).height());
        const double rightBar = left + width - kSideWidth;
        setTwipsGeometry(blueFrame[RightBar], rightBar, top, kSideWidth, twipsGeometry(blueFrame[RightBar]).height());
        // The grid is asked at the right bar's left as the window measures it, so the point
        // tested lies the grid's own left offset further on: with the grid 240 from the
        // window's edge and day columns wider than 212, that is the column after the frame.
        const int past = g->colContaining(rightBar);
        for (QLabel* bar : blueFrame) {
            bar->setVisible(past >= 0);
            bar->raise();
        }
        // With no column at the right bar, past is -1: the bars are hidden and lastCol becomes -2.
        target.lastCol = past - 1;
        w.rosterWindow.aimPaste(target);
    }
    if (w.editMode.is(EditMode::ResizingAll)) {
        if (w.resizeAll.track)
            w.resizeAll.track(x, y);
    } else {
        if (w.editMode.is(EditMode::Dragging)) {
            const int c = g->colContaining(x);
            // Off the grid's columns (held past its edge) the block keeps its last extent.
            if (c >= 0) {
                // The block's right edge is the left of the column under the pointer, so it covers
                // firstCol to c - 1: from firstCol 5, pointing into column 7 gives columns 5 and
                // 6.
                const double right = g->leftTwips() + g->columnLeft(c);
                const QRectF rightBar = twipsGeometry(redFrame[RightBar]);
                // A pointer on or left of firstCol leaves the bars as they are.
                if (right > chosenLeft) {
                    for (const Bar b : {TopBar, BottomBar}) {
                        const QRectF r = twipsGeometry(redFrame[b]);
                        setTwipsGeometry(redFrame[b], r.left(), r.top(), right - chosenLeft, r.height());
                    }
                    setTwipsGeometry(redFrame[RightBar], right - kSideWidth, rightBar.top(), rightBar.width(),
                                     rightBar.height());
                    // The bars appear only once the frame is wide, and nothing here hides them
                    // again during the drag.
                    if (RedFrameWide()) {
                        for (QLabel* bar : redFrame) {
                            bar->show();
                            bar->raise();
                        }
                    }
                }
                ColumnBlock chosen = w.rosterWindow.chosenBlock();
                chosen.lastCol = c - 1;
                w.rosterWindow.chooseBlock(chosen);
                // The grid's chosen cells follow the block only while the frame shows.
                if (redFrame[TopBar]->isVisible())
                    g->setChosenCells(chosen.row, chosen.firstCol, chosen.lastCol);
            }
        }
        // The contents box follows the current cell, except during a fill, when the box holds the
        // fill text.
        if (w.rosterWindow.currentColumn() >= 0 && w.rosterWindow.currentColumn() <= w.rosterWindow.lastColumn() && !w.editMode.is(EditMode::Filling))
            w.ShowInBox(g->columnText(w.rosterWindow.currentColumn()));
    }
    v.dragStartX = x;
}

void BlockSelection::MouseUp(int button, int, double x, double y)
{
    DataGrid* g = w.rosterGrid;
    const ColumnBlock chosen = w.rosterWindow.chosenBlock();
    // Only a drag whose frame became wide ends with the block menu; a narrow drag just ends.
    if (w.editMode.is(EditMode::Dragging) && RedFrameWide()) {
        g->setCol(chosen.firstCol);
        g->setRow(chosen.row);
        // If the grid did not take the cursor to the block's first cell, the choice is dropped by
        // coming to rest, and no menu pops up.
        if (g->col() != chosen.firstCol || g->row() != chosen.row) {
            w.editMode.toRest();
            return;
        }
        // The menu pops up at the release point, and only for the left button.
        if (button == LeftButton)
            w.PopUp(w.blockMenu, GlobalAt(x, y));
    }
    w.editMode.clear(EditMode::Dragging);
    // If a paste is pending by now, each blue bar copies its red bar's position and size.
    if (w.editMode.is(EditMode::PastePending)) {
        // The blue frame starts exactly over the red one.
        for (int i = 0; i < 4; ++i) {
            const QRectF r = twipsGeometry(redFrame[i]);
            setTwipsGeometry(blueFrame[i], r.left(), r.top(), r.width(), r.height());
            blueFrame[i]->show();
            blueFrame[i]->raise();
        }
    }
    if (w.editMode.is(EditMode::ResizingAll) && w.resizeAll.end)
        w.resizeAll.end();
}

void BlockSelection::BlueBarDown(const QPoint& globalPos)
{
    if (!w.editMode.is(EditMode::PastePending))
        return;
    // This answers the paste the same way as a grid press, but the mode is not brought to rest
    // here.
    w.PopUp(w.pasteBlockMenu, globalPos);
    w.editMode.clear(EditMode::PastePending);
    HideAllMarkers();
}

void BlockSelection::HideRedFrame()
{
    for (QLabel* bar : redFrame)
        bar->hide();
    // Hiding the frame also clears the grid's marking, because FrameColumns and MouseMove set the
    // two together.
    w.rosterGrid->clearChosenCells();
}

void BlockSelection::HideAllMarkers()
{
    HideRedFrame();
    for (QLabel* bar : blueFrame)
        bar->hide();
}

} // namespace qv
