#include "view/core/ColumnKinds.h"

#include "view/core/WindowModel.h"

namespace qv {

int ColumnKindOf(int k, int startnum, bool narrow, int weekLength, int today)
{
    if (k <= 0)
        return KindDay;
    if (IsSeparator(k, narrow))
        return KindSeparator;
    const int day = ColumnDay(startnum, k, narrow);
    int kinds = KindDay;
    // Day numbers one above a multiple of 7 are Sundays, so (day + 6) mod 7 is 0 on a
    // Sunday and 6 on a Saturday.
    const int weekday = ((day + 6) % 7 + 7) % 7;
    if (weekLength == 7 && (weekday == 0 || weekday == 6))
        kinds |= KindWeekend;
    if (day == today)
        kinds |= KindToday;
    return kinds;
}

} // namespace qv
