#include "fill/core/FillSolver.h"

#include "fill/core/FillLocalSearch.h"
#include "fill/core/FillMip.h"
#include "fill/core/FillRowSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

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

enum Neighbourhood { People, Days, Block, WeekDays, Kinds };

// Draws count indices without repeats, each with a chance proportional to its weight.
std::vector<int> drawWeighted(const std::vector<double> &weights, int count, std::mt19937 &rng) {
  std::vector<std::pair<double, int>> keys;
  std::uniform_real_distribution<double> unit(1e-12, 1);
  for (size_t i = 0; i < weights.size(); ++i)
    keys.emplace_back(std::log(unit(rng)) / weights[i], int(i));
  count = std::min(count, int(keys.size()));
  std::partial_sort(keys.begin(), keys.begin() + count, keys.end(), std::greater<>());
  std::vector<int> drawn;
  for (int i = 0; i < count; ++i)
    drawn.push_back(keys[size_t(i)].second);
  return drawn;
}

// The cells a neighbourhood frees: a few people over the whole range, everyone over a
// window of days, some people over a window, or some people over the same few days of
// every week (rules counted over the range, such as weekends, tie those days together
// and a window of days cannot move what they count from one week to another). Where
// the best roster pays, there the neighbourhoods go more often: a window holds a day
// drawn by what its cover costs, and people are drawn by what their unmet wishes cost
// (on the days freed, for all but the first kind).
std::vector<char> neighbourhood(const Problem &pr, const Assignment &best, Neighbourhood kind, double size,
                                std::mt19937 &rng) {
  const int P = pr.personCount(), D = pr.days, S = pr.shiftCount();
  std::vector<double> dayCost(size_t(D), 0);
  double total = 0;
  for (int d = 0; d < D; ++d)
    for (int s = 0; s < S; ++s) {
      int on = 0;
      for (int p = 0; p < P; ++p)
        on += best[pr.cell(p, d)] == s;
      const int i = pr.cover(d, s), diff = on - pr.requirement[i];
      dayCost[size_t(d)] += diff < 0 ? -diff * double(pr.underWeight[i]) : diff * double(pr.overWeight[i]);
    }
  for (double c : dayCost)
    total += c;
  for (double &c : dayCost)
    c = 1 + c * D / std::max(1.0, total);
  std::vector<char> dayIn(size_t(D), 1);
  int length = D;
  if (kind == Days || kind == Block) {
    length = kind == Days ? int(std::lround(size / (double(P) * S))) : std::min(D, 7 + int(rng() % 8));
    length = std::clamp(length, 1, D);
    const int day = drawWeighted(dayCost, 1, rng)[0];
    const int firstDay = std::clamp(day - int(rng() % unsigned(length)), 0, D - length);
    for (int d = 0; d < D; ++d)
      dayIn[size_t(d)] = d >= firstDay && d < firstDay + length;
  } else if (kind == WeekDays) {
    // Two to four days of the week around one drawn by what its cover costs.
    std::vector<double> weekdayCost(7, 0);
    for (int d = 0; d < D; ++d)
      weekdayCost[size_t((d + pr.firstWeekday - 1) % 7)] += dayCost[size_t(d)];
    const int span = 2 + int(rng() % 3), centre = drawWeighted(weekdayCost, 1, rng)[0];
    const int first = centre - int(rng() % unsigned(span));
    length = 0;
    for (int d = 0; d < D; ++d) {
      dayIn[size_t(d)] = ((d + pr.firstWeekday - 1) % 7 - first + 14) % 7 < span;
      length += dayIn[size_t(d)];
    }
  }
  int people = kind == Days ? P : int(std::lround(size / (double(std::max(1, length)) * S)));
  people = std::clamp(people, 1, P);
  std::vector<double> personCost(size_t(P), 0);
  total = 0;
  for (int p = 0; p < P; ++p)
    for (int d = 0; d < D; ++d)
      for (int s = 0; s < S && dayIn[size_t(d)]; ++s) {
        const int w = pr.wish(p, d, s), x = best[pr.cell(p, d)];
        personCost[size_t(p)] += (x != s ? pr.wishOn[w] : 0) + (x == s ? pr.wishOff[w] : 0);
      }
  for (double c : personCost)
    total += c;
  for (double &c : personCost)
    c = 1 + c * P / std::max(1.0, total);
  std::vector<char> freed(size_t(P * D), 0);
  for (int p : drawWeighted(personCost, people, rng))
    for (int d = 0; d < D; ++d)
      freed[size_t(pr.cell(p, d))] = dayIn[size_t(d)] && pr.fixed[pr.cell(p, d)] == Free;
  return freed;
}

