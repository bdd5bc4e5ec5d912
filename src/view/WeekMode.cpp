#include "view/WeekMode.h"

#include "platform/DataGrid.h"
#include "view/MainContext.h"

namespace qv {

void WeekMode::FiveDays() { Switch(5); }
void WeekMode::SevenDays() { Switch(7); }

void WeekMode::Switch(int length)
{
    const BusyPointer busy;
    w.CommitOpenEdit();
    if (w.m.WeekLength != length) {
        w.m.WeekLength = length;
        WriteSettings(w.m, w.currentSettings());
    }
    // A checkable menu item flips its own mark when chosen: the marks follow WeekLength again.
    w.showWeekLength();
    // Five days: more may fit without the weekends, so the window is measured and read again,
    // keeping the first visible row. Seven: every column shows the same day and the weekend
    // cells are held already; no store is read, and the grid goes back to its first row.
    const bool five = length == 5;
    if (five) {
        w.rosterWindow.request(WindowRequest::Columns);
        w.rosterWindow.request(WindowRequest::Rebuild, w.rosterGrid->firstRow());
    } else {
        w.rosterWindow.request(WindowRequest::RebuildUnrepaired);
    }
}

void WeekMode::Toggle()
{
    if (w.m.WeekLength == 5)
        SevenDays();
    else
        FiveDays();
}

} // namespace qv
