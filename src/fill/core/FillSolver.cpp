#include "fill/core/FillSolver.h"

#include "fill/core/FillMip.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace fill {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

int weekendsWorked(const Problem &pr, const int *row) {
  int worked = 0, last = -1;
  for (int d = 0; d < pr.days; ++d) {
    const int w = pr.weekendOf(d);
    if (w >= 0 && w != last && row[d] >= 0) {
      last = w;
      ++worked;
    }
  }
  return worked;
}

// Lexicographic: hard breaks, then the weighted score, then the spread.
bool better(const Score &a, const Score &b) {
  if (a.hardBreaks != b.hardBreaks)
    return a.hardBreaks < b.hardBreaks;
  if (a.soft != b.soft)
    return a.soft < b.soft;
  return a.spread < b.spread;
}

// Simulated annealing over single cells, swaps between two people on a day and
// swaps of a few days between two people; broken rules weigh far above the score.
class LocalSearch {
public:
  LocalSearch(const Problem &pr, unsigned seed) : pr_(pr), rng_(seed) {
    const int P = pr.personCount(), D = pr.days;
    for (int p = 0; p < P; ++p)
      for (int d = 0; d < D; ++d)
        if (pr.fixed[pr.cell(p, d)] == Free)
          freeCells_.push_back(pr.cell(p, d));
    long long maxWeight = 1;
    for (int w : pr.underWeight)
      maxWeight = std::max<long long>(maxWeight, w);
    // Low enough that the search crosses rosters breaking a rule on its way, high
    // enough that it settles only on ones that keep every rule.
    hardWeight_ = double(std::max<long long>(20, 2 * maxWeight));
  }

  void load(const Assignment &roster) {
    x_ = roster;
    for (int i = 0; i < x_.size(); ++i)
      if (pr_.fixed[i] != Free)
        x_[i] = pr_.fixed[i];
    const int P = pr_.personCount(), D = pr_.days, S = pr_.shiftCount();
    violation_.assign(size_t(P), 0);
    spread_.assign(size_t(P), 0);
    count_.assign(size_t(D * S), 0);
    totalViolation_ = 0;
    cost_ = 0;
    bestCost_ = 0;
    for (int p = 0; p < P; ++p) {
      rowCost(p, violation_[size_t(p)], spread_[size_t(p)]);
      totalViolation_ += violation_[size_t(p)];
      for (int d = 0; d < D; ++d)
        if (const int v = x_[pr_.cell(p, d)]; v >= 0)
          ++count_[size_t(pr_.cover(d, v))];
    }
  }

  const Assignment &roster() const { return x_; }
  double hotTemperature() const { return hardWeight_ / 4; }
  int violation() const { return totalViolation_; }
  bool empty() const { return freeCells_.empty(); }

  // Runs moves at temperatures from t0 down to t1; calls keep() after each
  // improvement of the current roster to no broken rule; stops when told.
  template <typename Keep, typename Halt>
  void anneal(long long moves, double t0, double t1, Keep keep, Halt halt) {
    if (freeCells_.empty())
      return;
    std::uniform_real_distribution<double> unit(0, 1);
    const double factor = std::pow(t1 / t0, 1.0 / double(std::max<long long>(1, moves)));
    double t = t0;
    for (long long i = 0; i < moves; ++i, t *= factor) {
      if ((i & 255) == 0 && halt())
        return;
      const double r = unit(rng_);
      double delta;
      if (r < 0.45)
        delta = moveChange(t);
      else if (r < 0.85)
        delta = moveSwap(t, 1);
      else
        delta = moveSwap(t, 2 + int(rng_() % 5));
      cost_ += delta;
      if (totalViolation_ == 0 && cost_ < bestCost_ - 1e-9) {
        bestCost_ = cost_;
        keep();
      }
    }
  }

private:
  void rowCost(int p, int &violation, int &spread) const {
    const int *row = x_.constData() + pr_.cell(p, 0);
    violation = rowViolation(pr_, p, row);
    int nights = 0;
    for (int d = 0; d < pr_.days; ++d)
      nights += row[d] >= 0 && pr_.shifts[row[d]].night;
    const int weekends = weekendsWorked(pr_, row);
    spread = nights * nights + weekends * weekends;
  }

