#pragma once
// Marks a roster's cells carry besides their text, by row and day: a broken rule, a wish.
// The grid model asks for the days it shows; whoever keeps the rules answers.

#include <QString>

namespace qv {

class DayMarks {
public:
    virtual ~DayMarks() = default;
    // CellMark bits (platform/core/GridSource.h) of a row's day.
    virtual unsigned marks(int row, int day) const = 0;
    // What the marks of that day say, one line each; empty without marks.
    virtual QString note(int row, int day) const = 0;
    // What the names column shows right of a row's name (its totals); empty for nothing.
    virtual QString aside(int row) const { return {}; }
};

} // namespace qv
