#include "edit/core/RepeatPattern.h"

#include "store/CellString.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

namespace qv {

std::pair<int, int> PatternSpan(int firstDay, int lastDay, int weekLength)
{
    if (weekLength == 5 && WeekdayOfDayNumber(lastDay) == 6)  // Friday
        lastDay += 2;
    return {firstDay, lastDay};
}

RepeatResult PlanRepeat(const QString& cells, const RepeatRequest& r)
{
    RepeatResult out;
    out.cells = cells.isNull() ? QStringLiteral("~") : cells;
    const int period = r.lastDay - r.firstDay + 1;
    if (period <= 0 || r.cells.empty())
        return out;
    for (int start = period; ; start += period) {
        bool any = false;
        for (const auto& [day, text] : r.cells) {
            const int target = day + start;
            if (target > r.untilDay)
                break;
            any = true;
            if (r.weekdaysOnly) {
                const int wd = WeekdayOfDayNumber(target);
                if (wd == 1 || wd == 7)
                    continue;
            }
            const std::optional<QString> old = FindDayText(out.cells, target);
            const bool filled = old && !RemovesEntry(*old, EmptyText::Trimmed);
            if (filled && r.keepFilled)
                continue;
            // An empty pattern day clears what it lands on; an empty day stays without entry.
            if (RemovesEntry(text, EmptyText::Trimmed) && !old)
                continue;
            const QString next = StoreDayText(out.cells, target, text, EmptyText::Trimmed);
            if (next == out.cells)
                continue;
            out.cells = next;
            if (!out.firstWritten || target < out.firstWritten)
                out.firstWritten = target;
            ++out.written;
        }
        if (!any)
            break;
    }
    return out;
}

bool RepeatPattern(RosterDoc& doc, const RepeatRequest& request)
{
    if (request.row < 0 || request.row >= doc.rowCount())
        return false;
    const RepeatResult plan = PlanRepeat(doc.cells(request.row), request);
    if (plan.written == 0)
        return true;
    return doc.run(QStringLiteral("Repeat Pattern"), [&] {
        doc.focusOn(request.row, plan.firstWritten);
        return doc.setCells(request.row, plan.cells);
    });
}

} // namespace qv