  double coverCost(int i, int count) const {
    const int diff = count - pr_.requirement[i];
    return diff < 0 ? -diff * double(pr_.underWeight[i]) : diff * double(pr_.overWeight[i]);
  }

  double wishCost(int p, int d, int v) const {
    if (v < 0)
      return 0;
    const int w = pr_.wish(p, d, v);
    return pr_.wishOff[w] - pr_.wishOn[w];
  }

  bool accept(double delta, double t) {
    if (delta <= 0)
      return true;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < std::exp(-delta / t);
  }

  static constexpr double spreadWeight = 1e-3;

  double moveChange(double t) {
    const int cell = freeCells_[rng_() % freeCells_.size()];
    const int p = cell / pr_.days, d = cell % pr_.days, S = pr_.shiftCount();
    const int old = x_[cell];
    int v = int(rng_() % unsigned(S + 1)) - 1;
    if (v == old)
      v = v + 1 < S ? v + 1 : Off;
    double delta = wishCost(p, d, v) - wishCost(p, d, old);
    if (old >= 0) {
      const int i = pr_.cover(d, old);
      delta += coverCost(i, count_[size_t(i)] - 1) - coverCost(i, count_[size_t(i)]);
    }
    if (v >= 0) {
      const int i = pr_.cover(d, v);
      delta += coverCost(i, count_[size_t(i)] + 1) - coverCost(i, count_[size_t(i)]);
    }
    x_[cell] = v;
    int viol, spread;
    rowCost(p, viol, spread);
    delta += hardWeight_ * (viol - violation_[size_t(p)]) + spreadWeight * (spread - spread_[size_t(p)]);
    if (!accept(delta, t)) {
      x_[cell] = old;
      return 0;
    }
    if (old >= 0)
      --count_[size_t(pr_.cover(d, old))];
    if (v >= 0)
      ++count_[size_t(pr_.cover(d, v))];
    totalViolation_ += viol - violation_[size_t(p)];
    violation_[size_t(p)] = viol;
    spread_[size_t(p)] = spread;
    return delta;
  }

  // Two people trade a run of days: cover stays as it is.
  double moveSwap(double t, int length) {
    const int P = pr_.personCount(), D = pr_.days;
    if (P < 2)
      return 0;
    const int p = int(rng_() % unsigned(P));
    int q = int(rng_() % unsigned(P - 1));
    if (q >= p)
      ++q;
    length = std::min(length, D);
    const int first = int(rng_() % unsigned(D - length + 1));
    double delta = 0;
    bool differs = false;
    for (int d = first; d < first + length; ++d) {
      const int a = pr_.cell(p, d), b = pr_.cell(q, d);
      if (pr_.fixed[a] != Free || pr_.fixed[b] != Free)
        return 0;
      differs = differs || x_[a] != x_[b];
      delta += wishCost(p, d, x_[b]) - wishCost(p, d, x_[a]) + wishCost(q, d, x_[a]) - wishCost(q, d, x_[b]);
    }
    if (!differs)
      return 0;
    auto swapRun = [&] {
      for (int d = first; d < first + length; ++d)
        std::swap(x_[pr_.cell(p, d)], x_[pr_.cell(q, d)]);
    };
    swapRun();
    int vp, sp, vq, sq;
    rowCost(p, vp, sp);
    rowCost(q, vq, sq);
    delta += hardWeight_ * (vp + vq - violation_[size_t(p)] - violation_[size_t(q)])
        + spreadWeight * (sp + sq - spread_[size_t(p)] - spread_[size_t(q)]);
    if (!accept(delta, t)) {
      swapRun();
      return 0;
    }
    totalViolation_ += vp + vq - violation_[size_t(p)] - violation_[size_t(q)];
    violation_[size_t(p)] = vp;
    violation_[size_t(q)] = vq;
    spread_[size_t(p)] = sp;
    spread_[size_t(q)] = sq;
    return delta;
  }

  const Problem &pr_;
  std::mt19937 rng_;
  std::vector<int> freeCells_;
  double hardWeight_ = 1000;
  Assignment x_;
  std::vector<int> violation_, spread_, count_;
  int totalViolation_ = 0;
  double cost_ = 0, bestCost_ = 0;   // relative to the roster last loaded
};

