#pragma once
// What a window column is for the eye, besides its texts: a week separator that holds no
// day, a weekend day of a 7-day week, today. The grids shade and tint by it.

namespace qv {

enum ColumnKind {
    KindDay = 0,
    KindSeparator = 1,
    KindWeekend = 2,   // Saturday or Sunday, with a 7-day week only
    KindToday = 4,
};

// The kinds (bits of ColumnKind) of window column k for the window starting after
// `startnum`, the week length and today's day number. Column 0, the names, is none.
int ColumnKindOf(int k, int startnum, bool narrow, int weekLength, int today);

} // namespace qv
