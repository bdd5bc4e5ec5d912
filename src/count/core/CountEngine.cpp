#include "count/core/CountEngine.h"

#include <QElapsedTimer>
#include <algorithm>

namespace qv {

namespace {

// Cells are kept under five-digit day numbers only. A key of more or fewer digits would
// match an entry whose digits merely begin like it (a 1929 cell whose text starts with a
// digit, read again as a day of 2183), so such days have no cell.
constexpr int kFirstCellDay = 10000;
constexpr int kLastCellDay = 99999;

// Days walked between two checks of the clock: a few microseconds of work.
constexpr qint64 kDaysPerCheck = 4096;

// DayNumber takes every year divisible by 4 for a leap year, so after 28 February of
// 1900, 2100, 2200, 2300, 2500, ... it leaves out a number that no date has.
qint64 lostDayOf(qint64 century) { return 365 * (century - 1900) + ((century - 1) / 4 - 474) + 60; }

// How many left-out numbers are at or below n.
qint64 lostDaysUpTo(qint64 n)
{
    if (n < lostDayOf(1900))
        return 0;
    qint64 c = (1900 + (n - 1) * 4 / 1461) / 100 * 100 + 100;
    while (lostDayOf(c) > n)
        c -= 100;
    return (c - 1900) / 100 + 1 - (c / 400 - 1900 / 400);
}

bool isLostDay(qint64 n) { return lostDaysUpTo(n) != lostDaysUpTo(n - 1); }

qint64 daysBetween(qint64 first, qint64 last)
{
    return last - first + 1 - (lostDaysUpTo(last) - lostDaysUpTo(first - 1));
}

const int kLostCellDay = int(lostDayOf(2100));  // the only one with five digits

// A day's cell in a cell string: its text runs from start to end.
struct Cell {
    int day;
    qsizetype start;
    qsizetype end;
};

// Finds the cells of days lo..hi in one pass and appends them in day order. A day's cell
// is the first entry whose "~" and digits make its key, as FindDayText reads it; seen
// marks the days found, so a later entry for the same day is passed over.
void scanCells(QStringView s, qint64 lo, qint64 hi, std::vector<Cell>& out, std::vector<quint64>& seen)
{
    lo = std::max<qint64>(lo, kFirstCellDay);
    hi = std::min<qint64>(hi, kLastCellDay);
    if (lo > hi)
        return;
    const size_t from = out.size();
    bool sorted = true;
    const char16_t* const b = s.utf16();
    const qsizetype n = s.size();
    qsizetype p = 0;
    while (p < n && b[p] != u'~')
        ++p;
    while (p < n) {
        qsizetype q = p + 1;
        while (q < n && b[q] != u'~')
            ++q;
        // Five characters before the next "~": digits of a day when they are digits.
        if (q - p > 5 && b[p + 1] >= u'1' && b[p + 1] <= u'9') {
            int day = 0;
            int k = 1;
            for (; k <= 5 && b[p + k] >= u'0' && b[p + k] <= u'9'; ++k)
                day = day * 10 + (b[p + k] - u'0');
            if (k > 5 && day >= lo && day <= hi && day != kLostCellDay) {
                const int bit = day - kFirstCellDay;
                quint64& word = seen[size_t(bit >> 6)];
                const quint64 mask = quint64(1) << (bit & 63);
                if (!(word & mask)) {
                    word |= mask;
                    if (out.size() > from && out.back().day > day)
                        sorted = false;
                    out.push_back({day, p + 6, q});
                }
            }
        }
        p = q;
    }
    if (!sorted)
        std::sort(out.begin() + qsizetype(from), out.end(), [](const Cell& a, const Cell& c) { return a.day < c.day; });
}

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The text after the flag as the upper-cased cell would give it.
QStringView upperOf(QStringView s, QString& scratch)
{
    for (QChar c : s) {
        if ((c >= u'a' && c <= u'z') || c.unicode() >= 0x80) {
            scratch = s.toString().toUpper();
            return scratch;
        }
    }
    return s;
}

class FlagMatcher {
public:
    FlagMatcher(const QString& flag, FlagMatch rule, bool ignoreCase)
        : flag(ignoreCase ? flag.toUpper() : flag),
          rule(rule),
          ignoreCase(ignoreCase),
          never(flag.contains(u'~')),
          asciiFlag(isAscii(this->flag))
    {
    }

