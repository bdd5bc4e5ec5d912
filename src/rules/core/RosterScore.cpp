/*
 * Decodes cell texts into code indexes and minutes, and reads them into a RuleGrid that reaches
 * past the checked range by MarginFor's margin. RowCheck checks one grid row for follower pairs,
 * runs, period limits and weekends, and appends breaks to a shared vector. ScoreRange runs it on
 * every row and sorts each row's breaks by day. It then adds cover gaps and unmet wishes to the
 * weighted objective. BreaksAround and CheckTypedCell run the same check limited by a focus day.
 * CompiledRules is built once per call and turns the model into per-index tables the check reads.
 */
#include "rules/core/RosterScore.h"

#include "rules/core/PersonTotals.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

#include "count/core/CountValue.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

namespace qv::rules {

namespace {

// Decodes cell texts with one look-up table of the codes.
class CellDecoder {
public:
    // With a repeated code the later index wins, since QHash::insert replaces the earlier entry.
    explicit CellDecoder(const RulesModel& model) : model(model)
    {
        for (size_t i = 0; i < model.codes.size(); ++i)
            index.insert(model.codes[i].code, int(i));
    }
    // Empty or blank text stays kEmpty, and a first word that is no code gives kNote with 0
    // minutes. A Work code counts its length whatever follows it. An Absence code counts its
    // length or the hours written after it. A DayOff code counts 0.
    RuleCell decode(QStringView text, const ValueReader& numbers) const
    {
        const QStringView t = TrimBlanks(text);
        if (t.isEmpty())
            return {};
        const qsizetype blank = t.indexOf(u' ');
        const QStringView word = blank < 0 ? t : t.left(blank);
        const auto it = index.constFind(word.toString());
        if (it == index.constEnd())
            return {kNote, 0};
        const CodeMeaning& c = model.codes[size_t(*it)];
        RuleCell cell{int16_t(*it), 0};
        if (c.kind == CodeKind::Work)
            cell.minutes = c.length();
        else if (c.kind == CodeKind::Absence) {
            // value is fixed-point with kFixed4Unit units to 1. Multiplying by 60 before dividing,
            // plus half a unit, rounds to the nearest minute, so "H 7.5" gives 450.
            const QStringView rest = blank < 0 ? QStringView() : TrimBlanks(t.mid(blank));
            // As the count engine adds "H 7.5": the number after the code, in hours.
            cell.minutes = rest.isEmpty() ? c.length() : int((numbers.read(rest).value * 60 + kFixed4Unit / 2) / kFixed4Unit);
        }
        return cell;
    }

private:
    const RulesModel& model;
    QHash<QString, int> index;
};

// Monday of the day's week: a Wednesday (IsoWeekday 3) gives day - 2.
int weekStart(int day) { return day - (IsoWeekday(day) - 1); }

void monthBounds(int day, int* first, int* last)
{
    const QDate d = DateOfDayNumber(day);
    *first = DayNumber(d.year(), d.month(), 1);
    *last = *first + d.daysInMonth() - 1;
}

QString hoursText(int minutes) { return HoursText(minutes); }

QString weekendsText(int n) { return QString::number(n) + (n == 1 ? QLatin1String(" weekend") : QLatin1String(" weekends")); }

const char* periodWords(Period p)
{
    switch (p) {
    case Period::Week: return "in the week";
    case Period::Month: return "in the month";
    case Period::Range: return "in the range";
    }
    return "";
}

// The check of one row. With a focus day, only what a cell on that day can change.
class RowCheck {
public:
    // The contract is found by the row's name, so a nameless row gets the default. Breaks go onto
    // out, which ScoreRange shares across rows.
    RowCheck(const CompiledRules& rules, const RuleGrid& grid, int r, int first, int last, std::optional<int> focus,
             std::vector<RuleBreak>& out)
        : rules(rules), grid(grid), r(r), first(first), last(last), focus(focus), out(out),
          contract(rules.model.contractOf(grid.names[size_t(r)]))
    {
    }

