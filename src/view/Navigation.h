#pragma once
// Moving the window of days through time, and the status line that follows the cursor.

#include <QString>
#include <optional>

#include "platform/DataGrid.h"

namespace qv {

class MainContext;

// The body grid's handler of the current cell's moves and of its scrolling.
class Navigation : public DataGridHandler {
public:
    // Answers the window's requests to move the cursor, to go to today or to the anchor date,
    // to set the scroll bar and to show the cell under the cursor.
    explicit Navigation(MainContext& w);

    void rowColChange(const std::optional<QString>& lastRow, int lastCol) override { RowColChange(lastRow, lastCol); }
    void scroll(bool&) override { GridScroll(); }

    void ScrollChange();                  // dayScroll's change notification
    // todaysWeek: Jump to Today, which shows a Sunday in its own week with a 7-day week.
    void JumpToAnchorDate(bool todaysWeek = false);
    void JumpToToday();
    void JumpToDate();
    void GoToToday();
    void ShowCurrentDate();
    void RowColChange(const std::optional<QString>& lastRow, int lastCol);
    // The record or the text under an unmoved cursor changed (a command, an undo, a reload):
    // the contents box and the date line show the current cell again, since the box writes
    // what it holds into the current cell.
    void ShowCellUnderCursor();
    void GridScroll();                    // the body grid's Scroll event
    // The cursor on a row and a day (0 the name, -1 its column kept), moving the window
    // to that day when it does not show it.
    void FocusOn(int row, int day);

    // Sets the scroll bar from the program: its change notification is then not a user scroll.
    void SetScrollByCode(int value);
    // A change of the scroll bar made by the program is still to come.
    bool scrollByCodePending() const { return scrollByCode; }

private:
    MainContext& w;
    bool scrollByCode = false;   // the scroll bar's next change comes from the program
};

} // namespace qv
