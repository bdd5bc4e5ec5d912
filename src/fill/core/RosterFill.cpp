#include "fill/core/RosterFill.h"

#include "store/DayNumber.h"
#include "store/RosterDoc.h"

#include <algorithm>

namespace fill {

using namespace qv::rules;

RosterProblem BuildRosterProblem(const RulesModel &model, const RuleGrid &grid, const RosterRange &range) {
  RosterProblem rp;
  rp.firstDay = range.firstDay;
  std::vector<int> shiftOfCode(model.codes.size(), -1);
  for (size_t c = 0; c < model.codes.size(); ++c)
    if (model.codes[c].kind == CodeKind::Work) {
      shiftOfCode[c] = int(rp.shiftCode.size());
      rp.shiftCode.push_back(int(c));
    }
  std::vector<int> gridRows;   // grid rows of the people, in the order asked
  if (range.rows.empty()) {
    for (int r = 0; r < grid.rowCount(); ++r)
      gridRows.push_back(r);
  } else {
    for (int row : range.rows)
      for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.rows[size_t(r)] == row)
          gridRows.push_back(r);
  }
  const int P = int(gridRows.size()), D = range.lastDay - range.firstDay + 1, S = int(rp.shiftCode.size());
  Problem &pr = rp.problem;
  pr.resize(P, D, S);
  pr.firstWeekday = IsoWeekday(range.firstDay);
  for (int s = 0; s < S; ++s) {
    const CodeMeaning &code = model.codes[size_t(rp.shiftCode[size_t(s)])];
    ShiftType &t = pr.shifts[s];
    t.code = code.code;
    t.minutes = code.length();
    for (const QString &next : code.notFollowedBy)
      if (const int c = model.codeIndex(next); c >= 0 && shiftOfCode[size_t(c)] >= 0)
        t.notFollowedBy.append(shiftOfCode[size_t(c)]);
    t.night = code.start && code.end && *code.end <= *code.start;
  }
  auto shiftAt = [&](int r, int day) {
    if (!grid.holds(day))
      return int(Off);
    const int16_t c = grid.at(r, day).code;
    return c >= 0 ? shiftOfCode[size_t(c)] : int(Off);
  };
  const int first = range.firstDay, last = range.lastDay;
  auto inRange = [&](int day) { return day >= first && day <= last; };
  // The weekends whose Saturday lies in saturdays .. lastSaturday: those worked outside the
  // range in the base, the others by their days in the range.
  auto weekendLimit = [&](int r, int saturday, int lastSaturday, const QString &name) {
    PeriodLimit l;
    l.name = name;
    l.first = 0;
    l.last = D - 1;
    for (int sat = saturday; sat <= lastSaturday; sat += 7) {
      bool workedOutside = false, any = false;
      for (int day : {sat, sat + 1}) {
        if (inRange(day))
          any = true;
        else
          workedOutside = workedOutside || shiftAt(r, day) >= 0;
      }
      if (workedOutside)
        ++l.baseWeekends;
      else if (any)
        l.weekendDays << (inRange(sat) ? sat - first : -1) << (inRange(sat + 1) ? sat + 1 - first : -1);
    }
    return l;
  };
  // The weeks and months the range touches, as limits on the person's row; returns the
  // weekends of the range that are worked outside it.
  auto addPeriods = [&](Person &person, const Contract &c, int r) {
    const auto period = [&](Period kind, int a, int b, const QString &name) {
      const size_t i = size_t(kind);
      PeriodLimit l = kind == Period::Month && c.mostWeekendsPerMonth
          ? weekendLimit(r, a + (6 - IsoWeekday(a) + 7) % 7, b, name) : PeriodLimit{};
      l.name = name;
      l.first = std::max(a, first) - first;
      l.last = std::min(b, last) - first;
      if (kind == Period::Month && c.mostWeekendsPerMonth)
        l.mostWeekends = *c.mostWeekendsPerMonth;
      l.mostMinutes = c.mostMinutes[i].value_or(-1);
      // The least-rules hold for weeks and months lying wholly inside the range.
      l.leastMinutes = a >= first && b <= last ? c.leastMinutes[i].value_or(-1) : -1;
      for (const auto &[code, limits] : c.mostShifts) {
        const int k = model.codeIndex(code);
        if (!limits[i] || k < 0 || shiftOfCode[size_t(k)] < 0)
          continue;
        if (l.mostShifts.isEmpty()) {
          l.mostShifts = QVector<int>(S, -1);
          l.baseShifts = QVector<int>(S, 0);
        }
        l.mostShifts[shiftOfCode[size_t(k)]] = *limits[i];
      }
      if (l.mostMinutes < 0 && l.leastMinutes < 0 && l.mostShifts.isEmpty() && l.mostWeekends < 0)
        return;
      for (int day = a; day <= b; ++day) {
        if (!grid.holds(day))
          continue;
        const RuleCell &cell = grid.at(r, day);
        const int s = cell.code >= 0 ? shiftOfCode[size_t(cell.code)] : -1;
        if (inRange(day) && (cell.code == kEmpty || s >= 0))
          continue;   // the row's own
        l.baseMinutes += cell.minutes;
        if (s >= 0 && !l.baseShifts.isEmpty())
          ++l.baseShifts[s];
      }
      person.periods.append(l);
    };
    for (int w = first - (IsoWeekday(first) - 1); w <= last; w += 7)
      period(Period::Week, w, w + 6,
             QStringLiteral("the week of %1").arg(qv::DateOfDayNumber(w).toString(QStringLiteral("ddd d MMM"))));
    for (int m = first; m <= last;) {
      const QDate date = qv::DateOfDayNumber(m);
      const int a = qv::DayNumber(date.year(), date.month(), 1), b = a + date.daysInMonth() - 1;
      period(Period::Month, a, b, date.toString(QStringLiteral("MMMM yyyy")));
      m = b + 1;
    }
    return weekendLimit(r, first - 1 + (6 - IsoWeekday(first - 1) + 7) % 7, last, QString()).baseWeekends;
  };
  for (int p = 0; p < P; ++p) {
    const int r = gridRows[size_t(p)];
    rp.rows.push_back(grid.rows[size_t(r)]);
    Person &person = pr.people[p];
    person.name = grid.names[size_t(r)];
    const Contract &c = model.contractOf(person.name);
    const auto range_ = int(Period::Range);
    person.maxMinutes = c.mostMinutes[range_].value_or(-1);
    person.minMinutes = c.leastMinutes[range_].value_or(-1);
    for (int s = 0; s < S; ++s) {
      const auto it = c.mostShifts.find(pr.shifts[s].code);
      if (it != c.mostShifts.end())
        person.maxShifts[s] = it->second[range_].value_or(-1);
    }
    person.maxConsecutive = c.mostDaysInRow.value_or(-1);
    person.minConsecutive = c.leastDaysInRow.value_or(-1);
    person.minConsecutiveOff = c.leastDaysOffInRow.value_or(-1);
    person.maxWeekends = c.mostWeekendsInRange.value_or(-1);
    const int rangeWeekendsBase = addPeriods(person, c, r);
    if (rangeWeekendsBase > 0 && c.mostWeekendsInRange) {
      // A weekend the range cuts is worked already outside it: counted as the check counts it.
      PeriodLimit l = weekendLimit(r, range.firstDay - 1 + (6 - IsoWeekday(range.firstDay - 1) + 7) % 7,
                                   range.lastDay, QStringLiteral("the range"));
      l.mostWeekends = person.maxWeekends;
      person.periods.append(l);
      person.maxWeekends = -1;
    }
    person.shiftBefore = shiftAt(r, range.firstDay - 1);
    person.shiftAfter = shiftAt(r, range.lastDay + 1);
    for (int day = range.firstDay - 1; shiftAt(r, day) >= 0; --day)
      ++person.workedBefore;
    for (int day = range.lastDay + 1; shiftAt(r, day) >= 0; ++day)
      ++person.workedAfter;
    for (int d = 0; d < D; ++d) {
      const RuleCell &cell = grid.at(r, range.firstDay + d);
      if (cell.code == kEmpty)
        continue;   // free to fill
      const int s = cell.code >= 0 ? shiftOfCode[size_t(cell.code)] : -1;
      pr.fixed[pr.cell(p, d)] = s >= 0 ? s : Off;
      if (s < 0)
        person.fixedMinutes += cell.minutes;
    }
  }
  // Cover counts every row: the rows left out count as they are.
  std::vector<char> inFill(size_t(grid.rowCount()), 0);
  for (int r : gridRows)
    inFill[size_t(r)] = 1;
  for (int d = 0; d < D; ++d) {
    const int day = range.firstDay + d;
    for (const CoverNeed *need : NeedsOn(model.cover, day)) {
      const int c = model.codeIndex(need->code);
      if (c < 0 || shiftOfCode[size_t(c)] < 0)
        continue;
      const int s = shiftOfCode[size_t(c)];
      int others = 0;
      for (int r = 0; r < grid.rowCount(); ++r)
        others += !inFill[size_t(r)] && grid.at(r, day).code == c;
      pr.requirement[pr.cover(d, s)] += need->requirement - others;
      pr.underWeight[pr.cover(d, s)] = need->underWeight;
      pr.overWeight[pr.cover(d, s)] = need->overWeight;
    }
  }
  for (const Wish &w : model.wishes) {
    if (w.day < range.firstDay || w.day > range.lastDay)
      continue;
    const int c = model.codeIndex(w.code);
    if (c < 0 || shiftOfCode[size_t(c)] < 0)
      continue;
    for (int p = 0; p < P; ++p)
      if (pr.people[p].name == w.person)
        (w.wanted ? pr.wishOn : pr.wishOff)[pr.wish(p, w.day - range.firstDay, shiftOfCode[size_t(c)])] += w.weight;
  }
  return rp;
}