    // This order sets the order of breaks with equal first and last days, since sortBreaks is
    // stable.
    void run()
    {
        followers();
        runs();
        periods();
        weekends();
    }

private:
    // Days outside the grid count as not worked and as kEmpty, so they end runs and make no
    // follower pair.
    bool works(int day) const { return grid.holds(day) && rules.works(grid.at(r, day).code); }
    int16_t code(int day) const { return grid.holds(day) ? grid.at(r, day).code : kEmpty; }
    // A run passes when it holds the focus day or lies right next to it, since that day can join
    // it to a neighbour. With focus 10, a run 11 .. 14 passes but 12 .. 14 does not.
    bool near(int a, int b) const { return !focus || (b >= *focus - 1 && a <= *focus + 1); }
    bool within(int a, int b) const { return !focus || (*focus >= a && *focus <= b); }

    void add(Rule rule, int a, int b, int value, int limit, Period period, const QString& code, const QString& text)
    {
        out.push_back(RuleBreak{rule, grid.rows[size_t(r)], grid.names[size_t(r)], a, b, value, limit, period, code,
                                text});
    }

    // Going from first - 1 to last checks the pair entering the range and the pair leaving it.
    // With a focus, only the two pairs holding the focus day are checked.
    void followers()
    {
        for (int d = first - 1; d <= last; ++d) {
            if (focus && d != *focus - 1 && d != *focus)
                continue;
            const int16_t a = code(d), b = code(d + 1);
            if (rules.forbids(a, b)) {
                const QString pair = rules.model.codes[size_t(a)].code + u' ' + rules.model.codes[size_t(b)].code;
                add(Rule::NotFollowedBy, d, d + 1, 0, 0, Period::Range, pair,
                    rules.model.codes[size_t(a)].code + QStringLiteral(" then ") + rules.model.codes[size_t(b)].code);
            }
        }
    }

    void runs()
    {
        // Both walks stop at the grid's ends, so a run is seen only as far as MarginFor read.
        const int gridLast = grid.firstDay + grid.dayCount - 1;
        int d = first;
        // Back to the start of the run the first day is in.
        while (d > grid.firstDay && works(d - 1) == works(first))
            --d;
        while (d <= last) {
            const bool on = works(d);
            int e = d;
            // e may pass last, so a run that goes on after the range is measured whole within the
            // grid.
            while (e < gridLast && works(e + 1) == on)
                ++e;
            const int len = e - d + 1;
            // A run starting on or before first, or ending on or after last, may go on outside the
            // checked days. The least-rules skip such a run, while the most-rule still counts it.
            // With first 10, a run 8 .. 12 touches.
            const bool touches = d <= first || e >= last;
            if (near(d, e)) {
                if (on && contract.mostDaysInRow && len > *contract.mostDaysInRow)
                    add(Rule::MostDaysInRow, d, e, len, *contract.mostDaysInRow, Period::Range, QString(),
                        QString::number(len) + QLatin1String(" shifts in a row; most ") + QString::number(*contract.mostDaysInRow));
                if (on && !touches && contract.leastDaysInRow && len < *contract.leastDaysInRow)
                    add(Rule::LeastDaysInRow, d, e, len, *contract.leastDaysInRow, Period::Range, QString(),
                        QString::number(len) + (len == 1 ? QLatin1String(" shift") : QLatin1String(" shifts")) + QLatin1String(" in a row; least ") +
                            QString::number(*contract.leastDaysInRow));
                if (!on && !touches && contract.leastDaysOffInRow && len < *contract.leastDaysOffInRow)
                    add(Rule::LeastDaysOffInRow, d, e, len, *contract.leastDaysOffInRow, Period::Range, QString(),
                        QString::number(len) + (len == 1 ? QLatin1String(" day") : QLatin1String(" days")) + QLatin1String(" off in a row; least ") +
                            QString::number(*contract.leastDaysOffInRow));
            }
            d = e + 1;
        }
    }

