/*
 * Holds the open roster's rules model and, per row, that row's cells, breaks and mark bits over
 * the whole months the window shows. Each row's marks are computed on first request and then
 * cached. A window move that changes the month range drops the cache. A document change drops only
 * the changed rows, unless rows, names or tables changed, which clears everything. marksChanged
 * tells the view which rows to repaint, and an empty list means all rows. A second cache holds
 * each row's totals text for the month with the most days on screen. Both caches are cleared whole
 * when they reach kRowsKept entries.
 */
#include "rules/core/LiveRules.h"

#include <QDate>

#include "platform/core/GridSource.h"
#include "rules/core/PersonTotals.h"
#include "rules/core/RulesStore.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/core/RosterWindow.h"
#include "view/core/WindowModel.h"

namespace qv::rules {

namespace {

// Enough for any screen; a long scroll does not keep every row it passed.
constexpr size_t kRowsKept = 1024;

// Widens a to the first day of its month and b to the last day of its month: days from 10 March to
// 5 April give 1 March to 30 April.
void MonthsAround(int a, int b, int* first, int* last)
{
    const QDate from = DateOfDayNumber(a), to = DateOfDayNumber(b);
    *first = DayNumber(from.year(), from.month(), 1);
    *last = DayNumber(to.year(), to.month(), to.daysInMonth());
}

// Days with an ISO weekday of 6 or 7 count as weekend days.
bool Weekend(int day) { return IsoWeekday(day) >= 6; }

} // namespace

LiveRules::LiveRules(const RosterWindow& window, QObject* parent) : QObject(parent), window(window)
{
    connect(&window, &RosterWindow::windowChanged, this, &LiveRules::windowChanged);
    // A new layout can change lastColumn, and so which days are shown.
    connect(&window, &RosterWindow::laidOut, this, &LiveRules::windowChanged);
}

LiveRules::~LiveRules() = default;

void LiveRules::setRoster(RosterDoc* d, Database* database)
{
    // Only this object's connections to the old document are removed.
    if (doc)
        disconnect(doc, nullptr, this, nullptr);
    doc = d;
    db = database;
    if (doc) {
        connect(doc, &RosterDoc::changed, this, &LiveRules::documentChanged);
        // If the document is destroyed first, both pointers are cleared so no method reads a dead
        // document.
        connect(doc, &QObject::destroyed, this, [this] { setRoster(nullptr, nullptr); });
    }
    windowChanged();
    readRules();
}

void LiveRules::readRules()
{
    // The caches were built from the old model, and the old wishesOf points into rules.wishes, so
    // all of them go before the model is replaced; wishesOf is rebuilt afterwards.
    kept.clear();
    totals.clear();
    wishesOf.clear();
    compiled.reset();
    // A roster whose rules cannot be read is shown without marks; the rules' own windows say why.
    QString error;
    rules = doc && db ? ReadRules(*db, &error) : RulesModel();
    if (!error.isEmpty())
        rules = RulesModel();
    // With no codes, compiled stays null: check then marks only wishes, and aside returns nothing.
    if (!rules.codes.empty())
        compiled = std::make_unique<CompiledRules>(rules);
    for (const Wish& w : rules.wishes)
        wishesOf[w.person].push_back(&w);
    emit rulesChanged();
    emit marksChanged({});
}

void LiveRules::documentChanged(const RosterChange& change)
{
    if (change.tables) {
        // Codes, contracts, cover or wishes may have changed: they are read again.
        readRules();
        return;
    }
    if (change.rowCount || change.names) {
        // Rows moved, or a row now stands for another person.
        kept.clear();
        totals.clear();
        emit marksChanged({});
        return;
    }
    QList<int> rows;
    // Totals are always dropped, but only rows that had cached marks are reported, since a row
    // never painted needs no repaint.
    for (const int r : change.rows) {
        totals.erase(r);
        if (kept.erase(r))
            rows.append(r);
    }
    if (!rows.isEmpty())
        emit marksChanged(rows);
}

void LiveRules::windowChanged()
{
    int a = 0, b = -1;
    // The window's days are one run; a separator column repeats the day before it.
    const int shownFirst = ColumnDay(window.firstDay(), 1, window.narrow());
    // std::max(1, ...) keeps at least column 1's day as the last shown day when the window has no
    // later column.
    const int shownLast = ColumnDay(window.firstDay(), std::max(1, window.lastColumn()), window.narrow());
    // When no day is shown, a and b stay 0 and -1, an empty range, for which rowMarks returns
    // null.
    if (shownFirst > 0 && shownLast >= shownFirst)
        MonthsAround(shownFirst, shownLast, &a, &b);
    // The totals' month: the one with most days on screen, the earlier of two as many.
    int ta = 0, tb = -1, most = 0;
    // m jumps to the day after each month's end, so the loop visits one month at a time. Because
    // only a strictly larger count replaces most, the earlier month wins a tie.
    for (int m = a; m <= b;) {
        int mFirst = 0, mLast = 0;
        MonthsAround(m, m, &mFirst, &mLast);
        // A screen showing 28 March to 10 April gives March 4 days and April 10, so April's totals
        // are used.
        const int shown = std::min(mLast, shownLast) - std::max(mFirst, shownFirst) + 1;
        if (shown > most) {
            most = shown;
            ta = mFirst;
            tb = mLast;
        }
        m = mLast + 1;
    }
    if (ta != totalsFirst || tb != totalsLast) {
        totalsFirst = ta;
        totalsLast = tb;
        totals.clear();
        // When the marks' range is unchanged, the totals column still has to be repainted, so
        // marksChanged({}) is sent here; otherwise the emit further down covers it.
        if (a == first && b == last)
            emit marksChanged({});
    }
    if (a == first && b == last)
        return;
    first = a;
    last = b;
    kept.clear();
    emit marksChanged({});
}

bool LiveRules::concerns(const RuleBreak& b, int day, const RuleCell& c) const
{
    if (day < b.firstDay || day > b.lastDay)
        return false;
    // A most-rule is broken by the shifts it counts: those are marked, not the days off
    // between them.
    switch (b.rule) {
    case Rule::MostMinutes: return c.minutes > 0;
    case Rule::MostShifts: return c.code >= 0 && rules.codes[size_t(c.code)].code == b.code;
    case Rule::MostWeekendsPerMonth:
    // A weekend limit marks only the weekend days on which the person works.
    case Rule::MostWeekendsInRange: return Weekend(day) && compiled->works(c.code);
    default: return true;
    }
}

LiveRules::RowMarks LiveRules::check(int row) const
{
    RowMarks m;
    const int n = last - first + 1;
    m.bits.assign(size_t(n), 0);
    const QString person = doc->name(row);
    const auto wishes = wishesOf.constFind(person);
    // A row is read only if there are compiled rules or wishes for its person; otherwise every bit
    // stays zero.
    if (!compiled && wishes == wishesOf.cend())
        return m;
    // Only this row is read into the grid, so row 0 of the grid is this row.
    const RuleGrid grid = ReadRuleGrid(*doc, rules, first, last, {row});
    m.cells.reserve(size_t(n));
    for (int d = first; d <= last; ++d)
        m.cells.push_back(grid.holds(d) ? grid.at(0, d) : RuleCell());
    if (compiled) {
        m.breaks = ScoreRange(rules, grid, first, last).breaks;
        // Breaks can reach outside first .. last; only the shown days are marked.
        for (const RuleBreak& b : m.breaks)
            for (int d = std::max(b.firstDay, first); d <= std::min(b.lastDay, last); ++d)
                if (concerns(b, d, m.cells[size_t(d - first)]))
                    m.bits[size_t(d - first)] |= CellMarkBroken;
    }
    if (wishes != wishesOf.cend())
        for (const Wish* w : *wishes)
            if (w->day >= first && w->day <= last)
                m.bits[size_t(w->day - first)] |= CellMarkWish;
    return m;
}

const LiveRules::RowMarks* LiveRules::rowMarks(int row) const
{
    // Returns null when there is no document, the row is out of range, the day range is empty, or
    // there is nothing to check.
    if (!doc || row < 0 || row >= doc->rowCount() || last < first || (!compiled && wishesOf.empty()))
        return nullptr;
    auto it = kept.find(row);
    if (it == kept.end()) {
        if (kept.size() >= kRowsKept)
            kept.clear();
        // kept is mutable, so const paint calls can fill the cache.
        it = kept.emplace(row, check(row)).first;
    }
    return &it->second;
}

unsigned LiveRules::marks(int row, int day) const
{
    if (day < first || day > last)
        return 0;
    const RowMarks* m = rowMarks(row);
    return m ? m->bits[size_t(day - first)] : 0;
}

QString LiveRules::note(int row, int day) const
{
    const unsigned bits = marks(row, day);
    if (!bits)
        return {};
    // m is non-null here, because marks returned nonzero bits only through rowMarks.
    const RowMarks* m = rowMarks(row);
    QStringList lines;
    const RuleCell& c = m->cells[size_t(day - first)];
    if (bits & CellMarkBroken)
        for (const RuleBreak& b : m->breaks)
            if (concerns(b, day, c))
                lines << ruleTitle(b.rule) + QStringLiteral(": ") + b.text;
    if (bits & CellMarkWish) {
        for (const Wish* w : wishesOf.value(doc->name(row))) {
            if (w->day != day)
                continue;
            // A wish is met when being on its code matches what was wished: a wish against N on a
            // day worked as N is not met.
            const bool on = c.code >= 0 && rules.codes[size_t(c.code)].code == w->code;
            const bool met = w->wanted == on;
            lines << (w->wanted ? QStringLiteral("Wish for %1, weight %2") : QStringLiteral("Wish against %1, weight %2"))
                             .arg(w->code)
                             .arg(w->weight) +
                         (met ? QStringLiteral(": met") : QStringLiteral(": not met"));
        }
    }
    return lines.join(u'\n');
}

QString LiveRules::aside(int row) const
{
    if (!doc || !compiled || row < 0 || row >= doc->rowCount() || totalsLast < totalsFirst)
        return {};
    auto it = totals.find(row);
    if (it != totals.end())
        return it->second;
    if (totals.size() >= kRowsKept)
        totals.clear();
    const PersonTotals t = TotalsOf(rules, doc->row(row).cells, totalsFirst, totalsLast);
    const Contract& contract = rules.contractOf(doc->name(row));
    const size_t month = size_t(Period::Month);
    // The month's most-minutes limit is shown when set, else the least-minutes one; with neither,
    // only the hours appear.
    const std::optional<int> limit =
        contract.mostMinutes[month] ? contract.mostMinutes[month] : contract.leastMinutes[month];
    QString text = HoursText(t.minutes);
    if (limit)
        text += u'/' + HoursText(*limit);
    text += QStringLiteral(" h");
    // Only work codes with a count above zero are listed, in the model's order.
    for (size_t k = 0; k < rules.codes.size() && k < t.counts.size(); ++k)
        if (t.counts[k] > 0 && rules.codes[k].kind == CodeKind::Work)
            text += QStringLiteral("  %1 %2").arg(rules.codes[k].code).arg(t.counts[k]);
    return totals.emplace(row, text).first->second;
}

QString LiveRules::widestTotals() const
{
    if (!compiled)
        return {};
    // A sample text with wide digits for hours and limit, then at most four work codes, each with
    // a two-digit count.
    QString text = QStringLiteral("888.88/888 h");
    int shown = 0;
    for (const CodeMeaning& c : rules.codes)
        if (c.kind == CodeKind::Work && shown++ < 4)
            text += QStringLiteral("  %1 88").arg(c.code);
    return text;
}

QString LiveRules::ruleTitle(Rule rule)
{
    switch (rule) {
    case Rule::NotFollowedBy: return QStringLiteral("Not allowed the next day");
    case Rule::MostMinutes: return QStringLiteral("Most hours");
    case Rule::LeastMinutes: return QStringLiteral("Least hours");
    case Rule::MostShifts: return QStringLiteral("Most shifts of a code");
    case Rule::MostDaysInRow: return QStringLiteral("Most days in a row");
    case Rule::LeastDaysInRow: return QStringLiteral("Least days in a row");
    case Rule::LeastDaysOffInRow: return QStringLiteral("Least days off in a row");
    case Rule::MostWeekendsPerMonth: return QStringLiteral("Most weekends in a month");
    case Rule::MostWeekendsInRange: return QStringLiteral("Most weekends");
    }
    // A rule value that none of the cases list gets an empty title.
    return {};
}

} // namespace qv::rules