    // On a match, value is the text after the flag: after its first occurrence for the
    // contains rule, in upper case with ignore case.
    bool match(QStringView text, QString& scratch, QStringView& value) const
    {
        if (never)
            return false;
        const qsizetype n = flag.size();
        if (!ignoreCase)
            return exact(text, value);
        if (asciiFlag) {
            // Upper case keeps the length of ASCII text, so positions stay where they are
            // and no upper-cased copy is needed.
            if (rule == FlagMatch::BeginsWith) {
                bool ascii = true;
                for (qsizetype i = 0; i < n && i < text.size() && ascii; ++i) {
                    const char16_t c = text[i].unicode();
                    if (c >= 0x80)
                        ascii = false;
                    else if ((c >= u'a' && c <= u'z' ? c - 32 : c) != flag[i].unicode())
                        return false;
                }
                if (ascii) {
                    if (text.size() < n)
                        return false;
                    value = upperOf(text.mid(n), scratch);
                    return true;
                }
            } else if (isAscii(text)) {
                const qsizetype i = text.indexOf(flag, 0, Qt::CaseInsensitive);
                if (i < 0)
                    return false;
                value = upperOf(text.mid(i + n), scratch);
                return true;
            }
        }
        // Upper case may change the length (a sharp s becomes SS).
        scratch = text.toString().toUpper();
        return exact(scratch, value);
    }

private:
    bool exact(QStringView text, QStringView& value) const
    {
        if (rule == FlagMatch::BeginsWith) {
            if (!text.startsWith(flag))
                return false;
            value = text.mid(flag.size());
            return true;
        }
        const qsizetype i = text.indexOf(flag);
        if (i < 0)
            return false;
        value = text.mid(i + flag.size());
        return true;
    }

    const QString flag;
    const FlagMatch rule;
    const bool ignoreCase;
    const bool never;
    const bool asciiFlag;
};

} // namespace

CountRefusal CheckCount(const CountRequest& request, bool onNewRowLine)
{
    if (request.lastDay < request.firstDay)
        return CountRefusal::WrongDates;
    if (TrimBlanks(request.flag).isEmpty())
        return CountRefusal::NoSelection;
    if (onNewRowLine)
        return CountRefusal::InvalidRow;
    return CountRefusal::None;
}

qint64 DaysInRange(int firstDay, int lastDay)
{
    if (lastDay < firstDay)
        return qint64(lastDay) - firstDay + 1;
    return daysBetween(firstDay, lastDay);
}

CountEngine::CountEngine(const QLocale& locale) : reader(locale) {}

CountResult CountEngine::run(const RosterSnapshot& snapshot, const CountRequest& request, const CountHooks& hooks) const
{
    CountResult result;
    const QString flag = TrimBlanks(request.flag).toString();
    const FlagMatcher matcher(flag, request.match, request.ignoreCase);
    const bool add = request.mode == CountMode::Add;
    bool compared = false;
    const auto finish = [&](bool abandoned) {
        result.abandoned = abandoned;
        result.flagUsed = request.ignoreCase && compared ? flag.toUpper() : flag;
        return result;
    };

    const int rowCount = snapshot ? int(snapshot->size()) : 0;
    int from = 0, to = rowCount;
    if (!request.allRows) {
        from = request.currentRow;
        to = request.currentRow >= 0 && request.currentRow < rowCount ? from + 1 : from;
    }
    if (from < to)
        result.rows.reserve(size_t(to - from));

    const bool everyDay = hooks.slice.count() <= 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = request.lastDay;
    std::vector<Cell> cells;
    std::vector<quint64> seen(size_t((kLastCellDay - kFirstCellDay) / 64 + 1));
    QString scratch;

    for (int r = from; r < to; ++r) {
        const RosterRow& row = (*snapshot)[size_t(r)];
        const QString text = row.cells.toString();
        const QStringView s(text);
        CountRowResult rowResult;
        rowResult.row = r;
        rowResult.name = row.name;
        const qint64 first = hooks.firstDay ? hooks.firstDay() : request.firstDay;
        qint64 scanned = std::max(first, last);
        cells.clear();
        scanCells(s, first, scanned, cells, seen);
        size_t next = 0;
        qint64 d = isLostDay(first) ? first + 1 : first;
        for (;;) {
            const qint64 end = everyDay || last <= d ? d : std::min(last, d + kDaysPerCheck - 1);
            for (; next < cells.size() && cells[next].day <= end; ++next) {
                compared = true;
                QStringView value;
                if (!matcher.match(s.mid(cells[next].start, cells[next].end - cells[next].start), scratch, value))
                    continue;
                ++rowResult.count;
                ++result.cellCount;
                if (add) {
                    const Fixed4Value v = reader.read(value);
                    const bool rowHeld = AddFixed4(rowResult.total, v.value);
                    const bool held = AddFixed4(result.total, v.value);
                    if (!v.accurate || !rowHeld || !held)
                        result.accurate = false;
                }
            }
            result.steps += daysBetween(d, end);
            d = end + 1;
            if (isLostDay(d))
                ++d;
            if (everyDay || clock.elapsed() >= hooks.slice.count()) {
                if (hooks.progress && !hooks.progress(result.steps))
                    return finish(true);
                if (hooks.lastDay) {
                    last = hooks.lastDay();
                    if (last > scanned) {
                        scanCells(s, scanned + 1, last, cells, seen);
                        scanned = last;
                    }
                }
                clock.restart();
            }
            if (d > last)
                break;
        }
        for (const Cell& c : cells) {
            const int bit = c.day - kFirstCellDay;
            seen[size_t(bit >> 6)] &= ~(quint64(1) << (bit & 63));
        }
        result.rows.push_back(rowResult);
        if (hooks.rowWalked)
            hooks.rowWalked(result.rows.back());
    }
    return finish(false);
}

} // namespace qv
