#pragma once
// The staffing line: for each day of a range, how many rows hold a cell whose text begins
// with a code (case-sensitive unless told otherwise). Kept per row, so an edit costs
// one pass over the rows it changed, not over the roster.

#include <QString>
#include <array>
#include <vector>

#include "store/RosterDoc.h"

namespace qv {

class StaffingCounts {
public:
    // Counts every row of days first .. first + count - 1; one pass over each cell string,
    // read through the document, which keeps no more of them than its cache holds.
    void reset(const RosterDoc& doc, int firstDay, int count, const QString& code,
               Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Follows a command, undo or redo: only the rows it changed are read again (all of them
    // when rows were added or deleted).
    void update(const RosterDoc& doc, const RosterChange& change);

    int firstDay() const { return first; }
    int dayCount() const { return int(totals.size()); }
    const QString& code() const { return wanted; }
    Qt::CaseSensitivity codeCase() const { return cs; }
    // Rows holding the code on day; 0 outside the range.
    int count(int day) const;

private:
    void readRow(const RosterDoc& doc, int i, bool add);
    int first = 0;
    QString wanted;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    std::vector<int> totals;
    std::vector<std::vector<int>> perRow;  // the days of the range each row holds the code on
};

// Whether the count falls short of the weekday's minimum (minimums by weekday, Sunday =
// index 0; 0 is no minimum).
bool BelowMinimum(int count, int weekdaySunday1, const std::array<int, 7>& minimum);

} // namespace qv