    // Minutes and shifts of each code over a and b; `whole` when the period lies in the range.
    void period(Period p, int a, int b, bool whole)
    {
        // With a focus, a period not holding the focus day is skipped.
        if (!within(a, b))
            return;
        int minutes = 0;
        std::vector<int> counts(rules.minutes.size(), 0);
        // Days of the period outside the grid are not counted.
        for (int d = std::max(a, grid.firstDay); d <= b && grid.holds(d); ++d) {
            const RuleCell& c = grid.at(r, d);
            minutes += c.minutes;
            if (c.code >= 0)
                ++counts[size_t(c.code)];
        }
        const size_t i = size_t(p);
        const QString where = QLatin1String(periodWords(p));
        // Most-limits are checked for every period, cut ones included. Least-limits are checked
        // only when whole is set.
        if (const auto& most = contract.mostMinutes[i]; most && minutes > *most)
            add(Rule::MostMinutes, a, b, minutes, *most, p, QString(),
                hoursText(minutes) + QLatin1String(" hours ") + where + QLatin1String("; most ") + hoursText(*most));
        if (const auto& least = contract.leastMinutes[i]; whole && least && minutes < *least)
            add(Rule::LeastMinutes, a, b, minutes, *least, p, QString(),
                hoursText(minutes) + QLatin1String(" hours ") + where + QLatin1String("; least ") + hoursText(*least));
        for (const auto& [name, limits] : contract.mostShifts) {
            const auto& most = limits[i];
            // A limit on a code the model lacks sees 0 shifts.
            const int k = rules.model.codeIndex(name);
            const int n = k >= 0 ? counts[size_t(k)] : 0;
            if (most && n > *most)
                add(Rule::MostShifts, a, b, n, *most, p, name,
                    QStringLiteral("%1 %2 %3; most %4").arg(n).arg(name, where).arg(*most));
        }
    }

    void periods()
    {
        // Weeks step by 7 from the Monday of first's week. A week is whole only when its Monday
        // and Sunday both lie in the range, so with first a Wednesday the first week is cut.
        for (int w = weekStart(first); w <= last; w += 7)
            period(Period::Week, w, w + 6, w >= first && w + 6 <= last);
        // m jumps past each month's end, so every month the range touches is checked once.
        for (int m = first; m <= last;) {
            int a = 0, b = 0;
            monthBounds(m, &a, &b);
            period(Period::Month, a, b, a >= first && b <= last);
            m = b + 1;
        }
        period(Period::Range, first, last, true);
    }

    bool weekendWorked(int saturday) const { return works(saturday) || works(saturday + 1); }

    void weekends()
    {
        if (contract.mostWeekendsPerMonth)
            for (int m = first; m <= last;) {
                int a = 0, b = 0;
                monthBounds(m, &a, &b);
                m = b + 1;
                // b + 1 lets a focus on the Sunday after a month-ending Saturday reach that
                // month's count.
                if (!within(a, b + 1))
                    continue;
                int n = 0;
                // s starts at the first Saturday on or after a: a Thursday (4) adds 2 and a Sunday
                // (7) adds 6. A weekend thus belongs to its Saturday's month.
                for (int s = a + (6 - IsoWeekday(a) + 7) % 7; s <= b; s += 7)
                    n += weekendWorked(s) ? 1 : 0;
                if (n > *contract.mostWeekendsPerMonth)
                    add(Rule::MostWeekendsPerMonth, a, b, n, *contract.mostWeekendsPerMonth, Period::Month, QString(),
                        QStringLiteral("%1 in the month; most %2").arg(weekendsText(n)).arg(*contract.mostWeekendsPerMonth));
            }
        if (contract.mostWeekendsInRange && within(first, last)) {
            // With first a Monday, first - 1 is a Sunday and s starts at first + 5. With first a
            // Sunday, s is first - 1.
            int n = 0;
            // Every weekend with a day in the range; the Saturday before a Sunday first day too.
            for (int s = first - 1 + (6 - IsoWeekday(first - 1) + 7) % 7; s <= last; s += 7)
                n += weekendWorked(s) ? 1 : 0;
            if (n > *contract.mostWeekendsInRange)
                add(Rule::MostWeekendsInRange, first, last, n, *contract.mostWeekendsInRange, Period::Range, QString(),
                    QStringLiteral("%1 in the range; most %2").arg(weekendsText(n)).arg(*contract.mostWeekendsInRange));
        }
    }