// One person's row by depth-first search over the days, cheapest choice first,
// pruned by every rule of the row; gives up after a number of steps.
class RowSearch {
public:
  RowSearch(const Problem &pr, int p, const std::vector<double> &cost, std::mt19937 &rng)
      : pr_(pr), p_(p), person_(pr.people[p]), cost_(cost), rng_(rng) {
    longest_ = 0;
    for (int s = 0; s < pr.shiftCount(); ++s)
      if (person_.maxShifts[s] != 0)
        longest_ = std::max(longest_, pr.shifts[s].minutes);
    counts_.assign(size_t(pr.shiftCount()), 0);
    weekendWorked_.assign(size_t(pr.weekendCount() + 1), 0);
    row_.assign(size_t(pr.days), Off);
  }

  bool run(long long stepLimit) {
    steps_ = stepLimit;
    return place(0, person_.shiftBefore, person_.workedBefore, 0, person_.workedBefore > 0 ? 0 : -1,
                 person_.fixedMinutes, person_.weekendsBefore);
  }
  const std::vector<int> &row() const { return row_; }

private:
  // work: the work days in a row up to yesterday; off: days off in a row; runStart:
  // the first day of the current run (-1 when it began before the range).
  bool place(int d, int prev, int work, int off, int runStart, int minutes, int weekends) {
    const int D = pr_.days;
    if (d == D)
      return person_.minMinutes < 0 || minutes >= person_.minMinutes;
    if (--steps_ < 0)
      return false;
    const int fixed = pr_.fixed[pr_.cell(p_, d)];
    int choices[66];
    int n = 0;
    if (fixed != Free) {
      choices[n++] = fixed;
    } else {
      choices[n++] = Off;
      for (int s = 0; s < pr_.shiftCount(); ++s)
        if (person_.maxShifts[s] != 0)
          choices[n++] = s;
      // Keep to the pace of the limits over the range, so that the search rarely
      // finds late that a least-limit can no longer be reached.
      const double share = double(d + 1) / D;
      double workBias = 0;
      const double slack = 3.0 * longest_;
      if (person_.minMinutes > 0 && minutes < person_.minMinutes * share - slack)
        workBias -= 1e6;
      if (person_.maxMinutes >= 0 && minutes > person_.maxMinutes * share + slack)
        workBias += 1e6;
      const int w = pr_.weekendOf(d);
      if (w >= 0 && !weekendWorked_[size_t(w)] && person_.maxWeekends >= 0
          && weekends > 1 + person_.maxWeekends * double(w + 1) / std::max(1, pr_.weekendCount()))
        workBias += 1e6;
      std::shuffle(choices, choices + n, rng_);
      std::stable_sort(choices, choices + n, [&](int a, int b) {
        return costOf(d, a) + (a >= 0 ? workBias : 0) < costOf(d, b) + (b >= 0 ? workBias : 0);
      });
    }
    const int weekend = pr_.weekendOf(d);
    for (int i = 0; i < n; ++i) {
      const int v = choices[i];
      if (v >= 0) {
        if (person_.maxShifts[v] >= 0 && counts_[size_t(v)] >= person_.maxShifts[v])
          continue;
        const int m = minutes + pr_.shifts[v].minutes;
        if (person_.maxMinutes >= 0 && m > person_.maxMinutes)
          continue;
        if (prev >= 0 && pr_.shifts[prev].notFollowedBy.contains(v))
          continue;
        const int length = work + 1 + (d == D - 1 ? person_.workedAfter : 0);
        if (person_.maxConsecutive >= 0 && length > person_.maxConsecutive)
          continue;
        if (d == D - 1 && person_.shiftAfter >= 0 && pr_.shifts[v].notFollowedBy.contains(person_.shiftAfter))
          continue;
        // A run of days off that began inside the range ends here.
        if (off > 0 && runStart > 0 && person_.minConsecutiveOff > 0 && off < person_.minConsecutiveOff)
          continue;
        const bool newWeekend = weekend >= 0 && !weekendWorked_[size_t(weekend)];
        if (newWeekend && person_.maxWeekends >= 0 && weekends + 1 > person_.maxWeekends)
          continue;
        if (!reachable(d, m))
          continue;
        row_[size_t(d)] = v;
        ++counts_[size_t(v)];
        if (newWeekend) weekendWorked_[size_t(weekend)] = 1;
        const bool ok = place(d + 1, v, work + 1, 0, work > 0 ? runStart : d, m, weekends + newWeekend);
        if (newWeekend) weekendWorked_[size_t(weekend)] = 0;
        --counts_[size_t(v)];
        if (ok)
          return true;
      } else {
        if (work > 0 && runStart > 0 && person_.minConsecutive > 0 && work < person_.minConsecutive)
          continue;
        if (!reachable(d, minutes))
          continue;
        row_[size_t(d)] = Off;
        if (place(d + 1, Off, 0, off + 1, off > 0 ? runStart : d, minutes, weekends))
          return true;
      }
      if (steps_ < 0)
        return false;
    }
    return false;
  }

