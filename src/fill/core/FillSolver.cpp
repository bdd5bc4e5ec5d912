#include "fill/core/FillSolver.h"

#include "fill/core/FillLocalSearch.h"
#include "fill/core/FillMip.h"
#include "fill/core/FillRowSearch.h"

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

// Lexicographic: hard breaks, then the weighted score, then the spread.
bool better(const Score &a, const Score &b) {
  if (a.hardBreaks != b.hardBreaks)
    return a.hardBreaks < b.hardBreaks;
  if (a.soft != b.soft)
    return a.soft < b.soft;
  return a.spread < b.spread;
}

QString ruleWords(Rule rule, const Person &p) {
  switch (rule) {
  case Rule::NotFollowedBy: return QStringLiteral("shifts that may not follow one another");
  case Rule::MaxShifts: return QStringLiteral("most shifts of a type");
  case Rule::MinMinutes: return QStringLiteral("least %1 worked").arg(counted(p.minMinutes, "minute", "minutes"));
  case Rule::MaxMinutes: return QStringLiteral("most %1 worked").arg(counted(p.maxMinutes, "minute", "minutes"));
  case Rule::MaxConsecutive: return QStringLiteral("most %1 in a row").arg(counted(p.maxConsecutive, "day", "days"));
  case Rule::MinConsecutive: return QStringLiteral("least %1 in a row").arg(counted(p.minConsecutive, "day", "days"));
  case Rule::MinConsecutiveOff: return QStringLiteral("least %1 off in a row").arg(counted(p.minConsecutiveOff, "day", "days"));
  case Rule::MaxWeekends: return QStringLiteral("most %1 worked").arg(counted(p.maxWeekends, "weekend", "weekends"));
  case Rule::MaxMinutesInPeriod: return QStringLiteral("most minutes in a week or a month");
  case Rule::MinMinutesInPeriod: return QStringLiteral("least minutes in a week or a month");
  case Rule::MaxShiftsInPeriod: return QStringLiteral("most shifts of a type in a week or a month");
  case Rule::MaxWeekendsInPeriod: return QStringLiteral("most weekends in a month");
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
                        Rule::MaxConsecutive, Rule::MinConsecutive, Rule::MinConsecutiveOff, Rule::MaxWeekends,
                        Rule::MaxMinutesInPeriod, Rule::MinMinutesInPeriod, Rule::MaxShiftsInPeriod,
                        Rule::MaxWeekendsInPeriod};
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
      // A short search first; then the row alone solved exactly, briefly, which also
      // shows an impossible row; then longer searches and a longer MIP.
      std::vector<int> row;
      bool found = false;
      const Problem one = personAlone(pr, p);
      for (int attempt = 0; attempt < 5 && !found && !halted(); ++attempt) {
        if (attempt == 1 || attempt == 4) {
          const double budget = attempt == 1 ? 0.3 : std::max(0.5, (limit - secondsSince(t0)) / 4);
          const MipResult mip = solveMip(one, nullptr, budget, control);
          if (mip.infeasible) {
            result.impossible = impossibleRules(one, control);
            if (result.impossible.isEmpty())
              result.impossible << QStringLiteral("%1: the rules together cannot be kept").arg(pr.people[p].name);
            result.outcome = Result::Outcome::Impossible;
            result.seconds = secondsSince(t0);
            return result;
          }
          if (mip.found) {
            row.assign(mip.roster.begin(), mip.roster.end());
            found = true;
          }
          continue;
        }
        RowSearch dfs(pr, p, cost, rng);
        if (dfs.run((attempt == 0 ? 2000LL : 20000LL) * D, halted)) {
          row = dfs.row();
          found = true;
        }
      }
      if (!found)
        continue;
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
  // Three kinds: a few people over the whole range, everyone over a window of days,
  // some people over a window. Each kind's size (its free cells times shift types)
  // grows while CBC proves its neighbourhoods quickly and shrinks while it does not,
  // and a kind is chosen by what it has gained per second of late.
  const int P = pr.personCount(), D = pr.days, S = pr.shiftCount();
  long long freeCount = 0;
  for (int f : pr.fixed)
    freeCount += f == Free;
  const long long wholeSize = freeCount * S;
  // The whole problem at once only while it is small enough for CBC to prove it.
  const bool smallWhole = wholeSize <= 600;
  const double largest = smallWhole ? double(wholeSize) : double(wholeSize) / 2;
  constexpr int kinds = 3;
  double sizes[kinds], gains[kinds];
  for (int k = 0; k < kinds; ++k) {
    sizes[k] = std::min(largest, 400.0);
    gains[k] = 1;
  }
  std::uniform_real_distribution<double> unit(0, 1);
  while (haveBest && !halted()) {
    const double remaining = limit - secondsSince(t0);
    double total = 0;
    for (double g : gains) total += g;
    int kind = 0;
    for (double pick = unit(rng) * total; kind + 1 < kinds && pick >= gains[kind]; ++kind)
      pick -= gains[kind];
    double &size = sizes[kind];
    const bool whole = size >= double(wholeSize);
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
    const long long before = bestScore.soft;
    const Clock::time_point started = Clock::now();
    {
      const double budget = whole ? remaining : std::min(remaining, 1.0);
      const MipResult mip = solveMip(sub, &best, budget, control);
      if (control && control->cancelled())
        break;
      if (mip.found)
        offer(mip.roster);
      if (whole && mip.optimal) {
        result.optimal = true;
        break;
      }
      size = std::clamp(size * (mip.optimal && secondsSince(started) < budget / 2 ? 1.25 : 0.85),
                        double(S), largest);
    }
    // A spell of annealing from the best, for moves the neighbourhoods miss.
    search.load(best);
    search.anneal(cells * 200, search.hotTemperature(), 0.2, [&] { offer(search.roster()); }, halted);
    const double gain = double(before - bestScore.soft) / std::max(0.01, secondsSince(started));
    gains[kind] = std::max(0.05, 0.7 * gains[kind] + 0.3 * gain);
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
