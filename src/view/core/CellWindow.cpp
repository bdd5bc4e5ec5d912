/*
 * Fills the view's cell buffer from the roster document: column 0 holds the row's name, each date
 * column the text of its day, and each separator column a single space. FillCellRow reads one
 * row's texts for the window's whole day run in a single document call. ApplyRosterChange first
 * resizes the buffer to rowCount plus 2 when the count changed, then either refills the listed
 * rows or updates only their name and listed days.
 */
#include "view/core/CellWindow.h"

#include <algorithm>

#include "store/CellString.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {
struct DayRun {
    int first = 0;
    int count = 0;
};

// The window's days form one run (a separator repeats the Sunday before it).
DayRun windowDays(const ViewState& v)
{
    const int first = ColumnDay(v.Startnum, 1, v.NarrowView);
    const int last = ColumnDay(v.Startnum, v.MaxCols, v.NarrowView);
    // Spans columns 1 to MaxCols; if the last day falls before the first, the count is 0.
    return {first, std::max(0, last - first + 1)};
}

void clearRow(ViewState& v, int i)
{
    for (int c = 0; c < v.CellBuf.cols(); ++c)
        v.CellBuf.set(i, c, QString());
}
} // namespace

void FillCellRow(ViewState& v, const RosterDoc& doc, int i)
{
    const DayRun run = windowDays(v);
    v.CellBuf.set(i, 0, doc.name(i));
    const std::vector<std::optional<QString>> texts = doc.dayTexts(i, run.first, run.count);
    // The column count is capped at the buffer's width minus one.
    const int last = std::min(v.MaxCols, v.CellBuf.cols() - 1);
    for (int k = 1; k <= last; ++k) {
        if (IsSeparator(k, v.NarrowView)) {
            v.CellBuf.set(i, k, QStringLiteral(" "));
            continue;
        }
        const int idx = ColumnDay(v.Startnum, k, v.NarrowView) - run.first;
        // A day outside the run, or with no text, leaves an empty cell.
        const bool has = idx >= 0 && idx < run.count && texts[size_t(idx)];
        v.CellBuf.set(i, k, has ? *texts[size_t(idx)] : QString());
    }
}

int ColumnOfDay(const ViewState& v, int day)
{
    const int k = v.NarrowView ? day - v.Startnum : ColumnOfDay(v.Startnum, day);
    // Returns -1 for any column outside 1 to the capped last column.
    return k >= 1 && k <= std::min(v.MaxCols, v.CellBuf.cols() - 1) ? k : -1;
}

void ApplyRosterChange(ViewState& v, const RosterDoc& doc, const RosterChange& change)
{
    const int n = doc.rowCount();
    if (v.CellBuf.cols() == 0)
        return;
    if (change.rowCount || v.mTotalRows != n) {
        const int had = v.CellBuf.rows();
        v.CellBuf.resizeRows(n + 2);
        // Rows from min(n, had) on are cleared, covering new rows and the two spare rows.
        for (int i = std::min(n, had); i < n + 2; ++i)
            clearRow(v, i);
        v.mTotalRows = n;
    }
    for (const int i : change.rows) {
        if (i < 0 || i >= n)
            continue;
        if (change.wholeRows || change.rowCount) {
            FillCellRow(v, doc, i);
            continue;
        }
        if (change.names)
            v.CellBuf.set(i, 0, doc.name(i));
        for (const int day : change.days) {
            const int k = ColumnOfDay(v, day);
            if (k < 0)
                continue;
            const std::optional<QString> text = FindDayText(doc.cells(i), day);
            v.CellBuf.set(i, k, text ? *text : QString());
        }
    }
}

} // namespace qv