  // Whether the least minutes can still be reached after day d: of any k+1 days in a row one is off.
  bool reachable(int d, int minutes) const {
    if (person_.minMinutes < 0)
      return true;
    const int rest = pr_.days - d - 1;
    const int k = person_.maxConsecutive;
    const int workable = k >= 0 ? rest - rest / (k + 1) : rest;
    return minutes + static_cast<long long>(workable) * longest_ >= person_.minMinutes;
  }

  double costOf(int d, int v) const { return v < 0 ? 0 : cost_[size_t(pr_.cover(d, v))] + wish(d, v); }
  double wish(int d, int v) const {
    const int w = pr_.wish(p_, d, v);
    return pr_.wishOff[w] - pr_.wishOn[w];
  }

  const Problem &pr_;
  int p_;
  const Person &person_;
  const std::vector<double> &cost_;
  std::mt19937 &rng_;
  int longest_ = 0;
  long long steps_ = 0;
  std::vector<int> counts_, weekendWorked_, row_;
};

QString ruleWords(Rule rule, const Person &p) {
  switch (rule) {
  case Rule::NotFollowedBy: return QStringLiteral("shifts that may not follow one another");
  case Rule::MaxShifts: return QStringLiteral("most shifts of a type");
  case Rule::MinMinutes: return QStringLiteral("least %1 minutes worked").arg(p.minMinutes);
  case Rule::MaxMinutes: return QStringLiteral("most %1 minutes worked").arg(p.maxMinutes);
  case Rule::MaxConsecutive: return QStringLiteral("most %1 days in a row").arg(p.maxConsecutive);
  case Rule::MinConsecutive: return QStringLiteral("least %1 days in a row").arg(p.minConsecutive);
  case Rule::MinConsecutiveOff: return QStringLiteral("least %1 days off in a row").arg(p.minConsecutiveOff);
  case Rule::MaxWeekends: return QStringLiteral("most %1 weekends worked").arg(p.maxWeekends);
  case Rule::FixedCell: break;
  }
  return QStringLiteral("the fixed cells");
}

// The problem of one person alone, with no cover and no wishes.
Problem personAlone(const Problem &pr, int p) {
  Problem one;
  one.firstWeekday = pr.firstWeekday;
  one.resize(1, pr.days, pr.shiftCount());
  one.shifts = pr.shifts;
  one.people[0] = pr.people[p];
  for (int d = 0; d < pr.days; ++d)
    one.fixed[d] = pr.fixed[pr.cell(p, d)];
  return one;
}

} // namespace

QStringList impossibleRules(const Problem &pr, Control *control) {
  QStringList lines;
  const Rule rules[] = {Rule::NotFollowedBy, Rule::MaxShifts, Rule::MinMinutes, Rule::MaxMinutes,
                        Rule::MaxConsecutive, Rule::MinConsecutive, Rule::MinConsecutiveOff, Rule::MaxWeekends};
  for (int p = 0; p < pr.personCount(); ++p) {
    if (control && control->stopRequested())
      break;
    const Problem one = personAlone(pr, p);
    if (!solveMip(one, nullptr, 2, control).infeasible)
      continue;
    QStringList blamed;
    for (Rule r : rules)
      if (!solveMip(one, nullptr, 2, control, 1u << unsigned(r)).infeasible)
        blamed << ruleWords(r, pr.people[p]);
    lines << QStringLiteral("%1: %2 cannot be kept").arg(pr.people[p].name,
        blamed.isEmpty() ? QStringLiteral("the rules together") : blamed.join(QStringLiteral(" or ")));
  }
  return lines;
}

