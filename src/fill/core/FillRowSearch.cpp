/*
 * Builds one person's row by depth-first search, day by day, trying the cheapest choice first. The
 * constructor finds the longest shift the person may work and sets up per-period counters, seeded
 * with the counts from outside the range, plus per-day lists of the periods and weekends each day
 * belongs to. place tries each choice against the row's rules, updates the counters through enter
 * before recursing and undoes them afterwards, so a failed branch leaves all state as it found it.
 * reachable and periodsReachable prune branches where a least-minutes limit can no longer be met.
 */
#include "fill/core/FillRowSearch.h"

#include <QVarLengthArray>

#include <algorithm>

namespace fill {

RowSearch::RowSearch(const Problem &pr, int p, const std::vector<double> &cost, std::mt19937 &rng)
    : pr_(pr), p_(p), person_(pr.people[p]), cost_(cost), rng_(rng) {
  const int S = pr.shiftCount();
  // Shifts with an unset limit (-1) count as well as positive ones; longest_ is the most minutes
  // any later day can add, an optimistic bound for pruning.
  longest_ = 0;
  for (int s = 0; s < S; ++s)
    if (person_.maxShifts[s] != 0)
      longest_ = std::max(longest_, pr.shifts[s].minutes);
  counts_.assign(size_t(S), 0);
  weekendWorked_.assign(size_t(pr.weekendCount() + 1), 0);
  row_.assign(size_t(pr.days), Off);
  const int K = int(person_.periods.size());
  periodMinutes_.assign(size_t(K), 0);
  periodShifts_.assign(size_t(K * S), 0);
  periodWeekends_.assign(size_t(K), 0);
  weekendDaysWorked_.resize(size_t(K));
  periodsOfDay_.resize(size_t(pr.days));
  weekendsOfDay_.resize(size_t(pr.days));
  for (int k = 0; k < K; ++k) {
    const PeriodLimit &l = person_.periods[k];
    periodMinutes_[size_t(k)] = l.baseMinutes;
    for (int s = 0; s < l.baseShifts.size(); ++s)
      periodShifts_[size_t(k * S + s)] = l.baseShifts[s];
    periodWeekends_[size_t(k)] = l.baseWeekends;
    weekendDaysWorked_[size_t(k)].assign(size_t(l.weekendCount()), 0);
    for (int d = l.first; d <= l.last; ++d)
      periodsOfDay_[size_t(d)].push_back(k);
    for (int w = 0; w < l.weekendCount(); ++w)
      for (int i = 0; i < 2; ++i)
        if (const int d = l.weekendDays[2 * w + i]; d >= 0)
          weekendsOfDay_[size_t(d)].emplace_back(k, w);
  }
}

bool RowSearch::run(long long stepLimit, const std::function<bool()> &halt) {
  steps_ = stepLimit;
  halt_ = halt;
  // The min-run checks need runStart > 0, so a run already going at day 0 (passed as 0) is never
  // cut short by them.
  return place(0, person_.shiftBefore, person_.workedBefore, 0, person_.workedBefore > 0 ? 0 : -1,
               person_.fixedMinutes, person_.weekendsBefore);
}

// work: the work days in a row up to yesterday; off: days off in a row; runStart:
// the first day of the current run (-1 when it began before the range).
bool RowSearch::place(int d, int prev, int work, int off, int runStart, int minutes, int weekends) {
  const int D = pr_.days;
  // Every other rule is checked as each day is placed, so only the least minutes is left at the
  // end.
  if (d == D)
    return person_.minMinutes < 0 || minutes >= person_.minMinutes;
  // halt is asked once every 4096 steps. Setting steps_ to -1 makes each caller stop at the check
  // after its recursion instead of trying its other choices.
  if (--steps_ < 0 || ((steps_ & 4095) == 0 && halt_ && halt_())) {
    steps_ = -1;
    return false;
  }
  const int fixed = pr_.fixed[pr_.cell(p_, d)];
  QVarLengthArray<int, 40> choices(pr_.shiftCount() + 1);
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
    // For example, minMinutes 9600 over 20 days at day 9 gives a share of 0.5; with longest_ 480
    // the slack is 1440. Below 3360 minutes, the -1e6 bias puts every shift ahead of Off.
    if (person_.minMinutes > 0 && minutes < person_.minMinutes * share - slack)
      workBias -= 1e6;
    if (person_.maxMinutes >= 0 && minutes > person_.maxMinutes * share + slack)
      workBias += 1e6;
    const int w = pr_.weekendOf(d);
    if (w >= 0 && !weekendWorked_[size_t(w)] && person_.maxWeekends >= 0
        && weekends > 1 + person_.maxWeekends * double(w + 1) / std::max(1, pr_.weekendCount()))
      workBias += 1e6;
    // Shuffling first and then sorting stably leaves choices of equal cost in random order.
    std::shuffle(choices.begin(), choices.begin() + n, rng_);
    std::stable_sort(choices.begin(), choices.begin() + n, [&](int a, int b) {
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
      // On the last day, the run joins the work days that follow the range.
      const int length = work + 1 + (d == D - 1 ? person_.workedAfter : 0);
      if (person_.maxConsecutive >= 0 && length > person_.maxConsecutive)
        continue;
      if (d == D - 1 && person_.shiftAfter >= 0 && pr_.shifts[v].notFollowedBy.contains(person_.shiftAfter))
        continue;
      // A run of days off that began inside the range ends here.
      if (off > 0 && runStart > 0 && person_.minConsecutiveOff > 0 && off < person_.minConsecutiveOff)
        continue;
      // A weekend counts only once, however many of its days are worked.
      const bool newWeekend = weekend >= 0 && !weekendWorked_[size_t(weekend)];
      if (newWeekend && person_.maxWeekends >= 0 && weekends + 1 > person_.maxWeekends)
        continue;
      if (!reachable(d, m) || !periodsAllow(d, v))
        continue;
      row_[size_t(d)] = v;
      ++counts_[size_t(v)];
      // Counters are raised before recursing and lowered afterwards in the reverse order.
      enter(d, v, +1);
      if (newWeekend) weekendWorked_[size_t(weekend)] = 1;
      const bool ok = periodsReachable(d)
          && place(d + 1, v, work + 1, 0, work > 0 ? runStart : d, m, weekends + newWeekend);
      if (newWeekend) weekendWorked_[size_t(weekend)] = 0;
      enter(d, v, -1);
      --counts_[size_t(v)];
      if (ok)
        return true;
    } else {
      // Going off here would end a work run that began inside the range before it reached its
      // least length.
      if (work > 0 && runStart > 0 && person_.minConsecutive > 0 && work < person_.minConsecutive)
        continue;
      if (!reachable(d, minutes) || !periodsReachable(d))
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
bool RowSearch::reachable(int d, int minutes) const {
  if (person_.minMinutes < 0)
    return true;
  const int rest = pr_.days - d - 1;
  const int k = person_.maxConsecutive;
  // Of any k+1 days in a row, one must be off. For example, rest 10 and k 4 leave 10 - 2 = 8
  // workable days.
  const int workable = k >= 0 ? rest - rest / (k + 1) : rest;
  return minutes + static_cast<long long>(workable) * longest_ >= person_.minMinutes;
}

bool RowSearch::periodsAllow(int d, int v) const {
  const int S = pr_.shiftCount();
  for (int k : periodsOfDay_[size_t(d)]) {
    const PeriodLimit &l = person_.periods[k];
    if (l.mostMinutes >= 0 && periodMinutes_[size_t(k)] + pr_.shifts[v].minutes > l.mostMinutes)
      return false;
    if (!l.mostShifts.isEmpty() && l.mostShifts[v] >= 0 && periodShifts_[size_t(k * S + v)] + 1 > l.mostShifts[v])
      return false;
  }
  for (const auto &[k, w] : weekendsOfDay_[size_t(d)]) {
    const PeriodLimit &l = person_.periods[k];
    // Only the first worked day of a weekend adds a weekend to the period's count.
    if (l.mostWeekends >= 0 && weekendDaysWorked_[size_t(k)][size_t(w)] == 0
        && periodWeekends_[size_t(k)] + 1 > l.mostWeekends)
      return false;
  }
  return true;
}

void RowSearch::enter(int d, int v, int sign) {
  const int S = pr_.shiftCount();
  for (int k : periodsOfDay_[size_t(d)]) {
    periodMinutes_[size_t(k)] += sign * pr_.shifts[v].minutes;
    periodShifts_[size_t(k * S + v)] += sign;
  }
  for (const auto &[k, w] : weekendsOfDay_[size_t(d)]) {
    int &days = weekendDaysWorked_[size_t(k)][size_t(w)];
    // The days worked are counted per weekend, so the period's weekend count rises on 0 to 1 and
    // falls on 1 to 0, whatever order the days are entered in.
    if (sign > 0 && days++ == 0)
      ++periodWeekends_[size_t(k)];
    else if (sign < 0 && --days == 0)
      --periodWeekends_[size_t(k)];
  }
}

// Whether each period's least minutes can still be reached with day d decided.
bool RowSearch::periodsReachable(int d) const {
  for (int k : periodsOfDay_[size_t(d)]) {
    const PeriodLimit &l = person_.periods[k];
    // Each of the l.last - d days after d within the period can add at most longest_ minutes.
    if (l.leastMinutes >= 0
        && periodMinutes_[size_t(k)] + static_cast<long long>(l.last - d) * longest_ < l.leastMinutes)
      return false;
  }
  return true;
}

double RowSearch::costOf(int d, int v) const { return v < 0 ? 0 : cost_[size_t(pr_.cover(d, v))] + wish(d, v); }

double RowSearch::wish(int d, int v) const {
  const int w = pr_.wish(p_, d, v);
  // A wish against the cell raises its cost and a wish for it lowers the cost, so wished shifts
  // sort earlier.
  return pr_.wishOff[w] - pr_.wishOn[w];
}

} // namespace fill
