/*
 * Counts, for a window of days, how many rows hold each code on each day, and keeps each row's
 * codes so a later change can take the old counts out and add the new ones. reset must run first
 * and sets the model pointer that the other methods read. update then follows changes while the
 * row count holds, and gapsOn compares the totals with the model's cover needs.
 */
#include "rules/core/CoverCounts.h"

#include <QStringList>

#include "store/RosterDoc.h"

namespace qv::rules {

void CoverCounts::reset(const RosterDoc& doc, const RulesModel& m, int firstDay, int count)
{
    model = &m;
    first = firstDay;
    days = std::max(0, count);
    codes.assign(size_t(doc.rowCount()), {});
    // people is a flat, day-major table: with 3 codes, day 2 and code 1 sit at 2 * 3 + 1 = 7.
    people.assign(size_t(days) * m.codes.size(), 0);
    for (int r = 0; r < doc.rowCount(); ++r)
        readRow(doc, r, 1);
    valid = true;
}

void CoverCounts::readRow(const RosterDoc& doc, int row, int sign)
{
    std::vector<int16_t>& mine = codes[size_t(row)];
    const size_t n = model->codes.size();
    // A negative sign subtracts the row's stored codes instead of reading the document, because
    // the document already holds the new text.
    if (sign < 0) {
        for (int d = 0; d < int(mine.size()); ++d)
            if (mine[size_t(d)] >= 0)
                --people[size_t(d) * n + size_t(mine[size_t(d)])];
        mine.clear();
        return;
    }
    const std::vector<RuleCell> cells = DecodeCells(*model, doc.dayTexts(row, first, days));
    // Days past the decoded cells stay kEmpty and are not counted.
    mine.assign(size_t(days), kEmpty);
    for (int d = 0; d < days && d < int(cells.size()); ++d) {
        mine[size_t(d)] = cells[size_t(d)].code;
        if (cells[size_t(d)].code >= 0)
            ++people[size_t(d) * n + size_t(cells[size_t(d)].code)];
    }
}

void CoverCounts::update(const RosterDoc& doc, const RosterChange& change)
{
    if (!valid)
        return;
    // Added or deleted rows shift the row indexes that the stored codes are kept by, so everything
    // is counted again.
    if (change.rowCount || int(codes.size()) != doc.rowCount()) {
        reset(doc, *model, first, days);
        return;
    }
    for (const int r : change.rows) {
        if (r < 0 || r >= int(codes.size()))
            continue;
        // A changed row is first taken out with its old codes, then read again with its new ones.
        readRow(doc, r, -1);
        readRow(doc, r, 1);
    }
}

std::vector<CoverGap> CoverCounts::gapsOn(int day) const
{
    std::vector<CoverGap> out;
    if (!valid || day < first || day >= first + days)
        return out;
    const size_t n = model->codes.size();
    for (const CoverNeed* need : NeedsOn(model->cover, day)) {
        const int k = model->codeIndex(need->code);
        // A need whose code the model does not know shows 0 people.
        out.push_back(CoverGap{need->code, k >= 0 ? people[size_t(day - first) * n + size_t(k)] : 0, need->requirement});
    }
    return out;
}

QString DescribeGaps(const std::vector<CoverGap>& gaps)
{
    // Shortfalls are listed first, then excesses, each group in the order of the needs.
    QStringList parts;
    for (const CoverGap& g : gaps)
        if (g.gap() < 0)
            parts << QStringLiteral("%1 short by %2").arg(g.code).arg(-g.gap());
    for (const CoverGap& g : gaps)
        if (g.gap() > 0)
            parts << QStringLiteral("%1 over by %2").arg(g.code).arg(g.gap());
    return parts.join(QStringLiteral(", "));
}

} // namespace qv::rules
