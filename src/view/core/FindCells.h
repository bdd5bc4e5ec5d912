#pragma once
// Find: the next row whose name holds a text, or the next cell whose text begins with or
// contains it (case ignored), from the current cell onward in time over all rows: the
// cells are taken day by day, and within one day row by row.

#include <QString>
#include <optional>

#include "store/RosterDoc.h"

namespace qv {

enum class FindWhat { CellText, Name };
enum class FindMatch { BeginsWith, Contains };

struct FindRequest {
    QString text;              // compared as typed, case ignored
    FindWhat what = FindWhat::CellText;
    FindMatch match = FindMatch::Contains;
    bool backwards = false;
    int fromRow = 0;           // the current cell: the search starts after it (before it
    int fromDay = 0;           // backwards); a name search goes from row to row
    int firstDay = 0;          // the days searched, both included
    int lastDay = 0;
};

struct FindHit {
    int row = 0;
    int day = 0;               // 0 for a name
    bool operator==(const FindHit&) const = default;
};

// The first cell (or name) after the current one, nullopt when there is none up to the
// range's end (its start, backwards). An empty text finds nothing.
std::optional<FindHit> FindNext(const RosterRows& rows, const FindRequest& request);

// The days Find searches: 1 January 1928 to 1 January 2098.
int FindFirstDay();
int FindLastDay();

} // namespace qv
