/*
 * Counts, for each day of a range, the rows whose cell text begins with a code, and remembers for
 * each row which days it added. reset rebuilds both from the document. update re-reads only the
 * changed rows by first taking their recorded days off the totals, then adding the fresh matches,
 * so perRow must stay aligned with the document's rows.
 */
#include "count/core/Staffing.h"

#include <array>

#include "store/CellString.h"

namespace qv {

void StaffingCounts::reset(const RosterDoc& doc, int firstDay, int count, const QString& code,
                           Qt::CaseSensitivity codeCase)
{
    first = firstDay;
    wanted = code;
    cs = codeCase;
    // A negative count gives an empty range, on which readRow reads nothing.
    totals.assign(size_t(std::max(count, 0)), 0);
    perRow.assign(size_t(doc.rowCount()), {});
    for (int i = 0; i < doc.rowCount(); ++i)
        readRow(doc, i, true);
}

void StaffingCounts::readRow(const RosterDoc& doc, int i, bool add)
{
    std::vector<int>& days = perRow[size_t(i)];
    if (!add) {
        for (int d : days)
            --totals[size_t(d - first)];
        days.clear();
    }
    if (wanted.isEmpty() || totals.empty())
        return;
    const std::vector<std::optional<QString>> texts = doc.dayTexts(i, first, int(totals.size()));
    for (int k = 0; k < int(texts.size()); ++k) {
        // A day with no cell text never matches.
        if (texts[size_t(k)] && texts[size_t(k)]->startsWith(wanted, cs)) {
            days.push_back(first + k);
            ++totals[size_t(k)];
        }
    }
}

void StaffingCounts::update(const RosterDoc& doc, const RosterChange& change)
{
    // A change in the number of rows shifts row indices, so every row is read again.
    if (change.rowCount || size_t(doc.rowCount()) != perRow.size()) {
        reset(doc, first, int(totals.size()), wanted, cs);
        return;
    }
    for (int i : change.rows)
        if (i >= 0 && i < doc.rowCount())
            readRow(doc, i, false);
}

int StaffingCounts::count(int day) const
{
    const int k = day - first;
    return k >= 0 && k < int(totals.size()) ? totals[size_t(k)] : 0;
}

bool BelowMinimum(int count, int weekdaySunday1, const std::array<int, 7>& minimum)
{
    if (weekdaySunday1 < 1 || weekdaySunday1 > 7)
        return false;
    // weekdaySunday1 of 1 reads minimum[0]. A count of 2 against a minimum of 3 is short, and a
    // minimum of 0 is never short.
    const int least = minimum[size_t(weekdaySunday1 - 1)];
    return least > 0 && count < least;
}

} // namespace qv
