#pragma once
// Repeat Pattern: the chosen block of one row is a pattern of days, laid again and again
// after itself up to a date, as one command of the roster document.

#include <QString>
#include <optional>
#include <vector>

namespace qv {

class RosterDoc;

struct RepeatRequest {
    int row = 0;
    // The pattern's day cells: each day the block shows a cell for, with its text (empty
    // for an empty cell). A column that holds no day cell (a week separator, a hidden or
    // narrowed weekend day) gives no entry, as Copy Block leaves it out of a paste.
    std::vector<std::pair<int, QString>> cells;
    int firstDay = 0;    // the pattern's span, both days included: it repeats every
    int lastDay = 0;     // lastDay - firstDay + 1 days
    int untilDay = 0;    // the last day written
    bool keepFilled = true;   // a day whose cell holds text keeps it
    bool weekdaysOnly = false;  // a 5-day week: Saturdays and Sundays are never written
};

// The span of a block from its first to its last day cell. With a 5-day week a block that
// ends on a Friday takes in the hidden weekend after it, so a week chosen Monday to
// Friday repeats every seven days.
std::pair<int, int> PatternSpan(int firstDay, int lastDay, int weekLength);

// The row's cell string after the repeat, and the first day written (0: none).
struct RepeatResult {
    QString cells;
    int firstWritten = 0;
    int written = 0;
};
RepeatResult PlanRepeat(const QString& cells, const RepeatRequest& request);

// The command "Repeat Pattern": one transaction, one undo step. False with the document's
// lastError() when the store refused; true and nothing stored when nothing changes.
bool RepeatPattern(RosterDoc& doc, const RepeatRequest& request);

} // namespace qv
