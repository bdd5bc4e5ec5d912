#pragma once
// One person's row by depth-first search over the days, cheapest choice first,
// pruned by every rule of the row (weeks and months too); gives up after a number
// of steps. The first roster is built from such rows, one person at a time.

#include "fill/core/FillProblem.h"

#include <functional>
#include <random>
#include <vector>

namespace fill {

class RowSearch {
public:
  // cost: per day and shift (Problem::cover), what one more person on it costs.
  RowSearch(const Problem &pr, int p, const std::vector<double> &cost, std::mt19937 &rng);

  // Gives up after stepLimit steps, or when halt() says so (asked every few thousand steps).
  bool run(long long stepLimit, const std::function<bool()> &halt = {});
  const std::vector<int> &row() const { return row_; }

private:
  bool place(int d, int prev, int work, int off, int runStart, int minutes, int weekends);
  bool reachable(int d, int minutes) const;
  // The limits of weeks and months: whether v can go on day d, and the state it leaves.
  bool periodsAllow(int d, int v) const;
  void enter(int d, int v, int sign);
  bool periodsReachable(int d) const;
  double costOf(int d, int v) const;
  double wish(int d, int v) const;

  const Problem &pr_;
  int p_;
  const Person &person_;
  const std::vector<double> &cost_;
  std::mt19937 &rng_;
  int longest_ = 0;
  long long steps_ = 0;
  std::function<bool()> halt_;
  std::vector<int> counts_, weekendWorked_, row_;
  // Per period: minutes, shifts per type, weekends worked, and per weekend the days worked.
  std::vector<int> periodMinutes_, periodShifts_, periodWeekends_;
  std::vector<std::vector<int>> weekendDaysWorked_;
  std::vector<std::vector<int>> periodsOfDay_;                 // periods whose days hold the day
  std::vector<std::vector<std::pair<int, int>>> weekendsOfDay_; // (period, weekend) holding the day
};

} // namespace fill
