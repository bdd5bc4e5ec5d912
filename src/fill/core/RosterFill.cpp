/*
 * Turns a range of the roster into the solver's problem and writes the solver's answer back.
 * BuildRosterProblem maps work codes to shift types, the chosen grid rows to people, contract
 * limits to per-person fields (-1 where the contract sets none), typed cells to fixed cells, cover
 * needs net of the rows left out, and wishes to weights. PrepareFill reads the grid and scores it
 * before the fill. FinishFill places the roster into that grid copy, scores it again, refuses if
 * any break appears that was not there before, and otherwise writes the free cells as one document
 * command. FillRoster runs the three in turn on the calling thread.
 */
#include "fill/core/RosterFill.h"

#include "store/DayNumber.h"
#include "store/RosterDoc.h"

#include <algorithm>

namespace fill {

using namespace qv::rules;

RosterProblem BuildRosterProblem(const RulesModel &model, const RuleGrid &grid, const RosterRange &range) {
  RosterProblem rp;
  rp.firstDay = range.firstDay;
  // shiftOfCode maps a model code index to a shift index, or -1 when the code is not work; codes
  // [Early work, Sick absence, Late work] give shiftOfCode [0,-1,1] and shiftCode [0,2].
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
    // People follow the order of range.rows; a roster row the grid lacks adds nobody, and a row
    // listed twice adds two people for the same grid row.
    for (int row : range.rows)
      for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.rows[size_t(r)] == row)
          gridRows.push_back(r);
  }
  // Both ends count: days 10 to 16 give D = 7.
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
    // A shift is night when it ends at or before its start, as 22:00 to 06:00; a code lacking a
    // start or an end is never night.
    t.night = code.start && code.end && *code.end <= *code.start;
  }
  // Gives Off for a day the grid does not hold or a negative cell code; for a non-work code it
  // passes on shiftOfCode's -1.
  auto shiftAt = [&](int r, int day) {
    if (!grid.holds(day))
      return int(Off);
    const int16_t c = grid.at(r, day).code;
    return c >= 0 ? shiftOfCode[size_t(c)] : int(Off);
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
    person.shiftBefore = shiftAt(r, range.firstDay - 1);
    person.shiftAfter = shiftAt(r, range.lastDay + 1);
    // Counts the unbroken run of shifts just before the range, walking back while shiftAt yields a
    // shift index: shifts on the two days before, then a day off, give 2. The loop below does the
    // same after the range.
    for (int day = range.firstDay - 1; shiftAt(r, day) >= 0; --day)
      ++person.workedBefore;
    for (int day = range.lastDay + 1; shiftAt(r, day) >= 0; ++day)
      ++person.workedAfter;
    for (int d = 0; d < D; ++d) {
      const RuleCell &cell = grid.at(r, range.firstDay + d);
      // A kEmpty cell stays free in pr.fixed; every other cell is fixed.
      if (cell.code == kEmpty)
        continue;   // free to fill
      const int s = cell.code >= 0 ? shiftOfCode[size_t(cell.code)] : -1;
      // A typed non-work code (absence, day off) fixes the cell to Off; a typed work code fixes
      // its own shift.
      pr.fixed[pr.cell(p, d)] = s >= 0 ? s : Off;
      // Each absence's minutes are added to fixedMinutes.
      if (cell.code >= 0 && model.codes[size_t(cell.code)].kind == CodeKind::Absence)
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
      // Rows outside the fill that already hold the code that day cover part of the need: a need
      // of 3 with one such row adds 2. Needs for the same day and code add up, while the weights
      // are those of the last one.
      int others = 0;
      for (int r = 0; r < grid.rowCount(); ++r)
        others += !inFill[size_t(r)] && grid.at(r, day).code == c;
      pr.requirement[pr.cover(d, s)] += need->requirement - others;
      pr.underWeight[pr.cover(d, s)] = need->underWeight;
      pr.overWeight[pr.cover(d, s)] = need->overWeight;
    }
  }
  // Wishes outside the range or on non-work codes are dropped; a wish matches every person of that
  // name, and its weight adds to wishOn when wanted, else to wishOff.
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
  // The grid is scored before anything is placed, so FinishFill can tell new breaks from old ones.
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
  // An empty roster (cancelled or impossible) writes nothing and keeps after equal to before.
  if (out.result.roster.isEmpty())
    return out;
  const Problem &pr = rp.problem;
  // Maps a roster row to its grid row, -1 for rows the grid lacks; every grid row must be below
  // doc.rowCount().
  std::vector<int> gridRowOf(size_t(doc.rowCount()), -1);
  for (int r = 0; r < grid.rowCount(); ++r)
    gridRowOf[size_t(grid.rows[size_t(r)])] = r;
  for (int p = 0; p < pr.personCount(); ++p)
    for (int d = 0; d < pr.days; ++d) {
      const int s = out.result.roster[pr.cell(p, d)];
      // Only free cells the solver gave a shift are placed; fixed cells and negative values are
      // skipped.
      if (pr.fixed[pr.cell(p, d)] != Free || s < 0)
        continue;
      const int code = rp.shiftCode[size_t(s)];
      grid.at(gridRowOf[size_t(rp.rows[size_t(p)])], range.firstDay + d) =
          RuleCell{int16_t(code), model.codes[size_t(code)].length()};
    }
  out.after = ScoreRange(model, grid, range.firstDay, range.lastDay);
  // Limits per week and per month are checked here, not searched: a fill that would
  // break one that was kept before is not written.
  for (const RuleBreak &b : out.after.breaks)
    if (std::find(out.before.breaks.begin(), out.before.breaks.end(), b) == out.before.breaks.end())
      out.refused << QStringLiteral("%1: %2").arg(b.person, b.text);
  // Days are named by date for the short-cover text, which is built even when the fill is refused.
  QStringList dayNames;
  for (int d = 0; d < pr.days; ++d)
    dayNames << qv::DateOfDayNumber(range.firstDay + d).toString(QStringLiteral("ddd d MMM"));
  out.shortCover = explainShortCover(pr, out.result.roster, dayNames);
  // On refusal the scores go back to before and the document is not touched.
  if (!out.refused.isEmpty()) {
    out.after = out.before;
    return out;
  }
  // One run call makes the whole fill one command; the lambda stops at the first cell the document
  // refuses, and written holds run's answer.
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
  // A failed write keeps the store's error and reports the scores from before.
  if (!out.written) {
    out.error = doc.lastError();
    out.after = out.before;
  }
  return out;
}

} // namespace fill
