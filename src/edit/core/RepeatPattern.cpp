/*
 * Computes and stores Repeat Pattern on one row's cell string. PlanRepeat works on the string
 * alone. It lists every target day, finds the existing entries in one scan, records a splice for
 * each entry it changes or removes and an appended tail for new days, and then builds the new
 * string in a single left-to-right copy. RepeatPattern reads the row, calls PlanRepeat, and stores
 * the result through doc.run as one command only when some day was written.
 */
#include "edit/core/RepeatPattern.h"

#include <algorithm>

#include "store/CellString.h"
#include "store/DayCells.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

namespace qv {

std::pair<int, int> PatternSpan(int firstDay, int lastDay, int weekLength)
{
    if (weekLength == 5 && WeekdayOfDayNumber(lastDay) == 6)  // Friday
        lastDay += 2;
    return {firstDay, lastDay};
}

RepeatResult PlanRepeat(const QString& cellsIn, const RepeatRequest& r)
{
    RepeatResult out;
    // A null cell string is treated as "~", which is also what is returned when nothing is
    // planned.
    const QString cells = cellsIn.isNull() ? QStringLiteral("~") : cellsIn;
    out.cells = cells;
    const int period = r.lastDay - r.firstDay + 1;
    if (period <= 0 || r.cells.empty())
        return out;
    // The days written, in day order, with the pattern's text for each.
    std::vector<std::pair<int, const QString*>> targets;
    // start is a whole number of periods, so the first copy begins one period after the pattern.
    // Example: cells on days 100 to 104 with firstDay 100, lastDay 106 and untilDay 115 write days
    // 107 to 111, then 114 and 115. The loop stops at 116.
    for (int start = period; r.cells.front().first + start <= r.untilDay; start += period) {
        for (const auto& [day, text] : r.cells) {
            const int target = day + start;
            // Cells are taken in their given order, and the first one past untilDay ends that
            // period's copy.
            if (target > r.untilDay)
                break;
            if (r.weekdaysOnly) {
                const int wd = WeekdayOfDayNumber(target);
                if (wd == 1 || wd == 7)
                    continue;
            }
            targets.emplace_back(target, &text);
        }
    }
    if (targets.empty())
        return out;

    // Where each target day's entry stands now: one pass over the row.
    struct Entry {
        qsizetype text = -1;  // first character of the text; -1: no entry
        qsizetype end = 0;    // the terminating "~", or the string's end
    };
    const int lo = targets.front().first;
    std::vector<Entry> old(size_t(targets.back().first - lo + 1));
    DayCellScanner scanner;
    const char16_t* const base = QStringView(cells).utf16();
    // The scanner passes each day's text as a view into cells. Its distance from base gives the
    // text's start offset, and start plus size gives the position of its terminating "~".
    scanner.scan(cells, lo, targets.back().first, [&](int day, QStringView text) {
        const qsizetype at = text.utf16() - base;
        old[size_t(day - lo)] = {at, at + text.size()};
        return true;
    });

    // The same changes as storing each day's text in turn (StoreDayText), made in one pass:
    // entries changed where they stand, new ones appended in day order.
    struct Splice {
        qsizetype from, to;
        QString insert;
    };
    std::vector<Splice> splices;
    QString appended;
    for (const auto& [day, textPtr] : targets) {
        const QString& text = *textPtr;
        const Entry& e = old[size_t(day - lo)];
        const bool has = e.text >= 0;
        const QStringView oldText = has ? QStringView(cells).mid(e.text, e.end - e.text) : QStringView();
        const bool blank = RemovesEntry(text, EmptyText::Trimmed);
        // With keepFilled, a day whose present text is not blank is left alone and is not counted
        // as written.
        if (has && r.keepFilled && !RemovesEntry(oldText.toString(), EmptyText::Trimmed))
            continue;
        if (!has && blank)
            continue;
        // after points one past the "~". It is capped at the string's length for a last entry that
        // has no "~".
        const qsizetype after = has ? std::min<qsizetype>(e.end + 1, cells.size()) : 0;
        if (has && blank) {
            splices.push_back({e.text - 5, after, QString()});  // the key's digits, text and "~"
        } else if (has) {
            // The same text with its "~" already present needs no change and is not counted. The
            // same text at the very end of the string is rewritten so that it gains its "~".
            if (oldText == text && e.end < cells.size())
                continue;
            splices.push_back({e.text, after, text + QLatin1Char('~')});
        } else {
            // A new entry is written as the day number, then the text, then "~".
            appended += QString::number(day) + text + QLatin1Char('~');
        }
        if (!out.firstWritten)
            out.firstWritten = day;
        ++out.written;
    }
    if (!out.written)
        return out;
    // Splices are sorted by start so that the copy below walks cells once from left to right.
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from < b.from; });
    QString s;
    s.reserve(cells.size() + appended.size() + 1);
    qsizetype pos = 0;
    for (const Splice& sp : splices) {
        s += QStringView(cells).mid(pos, sp.from - pos);
        s += sp.insert;
        pos = sp.to;
    }
    s += QStringView(cells).mid(pos);
    if (!appended.isEmpty()) {
        // A "~" is added first if missing, so the first new day number does not run into the last
        // entry's text.
        if (!s.endsWith(QLatin1Char('~')))
            s += QLatin1Char('~');
        s += appended;
    }
    out.cells = s;
    return out;
}

bool RepeatPattern(RosterDoc& doc, const RepeatRequest& request)
{
    if (request.row < 0 || request.row >= doc.rowCount())
        return false;
    const RepeatResult plan = PlanRepeat(doc.cells(request.row), request);
    // When nothing is written, the function returns true without opening a command, so no empty
    // undo step is made.
    if (plan.written == 0)
        return true;
    return doc.run(QStringLiteral("Repeat Pattern"), [&] {
        // The focus goes to the first day written, so undo and redo show where the change began.
        doc.focusOn(request.row, plan.firstWritten);
        return doc.setCells(request.row, plan.cells);
    });
}

} // namespace qv
