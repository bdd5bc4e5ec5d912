#pragma once
// Count Marked Cells and Add Marked Cells: the cells of one row or of every row that carry
// a flag over an inclusive range of days, counted, or the numbers written after the flag
// added up. A run reads a snapshot of the rows, so edits made meanwhile do not disturb it,
// and reads each row's cell string once for the whole range.

#include <QLocale>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

#include "count/core/CountValue.h"
#include "store/RosterDoc.h"

namespace qv {

enum class CountMode { Count, Add };
enum class FlagMatch { BeginsWith, Contains };

struct CountRequest {
    CountMode mode = CountMode::Count;
    QString flag;                 // as typed: blanks at either end are dropped
    FlagMatch match = FlagMatch::BeginsWith;
    bool ignoreCase = false;      // cell text and flag compared in upper case
    bool allRows = false;
    int currentRow = 0;           // the one row walked when allRows is false
    int firstDay = 0;             // day numbers (DayNumber), both days included
    int lastDay = 0;
};

struct CountRowResult {
    int row = 0;
    QString name;                 // empty when the record holds none
    int count = 0;
    Fixed4 total = 0;
};

struct CountResult {
    bool abandoned = false;
    qint64 cellCount = 0;
    Fixed4 total = 0;             // stays 0 in count mode
    bool accurate = true;         // false: a value was read leniently or held at the limit
    // The flag as last compared: trimmed, and upper case once ignore case has compared a cell.
    QString flagUsed;
    qint64 steps = 0;             // days walked over all rows
    std::vector<CountRowResult> rows;  // each row walked, in order; its size is the rows walked
};

// How a run keeps its caller's window alive. Every hook may be left empty.
struct CountHooks {
    // After each slice of the walk, with the days walked so far: let pending events run
    // here and move the progress bar. False abandons the run at once.
    std::function<bool(qint64 steps)> progress;
    // The range's last day, read again after each slice (the box may have been changed).
    std::function<int()> lastDay;
    // The first day, read again as each row's walk begins.
    std::function<int()> firstDay;
    // Each row as its walk ends: the all-rows report prints its line here.
    std::function<void(const CountRowResult&)> rowWalked;
    // The length of a slice; zero makes every day a slice of its own.
    std::chrono::milliseconds slice{30};
};

// Why Proceed refuses a request, in the order the checks are made.
enum class CountRefusal {
    None,
    WrongDates,   // the last day is before the first
    NoSelection,  // the flag is empty once trimmed
    InvalidRow,   // the current row is the new-row line (checked in either rows mode)
};
CountRefusal CheckCount(const CountRequest& request, bool onNewRowLine);

// The days a walk from firstDay to lastDay visits: one per calendar date, so the number
// DayNumber leaves out after 28 February of 2100 (and of 2200, 2300, ...) is not one.
// Below 1 when lastDay is before firstDay. Times the rows walked, the progress bar's maximum.
qint64 DaysInRange(int firstDay, int lastDay);

class CountEngine {
public:
    // Values after the flag are read strictly in this locale.
    explicit CountEngine(const QLocale& locale = QLocale());

    // Walks the request's rows of the snapshot from the first day until a day after the
    // last (at least one day a row). A current row beyond the snapshot walks no row. Only
    // days of five digits, those of the roster's years, have cells; a flag holding "~"
    // matches nothing, since no cell text can hold it.
    CountResult run(const RosterSnapshot& rows, const CountRequest& request, const CountHooks& hooks = {}) const;

    const ValueReader& values() const { return reader; }

private:
    ValueReader reader;
};

} // namespace qv
