/*
 * Keeps one roster in x_ and changes it by random moves, each priced by a delta before it is kept.
 * The wish and cover parts of a delta come from the touched cells and the per-day, per-shift
 * counts in count_. The rule and spread parts come from running rowCost again on the touched rows
 * only. load must run before any move, because it builds the per-row violation and spread caches
 * and the cover counts that every delta reads. A rejected move puts its cells back; an accepted
 * one updates the caches, so they keep matching x_.
 */
#include "fill/core/FillLocalSearch.h"

#include <algorithm>

namespace fill {

// A weekend counts once however many of its days are worked: last holds the weekend just counted,
// so a Saturday and Sunday both worked add 1.
int weekendsWorked(const Problem &pr, const int *row) {
  int worked = 0, last = -1;
  for (int d = pr.nextWeekendDay(0); d < pr.days; d = pr.nextWeekendDay(d + 1)) {
    const int w = pr.weekendOf(d);
    if (w >= 0 && w != last && row[d] >= 0) {
      last = w;
      ++worked;
    }
  }
  return worked;
}

LocalSearch::LocalSearch(const Problem &pr, unsigned seed) : pr_(pr), rng_(seed) {
  const int P = pr.personCount(), D = pr.days;
  for (int p = 0; p < P; ++p)
    for (int d = 0; d < D; ++d)
      if (pr.fixed[pr.cell(p, d)] == Free)
        freeCells_.push_back(pr.cell(p, d));
  // Twice the largest under-cover weight, at least 20. With under-weights up to 30 it is 60, so
  // one unit of broken rule costs more than one shift left short anywhere.
  long long maxWeight = 1;
  for (int w : pr.underWeight)
    maxWeight = std::max<long long>(maxWeight, w);
  // Low enough that the search crosses rosters breaking a rule on its way, high
  // enough that it settles only on ones that keep every rule.
  hardWeight_ = double(std::max<long long>(20, 2 * maxWeight));
}

// Fixed cells are forced back whatever the roster holds. cost_ and bestCost_ restart at 0, so
// change() and the best kept are measured from this roster.
void LocalSearch::load(const Assignment &roster) {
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

// Spread is nights squared plus weekends squared: 4 nights and 2 weekends give 20. Squaring makes
// sharing nights and weekends out cheaper than piling them on one person.
void LocalSearch::rowCost(int p, int &violation, int &spread) const {
  const int *row = x_.constData() + pr_.cell(p, 0);
  violation = rowViolation(pr_, p, row);
  int nights = 0;
  for (int d = 0; d < pr_.days; ++d)
    nights += row[d] >= 0 && pr_.shifts[row[d]].night;
  const int weekends = weekendsWorked(pr_, row);
  spread = nights * nights + weekends * weekends;
}

// A shortfall costs underWeight per missing person and a surplus overWeight per extra one:
// requirement 3, count 1 and underWeight 10 give 20.
double LocalSearch::coverCost(int i, int count) const {
  const int diff = count - pr_.requirement[i];
  return diff < 0 ? -diff * double(pr_.underWeight[i]) : diff * double(pr_.overWeight[i]);
}

// Off costs 0. Shift v costs its off-wish and refunds its on-wish, the same prices the MIP puts on
// its columns.
double LocalSearch::wishCost(int p, int d, int v) const {
  if (v < 0)
    return 0;
  const int w = pr_.wish(p, d, v);
  return pr_.wishOff[w] - pr_.wishOn[w];
}

bool LocalSearch::accept(double delta, double t) {
  if (delta <= 0)
    return true;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < std::exp(-delta / t);
}

double LocalSearch::moveChange(double t) {
  const int cell = freeCells_[rng_() % freeCells_.size()];
  const int p = cell / pr_.days, d = cell % pr_.days, S = pr_.shiftCount();
  const int old = x_[cell];
  // v ranges over Off and every shift. Drawing the current value steps to the next one, and past
  // the last shift it wraps to Off, so the cell always changes.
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
  // The cell is written before rowCost, which reads the row from x_, and is undone on rejection.
  // The cover counts change only after acceptance.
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

double LocalSearch::moveSwap(double t, int length) {
  const int P = pr_.personCount(), D = pr_.days;
  if (P < 2)
    return 0;
  // q is drawn from the other P-1 people and moved past p, so the two differ without a retry.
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
    // A fixed cell anywhere in the run cancels the move. Both people trade on the same days, so
    // the cover counts stay as they are and only wishes and rows need pricing.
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
  // Swapping the run a second time restores both rows.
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

double LocalSearch::moveWithin(double t) {
  const int D = pr_.days;
  const int a = freeCells_[rng_() % freeCells_.size()];
  const int p = a / D, da = a % D;
  const int db = int(rng_() % unsigned(D)), b = pr_.cell(p, db);
  const int va = x_[a], vb = x_[b];
  if (db == da || pr_.fixed[b] != Free || va == vb)
    return 0;
  double delta = wishCost(p, da, vb) - wishCost(p, da, va) + wishCost(p, db, va) - wishCost(p, db, vb);
  // Day da loses va and gains vb; day db the other way round.
  auto shift = [&](int d, int out, int in, int sign) {
    double c = 0;
    if (out >= 0) {
      const int i = pr_.cover(d, out);
      c += coverCost(i, count_[size_t(i)] - 1) - coverCost(i, count_[size_t(i)]);
      count_[size_t(i)] -= sign;
    }
    if (in >= 0) {
      const int i = pr_.cover(d, in);
      c += coverCost(i, count_[size_t(i)] + 1) - coverCost(i, count_[size_t(i)]);
      count_[size_t(i)] += sign;
    }
    return c;
  };
  // With sign 0 the lambda only prices the cover change on each day; the same calls with sign 1
  // apply it once the move is accepted.
  delta += shift(da, va, vb, 0) + shift(db, vb, va, 0);
  x_[a] = vb;
  x_[b] = va;
  int viol, spread;
  rowCost(p, viol, spread);
  delta += hardWeight_ * (viol - violation_[size_t(p)]) + spreadWeight * (spread - spread_[size_t(p)]);
  if (!accept(delta, t)) {
    x_[a] = va;
    x_[b] = vb;
    return 0;
  }
  shift(da, va, vb, 1);
  shift(db, vb, va, 1);
  totalViolation_ += viol - violation_[size_t(p)];
  violation_[size_t(p)] = viol;
  spread_[size_t(p)] = spread;
  return delta;
}

} // namespace fill
