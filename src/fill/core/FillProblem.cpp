/*
 * Holds a fill problem as flat tables indexed by person, day and shift, and scores rosters against
 * it. resize sizes the tables and check validates them, returning an empty string when they agree.
 * fromBenchmark fills the tables from a benchmark instance. rowViolation measures one person's row
 * against their hard rules; the local search calls it without texts and the reports call it with
 * texts. evaluate adds up breaks, cover and wishes into a Score, and explainShortCover tests each
 * free person on every short shift to explain why it is short.
 */
#include "fill/core/FillProblem.h"

#include "rules/core/BenchmarkInstance.h"

#include <QVarLengthArray>

namespace fill {

int Problem::weekendCount() const {
  // Counts the calendar weeks the range touches: 28 days with firstWeekday 1 give 27 / 7 + 1 = 4,
  // and 30 days with firstWeekday 6 give 34 / 7 + 1 = 5.
  return days == 0 ? 0 : (days - 1 + firstWeekday - 1) / 7 + 1;
}

// Every cell starts Free, every count and weight starts at 0, and every shift limit starts at -1,
// which the rules read as no limit.
void Problem::resize(int personCount, int dayCount, int shiftCount) {
  days = dayCount;
  people.resize(personCount);
  for (Person &p : people)
    p.maxShifts = QVector<int>(shiftCount, -1);
  shifts.resize(shiftCount);
  fixed = QVector<int>(personCount * dayCount, Free);
  requirement = QVector<int>(dayCount * shiftCount, 0);
  underWeight = QVector<int>(dayCount * shiftCount, 0);
  overWeight = QVector<int>(dayCount * shiftCount, 0);
  wishOn = QVector<int>(personCount * dayCount * shiftCount, 0);
  wishOff = QVector<int>(personCount * dayCount * shiftCount, 0);
}

// Checks sizes before contents, so the index checks below never read outside a table.
QString Problem::check() const {
  const int P = personCount(), S = shiftCount();
  if (days <= 0 || S <= 0)
    return QStringLiteral("no days or no shift types");
  if (fixed.size() != P * days || requirement.size() != days * S || underWeight.size() != days * S
      || overWeight.size() != days * S || wishOn.size() != P * days * S || wishOff.size() != P * days * S)
    return QStringLiteral("tables of the wrong size");
  for (const Person &p : people)
    if (p.maxShifts.size() != S)
      return QStringLiteral("%1: limits for %2 shift types, not %3").arg(p.name).arg(p.maxShifts.size()).arg(S);
  for (int v : fixed)
    if (v < Free || v >= S)
      return QStringLiteral("a fixed cell out of range");
  for (const Person &p : people)
    for (const PeriodLimit &l : p.periods) {
      if (l.first < 0 || l.last >= days || l.first > l.last)
        return QStringLiteral("%1: %2 lies outside the range").arg(p.name, l.name);
      // Period shift limits are either both empty or both sized to the shift count, since
      // periodViolation reads baseShifts by the index of mostShifts.
      if ((!l.mostShifts.isEmpty() || !l.baseShifts.isEmpty()) && (l.mostShifts.size() != S || l.baseShifts.size() != S))
        return QStringLiteral("%1: %2 limits the wrong number of shift types").arg(p.name, l.name);
      if (l.weekendDays.size() % 2)
        return QStringLiteral("%1: %2 has half a weekend").arg(p.name, l.name);
      for (int d : l.weekendDays)
        if (d < -1 || d >= days)
          return QStringLiteral("%1: %2 has a weekend day outside the range").arg(p.name, l.name);
    }
  for (const ShiftType &t : shifts)
    for (int n : t.notFollowedBy)
      if (n < 0 || n >= S)
        return QStringLiteral("%1: a successor out of range").arg(t.code);
  return {};
}

Problem fromBenchmark(const bench_format::Instance &in) {
  Problem pr;
  const int S = int(in.shifts.size()), P = int(in.staff.size()), D = in.horizon;
  pr.resize(P, D, S);
  pr.firstWeekday = 1;
  // A successor named by an unknown shift is skipped, as are requests and cover for unknown
  // people, shifts or days.
  for (int s = 0; s < S; ++s) {
    ShiftType &t = pr.shifts[s];
    t.code = in.shifts[s].id;
    t.minutes = in.shifts[s].minutes;
    for (const QString &n : in.shifts[s].notFollowedBy)
      if (int i = in.shiftIndex(n); i >= 0)
        t.notFollowedBy.append(i);
    // The benchmark gives no times of day; its nights are the types named N.
    t.night = t.code.startsWith(QLatin1Char('N'));
  }
  for (int p = 0; p < P; ++p) {
    const bench_format::Staff &st = in.staff[p];
    Person &person = pr.people[p];
    person.name = st.id;
    for (int s = 0; s < S; ++s)
      person.maxShifts[s] = st.maxShifts.value(in.shifts[s].id, -1);
    person.minMinutes = st.minTotalMinutes;
    person.maxMinutes = st.maxTotalMinutes;
    person.maxConsecutive = st.maxConsecutiveShifts;
    person.minConsecutive = st.minConsecutiveShifts;
    person.minConsecutiveOff = st.minConsecutiveDaysOff;
    person.maxWeekends = st.maxWeekends;
    // Days off become fixed Off cells, so neither search nor MIP can change them.
    for (int d : in.daysOff.value(st.id))
      if (d >= 0 && d < D)
        pr.fixed[pr.cell(p, d)] = Off;
  }
  // Weights add up, so two requests for the same person, day and shift count as one wish of the
  // summed weight.
  for (const bench_format::Request &r : in.onRequests) {
    const int p = in.staffIndex(r.staffId), s = in.shiftIndex(r.shiftId);
    if (p >= 0 && s >= 0 && r.day >= 0 && r.day < D)
      pr.wishOn[pr.wish(p, r.day, s)] += r.weight;
  }
  for (const bench_format::Request &r : in.offRequests) {
    const int p = in.staffIndex(r.staffId), s = in.shiftIndex(r.shiftId);
    if (p >= 0 && s >= 0 && r.day >= 0 && r.day < D)
      pr.wishOff[pr.wish(p, r.day, s)] += r.weight;
  }
  // Cover given twice for the same day and shift keeps the last entry.
  for (const bench_format::Cover &c : in.cover) {
    const int s = in.shiftIndex(c.shiftId);
    if (s < 0 || c.day < 0 || c.day >= D)
      continue;
    pr.requirement[pr.cover(c.day, s)] = c.requirement;
    pr.underWeight[pr.cover(c.day, s)] = c.underWeight;
    pr.overWeight[pr.cover(c.day, s)] = c.overWeight;
  }
  return pr;
}

// Picks the singular only for exactly 1: "1 minute", "90 minutes", "0 minutes".
QString counted(long long n, const char *one, const char *many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

namespace {

// A week's or a month's limits against a row.
int periodViolation(const Problem &pr, int p, const PeriodLimit &l, const int *row, QVector<Break> *breaks) {
  const int S = pr.shiftCount();
  int v = 0;
  // Adds amount to the total and records a Break only when the caller asked for them.
  auto add = [&](Rule rule, int day, int amount, const QString &text) {
    v += amount;
    if (breaks)
      breaks->append({rule, p, day, text});
  };
  int minutes = l.baseMinutes;
  QVarLengthArray<int, 64> counts(S);
  std::fill(counts.begin(), counts.end(), 0);
  for (int d = l.first; d <= l.last; ++d)
    if (const int x = row[d]; x >= 0) {
      minutes += pr.shifts[x].minutes;
      ++counts[x];
    }
  // Minutes over or under are charged in whole hours rounded up: 61 minutes over gives (61 + 59) /
  // 60 = 2.
  if (l.mostMinutes >= 0 && minutes > l.mostMinutes)
    add(Rule::MaxMinutesInPeriod, l.first, (minutes - l.mostMinutes + 59) / 60,
        QStringLiteral("%1 in %2; most %3").arg(counted(minutes, "minute", "minutes"), l.name).arg(l.mostMinutes));
  if (l.leastMinutes >= 0 && minutes < l.leastMinutes)
    add(Rule::MinMinutesInPeriod, l.first, (l.leastMinutes - minutes + 59) / 60,
        QStringLiteral("%1 in %2; least %3").arg(counted(minutes, "minute", "minutes"), l.name).arg(l.leastMinutes));
  for (int s = 0; s < l.mostShifts.size(); ++s) {
    const int n = counts[s] + l.baseShifts[s];
    if (l.mostShifts[s] >= 0 && n > l.mostShifts[s])
      add(Rule::MaxShiftsInPeriod, l.first, n - l.mostShifts[s],
          QStringLiteral("%1 %2 in %3; most %4").arg(n).arg(pr.shifts[s].code, l.name).arg(l.mostShifts[s]));
  }
  if (l.mostWeekends >= 0) {
    int worked = l.baseWeekends;
    for (int w = 0; w < l.weekendCount(); ++w) {
      // A weekend counts when either of its days that lies in the range is worked; a -1 day is
      // skipped.
      const int a = l.weekendDays[2 * w], b = l.weekendDays[2 * w + 1];
      worked += (a >= 0 && row[a] >= 0) || (b >= 0 && row[b] >= 0);
    }
    if (worked > l.mostWeekends)
      add(Rule::MaxWeekendsInPeriod, l.first, worked - l.mostWeekends,
          QStringLiteral("%1 in %2; most %3").arg(counted(worked, "weekend", "weekends"), l.name).arg(l.mostWeekends));
  }
  return v;
}

} // namespace

// Off or an unset neighbour on either side never breaks a succession rule.
static bool forbids(const Problem &pr, int first, int next) {
  if (first < 0 || next < 0)
    return false;
  return pr.shifts[first].notFollowedBy.contains(next);
}

int rowViolation(const Problem &pr, int p, const int *row, QVector<Break> *breaks) {
  const Person &person = pr.people[p];
  const int D = pr.days, S = pr.shiftCount();
  int v = 0;
  // The text comes from a lambda that runs only when breaks are collected, so the search's many
  // calls build no strings.
  auto add = [&](Rule rule, int day, int amount, auto text) {
    v += amount;
    if (breaks)
      breaks->append({rule, p, day, text()});
  };
  QVarLengthArray<int, 64> counts(S);
  std::fill(counts.begin(), counts.end(), 0);
  int minutes = person.fixedMinutes;
  // prev starts at the shift worked before the range and takes Off as well as shifts, so an off
  // day breaks the chain.
  int prev = person.shiftBefore;
  for (int d = 0; d < D; ++d) {
    const int x = row[d];
    if (x >= 0) {
      ++counts[x];
      minutes += pr.shifts[x].minutes;
      if (forbids(pr, prev, x))
        add(Rule::NotFollowedBy, d, 1, [&] {
          return QStringLiteral("%1 then %2").arg(pr.shifts[prev].code, pr.shifts[x].code); });
    }
    prev = x;
  }
  // After the loop prev is the last day's value, checked against the shift worked after the range.
  if (forbids(pr, prev, person.shiftAfter))
    add(Rule::NotFollowedBy, D - 1, 1, [&] {
      return QStringLiteral("%1 then %2").arg(pr.shifts[prev].code, pr.shifts[person.shiftAfter].code); });
  for (int s = 0; s < S; ++s) {
    const int most = person.maxShifts[s];
    if (most >= 0 && counts[s] > most)
      add(Rule::MaxShifts, 0, counts[s] - most, [&] {
        return QStringLiteral("%1 %2 %3; most %4").arg(counts[s]).arg(pr.shifts[s].code)
            .arg(QLatin1String(counts[s] == 1 ? "shift" : "shifts")).arg(most); });
  }
  if (person.maxMinutes >= 0 && minutes > person.maxMinutes)
    add(Rule::MaxMinutes, 0, (minutes - person.maxMinutes + 59) / 60, [&] {
      return QStringLiteral("%1 worked; most %2").arg(counted(minutes, "minute", "minutes")).arg(person.maxMinutes); });
  if (person.minMinutes >= 0 && minutes < person.minMinutes)
    add(Rule::MinMinutes, 0, (person.minMinutes - minutes + 59) / 60, [&] {
      return QStringLiteral("%1 worked; least %2").arg(counted(minutes, "minute", "minutes")).arg(person.minMinutes); });

  // Runs of work and of days off; those touching an edge of the range are not held
  // to the least-rules, and the work days just outside count toward the most.
  int start = 0;
  // Walks maximal runs of equal work-or-off: for W W O W W W O with least 2 off, the lone O at day
  // 2 breaks it by 1, while the O at day 6 touches the end and is exempt.
  while (start < D) {
    const bool work = row[start] >= 0;
    int end = start;
    while (end + 1 < D && (row[end + 1] >= 0) == work)
      ++end;
    const int length = end - start + 1;
    const bool touchesEdge = start == 0 || end == D - 1;
    if (work) {
      // Work days just outside the range extend only the runs that reach that edge: a 3-day run
      // from day 0 with 2 worked before counts as 5.
      const int total = length + (start == 0 ? person.workedBefore : 0) + (end == D - 1 ? person.workedAfter : 0);
      if (person.maxConsecutive >= 0 && total > person.maxConsecutive)
        add(Rule::MaxConsecutive, start, total - person.maxConsecutive, [&] {
          return QStringLiteral("%1 in a row; most %2").arg(total).arg(person.maxConsecutive); });
      if (!touchesEdge && person.minConsecutive > 0 && length < person.minConsecutive)
        add(Rule::MinConsecutive, start, person.minConsecutive - length, [&] {
          return QStringLiteral("%1 in a row; least %2").arg(length).arg(person.minConsecutive); });
    } else if (!touchesEdge && person.minConsecutiveOff > 0 && length < person.minConsecutiveOff) {
      add(Rule::MinConsecutiveOff, start, person.minConsecutiveOff - length, [&] {
        return QStringLiteral("%1 off in a row; least %2").arg(counted(length, "day", "days")).arg(person.minConsecutiveOff); });
    }
    start = end + 1;
  }
  if (person.maxWeekends >= 0) {
    int worked = person.weekendsBefore, lastWeekend = -1, firstDay = -1;
    for (int d = pr.nextWeekendDay(0); d < D; d = pr.nextWeekendDay(d + 1)) {
      const int w = pr.weekendOf(d);
      if (w >= 0 && w != lastWeekend && row[d] >= 0) {
        lastWeekend = w;
        ++worked;
        // firstDay is the weekend day where the count first passed the limit, so the Break points
        // at the first weekend too many.
        if (worked > person.maxWeekends && firstDay < 0)
          firstDay = d;
      }
    }
    if (worked > person.maxWeekends)
      add(Rule::MaxWeekends, firstDay, worked - person.maxWeekends, [&] {
        return QStringLiteral("%1 worked; most %2").arg(counted(worked, "weekend", "weekends")).arg(person.maxWeekends); });
  }
  for (const PeriodLimit &l : person.periods)
    v += periodViolation(pr, p, l, row, breaks);
  return v;
}

QString Score::words() const {
  QStringList parts;
  if (hardBreaks)
    parts << QStringLiteral("%1 broken %2").arg(hardBreaks).arg(hardBreaks == 1 ? "rule" : "rules");
  if (shortShifts)
    parts << QStringLiteral("%1 %2 short").arg(shortShifts).arg(shortShifts == 1 ? "shift" : "shifts");
  if (overShifts)
    parts << QStringLiteral("%1 %2 over").arg(overShifts).arg(overShifts == 1 ? "shift" : "shifts");
  if (wishesNotMet)
    parts << QStringLiteral("%1 %2 not met").arg(wishesNotMet).arg(wishesNotMet == 1 ? "wish" : "wishes");
  return parts.isEmpty() ? QStringLiteral("every shift covered and every wish met") : parts.join(QStringLiteral(", "));
}

Score evaluate(const Problem &pr, const Assignment &roster, QVector<Break> *breaks) {
  Score score;
  const int P = pr.personCount(), D = pr.days, S = pr.shiftCount();
  QVector<Break> local;
  // Breaks are always collected, into a local vector when the caller wants none, because
  // hardBreaks counts them.
  QVector<Break> *out = breaks ? breaks : &local;
  QVector<int> onShift(D * S, 0);
  for (int p = 0; p < P; ++p) {
    const int *row = roster.constData() + pr.cell(p, 0);
    // rowViolation's weighted total is not used here: hardBreaks counts entries, so 3 shifts over
    // one limit count as 1.
    rowViolation(pr, p, row, out);
    int nights = 0;
    for (int d = 0; d < D; ++d) {
      const int x = row[d], f = pr.fixed[pr.cell(p, d)];
      // Changing a fixed cell is reported as a break, on top of any rule the row breaks.
      if (f != Free && f != x)
        out->append({Rule::FixedCell, p, d, QStringLiteral("a fixed cell changed")});
      if (x >= 0) {
        ++onShift[pr.cover(d, x)];
        nights += pr.shifts[x].night;
      }
      for (int s = 0; s < S; ++s) {
        const int on = pr.wishOn[pr.wish(p, d, s)], off = pr.wishOff[pr.wish(p, d, s)];
        if (on && x != s) { score.soft += on; ++score.wishesNotMet; }
        if (off && x == s) { score.soft += off; ++score.wishesNotMet; }
      }
    }
    int weekends = 0;
    // A weekend day counts when it is worked and the day before is not a worked day of the same
    // weekend, so a worked Saturday and Sunday count once.
    for (int d = 0; d < D; ++d)
      if (pr.weekendOf(d) >= 0 && row[d] >= 0 && (d == 0 || pr.weekendOf(d - 1) != pr.weekendOf(d) || row[d - 1] < 0))
        ++weekends;
    score.spread += nights * nights + weekends * weekends;
  }
  for (int i = 0; i < D * S; ++i) {
    const int diff = onShift[i] - pr.requirement[i];
    if (diff < 0) { score.soft += -diff * pr.underWeight[i]; score.shortShifts += -diff; }
    // Surplus counts as over only where it is priced; a shortage always counts.
    if (diff > 0) { score.soft += diff * pr.overWeight[i]; if (pr.overWeight[i]) score.overShifts += diff; }
  }
  score.hardBreaks = int(out->size());
  return score;
}

// For each shift still short, tries giving it to each person who is Off in a free cell that day.
// Those whom it would bring new breaks are listed as blocked, and the rest as open.
QStringList explainShortCover(const Problem &pr, const Assignment &roster, const QStringList &dayNames) {
  QStringList lines;
  const int P = pr.personCount(), D = pr.days, S = pr.shiftCount();
  for (int d = 0; d < D; ++d) {
    for (int s = 0; s < S; ++s) {
      int on = 0;
      for (int p = 0; p < P; ++p)
        on += roster[pr.cell(p, d)] == s;
      const int missing = pr.requirement[pr.cover(d, s)] - on;
      if (missing <= 0)
        continue;
      // Days beyond the given names are called "Day n", counting from 1.
      const QString day = d < dayNames.size() ? dayNames[d] : QStringLiteral("Day %1").arg(d + 1);
      QStringList blocked, open;
      for (int p = 0; p < P; ++p) {
        if (roster[pr.cell(p, d)] != Off || pr.fixed[pr.cell(p, d)] != Free)
          continue;
        QVector<int> row(roster.constData() + pr.cell(p, 0), roster.constData() + pr.cell(p, 0) + D);
        QVector<Break> before, after;
        rowViolation(pr, p, row.constData(), &before);
        row[d] = s;
        rowViolation(pr, p, row.constData(), &after);
        QStringList fresh;
        // A break is old only when its rule and text match one from before. A count that grows
        // changes the text, so "5 E shifts; most 4" after "4 E shifts; most 4" is new.
        for (const Break &b : after) {
          bool old = false;
          for (const Break &o : before)
            old = old || (o.rule == b.rule && o.text == b.text);
          if (!old)
            fresh << b.text;
        }
        if (fresh.isEmpty())
          open << pr.people[p].name;
        else
          blocked << QStringLiteral("%1: %2").arg(pr.people[p].name, fresh.join(QStringLiteral(", ")));
      }
      QString why;
      // No candidate at all means everyone that day already works or is fixed.
      if (blocked.isEmpty() && open.isEmpty())
        why = QStringLiteral("nobody is free that day");
      else if (open.isEmpty())
        why = QStringLiteral("everyone free that day would break a rule (%1)").arg(blocked.join(QStringLiteral("; ")));
      else
        why = QStringLiteral("free without breaking a rule, at a higher cost elsewhere: %1").arg(open.join(QStringLiteral(", ")));
      lines << QStringLiteral("%1: %2 short by %3: %4").arg(day, pr.shifts[s].code).arg(missing).arg(why);
    }
  }
  return lines;
}

} // namespace fill