Result solve(const Problem &pr, const Options &options, Control *control,
             const std::function<void(const Progress &)> &progress) {
  const Clock::time_point t0 = Clock::now();
  Result result;
  if (const QString fault = pr.check(); !fault.isEmpty()) {
    result.outcome = Result::Outcome::Impossible;
    result.impossible << fault;
    return result;
  }
  const double limit = std::max(0.0, options.seconds);
  auto halted = [&] { return (control && control->stopRequested()) || secondsSince(t0) >= limit; };
  std::mt19937 rng(options.seed);

  Assignment best;
  Score bestScore;
  bool haveBest = false;
  double lastReport = -1;
  auto report = [&](bool force) {
    const double now = secondsSince(t0);
    if (!progress || (!force && now - lastReport < 0.25))
      return;
    lastReport = now;
    progress({now, haveBest, bestScore});
  };
  auto offer = [&](const Assignment &roster) {
    const Score s = evaluate(pr, roster);
    if (s.hardBreaks > 0 || (haveBest && !better(s, bestScore)))
      return false;
    if (!haveBest)
      result.firstFeasibleSeconds = secondsSince(t0);
    best = roster;
    bestScore = s;
    haveBest = true;
    report(true);
    return true;
  };

  LocalSearch search(pr, options.seed);
  Assignment start = options.start.size() == pr.fixed.size() ? options.start : Assignment(pr.fixed.size(), Off);
  for (int i = 0; i < start.size(); ++i)
    if (pr.fixed[i] != Free)
      start[i] = pr.fixed[i];
  search.load(start);
  if (search.violation() == 0)
    offer(search.roster());
  const long long cells = std::max<long long>(1, pr.personCount() * pr.days);

  // Every hard rule lies within one row, so rows that each keep their rules make a
  // roster that keeps them all: build it a row at a time, each row solved exactly
  // against the cover left by the rows before it.
  if (!haveBest) {
    const int P = pr.personCount(), D = pr.days;
    std::vector<int> order;
    for (int p = 0; p < P; ++p)
      order.push_back(p);
    std::shuffle(order.begin(), order.end(), rng);
    Assignment built = start;
    std::vector<int> onShift(static_cast<size_t>(D * pr.shiftCount()), 0);
    for (int i = 0; i < built.size(); ++i)
      if (built[i] >= 0)
        ++onShift[size_t(pr.cover(i % D, built[i]))];
    std::vector<double> cost(onShift.size());
    for (int p : order) {
      if (halted())
        break;
      for (size_t i = 0; i < cost.size(); ++i)
        cost[i] = onShift[i] < pr.requirement[int(i)] ? -pr.underWeight[int(i)] : pr.overWeight[int(i)];
      std::vector<int> row;
      bool found = false;
      for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        RowSearch again(pr, p, cost, rng);
        if (again.run(20000LL * D)) {
          row = again.row();
          found = true;
        }
      }
      if (!found) {
        // The search gave up: the row solved exactly, alone, which also shows an impossible row.
        const Problem one = personAlone(pr, p);
        const MipResult mip = solveMip(one, nullptr, std::max(0.5, (limit - secondsSince(t0)) / 4), control);
        if (mip.infeasible) {
          result.impossible = impossibleRules(one, control);
          if (result.impossible.isEmpty())
            result.impossible << QStringLiteral("%1: the rules together cannot be kept").arg(pr.people[p].name);
          result.outcome = Result::Outcome::Impossible;
          result.seconds = secondsSince(t0);
          return result;
        }
        if (!mip.found)
          continue;
        row.assign(mip.roster.begin(), mip.roster.end());
      }
      for (int d = 0; d < D; ++d) {
        const int c = pr.cell(p, d);
        if (built[c] >= 0) --onShift[size_t(pr.cover(d, built[c]))];
        built[c] = row[size_t(d)];
        if (built[c] >= 0) ++onShift[size_t(pr.cover(d, built[c]))];
      }
    }
    search.load(built);
    if (search.violation() == 0)
      offer(search.roster());
  }

  // First a roster that keeps every hard rule.
  double impossibleCheckAt = std::min(2.0, limit * 0.25);
  bool checked = false;
  while (!haveBest && !halted()) {
    search.anneal(cells * 200, 30, 0.5, [&] { offer(search.roster()); }, halted);
    if (search.violation() == 0)
      offer(search.roster());
    report(false);
    if (!haveBest && !checked && secondsSince(t0) >= impossibleCheckAt) {
      checked = true;
      result.impossible = impossibleRules(pr, control);
      if (!result.impossible.isEmpty()) {
        result.outcome = Result::Outcome::Impossible;
        result.seconds = secondsSince(t0);
        return result;
      }
    }
  }

  // Then the score: neighbourhoods re-solved exactly, between spells of annealing.
  // A neighbourhood's size (its free cells times shift types) grows while CBC
  // proves its neighbourhoods quickly and shrinks while it does not.
  const int P = pr.personCount(), D = pr.days, S = pr.shiftCount();
  long long freeCount = 0;
  for (int f : pr.fixed)
    freeCount += f == Free;
  const long long wholeSize = freeCount * S;
  double size = std::min<double>(double(wholeSize), 400.0);
  int round = 0;
  while (haveBest && !halted()) {
    const double remaining = limit - secondsSince(t0);
    const bool whole = size >= double(wholeSize);
    const int kind = round++ % 3;
    Problem sub = pr;
    if (!whole) {
      std::vector<char> freePerson(static_cast<size_t>(P), 0);
      int firstDay = 0, length = D;
      int people = P;
      if (kind == 0) {
        people = int(std::lround(size / (double(D) * S)));
      } else if (kind == 1) {
        length = int(std::lround(size / (double(P) * S)));
      } else {
        length = std::min(D, 7 + int(rng() % 8));
        people = int(std::lround(size / (double(length) * S)));
      }
      people = std::clamp(people, 1, P);
      length = std::clamp(length, 1, D);
      firstDay = int(rng() % unsigned(D - length + 1));
      std::vector<int> order(static_cast<size_t>(P));
      for (int p = 0; p < P; ++p) order[size_t(p)] = p;
      std::shuffle(order.begin(), order.end(), rng);
      for (int i = 0; i < people; ++i) freePerson[size_t(order[size_t(i)])] = 1;
      for (int p = 0; p < P; ++p)
        for (int d = 0; d < D; ++d) {
          const int c = pr.cell(p, d);
          if (pr.fixed[c] == Free && !(freePerson[size_t(p)] && d >= firstDay && d < firstDay + length))
            sub.fixed[c] = best[c];
        }
    }
    {
      const double budget = whole ? remaining : std::min(remaining, 1.5);
      const Clock::time_point started = Clock::now();
      const MipResult mip = solveMip(sub, &best, budget, control);
      if (control && control->cancelled())
        break;
      if (mip.found)
        offer(mip.roster);
      if (whole && mip.optimal) {
        result.optimal = true;
        break;
      }
      size = std::clamp(size * (mip.optimal && secondsSince(started) < budget / 2 ? 1.1 : 0.85),
                        double(S), double(wholeSize));
    }
    // A spell of annealing from the best, for moves the neighbourhoods miss.
    search.load(best);
    search.anneal(cells * 200, search.hotTemperature(), 0.2, [&] { offer(search.roster()); }, halted);
    report(false);
  }

  result.seconds = secondsSince(t0);
  if (control && control->cancelled()) {
    result.outcome = Result::Outcome::Cancelled;
    return result;
  }
  if (!haveBest) {
    // No roster that keeps every rule was found in the time given.
    result.outcome = Result::Outcome::Impossible;
    if (result.impossible.isEmpty() && !(control && control->stopRequested()))
      result.impossible = impossibleRules(pr, control);
    if (result.impossible.isEmpty())
      result.impossible << QStringLiteral("no roster that keeps every rule was found in the time given");
    return result;
  }
  result.outcome = control && control->stopRequested() ? Result::Outcome::Stopped : Result::Outcome::Done;
  result.roster = best;
  result.score = bestScore;
  report(true);
  return result;
}

} // namespace fill
