#include "view/Navigation.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "view/MainContext.h"
#include "platform/DataGrid.h"
#include "store/DayNumber.h"
#include "view/WindowMeasures.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

Navigation::Navigation(MainContext& window) : w(window)
{
    QObject::connect(&w.rosterWindow, &RosterWindow::requested, [this](WindowRequest what, const QString&) {
        switch (what) {
        case WindowRequest::GoToToday: GoToToday(); break;
        case WindowRequest::JumpToAnchor: JumpToAnchorDate(); break;
        case WindowRequest::ShowCell: ShowCellUnderCursor(); break;
        default: break;
        }
    });
    QObject::connect(&w.rosterWindow, &RosterWindow::scrollRequested, [this](int value) { SetScrollByCode(value); });
    QObject::connect(&w.rosterWindow, &RosterWindow::focusRequested, [this](int row, int day) { FocusOn(row, day); });
}

void Navigation::FocusOn(int row, int day)
{
    DataGrid* g = w.rosterGrid;
    if (day > 0 && w.rosterWindow.columnOfDay(day) < 0) {
        // As a jump to that date does.
        w.rosterWindow.setAnchorDate(DateOfDayNumber(day));
        JumpToAnchorDate();
    }
    row = std::min(row, w.rowCount() - 1);
    if (row >= 0)
        g->setBookmark(BookmarkText(row));
    int col = g->col();
    if (day > 0)
        col = w.rosterWindow.columnOfDay(day);
    else if (day == 0)
        col = 0;
    if (col >= 0)
        g->setCol(col);
    g->setFocus();
    RowColChange(std::nullopt, g->col());
}

void Navigation::ScrollChange()
{
    if (scrollByCode) {
        scrollByCode = false;
        return;
    }
    w.editMode.toRest();
    platform().setPointer(Pointer::ArrowHourglass);

    const int col = w.rosterGrid->col();
    // The open edit is stored here; no detour of the focus through the contents box, where
    // a key typed meanwhile would be written into the cell being left.
    w.CommitOpenEdit();
    const QString first = w.rosterGrid->firstRow();

    const int value = w.dayScroll->value();
    const bool narrow = MeasureFitColumns(w);
    w.rosterWindow.setNarrow(narrow);
    w.rosterWindow.setFirstDay(ScrollStartnum(w.rosterWindow.anchorDate(), value, w.rosterWindow.lastScroll(), narrow));

    w.rosterWindow.request(WindowRequest::Load);

    if (!first.isEmpty())
        w.rosterGrid->setFirstRow(first);
    if (col >= 0)
        w.rosterGrid->setCol(col);
    w.rosterGrid->setFocus();
    // The grid reports no cell change when only the cells under its cursor were reloaded,
    // and the contents box, which had the focus meanwhile, is no longer in use.
    RowColChange(std::nullopt, w.rosterGrid->col());
    w.rosterWindow.setLastScroll(w.dayScroll->value());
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
    w.CommitOpenEdit();
    w.rosterWindow.setNarrow(MeasureFitColumns(w));
    const JumpTarget t = qv::JumpToAnchorDate(w.rosterWindow.anchorDate(), w.rosterWindow.narrow(), todaysWeek && w.m.WeekLength == 7);
    w.rosterWindow.setInitial(t.initStartnum, t.initScroll);
    w.rosterWindow.setFirstDay(t.startnum);
    SetScrollByCode(t.scrollValue);
    w.rosterWindow.request(WindowRequest::Load);
    w.rosterWindow.setLastScroll(w.dayScroll->value());
    GoToToday();
}

void Navigation::JumpToToday()
{
    w.rosterWindow.setAnchorDate(platform().today());
    JumpToAnchorDate(true);
}

void Navigation::JumpToDate()
{
    const std::optional<QDate> date = AskJumpDate(w.rosterWindow.anchorDate());
    if (!date)
        return;
    w.rosterWindow.setAnchorDate(*date);
    JumpToAnchorDate();
}

void Navigation::GoToToday()
{
    DataGrid* g = w.rosterGrid;
    g->setFocus();
    // After a reload the cell under an unmoved cursor is new, and the focus has left the box.
    RowColChange(std::nullopt, g->col());
    w.rosterWindow.setCurrentColumn(-1);
    if (g->columnText(0).isEmpty() && w.rowCount() < 2) {
        g->setCol(0);
        w.rosterWindow.setCurrentColumn(0);
    } else if (w.rosterWindow.todayColumn() > 0 && w.rosterWindow.todayColumn() < g->columnCount()) {
        // Today a hidden weekend day, or a Sunday of a 7-day week whose todayColumn is the
        // separator after it: the cursor goes where MarkToday marked it.
        const int target =
            MarkTodayColumn(w.rosterWindow.todayColumn(), w.rosterWindow.narrow(), w.m.WeekLength, WeekdayOfDate(platform().today()));
        if (target > 0 && target < g->columnCount()) {
            g->setCol(target);
            w.rosterWindow.setCurrentColumn(g->col());
        }
    }
    // The cell commands act on currentColumn: it stays on the cursor's column, also when today is
    // not in the window (the cursor then stays where it was).
    if (w.rosterWindow.currentColumn() < 0)
        w.rosterWindow.setCurrentColumn(std::max(g->col(), 0));
    if (!w.editMode.is(EditMode::Filling))
        w.ShowInBox(g->columnText(w.rosterWindow.currentColumn()));
}

void Navigation::ShowCurrentDate()
{
    w.statusCaption->setText(QStringLiteral("Contents of Current Cell..."));
    w.dateLine->setText(DateLine(w.rosterWindow.firstDay(), w.rosterGrid->col(), w.rosterWindow.narrow()));
}

void Navigation::RowColChange(const std::optional<QString>&, int)
{
    if (w.editMode.is(EditMode::Filling)) {
        // The box keeps the fill text, but the cell commands (Delete, Paste Cell, Copy Cell)
        // act on currentColumn: it follows the cursor still, or they would hit the block's last cell.
        w.rosterWindow.setCurrentColumn(w.rosterGrid->col());
        return;
    }
    w.rosterWindow.tellCursorMoved();
    DataGrid* g = w.rosterGrid;
    w.rosterWindow.setCurrentColumn(g->col());
    // The last window column, partly shown, is a cell like the others (the literal rule left
    // it out of the box, which then wrote another cell's text into it).
    if (w.rosterWindow.currentColumn() >= 0 && w.rosterWindow.currentColumn() <= w.rosterWindow.lastColumn() && g->addNewMode() == 0)
        w.ShowInBox(g->columnText(w.rosterWindow.currentColumn()));
    ShowCurrentDate();
}

void Navigation::ShowCellUnderCursor()
{
    // The box holds a fill text, or the text the user is typing, which is the cell's.
    if (w.editMode.is(EditMode::Filling) || w.editMode.is(EditMode::WritingFromBox))
        return;
    const DataGrid* g = w.rosterGrid;
    const int col = g->col();
    if (col < 0 || col > w.rosterWindow.lastColumn())
        return;
    w.ShowInBox(g->addNewMode() == 0 ? g->columnText(col) : QString());
    w.dateLine->setText(DateLine(w.rosterWindow.firstDay(), col, w.rosterWindow.narrow()));
}

void Navigation::GridScroll() { w.editMode.toRest(); }

} // namespace qv
