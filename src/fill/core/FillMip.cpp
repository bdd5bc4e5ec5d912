/*
 * Turns a Problem into a mixed-integer program and solves it with CBC. Builder gives each free
 * cell one binary column per shift type and adds each person's hard rules as rows. Cover gets an
 * equality row with two continuous slack columns for each day and shift that is not wholly fixed.
 * Fixed cells enter only as constants, and the wish and cover costs they cause go into a constant
 * added back to the objective. solveMip packs Builder's row-major arrays into CLP, marks the
 * integer columns, passes an optional start and two stop handlers, runs CBC's driver under a time
 * limit, and reads the roster back from the shift columns.
 */
#include "fill/core/FillMip.h"

#include "fill/core/FillSolver.h"

#include <coin/CbcEventHandler.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CbcSolver.hpp>
#include <coin/ClpEventHandler.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace fill {
namespace {

// A linear expression over the columns plus a constant (from fixed cells).
struct Expr {
  std::vector<int> cols;
  std::vector<double> coefs;
  double constant = 0;
  void add(int col, double coef) { cols.push_back(col); coefs.push_back(coef); }
  // Columns are appended, not merged, so a column that is already present appears twice.
  void add(const Expr &e, double factor) {
    for (size_t i = 0; i < e.cols.size(); ++i)
      add(e.cols[i], e.coefs[i] * factor);
    constant += e.constant * factor;
  }
};

// Collects columns (bounds, cost, integrality) and rows in row-major form: rowStarts_ holds each
// row's offset into rowCols_ and rowCoefs_.
class Builder {
public:
  explicit Builder(const Problem &pr, unsigned ignored) : pr_(pr), ignored_(ignored) {}

  int addCol(double lb, double ub, double obj, bool integer) {
    colLower_.push_back(lb);
    colUpper_.push_back(ub);
    objective_.push_back(obj);
    integer_.push_back(integer);
    return int(colLower_.size()) - 1;
  }
  // lb <= expr <= ub; a row with no columns is only checked.
  void addRow(const Expr &e, double lb, double ub) {
    // When every term is fixed there is nothing for the solver to decide. A constant outside [lb,
    // ub] marks the whole model as impossible, and solveMip reports it as infeasible without
    // calling CBC.
    if (e.cols.empty()) {
      if (e.constant < lb - 1e-9 || e.constant > ub + 1e-9)
        constantBroken_ = true;
      return;
    }
    rowStarts_.push_back(int(rowCols_.size()));
    rowCols_.insert(rowCols_.end(), e.cols.begin(), e.cols.end());
    rowCoefs_.insert(rowCoefs_.end(), e.coefs.begin(), e.coefs.end());
    // The constant moves to the bounds: 2 + x <= 5 becomes x <= 3. Infinite bounds map to CBC's
    // own infinity.
    rowLower_.push_back(lb == -INFINITY ? -COIN_DBL_MAX : lb - e.constant);
    rowUpper_.push_back(ub == INFINITY ? COIN_DBL_MAX : ub - e.constant);
  }
  // ignored_ holds one bit per rule, at 1 << int(rule); a set bit leaves that rule's rows out.
  bool uses(Rule r) const { return !(ignored_ & (1u << unsigned(r))); }

  void build();
  void addPeriod(int p, const PeriodLimit &l, const std::vector<Expr> &works);
  void addWeekends(const std::vector<std::vector<int>> &weekends, const std::vector<Expr> &works, int base, int most);

  const Problem &pr_;
  unsigned ignored_;
  bool constantBroken_ = false;
  double objectiveConstant_ = 0;
  std::vector<int> firstCol_;   // per cell: first column of its shifts, or -1 when fixed
  std::vector<double> colLower_, colUpper_, objective_;
  std::vector<char> integer_;
  std::vector<int> rowStarts_, rowCols_;
  std::vector<double> rowCoefs_, rowLower_, rowUpper_;

