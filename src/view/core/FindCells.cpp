/*
 * A name search steps through rows one at a time from the current row. A cell search scans every
 * row's cells over a window of days. It keeps the best hit, ordered by day and then by row, and
 * narrows each later row's window to the days that could still beat it.
 */
#include "view/core/FindCells.h"

#include "store/DayCells.h"
#include "store/DayNumber.h"

namespace qv {

namespace {

bool matches(QStringView text, const QString& wanted, FindMatch how)
{
    return how == FindMatch::BeginsWith ? text.startsWith(wanted, Qt::CaseInsensitive)
                                        : text.contains(wanted, Qt::CaseInsensitive);
}

} // namespace

int FindFirstDay() { return DayNumber(1928, 1, 1); }
int FindLastDay() { return DayNumber(2098, 1, 1); }

std::optional<FindHit> FindNext(const RosterRows& rows, const FindRequest& r)
{
    if (r.text.isEmpty())
        return std::nullopt;
    const int n = int(rows.size());
    if (r.what == FindWhat::Name) {
        const int step = r.backwards ? -1 : 1;
        for (int i = r.fromRow + step; i >= 0 && i < n; i += step)
            if (matches(rows[size_t(i)].name, r.text, r.match))
                return FindHit{i, 0};
        return std::nullopt;
    }
    // The best hit so far: the earliest (latest, backwards) day, then row, past the start.
    std::optional<FindHit> best;
    const auto before = [](int dayA, int rowA, int dayB, int rowB) {
        return dayA != dayB ? dayA < dayB : rowA < rowB;
    };
    DayCellScanner scanner;
    for (int i = 0; i < n; ++i) {
        // Days this row can still improve on: the rest of the range beyond the best so far.
        int lo = r.firstDay, hi = r.lastDay;
        if (r.backwards) {
            hi = std::min(hi, i < r.fromRow ? r.fromDay : r.fromDay - 1);
            if (best)
                lo = std::max(lo, best->day);
        } else {
            // A row below the start row may hit on the start day itself, since in day-then-row
            // order it comes after the start. Rows above it, and the start row, must begin a day
            // later. Forward from row 3, day 100: row 5 is searched from day 100, row 2 from day
            // 101.
            lo = std::max(lo, i > r.fromRow ? r.fromDay : r.fromDay + 1);
            // best's own day stays in the window. before() then decides a same-day hit by its row.
            if (best)
                hi = std::min(hi, best->day);
        }
        if (lo > hi)
            continue;
        scanner.scan(rows[size_t(i)].cells, lo, hi, [&](int day, QStringView text) {
            if (!matches(text, r.text, r.match))
                return true;
            // Backwards, a hit is better when it comes after the best in day-then-row order,
            // because the search wants the one nearest the start.
            const bool better = !best || (r.backwards ? before(best->day, best->row, day, i)
                                                      : before(day, i, best->day, best->row));
            if (better)
                best = FindHit{i, day};
            return true;
        });
    }
    return best;
}

} // namespace qv
