#include "view/Navigation.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "view/MainContext.h"
#include "edit/BlockCommands.h"
#include "edit/CellEditing.h"
#include "edit/CellWriter.h"
#include "platform/DataGrid.h"
#include "store/DayNumber.h"
#include "view/ViewLayout.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

void Navigation::ScrollChange()
{
    ViewState& v = w.v;
    if (scrollByCode) {
        scrollByCode = false;
        return;
    }
    w.viewLayout->ResetStatusLine();
    platform().setPointer(Pointer::ArrowHourglass);

    const int col = w.rosterGrid->col();
    // The open edit is stored here; no detour of the focus through the contents box, where
    // a key typed meanwhile would be written into the cell being left.
    w.CommitOpenEdit();
    const QString first = w.rosterGrid->firstRow();

    const int value = w.dayScroll->value();
    const bool narrow = w.viewLayout->MeasureFitCols();
    v.narrowView = narrow;
    v.firstDay = ScrollStartnum(v.anchorDate, value, v.lastScroll, narrow);

    w.LoadWindow();

    if (!first.isEmpty())
        w.rosterGrid->setFirstRow(first);
    if (col >= 0)
        w.rosterGrid->setCol(col);
    w.rosterGrid->setFocus();
    // The grid reports no cell change when only the cells under its cursor were reloaded,
    // and the contents box, which had the focus meanwhile, is no longer in use.
    RowColChange(std::nullopt, w.rosterGrid->col());
    v.lastScroll = w.dayScroll->value();
    platform().setPointer(Pointer::Normal);
}

void Navigation::SetScrollByCode(int value)
{
    if (w.dayScroll->value() == value) {
        scrollByCode = false;  // no notification will follow
        return;
    }
    scrollByCode = true;
    w.dayScroll->setValue(value);
}

void Navigation::JumpToAnchorDate(bool todaysWeek)
{
    ViewState& v = w.v;
    w.CommitOpenEdit();
    v.narrowView = w.viewLayout->MeasureFitCols();
    const JumpTarget t = qv::JumpToAnchorDate(v.anchorDate, v.narrowView, todaysWeek && w.m.WeekLength == 7);
    v.initialFirstDay = t.initStartnum;
    v.initialScroll = t.initScroll;
    v.firstDay = t.startnum;
    SetScrollByCode(t.scrollValue);
    w.LoadWindow();
    v.lastScroll = w.dayScroll->value();
    GoToToday();
}

void Navigation::JumpToToday()
{
    w.v.anchorDate = platform().today();
    JumpToAnchorDate(true);
}

void Navigation::JumpToDate()
{
    const std::optional<QDate> date = AskJumpDate(w.v.anchorDate);
    if (!date)
        return;
    w.v.anchorDate = *date;
    JumpToAnchorDate();
}

void Navigation::GoToToday()
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    g->setFocus();
    // After a reload the cell under an unmoved cursor is new, and the focus has left the box.
    RowColChange(std::nullopt, g->col());
    v.currentColumn = -1;
    if (g->columnText(0).isEmpty() && w.rowCount() < 2) {
        g->setCol(0);
        v.currentColumn = 0;
    } else if (v.todayColumn > 0 && v.todayColumn < g->columnCount()) {
        // Today a hidden weekend day, or a Sunday of a 7-day week whose todayColumn is the
        // separator after it: the cursor goes where MarkToday marked it.
        const int target =
            MarkTodayColumn(v.todayColumn, v.narrowView, w.m.WeekLength, WeekdayOfDate(platform().today()));
        if (target > 0 && target < g->columnCount()) {
            g->setCol(target);
            v.currentColumn = g->col();
        }
    }
    // The cell commands act on currentColumn: it stays on the cursor's column, also when today is
    // not in the window (the cursor then stays where it was).
    if (v.currentColumn < 0)
        v.currentColumn = std::max(g->col(), 0);
    if (!w.blockCommands->filling())
        w.ShowInBox(g->columnText(v.currentColumn));
}

void Navigation::ShowCurrentDate()
{
    const ViewState& v = w.v;
    w.statusCaption->setText(QStringLiteral("Contents of Current Cell..."));
    w.dateLine->setText(DateLine(v.firstDay, w.rosterGrid->col(), v.narrowView));
}

void Navigation::RowColChange(const std::optional<QString>&, int)
{
    ViewState& v = w.v;
    if (w.blockCommands->filling()) {
        // The box keeps the fill text, but the cell commands (Delete, Paste Cell, Copy Cell)
        // act on currentColumn: it follows the cursor still, or they would hit the block's last cell.
        v.currentColumn = w.rosterGrid->col();
        return;
    }
    w.editing->CursorMoved();
    w.cellWriter->StartTypingRun();
    DataGrid* g = w.rosterGrid;
    v.currentColumn = g->col();
    // The last window column, partly shown, is a cell like the others (the literal rule left
    // it out of the box, which then wrote another cell's text into it).
    if (v.currentColumn >= 0 && v.currentColumn <= v.maxColumns && g->addNewMode() == 0)
        w.ShowInBox(g->columnText(v.currentColumn));
    ShowCurrentDate();
}

void Navigation::ShowCellUnderCursor()
{
    const ViewState& v = w.v;
    // The box holds a fill text, or the text the user is typing, which is the cell's.
    if (w.blockCommands->filling() || w.editing->writingFromBox())
        return;
    const DataGrid* g = w.rosterGrid;
    const int col = g->col();
    if (col < 0 || col > v.maxColumns)
        return;
    w.ShowInBox(g->addNewMode() == 0 ? g->columnText(col) : QString());
    w.dateLine->setText(DateLine(v.firstDay, col, v.narrowView));
}

void Navigation::GridScroll() { w.viewLayout->ResetStatusLine(); }

} // namespace qv