  // Either the cell's column for shift s, or the constant 1 or 0 depending on whether the fixed
  // cell holds s.
  Expr shiftOn(int p, int d, int s) const {
    Expr e;
    const int c = firstCol_[size_t(pr_.cell(p, d))];
    if (c >= 0)
      e.add(c + s, 1);
    else
      e.constant = pr_.fixed[pr_.cell(p, d)] == s;
    return e;
  }
  // 1 when any shift is worked: the sum of the cell's shift columns, or a constant from the fixed
  // cell.
  Expr work(int p, int d) const {
    Expr e;
    const int c = firstCol_[size_t(pr_.cell(p, d))];
    if (c >= 0)
      for (int s = 0; s < pr_.shiftCount(); ++s)
        e.add(c + s, 1);
    else
      e.constant = pr_.fixed[pr_.cell(p, d)] >= 0;
    return e;
  }
};

// Minutes and shift counts start from the period's base amounts, which count work already done
// outside the range.
void Builder::addPeriod(int p, const PeriodLimit &l, const std::vector<Expr> &works) {
  const int S = pr_.shiftCount();
  const bool most = uses(Rule::MaxMinutesInPeriod) && l.mostMinutes >= 0;
  const bool least = uses(Rule::MinMinutesInPeriod) && l.leastMinutes >= 0;
  if (most || least) {
    Expr e;
    e.constant = l.baseMinutes;
    for (int d = l.first; d <= l.last; ++d)
      for (int s = 0; s < S; ++s)
        e.add(shiftOn(p, d, s), pr_.shifts[s].minutes);
    addRow(e, least ? l.leastMinutes : -INFINITY, most ? l.mostMinutes : INFINITY);
  }
  if (uses(Rule::MaxShiftsInPeriod))
    for (int s = 0; s < l.mostShifts.size(); ++s) {
      if (l.mostShifts[s] < 0)
        continue;
      Expr e;
      e.constant = l.baseShifts[s];
      for (int d = l.first; d <= l.last; ++d)
        e.add(shiftOn(p, d, s), 1);
      addRow(e, -INFINITY, l.mostShifts[s]);
    }
  if (uses(Rule::MaxWeekendsInPeriod) && l.mostWeekends >= 0) {
    // weekendDays holds pairs, one pair per weekend, with -1 for a day outside the range; i / 2
    // picks the pair's weekend.
    std::vector<std::vector<int>> weekends(size_t(l.weekendCount()));
    for (int i = 0; i < l.weekendDays.size(); ++i)
      if (l.weekendDays[i] >= 0)
        weekends[size_t(i / 2)].push_back(l.weekendDays[i]);
    addWeekends(weekends, works, l.baseWeekends, l.mostWeekends);
  }
}

// At most `most` of the weekends (each its days) worked, `base` worked already: a
// binary per weekend, no less than the work on each of its days.
void Builder::addWeekends(const std::vector<std::vector<int>> &weekends, const std::vector<Expr> &works, int base,
                          int most) {
  Expr total;
  total.constant = base;
  for (const std::vector<int> &days : weekends) {
    if (days.empty())
      continue;
    // A weekend with a worked fixed day adds 1 to the constant. One that is wholly fixed with no
    // work adds 0. Either way it needs no binary.
    bool fixedWorked = false, allFixed = true;
    for (int d : days) {
      fixedWorked = fixedWorked || (works[size_t(d)].cols.empty() && works[size_t(d)].constant > 0);
      allFixed = allFixed && works[size_t(d)].cols.empty();
    }
    if (fixedWorked || allFixed) {
      total.constant += fixedWorked;
      continue;
    }
    // Each work(d) - k <= 0 forces k to 1 when any of the weekend's days is worked. The solver has
    // no reason to set k when nothing is worked, because the total is only bounded from above.
    const int k = addCol(0, 1, 0, true);
    for (int d : days) {
      Expr e = works[size_t(d)];
      e.add(k, -1);
      addRow(e, -INFINITY, 0);
    }
    total.add(k, 1);
  }
  addRow(total, -INFINITY, most);
}

void Builder::build() {
  const int P = pr_.personCount(), D = pr_.days, S = pr_.shiftCount();
  firstCol_.assign(size_t(P * D), -1);
  for (int p = 0; p < P; ++p)
    for (int d = 0; d < D; ++d) {
      if (pr_.fixed[pr_.cell(p, d)] != Free)
        continue;
      // Each free cell gets S consecutive columns starting here, so column firstCol_ + s means
      // this person works shift s that day.
      firstCol_[size_t(pr_.cell(p, d))] = int(colLower_.size());
      for (int s = 0; s < S; ++s) {
        const int on = pr_.wishOn[pr_.wish(p, d, s)], off = pr_.wishOff[pr_.wish(p, d, s)];
        // A shift the person may take 0 times gets an upper bound of 0 rather than a row.
        const bool allowed = pr_.people[p].maxShifts[s] != 0 || !uses(Rule::MaxShifts);
        // The constant below already charges every on-wish, so choosing s costs off - on: with on
        // 3 and off 0 the column earns back 3.
        addCol(0, allowed ? 1 : 0, off - on, true);
      }
    }
  // Wishes on fixed cells and wishes for a shift are constants of the objective.
  for (int p = 0; p < P; ++p)
    for (int d = 0; d < D; ++d)
      for (int s = 0; s < S; ++s) {
        // Free cells add every on-wish here, matched by the column costs above. Fixed cells add
        // on-wishes for shifts they do not hold and the off-wish for the shift they do, as
        // evaluate scores them.
        const int f = pr_.fixed[pr_.cell(p, d)];
        const int on = pr_.wishOn[pr_.wish(p, d, s)], off = pr_.wishOff[pr_.wish(p, d, s)];
        if (f == Free)
          objectiveConstant_ += on;
        else
          objectiveConstant_ += (f != s ? on : 0) + (f == s ? off : 0);
      }

  for (int p = 0; p < P; ++p) {
    const Person &person = pr_.people[p];
    bool anyFree = false;
    for (int d = 0; d < D; ++d)
      anyFree = anyFree || firstCol_[size_t(pr_.cell(p, d))] >= 0;
    if (!anyFree)
      continue;   // a whole row fixed: its rules are as they are
    // At most one shift per person per day.
    for (int d = 0; d < D; ++d)
      if (firstCol_[size_t(pr_.cell(p, d))] >= 0)
        addRow(work(p, d), -INFINITY, 1);
    // Day -1 stands for the shift worked just before the range. It adds a row only when that shift
    // is a, with 1 as its constant. On the last day, the shift just after the range enters as a
    // constant.
    if (uses(Rule::NotFollowedBy)) {
      for (int d = -1; d < D; ++d)
        for (int a = 0; a < S; ++a) {
          for (int b : pr_.shifts[a].notFollowedBy) {
            Expr e;
            if (d < 0) {
              if (person.shiftBefore != a)
                continue;
              e.constant = 1;
            } else {
              e = shiftOn(p, d, a);
            }
            if (d + 1 < D)
              e.add(shiftOn(p, d + 1, b), 1);
            else
              e.constant += person.shiftAfter == b;
            addRow(e, -INFINITY, 1);
          }
        }
    }
    std::vector<Expr> works(static_cast<size_t>(D));
    for (int d = 0; d < D; ++d)
      works[size_t(d)] = work(p, d);
    if (uses(Rule::MaxShifts))
      for (int s = 0; s < S; ++s) {
        if (person.maxShifts[s] < 0)
          continue;
        Expr e;
        for (int d = 0; d < D; ++d)
          e.add(shiftOn(p, d, s), 1);
        addRow(e, -INFINITY, person.maxShifts[s]);
      }
    if ((uses(Rule::MinMinutes) && person.minMinutes >= 0) || (uses(Rule::MaxMinutes) && person.maxMinutes >= 0)) {
      Expr e;
      e.constant = person.fixedMinutes;
      for (int d = 0; d < D; ++d)
        for (int s = 0; s < S; ++s)
          e.add(shiftOn(p, d, s), pr_.shifts[s].minutes);
      addRow(e, uses(Rule::MinMinutes) && person.minMinutes >= 0 ? person.minMinutes : -INFINITY,
             uses(Rule::MaxMinutes) && person.maxMinutes >= 0 ? person.maxMinutes : INFINITY);
    }
    if (uses(Rule::MaxConsecutive) && person.maxConsecutive >= 0) {
      const int k = person.maxConsecutive;
      // Windows of k+1 days over the range and the work days just outside it.
      for (int first = -person.workedBefore; first + k < D + person.workedAfter; ++first) {
        // With k = 3 and 2 days worked before the range, the first window covers days -2 to 1:
        // constant 2 + work(0) + work(1) <= 3. Windows lying wholly outside the range are skipped.
        if (first + k < 0 || first >= D)
          continue;
        Expr e;
        for (int d = first; d <= first + k; ++d) {
          if (d < 0 || d >= D)
            e.constant += 1;
          else
            e.add(works[size_t(d)], 1);
        }
        addRow(e, -INFINITY, k);
      }
    }
    // Forbids each run of l < least work days that has an off day on both sides: with l = 2 and t
    // = 4 the row w4 + w5 - w3 - w6 <= 1 forbids off, work, work, off. Runs that touch an edge are
    // not constrained, as in rowViolation.
    if (uses(Rule::MinConsecutive) && person.minConsecutive > 1)
      for (int l = 1; l < person.minConsecutive; ++l)
        for (int t = 1; t + l <= D - 1; ++t) {
          Expr e;
          for (int d = t; d < t + l; ++d)
            e.add(works[size_t(d)], 1);
          e.add(works[size_t(t - 1)], -1);
          e.add(works[size_t(t + l)], -1);
          addRow(e, -INFINITY, l - 1);
        }
    // The same pattern for days off: -w4 - w5 + w3 + w6 <= 1 forbids work, off, off, work.
    if (uses(Rule::MinConsecutiveOff) && person.minConsecutiveOff > 1)
      for (int l = 1; l < person.minConsecutiveOff; ++l)
        for (int t = 1; t + l <= D - 1; ++t) {
          Expr e;
          for (int d = t; d < t + l; ++d)
            e.add(works[size_t(d)], -1);
          e.add(works[size_t(t - 1)], 1);
          e.add(works[size_t(t + l)], 1);
          addRow(e, -INFINITY, 1);
        }
    if (uses(Rule::MaxWeekends) && person.maxWeekends >= 0) {
      std::vector<std::vector<int>> weekends(size_t(pr_.weekendCount()));
      for (int d = 0; d < D; ++d)
        if (const int w = pr_.weekendOf(d); w >= 0)
          weekends[size_t(w)].push_back(d);
      addWeekends(weekends, works, person.weekendsBefore, person.maxWeekends);
    }
    // Period rows are added per person with the same works, and only for people who have a free
    // cell.
    for (const PeriodLimit &l : person.periods)
      addPeriod(p, l, works);
  }
  for (int d = 0; d < D; ++d)
    for (int s = 0; s < S; ++s) {
      const int i = pr_.cover(d, s);
      Expr e;
      for (int p = 0; p < P; ++p)
        e.add(shiftOn(p, d, s), 1);
      // A day and shift with every cell fixed has its cover cost fixed too, and it goes into the
      // objective constant.
      if (e.cols.empty()) {
        const double diff = e.constant - pr_.requirement[i];
        objectiveConstant_ += diff < 0 ? -diff * pr_.underWeight[i] : diff * pr_.overWeight[i];
        continue;
      }
      // Workers + under - over = requirement. Each slack is priced at its weight, so with
      // requirement 3 and 1 worker, under becomes 2.
      e.add(addCol(0, COIN_DBL_MAX, pr_.underWeight[i], false), 1);
      e.add(addCol(0, COIN_DBL_MAX, pr_.overWeight[i], false), -1);
      addRow(e, pr_.requirement[i], pr_.requirement[i]);
    }
}

// Checks for a stop at the points listed below and ignores every other event; the same check also
// enforces the deadline.
class StopOnRequest : public CbcEventHandler {
public:
  StopOnRequest(const Control *control, std::chrono::steady_clock::time_point deadline)
      : control_(control), deadline_(deadline) {}
  // Between nodes and between the root's rounds of heuristics and cuts; a stop asked
  // elsewhere can leave CLP's bounds in a state its checks reject.
  CbcAction event(CbcEvent e) override {
    if (e != node && e != treeStatus && e != heuristicPass && e != afterHeuristic && e != generatedCuts)
      return noAction;
    const bool asked = control_ && control_->stopRequested();
    return asked || std::chrono::steady_clock::now() >= deadline_ ? stop : noAction;
  }
  CbcEventHandler *clone() const override { return new StopOnRequest(*this); }
private:
  const Control *control_;
  std::chrono::steady_clock::time_point deadline_;
};

// Within the simplex, where the root's LP and its cuts spend most of their time.
class StopSimplexOnRequest : public ClpEventHandler {
public:
  explicit StopSimplexOnRequest(const Control *control) : control_(control) {}
  int event(Event e) override {
    // Returning 0 rather than -1 at the end of a simplex iteration ends the simplex when a stop is
    // asked.
    return e == endOfIteration && control_ && control_->stopRequested() ? 0 : -1;
  }
  ClpEventHandler *clone() const override { return new StopSimplexOnRequest(*this); }
private:
  const Control *control_;
};

} // namespace