    const CompiledRules& rules;
    const RuleGrid& grid;
    int r, first, last;
    std::optional<int> focus;
    std::vector<RuleBreak>& out;
    const Contract& contract;
};

// Sorts only the breaks from index from on, by first then last day, so earlier rows' breaks stay
// put and ties keep the check's order.
void sortBreaks(std::vector<RuleBreak>& breaks, size_t from)
{
    std::stable_sort(breaks.begin() + qsizetype(from), breaks.end(), [](const RuleBreak& a, const RuleBreak& b) {
        return a.firstDay != b.firstDay ? a.firstDay < b.firstDay : a.lastDay < b.lastDay;
    });
}

} // namespace

RuleCell DecodeCell(const RulesModel& model, const QString& text, const ValueReader& numbers)
{
    return CellDecoder(model).decode(text, numbers);
}

// An absent text leaves a default cell: kEmpty with 0 minutes.
std::vector<RuleCell> DecodeCells(const RulesModel& model, const std::vector<std::optional<QString>>& texts)
{
    std::vector<RuleCell> out(texts.size());
    const CellDecoder decoder(model);
    const ValueReader numbers;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i])
            out[i] = decoder.decode(*texts[i], numbers);
    return out;
}

// Follower codes the model lacks are skipped. minutes holds each code's length, a DayOff code's
// included.
CompiledRules::CompiledRules(const RulesModel& model) : model(model)
{
    const size_t n = model.codes.size();
    forbidden.assign(n, std::vector<bool>(n, false));
    for (size_t i = 0; i < n; ++i) {
        minutes.push_back(model.codes[i].length());
        worked.push_back(model.codes[i].kind == CodeKind::Work);
        for (const QString& next : model.codes[i].notFollowedBy) {
            const int k = model.codeIndex(next);
            if (k >= 0)
                forbidden[i][size_t(k)] = true;
        }
    }
}

// margin is the largest mostDaysInRow of any contract plus 1, or 1 when none sets one. With a most
// of 5, a run through firstDay is read 6 days back, enough to show 6 in a row. The other bounds
// take in the whole months and weeks, plus the day before firstDay's week.
void MarginFor(const RulesModel& model, int firstDay, int lastDay, int* readFirst, int* readLast)
{
    int most = 0;
    const auto take = [&most](const Contract& c) {
        if (c.mostDaysInRow)
            most = std::max(most, *c.mostDaysInRow);
    };
    take(model.defaultContract);
    for (const auto& [person, c] : model.contracts)
        take(c);
    const int margin = most + 1;
    int monthFirst = 0, monthLast = 0, unused = 0;
    monthBounds(firstDay, &monthFirst, &unused);
    monthBounds(lastDay, &unused, &monthLast);
    *readFirst = std::min({firstDay - margin, monthFirst, weekStart(firstDay) - 1});
    // A Saturday that ends a month brings its Sunday.
    *readLast = std::max({lastDay + margin, monthLast + 1, weekStart(lastDay) + 6});
}

// An empty rows list means every roster row. A day with no text stays kEmpty.
RuleGrid ReadRuleGrid(const RosterDoc& doc, const RulesModel& model, int firstDay, int lastDay,
                      const std::vector<int>& rows)
{
    RuleGrid g;
    int a = 0, b = 0;
    MarginFor(model, firstDay, lastDay, &a, &b);
    g.firstDay = a;
    g.dayCount = b - a + 1;
    if (rows.empty())
        for (int i = 0; i < doc.rowCount(); ++i)
            g.rows.push_back(i);
    else
        g.rows = rows;
    g.cells.resize(g.rows.size() * size_t(g.dayCount));
    const CellDecoder decoder(model);
    const ValueReader numbers;
    for (size_t r = 0; r < g.rows.size(); ++r) {
        g.names.push_back(doc.name(g.rows[r]));
        const auto texts = doc.dayTexts(g.rows[r], a, g.dayCount);
        for (int d = 0; d < g.dayCount; ++d)
            if (texts[size_t(d)])
                g.cells[r * size_t(g.dayCount) + size_t(d)] = decoder.decode(*texts[size_t(d)], numbers);
    }
    return g;
}

// Empty when the day has no needs or lies outside the grid. A need for a code the model lacks
// reports 0 people.
std::vector<CoverGap> CoverOn(const RulesModel& model, const RuleGrid& grid, int day)
{
    std::vector<CoverGap> out;
    const auto needs = NeedsOn(model.cover, day);
    if (needs.empty() || !grid.holds(day))
        return out;
    std::vector<int> counts(model.codes.size(), 0);
    for (int r = 0; r < grid.rowCount(); ++r)
        if (const int16_t c = grid.at(r, day).code; c >= 0)
            ++counts[size_t(c)];
    for (const CoverNeed* n : needs) {
        const int k = model.codeIndex(n->code);
        out.push_back(CoverGap{n->code, k >= 0 ? counts[size_t(k)] : 0, n->requirement});
    }
    return out;
}