// An annealing can end next to a fine roster yet on one whose rows break a rule here
// and there, out of reach of its single moves: those rows re-solved exactly against the
// rest keep every rule and lose little of what the search found. Empty when CBC finds
// no such rows in the time given.
Assignment repaired(const Problem &pr, const Assignment &x, double seconds, const Control *control) {
  Problem sub = pr;
  bool broken = false;
  for (int p = 0; p < pr.personCount(); ++p) {
    if (rowViolation(pr, p, x.constData() + pr.cell(p, 0)) > 0) {
      broken = true;
      continue;
    }
    for (int d = 0; d < pr.days; ++d)
      sub.fixed[pr.cell(p, d)] = x[pr.cell(p, d)];
  }
  if (!broken)
    return x;
  MipOptions how;
  how.cuts = false;
  const MipResult mip = solveMip(sub, &x, seconds, control, how);
  return mip.found ? mip.roster : Assignment();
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
      if (!solveMip(one, nullptr, 2, control, {1u << unsigned(r)}).infeasible)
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

  // Then the score. A small problem whole first; then a long spell of annealing from
  // the first roster, which puts it roughly right quickly; then neighbourhoods re-solved
  // exactly, with short cold spells of annealing among them for the moves the
  // neighbourhoods miss. Each kind of neighbourhood's size (its free cells times shift
  // types) grows while CBC proves its neighbourhoods quickly and shrinks while it does
  // not; a kind, or a spell, is chosen by what it has gained per second of late, each
  // tried now and then whatever it gained.
  const int S = pr.shiftCount();
  long long freeCount = 0;
  for (int f : pr.fixed)
    freeCount += f == Free;
  const long long wholeSize = freeCount * S;
  // The whole problem at once only while it is small enough for CBC to prove it.
  const bool smallWhole = wholeSize <= 600;
  const double largest = smallWhole ? double(wholeSize) : double(wholeSize) / 2;
  // A problem small enough is tried whole first, briefly: CBC often proves it at once,
  // and when it does not, it does better later from a better start.
  if (haveBest && smallWhole && !halted()) {
    const double remaining = limit - secondsSince(t0);
    const MipResult mip = solveMip(pr, &best, std::min(remaining, std::max(1.0, remaining / 10)), control);
    if (mip.found)
      offer(mip.roster);
    result.optimal = mip.optimal;
  }
  double span = 0;   // of each of the first two searches
  if (haveBest && !result.optimal && !halted()) {
    const double share = 0.3;   // of the time left
    // Two searches from the first roster, one on each core: they settle in different
    // places, and the better is kept. The second's end, cooled and so next to its best,
    // is offered when it keeps every rule.
    span = share * (limit - secondsSince(t0));
    LocalSearch second(pr, options.seed + 1);
    second.load(best);
    // Each ends cold enough to take only what lowers the score or the spread.
    std::thread helper([&] {
      second.annealFor(span, second.hotTemperature(), 0.2, [] {}, halted);
      second.anneal(cells * 20, 1e-4, 1e-5, [] {}, halted);
    });
    search.load(best);
    search.annealFor(span, search.hotTemperature(), 0.2, [&] { offer(search.roster()); }, halted);
    search.anneal(cells * 20, 1e-4, 1e-5, [&] { offer(search.roster()); }, halted);
    helper.join();
    for (const LocalSearch *ended : {&search, &second})
      if (ended->violation() > 0 && !halted()) {
        const Assignment fixed = repaired(pr, ended->roster(), 2, control);
        if (!fixed.isEmpty())
          offer(fixed);
      } else if (ended == &second) {
        offer(second.roster());
      }
  }
  constexpr int kinds = Neighbourhood::Kinds, spell = kinds, choices = kinds + 1;
  double sizes[kinds], rates[choices];
  bool tried[choices] = {};
  for (int k = 0; k < kinds; ++k)
    sizes[k] = std::min(largest, 400.0);
  std::fill(rates, rates + choices, 0.0);
  std::uniform_real_distribution<double> unit(0, 1);
  // While CBC works on this thread, another anneals from the best in spells hotter than
  // the loop's own; what it finds better is handed over between neighbourhoods.
  std::mutex handOver;
  Assignment handBest = best, handFound;   // under handOver
  std::atomic<bool> searching{true};
  std::thread spells;
  if (haveBest && !result.optimal && !halted())
    spells = std::thread([&] {
      LocalSearch own(pr, options.seed + 2);
      const auto stopSpell = [&] { return !searching || halted(); };
      // Every other spell as long and as hot as the first searches: where the cover falls
      // short is settled while the search is hot, and the neighbourhoods rarely move it
      // later, so each is one more draw of it. The spells between, short and warm, polish
      // the best as it stands.
      Assignment from;
      for (bool hot = true; !stopSpell(); hot = !hot) {
        {
          const std::lock_guard<std::mutex> lock(handOver);
          from = handBest;
        }
        own.load(from);
        if (hot)
          own.annealFor(std::max(1.0, span), own.hotTemperature(), 0.2, [] {}, stopSpell);
        else
          own.annealFor(std::max(1.0, 0.05 * limit), own.hotTemperature() / 20, 0.2, [] {}, stopSpell);
        own.anneal(cells * 20, 1e-4, 1e-5, [] {}, stopSpell);
        // An end that breaks a rule is handed over too: the loop repairs it.
        if (!stopSpell() && (own.violation() > 0 || own.change() < -1e-9)) {
          const std::lock_guard<std::mutex> lock(handOver);
          handFound = own.roster();
        }
      }
    });
  auto takeHandedOver = [&] {
    Assignment found;
    {
      const std::lock_guard<std::mutex> lock(handOver);
      std::swap(found, handFound);
    }
    if (!found.isEmpty() && evaluate(pr, found).hardBreaks > 0)
      found = halted() ? Assignment() : repaired(pr, found, 1, control);
    if (!found.isEmpty())
      offer(found);
    const std::lock_guard<std::mutex> lock(handOver);
    handBest = best;
  };
  while (haveBest && !result.optimal && !halted()) {
    takeHandedOver();
    const double remaining = limit - secondsSince(t0);
    int kind = 0;
    while (kind < choices && tried[kind])
      ++kind;
    if (kind == choices) {
      double top = 0, total = 0;
      for (double r : rates)
        top = std::max(top, r);
      double weights[choices];
      for (int k = 0; k < choices; ++k)
        total += weights[k] = rates[k] + 0.1 * top + 1e-9;
      kind = 0;
      for (double pick = unit(rng) * total; kind + 1 < choices && pick >= weights[kind]; ++kind)
        pick -= weights[kind];
    }
    tried[kind] = true;
    const long long before = bestScore.soft;
    const Clock::time_point started = Clock::now();
    bool whole = false;
    if (kind == spell) {
      search.load(best);
      search.anneal(cells * 50, search.hotTemperature() / 10, 0.1, [&] { offer(search.roster()); }, halted);
      if (search.violation() > 0 && !halted())
        if (const Assignment fixed = repaired(pr, search.roster(), 1, control); !fixed.isEmpty())
          offer(fixed);
    } else {
      double &size = sizes[kind];
      whole = size >= double(wholeSize);
      Problem sub = pr;
      if (!whole) {
        const std::vector<char> freed = neighbourhood(pr, best, Neighbourhood(kind), size, rng);
        for (int c = 0; c < sub.fixed.size(); ++c)
          if (!freed[size_t(c)])
            sub.fixed[c] = best[c];
      }
      // The whole problem gets a share of the time left; when CBC cannot prove it in
      // that, the neighbourhoods go on from its best and it is tried again later.
      const double budget = std::min(remaining, whole ? std::max(2.0, remaining / 3) : 1.0);
      MipOptions how;
      how.cuts = whole || kind != People;
      const MipResult mip = solveMip(sub, &best, budget, control, how);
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
    const double gain = double(before - bestScore.soft) / std::max(0.01, secondsSince(started));
    rates[kind] = 0.7 * rates[kind] + 0.3 * gain;
    report(false);
  }
  searching = false;
  if (spells.joinable()) {
    spells.join();
    if (!(control && control->cancelled()))
      takeHandedOver();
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
