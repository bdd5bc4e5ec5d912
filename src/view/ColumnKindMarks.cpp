/*
 * Translates each grid column's view kinds, found from the window's first day, its narrow setting,
 * the week length and today, into the grid's own column flags.
 */
#include "view/ColumnKindMarks.h"

#include "platform/DataGrid.h"
#include "platform/core/Platform.h"
#include "store/DayNumber.h"
#include "view/core/ColumnKinds.h"
#include "view/core/RosterWindow.h"

namespace qv {

void MarkColumnKinds(DataGrid& grid, const RosterWindow& window, int weekLength)
{
    // Taken once, so every column is compared with the same day.
    const int today = DayNumber(platform().today());
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int kinds = ColumnKindOf(c, window.firstDay(), window.narrow(), weekLength, today);
        int bits = 0;
        if (kinds & KindSeparator)
            bits |= DataGrid::ColumnSeparator;
        if (kinds & KindWeekend)
            bits |= DataGrid::ColumnWeekend;
        if (kinds & KindToday)
            bits |= DataGrid::ColumnToday;
        // Called for every column, with 0 when it has no kind.
        grid.setColumnKind(c, bits);
    }
}

} // namespace qv