RosterScore ScoreRange(const RulesModel& model, const RuleGrid& grid, int firstDay, int lastDay)
{
    RosterScore score;
    const CompiledRules rules(model);
    score.breaks.reserve(size_t(grid.rowCount()) * 16);
    for (int r = 0; r < grid.rowCount(); ++r) {
        const size_t from = score.breaks.size();
        RowCheck(rules, grid, r, firstDay, lastDay, std::nullopt, score.breaks).run();
        // Sorting each row's slice alone keeps breaks ordered by row, then by day.
        sortBreaks(score.breaks, from);
    }
    ScoreParts& p = score.parts;
    std::vector<int> counts(model.codes.size());
    for (int day = firstDay; day <= lastDay; ++day) {
        const auto needs = NeedsOn(model.cover, day);
        if (needs.empty())
            continue;
        // Counts are reset each day and cover only the grid's rows.
        std::fill(counts.begin(), counts.end(), 0);
        for (int r = 0; r < grid.rowCount(); ++r)
            if (const int16_t c = grid.at(r, day).code; c >= 0)
                ++counts[size_t(c)];
        for (const CoverNeed* n : needs) {
            const int k = model.codeIndex(n->code);
            // With requirement 3 and 1 person, gap is -2: shortPeople grows by 2 and shortCost by
            // 2 x underWeight.
            const int gap = (k >= 0 ? counts[size_t(k)] : 0) - n->requirement;
            if (gap < 0) {
                p.shortPeople -= gap;
                p.shortCost -= qint64(gap) * n->underWeight;
            } else if (gap > 0) {
                p.overPeople += gap;
                p.overCost += qint64(gap) * n->overWeight;
            }
        }
    }
    QHash<QString, int> rowOf;
    // Filled from the last row back, so for a name on several rows the first row wins.
    for (int r = grid.rowCount() - 1; r >= 0; --r)
        rowOf.insert(grid.names[size_t(r)], r);
    for (const Wish& w : model.wishes) {
        const auto it = rowOf.constFind(w.person);
        // Wishes of people not in the grid, with an empty name, or for days outside the range are
        // passed over.
        if (it == rowOf.constEnd() || w.day < firstDay || w.day > lastDay || w.person.isEmpty())
            continue;
        const int16_t c = grid.at(*it, w.day).code;
        // A wish is unmet when holding its code differs from wanted, for instance when wanted is
        // false and the code was worked.
        const bool worked = c >= 0 && model.codes[size_t(c)].code == w.code;
        if (worked != w.wanted) {
            ++p.wishesUnmet;
            p.wishCost += w.weight;
        }
    }
    return score;
}

std::vector<RuleBreak> BreaksAround(const RulesModel& model, const RuleGrid& grid, int gridRow, int firstDay,
                                    int lastDay, int day)
{
    std::vector<RuleBreak> out;
    const CompiledRules rules(model);
    RowCheck(rules, grid, gridRow, firstDay, lastDay, day, out).run();
    sortBreaks(out, 0);
    return out;
}

std::vector<RuleBreak> CheckTypedCell(const RosterDoc& doc, const RulesModel& model, int row, int day, int firstDay,
                                      int lastDay)
{
    // Only the typed row is read, so it is grid row 0 and cover plays no part.
    const RuleGrid grid = ReadRuleGrid(doc, model, firstDay, lastDay, {row});
    return BreaksAround(model, grid, 0, firstDay, lastDay, day);
}

// Zero parts are left out and costs are not shown: 1 short and 3 unmet give "1 shift short, 3
// wishes not met".
QString DescribeScore(const ScoreParts& p)
{
    QStringList parts;
    const auto part = [&parts](qint64 n, const char* one, const char* many) {
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    part(p.shortPeople, "shift short", "shifts short");
    part(p.overPeople, "shift over", "shifts over");
    part(p.wishesUnmet, "wish not met", "wishes not met");
    return parts.isEmpty() ? QStringLiteral("every need and wish met") : parts.join(QStringLiteral(", "));
}

} // namespace qv::rules
