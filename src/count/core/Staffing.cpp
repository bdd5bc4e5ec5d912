#include "count/core/Staffing.h"

#include <array>

#include "store/CellString.h"

namespace qv {

void StaffingCounts::reset(const RosterRows& rows, int firstDay, int count, const QString& code,
                           Qt::CaseSensitivity codeCase)
{
    first = firstDay;
    wanted = code;
    cs = codeCase;
    totals.assign(size_t(std::max(count, 0)), 0);
    perRow.assign(rows.size(), {});
    for (int i = 0; i < int(rows.size()); ++i)
        readRow(rows, i, true);
}

void StaffingCounts::readRow(const RosterRows& rows, int i, bool add)
{
    std::vector<int>& days = perRow[size_t(i)];
    if (!add) {
        for (int d : days)
            --totals[size_t(d - first)];
        days.clear();
    }
    if (wanted.isEmpty() || totals.empty())
        return;
    // The window's days share their leading digits, which the cell string's window reader
    // looks for sixteen characters at a time.
    const std::vector<std::optional<QString>> texts = FindDayTexts(rows[size_t(i)].cells, first, int(totals.size()));
    for (int k = 0; k < int(texts.size()); ++k) {
        if (texts[size_t(k)] && texts[size_t(k)]->startsWith(wanted, cs)) {
            days.push_back(first + k);
            ++totals[size_t(k)];
        }
    }
}

void StaffingCounts::update(const RosterRows& rows, const RosterChange& change)
{
    if (change.rowCount || rows.size() != perRow.size()) {
        reset(rows, first, int(totals.size()), wanted, cs);
        return;
    }
    for (int i : change.rows)
        if (i >= 0 && i < int(rows.size()))
            readRow(rows, i, false);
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
    const int least = minimum[size_t(weekdaySunday1 - 1)];
    return least > 0 && count < least;
}

} // namespace qv
