#pragma once
// The fill's solver: a local search gives the first roster that keeps every hard
// rule; annealing on two threads improves it; then a large-neighbourhood search frees
// a few people or a window of days and re-solves them exactly with a MIP (CBC),
// warm-started from the best so far.

#include "fill/core/FillProblem.h"

#include <atomic>
#include <functional>

namespace fill {

// Asked from another thread; the solver answers within a fraction of a second.
class Control {
public:
  void stop() { state_ = 1; }        // keep the best so far
  void cancel() { state_ = 2; }      // keep nothing
  bool stopRequested() const { return state_ != 0; }
  bool cancelled() const { return state_ == 2; }
private:
  std::atomic<int> state_{0};
};

struct Options {
  double seconds = 30;
  unsigned seed = 1;
  Assignment start;      // a roster to start from, when given (fixed cells win over it)
};

struct Progress {
  double seconds = 0;
  bool feasible = false;
  Score best;
};

struct Result {
  enum class Outcome { Done, Stopped, Cancelled, Impossible };
  Outcome outcome = Outcome::Done;
  Assignment roster;           // empty when cancelled or impossible
  Score score;
  bool optimal = false;        // proved best
  double firstFeasibleSeconds = -1;
  double seconds = 0;
  QStringList impossible;      // "Ann: at least 8160 minutes worked cannot be kept"
};

Result solve(const Problem &problem, const Options &options, Control *control = nullptr,
             const std::function<void(const Progress &)> &progress = {});

// Why no fill keeps every hard rule: per person whose rules cannot all hold
// whatever the cover, the person and the rule. Empty when every row can hold.
QStringList impossibleRules(const Problem &problem, Control *control = nullptr);

} // namespace fill
