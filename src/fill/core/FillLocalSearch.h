#pragma once
// Simulated annealing over single cells, swaps between two people on a day, swaps
// of a few days between two people and swaps of two days within a person's row; broken rules weigh far above the score,
// so the search crosses rosters that break a rule but settles on ones that keep them.

#include "fill/core/FillProblem.h"

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace fill {

class LocalSearch {
public:
  LocalSearch(const Problem &pr, unsigned seed);

  void load(const Assignment &roster);

  const Assignment &roster() const { return x_; }
  double hotTemperature() const { return hardWeight_ / 4; }
  int violation() const { return totalViolation_; }
  double change() const { return cost_; }   // of the weighted cost since the last load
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
      if (r < 0.35)
        delta = moveChange(t);
      else if (r < 0.65)
        delta = moveSwap(t, 1);
      else if (r < 0.8)
        delta = moveSwap(t, 2 + int(rng_() % 5));
      else
        delta = moveWithin(t);
      cost_ += delta;
      if (totalViolation_ == 0 && cost_ < bestCost_ - 1e-9) {
        bestCost_ = cost_;
        keep();
      }
    }
  }

  // The same over a span of time rather than a number of moves: the temperature falls
  // with the time gone, so the search cools fully whatever the machine's speed.
  template <typename Keep, typename Halt>
  void annealFor(double seconds, double t0, double t1, Keep keep, Halt halt) {
    if (freeCells_.empty())
      return;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const double gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (gone >= seconds || halt())
        return;
      const double t = t0 * std::pow(t1 / t0, gone / seconds);
      anneal(4096, t, t, keep, halt);
    }
  }

private:
  void rowCost(int p, int &violation, int &spread) const;
  double coverCost(int i, int count) const;
  double wishCost(int p, int d, int v) const;
  bool accept(double delta, double t);
  double moveChange(double t);
  double moveSwap(double t, int length);   // two people trade a run of days
  double moveWithin(double t);             // one person trades two days: their totals stay

  static constexpr double spreadWeight = 1e-3;

  const Problem &pr_;
  std::mt19937 rng_;
  std::vector<int> freeCells_;
  double hardWeight_ = 1000;
  Assignment x_;
  std::vector<int> violation_, spread_, count_;
  int totalViolation_ = 0;
  double cost_ = 0, bestCost_ = 0;   // relative to the roster last loaded
};

// Weekends with a day worked, by the range's own weekends.
int weekendsWorked(const Problem &pr, const int *row);

} // namespace fill