FillJob PrepareFill(const qv::RosterDoc &doc, const RulesModel &model, const RosterRange &range) {
  FillJob job;
  job.range = range;
  job.grid = ReadRuleGrid(doc, model, range.firstDay, range.lastDay);
  job.before = ScoreRange(model, job.grid, range.firstDay, range.lastDay);
  job.problem = BuildRosterProblem(model, job.grid, range);
  return job;
}

RosterFillOutcome FillRoster(qv::RosterDoc &doc, const RulesModel &model, const RosterRange &range,
                             const Options &options, Control *control,
                             const std::function<void(const Progress &)> &progress) {
  FillJob job = PrepareFill(doc, model, range);
  const Result result = solve(job.problem.problem, options, control, progress);
  return FinishFill(doc, model, job, result);
}

RosterFillOutcome FinishFill(qv::RosterDoc &doc, const RulesModel &model, FillJob &job, const Result &result) {
  RosterFillOutcome out;
  const RosterRange &range = job.range;
  RuleGrid &grid = job.grid;
  const RosterProblem &rp = job.problem;
  out.before = job.before;
  out.result = result;
  out.after = out.before;
  if (out.result.roster.isEmpty())
    return out;
  const Problem &pr = rp.problem;
  std::vector<int> gridRowOf(size_t(doc.rowCount()), -1);
  for (int r = 0; r < grid.rowCount(); ++r)
    gridRowOf[size_t(grid.rows[size_t(r)])] = r;
  for (int p = 0; p < pr.personCount(); ++p)
    for (int d = 0; d < pr.days; ++d) {
      const int s = out.result.roster[pr.cell(p, d)];
      if (pr.fixed[pr.cell(p, d)] != Free || s < 0)
        continue;
      const int code = rp.shiftCode[size_t(s)];
      grid.at(gridRowOf[size_t(rp.rows[size_t(p)])], range.firstDay + d) =
          RuleCell{int16_t(code), model.codes[size_t(code)].length()};
    }
  out.after = ScoreRange(model, grid, range.firstDay, range.lastDay);
  // The check itself has the last word: a fill that would break a rule that was kept
  // before is not written.
  for (const RuleBreak &b : out.after.breaks)
    if (std::find(out.before.breaks.begin(), out.before.breaks.end(), b) == out.before.breaks.end())
      out.refused << QStringLiteral("%1: %2").arg(b.person, b.text);
  QStringList dayNames;
  for (int d = 0; d < pr.days; ++d)
    dayNames << qv::DateOfDayNumber(range.firstDay + d).toString(QStringLiteral("ddd d MMM"));
  out.shortCover = explainShortCover(pr, out.result.roster, dayNames);
  if (!out.refused.isEmpty()) {
    out.after = out.before;
    return out;
  }
  out.written = doc.run(QStringLiteral("Fill Roster"), [&] {
    for (int p = 0; p < pr.personCount(); ++p)
      for (int d = 0; d < pr.days; ++d) {
        const int s = out.result.roster[pr.cell(p, d)];
        if (pr.fixed[pr.cell(p, d)] != Free || s < 0)
          continue;
        if (!doc.setDayText(rp.rows[size_t(p)], range.firstDay + d, model.codes[size_t(rp.shiftCode[size_t(s)])].code))
          return false;
      }
    return true;
  });
  if (!out.written) {
    out.error = doc.lastError();
    out.after = out.before;
  }
  return out;
}

} // namespace fill