MipResult solveMip(const Problem &pr, const Assignment *start, double seconds, const Control *control,
                   const MipOptions &options) {
  MipResult result;
  // A stop asked before building returns a result with nothing found, nothing proved and an empty
  // roster.
  if (control && control->stopRequested())
    return result;
  Builder b(pr, options.ignoredRules);
  b.build();
  if (b.constantBroken_) {
    result.infeasible = true;
    return result;
  }
  const int columns = int(b.colLower_.size());
  // No free cell: the fixed roster is the only answer and is kept as found and optimal.
  if (columns == 0) {
    result.found = result.optimal = true;
    result.roster = pr.fixed;
    return result;
  }
  const int rows = int(b.rowLower_.size());
  // Each row's length is the gap to the next row's start, or to the end of rowCols_ for the last
  // row.
  std::vector<int> lengths(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    lengths[size_t(r)] = (r + 1 < rows ? b.rowStarts_[size_t(r) + 1] : int(b.rowCols_.size())) - b.rowStarts_[size_t(r)];
  // The false flag marks the arrays as row-ordered, which matches how Builder filled them.
  CoinPackedMatrix matrix(false, columns, rows, CoinBigIndex(b.rowCols_.size()), b.rowCoefs_.data(),
                          b.rowCols_.data(), b.rowStarts_.data(), lengths.data());
  OsiClpSolverInterface solver;
  solver.messageHandler()->setLogLevel(0);
  const StopSimplexOnRequest simplexHandler(control);
  solver.getModelPtr()->passInEventHandler(&simplexHandler);
  solver.loadProblem(matrix, b.colLower_.data(), b.colUpper_.data(), b.objective_.data(),
                     b.rowLower_.data(), b.rowUpper_.data());
  for (int c = 0; c < columns; ++c)
    if (b.integer_[size_t(c)])
      solver.setInteger(c);
  CbcModel model(solver);
  CbcSolverUsefulData data;
  CbcMain0(model, data);
  model.messageHandler()->setLogLevel(0);
  // The deadline and the -sec argument both use at least 0.05 seconds, so a zero or negative limit
  // still gives CBC a moment.
  const auto deadline = std::chrono::steady_clock::now()
      + std::chrono::microseconds(static_cast<long long>(std::max(0.05, seconds) * 1e6));
  StopOnRequest handler(control, deadline);
  model.passInEventHandler(&handler);
  // A start of the wrong size is ignored. Columns get the names C0, C1 and so on, because
  // setMIPStart matches values by name.
  if (start && start->size() == pr.fixed.size()) {
    // Only the cells: CBC completes the rest of the start itself.
    std::vector<std::pair<std::string, double>> values;
    for (int i = 0; i < pr.fixed.size(); ++i) {
      const int c = b.firstCol_[size_t(i)];
      if (c < 0)
        continue;
      for (int s = 0; s < pr.shiftCount(); ++s) {
        values.emplace_back("C" + std::to_string(c + s), (*start)[i] == s ? 1.0 : 0.0);
      }
    }
    for (int c = 0; c < columns; ++c)
      model.solver()->setColName(c, "C" + std::to_string(c));
    model.setMIPStart(values);
  }
  const std::string secondsText = std::to_string(std::max(0.05, seconds));
  // Without CBC's preprocessing: stopped at the wrong moment, its post-processing crashes (CBC 2.10).
  std::vector<std::string> args = {"fill", "-log", "0", "-timeMode", "elapsed", "-sec", secondsText,
                                   "-preprocess", "off"};
  if (!options.cuts) {
    args.push_back("-cuts");
    args.push_back("off");
  }
  args.push_back("-solve");
  args.push_back("-quit");
  std::vector<const char *> argv;
  for (const std::string &a : args)
    argv.push_back(a.c_str());
  // The driver reads the arguments as CBC's command line. The callback does nothing but return 0.
  CbcMain1(int(argv.size()), argv.data(), model, [](CbcModel *, int) { return 0; }, data);
  const double *best = model.bestSolution();
  if (best) {
    result.found = true;
    result.roster = pr.fixed;
    // Each free cell takes the shift whose column is above 0.5, or Off when none is.
    for (int i = 0; i < pr.fixed.size(); ++i) {
      const int c = b.firstCol_[size_t(i)];
      if (c < 0)
        continue;
      result.roster[i] = Off;
      for (int s = 0; s < pr.shiftCount(); ++s)
        if (best[c + s] > 0.5)
          result.roster[i] = s;
    }
    // The constant from build makes the objective comparable with evaluate's soft score.
    result.objective = model.getObjValue() + b.objectiveConstant_;
  }
  // A simplex stopped halfway proves nothing: CBC may take its LP for infeasible.
  const bool stopped = control && control->stopRequested();
  // Optimal needs a solution as well as CBC's proof.
  result.optimal = !stopped && best && model.isProvenOptimal();
  result.infeasible = !stopped && model.isProvenInfeasible();
  return result;
}

} // namespace fill
