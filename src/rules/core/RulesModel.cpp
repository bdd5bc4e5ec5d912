/*
 * Implements the model's look-ups: a code's length in minutes, its index, a person's contract, a
 * day's cover needs and the ISO weekday. CheckRules validates a whole model before saving,
 * returning the first problem as user text, or an empty string when there is none.
 */
#include "rules/core/RulesModel.h"

#include "store/DayNumber.h"

namespace qv::rules {

int CodeMeaning::length() const
{
    // A positive minutes wins. Otherwise the length is end - start, plus a day when that is 0 or
    // less: 22:00 (1320) to 06:00 (360) gives 480, and equal times give 1440.
    if (minutes > 0)
        return minutes;
    if (start && end) {
        int d = *end - *start;
        if (d <= 0)
            d += 24 * 60;
        return d;
    }
    return 0;
}

int RulesModel::codeIndex(const QString& code) const
{
    // Linear scan; the first match is returned.
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i].code == code)
            return int(i);
    return -1;
}

const Contract& RulesModel::contractOf(const QString& person) const
{
    // An empty name gets the default even when a contract is stored under an empty name.
    if (person.isEmpty())
        return defaultContract;
    const auto it = contracts.find(person);
    return it == contracts.end() ? defaultContract : it->second;
}

bool RulesModel::empty() const
{
    return codes.empty() && contracts.empty() && defaultContract == Contract{} && cover.empty() && wishes.empty();
}

int IsoWeekday(int day)
{
    // WeekdayOfDayNumber counts Sunday = 1.
    const int w = WeekdayOfDayNumber(day);
    // Sunday (1) becomes 7 and Monday (2) becomes 1.
    return w == 1 ? 7 : w - 1;
}

std::vector<const CoverNeed*> NeedsOn(const Cover& cover, int day)
{
    // Dated needs for the day take precedence over weekly ones. The pointers point into cover and
    // stay valid while it is unchanged.
    std::vector<const CoverNeed*> dated, weekly;
    const int weekday = IsoWeekday(day);
    for (const CoverNeed& n : cover) {
        if (n.day == day)
            dated.push_back(&n);
        else if (n.day == 0 && n.weekday == weekday)
            weekly.push_back(&n);
    }
    return dated.empty() ? weekly : dated;
}

namespace {

QString checkLimits(const PeriodLimits& limits, const QString& what)
{
    for (const auto& l : limits)
        if (l && *l < 0)
            return QStringLiteral("A limit of %1 is below 0.").arg(what);
    return QString();
}

QString checkContract(const Contract& c, const QString& person)
{
    const QString who = person.isEmpty() ? QStringLiteral("the default contract") : person;
    // Each later check runs only while why is empty, so the first problem found is kept.
    QString why = checkLimits(c.mostMinutes, who);
    if (why.isEmpty())
        why = checkLimits(c.leastMinutes, who);
    for (const auto& [code, limits] : c.mostShifts)
        if (why.isEmpty())
            why = checkLimits(limits, who);
    for (const auto& l : {c.mostDaysInRow, c.leastDaysInRow, c.leastDaysOffInRow, c.mostWeekendsPerMonth,
                          c.mostWeekendsInRange})
        if (why.isEmpty() && l && *l < 0)
            why = QStringLiteral("A limit of %1 is below 0.").arg(who);
    return why;
}

} // namespace

QString CheckRules(const RulesModel& model)
{
    // Codes are checked first, then contracts, cover and wishes; the first problem is returned.
    for (size_t i = 0; i < model.codes.size(); ++i) {
        const CodeMeaning& c = model.codes[i];
        if (c.code.isEmpty())
            return QStringLiteral("Code %1 is empty.").arg(i + 1);
        // A blank would split the code, since decoding takes the first word up to a blank.
        if (c.code.contains(u'~') || c.code.contains(u' '))
            return QStringLiteral("The code \"%1\" holds a blank or a \"~\".").arg(c.code);
        if (c.minutes < 0)
            return QStringLiteral("The length of \"%1\" is below 0.").arg(c.code);
        for (const auto& t : {c.start, c.end})
            if (t && (*t < 0 || *t >= 24 * 60))
                return QStringLiteral("A time of \"%1\" is not within the day.").arg(c.code);
        for (size_t j = 0; j < i; ++j)
            if (model.codes[j].code == c.code)
                return QStringLiteral("The code \"%1\" is there twice.").arg(c.code);
    }
    QString why = checkContract(model.defaultContract, QString());
    for (const auto& [person, c] : model.contracts)
        if (why.isEmpty())
            why = checkContract(c, person);
    if (!why.isEmpty())
        return why;
    for (const CoverNeed& n : model.cover) {
        if (n.requirement < 0 || n.underWeight < 0 || n.overWeight < 0)
            return QStringLiteral("The cover of \"%1\" has a number below 0.").arg(n.code);
        // Exactly one of day and weekday must be set: both 0 or both nonzero fails, as does a
        // weekday outside 1 .. 7.
        if ((n.day == 0) == (n.weekday == 0) || n.weekday < 0 || n.weekday > 7)
            return QStringLiteral("The cover of \"%1\" needs either a weekday or a date.").arg(n.code);
    }
    for (const Wish& w : model.wishes)
        if (w.weight < 1)
            return QStringLiteral("The wish of %1 has a weight below 1.").arg(w.person);
    return QString();
}

} // namespace qv::rules
