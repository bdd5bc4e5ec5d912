/*
 * Sums one person's working minutes and per-code cell counts over a day range by decoding the
 * row's texts in one pass. Also renders minutes as an hours string with trailing zeros cut.
 */
#include "rules/core/PersonTotals.h"

#include <QLocale>

#include "rules/core/RosterScore.h"

namespace qv::rules {

PersonTotals TotalsOf(const RulesModel& model, const CellText& cells, int firstDay, int lastDay)
{
    PersonTotals t;
    t.counts.assign(model.codes.size(), 0);
    if (lastDay < firstDay || model.codes.empty())
        return t;
    for (const RuleCell& c : DecodeCells(model, FindDayTexts(cells, firstDay, lastDay - firstDay + 1))) {
        t.minutes += c.minutes;
        if (c.code >= 0)
            ++t.counts[size_t(c.code)];
    }
    return t;
}

QString HoursText(int minutes)
{
    if (minutes % 60 == 0)
        return QString::number(minutes / 60);
    // With 500 minutes this gives "8.33"; with 450 it gives "7.50", which the loops cut to "7.5".
    // The C locale keeps the point a dot.
    QString s = QLocale::c().toString(minutes / 60.0, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

} // namespace qv::rules
