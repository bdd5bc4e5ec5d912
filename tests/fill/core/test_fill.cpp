/*
 * Tests the fill solver in the fill namespace by building small problems by hand with tiny and
 * needEveryDay, solving them with solve, and checking the result with evaluate and a few counting
 * helpers. One test reads benchmark instances with their published solutions and checks that
 * evaluate's soft score matches each stated objective. A table of RuleCase entries gives one
 * problem per rule, the least score that rule allows, and a check on the roster; eachRuleHolds
 * runs every entry. Further tests cover typed cells and wishes, stopping or cancelling a solve
 * running on another thread, the wording of impossible hard rules, and the explanation of
 * uncovered shifts.
 */
#include <QtTest>

#include "fill/core/FillProblem.h"
#include "fill/core/FillSolver.h"
#include "rules/core/BenchmarkInstance.h"

#include <functional>
#include <thread>

using namespace fill;

namespace {

// The name is appended as given, so callers pass the extension or the solutions subfolder
// themselves.
QString data(const QString &name) { return QStringLiteral(QUARTIVO_TEST_DATA "/rostering/") + name; }

// A tiny problem: shift types D and N of 480 minutes, N not followed by D, no limits.
Problem tiny(int people, int days) {
  Problem pr;
  // Two shift types, so shift indexes are 0 for D and 1 for N.
  pr.resize(people, days, 2);
  pr.shifts[0] = {QStringLiteral("D"), 480, {}, false};
  // The braced list names shift 0, the D that may not follow this N.
  pr.shifts[1] = {QStringLiteral("N"), 480, {0}, true};
  const char *names[] = {"Ann", "Bob", "Cy", "Di"};
  // Names repeat every four people, so a fifth person would also be named Ann.
  for (int p = 0; p < people; ++p)
    pr.people[p].name = QString::fromLatin1(names[p % 4]);
  return pr;
}

void needEveryDay(Problem &pr, int shift, int requirement = 1) {
  for (int d = 0; d < pr.days; ++d) {
    // Each missing shift costs 100 and each extra one costs 1. With a requirement of 0, every
    // shift worked is over and adds 1, which is where the small best scores in the rule table come
    // from.
    pr.requirement[pr.cover(d, shift)] = requirement;
    pr.underWeight[pr.cover(d, shift)] = 100;
    pr.overWeight[pr.cover(d, shift)] = 1;
  }
}

std::vector<int> runs(const Assignment &roster, const Problem &pr, int p, bool work) {
  // The loop runs one step past the last day as a sentinel, so a run that reaches the end is
  // closed and then dropped. For work over W W O W O, the run starting on day 0 is dropped, the
  // run on day 3 counts with length 1, and the off run on day 4 is dropped because it ends the
  // range.
  std::vector<int> lengths;   // interior runs only: those touching an edge are left out
  int start = -1;
  for (int d = 0; d <= pr.days; ++d) {
    const bool here = d < pr.days && (roster[pr.cell(p, d)] >= 0) == work;
    if (here && start < 0)
      start = d;
    if (!here && start >= 0) {
      if (start > 0 && d < pr.days)
        lengths.push_back(d - start);
      start = -1;
    }
  }
  return lengths;
}

int longestWorkRun(const Assignment &roster, const Problem &pr, int p) {
  int longest = 0, run = 0;
  for (int d = 0; d < pr.days; ++d) {
    // Any day off resets the current run to zero.
    run = roster[pr.cell(p, d)] >= 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

int count(const Assignment &roster, const Problem &pr, int p, int shift) {
  int n = 0;
  for (int d = 0; d < pr.days; ++d)
    n += roster[pr.cell(p, d)] == shift;
  return n;
}

int worked(const Assignment &roster, const Problem &pr, int p, int first, int last) {
  int n = 0;
  for (int d = first; d <= last; ++d)
    n += roster[pr.cell(p, d)] >= 0;
  return n;
}

PeriodLimit weekLimit(int first, int last) {
  // Only the name and the inclusive day bounds are set; the caller fills in the limits and the
  // base values already held.
  PeriodLimit l;
  l.name = QStringLiteral("the week");
  l.first = first;
  l.last = last;
  return l;
}

// One row of eachRuleHolds: make builds the problem, best is the soft score the solver must reach,
// and holds checks the rule in the returned roster.
struct RuleCase {
  const char *name;
  std::function<Problem()> make;
  long long best;                                             // the least score possible
  std::function<bool(const Problem &, const Assignment &)> holds;
};

const std::vector<RuleCase> &ruleCases() {
  // The static table is built once, so the index stored by eachRuleHolds_data picks the same entry
  // in eachRuleHolds.
  static const std::vector<RuleCase> cases = {
      {"most days in a row",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 0); pr.people[0].maxConsecutive = 3; return pr; },
       100, [](const Problem &pr, const Assignment &r) { return longestWorkRun(r, pr, 0) <= 3; }},
      {"N not followed by D",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 0); needEveryDay(pr, 1); return pr; },
       700, [](const Problem &pr, const Assignment &r) {
         // One person and two covers a day allow at most 7 of 14 shifts, so the best is 7 short at
         // 100, or 700, with no N directly before a D.
         for (int d = 0; d + 1 < pr.days; ++d)
           if (r[d] == 1 && r[d + 1] == 0)
             return false;
         // All seven days must be worked, because any day off would add another 100.
         return count(r, pr, 0, 0) + count(r, pr, 0, 1) == 7;
       }},
      {"most shifts of a type",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 1); pr.people[0].maxShifts[1] = 2; return pr; },
       500, [](const Problem &pr, const Assignment &r) { return count(r, pr, 0, 1) == 2; }},
      {"most minutes",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 0); pr.people[0].maxMinutes = 3 * 480; return pr; },
       400, [](const Problem &pr, const Assignment &r) { return count(r, pr, 0, 0) == 3; }},
      {"least minutes",
       [] {
         Problem pr = tiny(1, 7);
         // Zero requirements keep the weights, so each shift worked is one over; 960 minutes means
         // two shifts, giving 2.
         needEveryDay(pr, 0, 0);
         needEveryDay(pr, 1, 0);
         pr.people[0].minMinutes = 2 * 480;
         return pr;
       },
       2, [](const Problem &pr, const Assignment &r) { return count(r, pr, 0, 0) + count(r, pr, 0, 1) >= 2; }},
      {"least days in a row",
       [] {
         Problem pr = tiny(1, 7);
         needEveryDay(pr, 0, 0);
         needEveryDay(pr, 1, 0);
         // Covering days 1 and 5 as the runs 0–1 and 5–6 costs 2 over, because runs touching the
         // edges of the range are exempt from the minimum. Running 1–3 and 5–6 would cost 3.
         for (int d : {1, 5}) pr.requirement[pr.cover(d, 0)] = 1;
         pr.people[0].minConsecutive = 3;
         return pr;
       },
       2, [](const Problem &pr, const Assignment &r) {
         for (int length : runs(r, pr, 0, true))
           if (length < 3) return false;
         return r[1] == 0 && r[5] == 0;
       }},
      {"least days off in a row",
       [] {
         Problem pr = tiny(1, 7);
         needEveryDay(pr, 0);
         // At most 3 on and at least 2 off fits W W W O O W W, which has two days short, or 200; a
         // single day off between two runs of three would break the minimum off.
         pr.people[0].maxConsecutive = 3;
         pr.people[0].minConsecutiveOff = 2;
         return pr;
       },
       200, [](const Problem &pr, const Assignment &r) {
         for (int length : runs(r, pr, 0, false))
           if (length < 2) return false;
         return longestWorkRun(r, pr, 0) <= 3;
       }},
      {"most weekends",
       [] {
         Problem pr = tiny(1, 14);
         needEveryDay(pr, 0, 0);
         // With one weekend allowed, the best is to work one weekend pair and leave the other two
         // days short, or 200.
         for (int d : {5, 6, 12, 13}) pr.requirement[pr.cover(d, 0)] = 1;
         pr.people[0].maxWeekends = 1;
         return pr;
       },
       200, [](const Problem &, const Assignment &r) {
         const bool first = r[5] >= 0 || r[6] >= 0, second = r[12] >= 0 || r[13] >= 0;
         return !(first && second) && (first || second);
       }},
      // Weeks and months: a part of the range, with what the days outside it already hold.
      {"most minutes in a week",
       [] {
         Problem pr = tiny(1, 14);
         needEveryDay(pr, 0);
         // Days 0–3 already hold two shifts against a most of three, so one more fits there (3
         // short). Days 4–10 allow three (4 short), and days 11–13 are unlimited, giving 700.
         pr.people[0].periods = {weekLimit(0, 3), weekLimit(4, 10)};
         pr.people[0].periods[0].baseMinutes = 2 * 480;
         pr.people[0].periods[0].mostMinutes = 3 * 480;
         pr.people[0].periods[1].mostMinutes = 3 * 480;
         return pr;
       },
       700, [](const Problem &pr, const Assignment &r) {
         return worked(r, pr, 0, 0, 3) == 1 && worked(r, pr, 0, 4, 10) == 3 && worked(r, pr, 0, 11, 13) == 3;
       }},
      {"least minutes in a week",
       [] {
         Problem pr = tiny(1, 14);
         needEveryDay(pr, 0, 0);
         needEveryDay(pr, 1, 0);
         pr.people[0].periods = {weekLimit(2, 8)};
         // One shift is already held against a least of four, so three are added in days 2–8, each
         // one over, giving 3.
         pr.people[0].periods[0].baseMinutes = 480;
         pr.people[0].periods[0].leastMinutes = 4 * 480;
         return pr;
       },
       3, [](const Problem &pr, const Assignment &r) { return worked(r, pr, 0, 2, 8) == 3; }},
      {"most shifts of a type in a month",
       [] {
         Problem pr = tiny(1, 7);
         needEveryDay(pr, 1);
         PeriodLimit month = weekLimit(0, 6);
         month.mostShifts = {-1, 3};
         // One N is already held against a most of three, so two more fit and five nights stay
         // short, giving 500.
         month.baseShifts = {0, 1};
         pr.people[0].periods = {month};
         return pr;
       },
       500, [](const Problem &pr, const Assignment &r) { return count(r, pr, 0, 1) == 2; }},
      {"most weekends in a month",
       [] {
         Problem pr = tiny(1, 21);
         pr.firstWeekday = 7;   // a Sunday whose Saturday lies before the range
         needEveryDay(pr, 0, 0);
         for (int d : {0, 6, 7, 13, 14, 20}) pr.requirement[pr.cover(d, 0)] = 1;
         PeriodLimit month = weekLimit(0, 20);
         month.mostWeekends = 2;
         month.baseWeekends = 1;   // a weekend of the month before the range, worked
         // The check counts these as four weekends: day 0 alone, 6–7, 13–14 and day 20 alone. With
         // one weekend already held, one more is allowed; working 6–7 or 13–14 leaves four days
         // short, or 400.
         month.weekendDays = {-1, 0, 6, 7, 13, 14, 20, -1};
         pr.people[0].periods = {month};
         return pr;
       },
       400, [](const Problem &pr, const Assignment &r) {
         const int weekends = (r[0] >= 0) + (worked(r, pr, 0, 6, 7) > 0) + (worked(r, pr, 0, 13, 14) > 0) + (r[20] >= 0);
         return weekends == 1 && worked(r, pr, 0, 0, 20) == 2;
       }},
      {"a day off stays off",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 0); pr.fixed[3] = Off; return pr; },
       100, [](const Problem &, const Assignment &r) { return r[3] == Off; }},
      {"the night before the range",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 0); pr.people[0].shiftBefore = 1; return pr; },
       100, [](const Problem &, const Assignment &r) { return r[0] != 0; }},
      {"the day after the range",
       [] { Problem pr = tiny(1, 7); needEveryDay(pr, 1); pr.people[0].shiftAfter = 0; return pr; },
       100, [](const Problem &, const Assignment &r) { return r[6] != 1; }},
      {"work days just before the range",
       [] {
         Problem pr = tiny(1, 7);
         needEveryDay(pr, 0);
         pr.people[0].maxConsecutive = 3;
         // Three days already worked force day 0 off, and one more day off is needed among the
         // remaining six, giving 200.
         pr.people[0].workedBefore = 3;
         return pr;
       },
       // Either of the two optima (a day off on the fourth or the fifth day) keeps the rule.
       200, [](const Problem &pr, const Assignment &r) { return r[0] == Off && longestWorkRun(r, pr, 0) <= 3; }},
  };
  return cases;
}

} // namespace

// Registers the outcome enum as a metatype so that stopAndCancel_data can use it as a column type.
Q_DECLARE_METATYPE(fill::Result::Outcome)

class TestFill : public QObject {
  Q_OBJECT

private slots:
  // The score agrees with the objective stated in every published solution.
  void scoreAgreesWithSolutions_data() {
    QTest::addColumn<QString>("name");
    for (const char *n : {"Instance1", "Instance2", "Instance3", "Instance4", "Instance5", "Instance7",
                          "Instance8", "Instance10"})
      QTest::newRow(n) << QString::fromLatin1(n);
  }
  void scoreAgreesWithSolutions() {
    QFETCH(QString, name);
    const bench_format::ReadResult read = bench_format::readInstanceFile(data(name + ".txt"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    const bench_format::Solution sol = bench_format::readSolutionFile(data("solutions/" + name + ".sol"), read.instance);
    QVERIFY2(sol.ok(), qPrintable(sol.error));
    const Problem pr = fromBenchmark(read.instance);
    // Every cell starts Off; the loop then writes each person's published shifts over it.
    Assignment roster(pr.fixed.size(), Off);
    for (int p = 0; p < pr.personCount(); ++p) {
      // value() gives an empty list for a name missing from the solution, which then fails the
      // size comparison.
      const QStringList days = sol.days.value(pr.people[p].name);
      QCOMPARE(days.size(), pr.days);
      for (int d = 0; d < pr.days; ++d)
        roster[pr.cell(p, d)] = days[d].isEmpty() ? Off : read.instance.shiftIndex(days[d]);
    }
    QVector<Break> breaks;
    const Score score = evaluate(pr, roster, &breaks);
    // value(0) gives a default Break when the list is empty, so the failure message can be built
    // even when the check passes.
    QVERIFY2(breaks.isEmpty(), qPrintable(breaks.value(0).text));
    QCOMPARE(score.soft, (long long)sol.statedObjective);

    // One more shift in a row than the first person may work is reported.
    const int most = pr.people[0].maxConsecutive;
    // Fills days 0 to most, one more than maxConsecutive. std::max keeps an existing shift and
    // turns a negative Off into D; with a most of 5, days 0–5 make six in a row.
    for (int d = 0; d <= most; ++d)
      roster[pr.cell(0, d)] = std::max(0, roster[pr.cell(0, d)]);
    breaks.clear();
    evaluate(pr, roster, &breaks);
    const bool reported = std::any_of(breaks.begin(), breaks.end(), [](const Break &b) {
      return b.rule == Rule::MaxConsecutive && b.person == 0; });
    QVERIFY(reported);
  }

  // Each rule holds in the fill, and the fill is the best that the rule allows.
  void eachRuleHolds_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(ruleCases().size()); ++i)
      QTest::newRow(ruleCases()[size_t(i)].name) << i;
  }
  void eachRuleHolds() {
    QFETCH(int, index);
    const RuleCase &c = ruleCases()[size_t(index)];
    const Problem pr = c.make();
    Options options;
    options.seconds = 5;
    const Result result = solve(pr, options);
    QCOMPARE(result.outcome, Result::Outcome::Done);
    QVector<Break> breaks;
    const Score score = evaluate(pr, result.roster, &breaks);
    QVERIFY2(breaks.isEmpty(), qPrintable(breaks.value(0).text));
    QVERIFY(c.holds(pr, result.roster));
    // Both evaluate's score and the score the solver reports must equal the least the rule allows.
    QCOMPARE(score.soft, c.best);
    QCOMPARE(result.score.soft, c.best);
  }

  void typedCellsAndWishesAreKept() {
    Problem pr = tiny(2, 7);
    // D is needed once a day and N not at all, so any N is one over.
    needEveryDay(pr, 0);
    needEveryDay(pr, 1, 0);
    // The typed N must survive the fill, costing 1 over.
    pr.fixed[pr.cell(0, 2)] = 1;      // Ann's typed N, one over the cover
    pr.fixed[pr.cell(1, 4)] = Off;    // Bob's holiday
    pr.wishOn[pr.wish(1, 0, 1)] = 5;  // Bob wishes for N on the first day, one over the cover
    // Weight 3 against Ann's D on day 5 leads the solver to give that D to Bob, which is checked
    // below.
    pr.wishOff[pr.wish(0, 5, 0)] = 3; // Ann wishes against D on day 5
    Options options;
    options.seconds = 5;
    const Result result = solve(pr, options);
    QCOMPARE(result.outcome, Result::Outcome::Done);
    QCOMPARE(result.roster[pr.cell(0, 2)], 1);
    QCOMPARE(result.roster[pr.cell(1, 4)], Off);
    QCOMPARE(result.roster[pr.cell(1, 0)], 1);
    QCOMPARE(result.roster[pr.cell(1, 5)], 0);
    const Score score = evaluate(pr, result.roster);
    QCOMPARE(score.hardBreaks, 0);
    // The two extra N shifts are the whole soft score, and every wish is met.
    QCOMPARE(score.soft, 2LL);
    QCOMPARE(score.wishesNotMet, 0);
    QCOMPARE(score.words(), QStringLiteral("2 shifts over"));
  }

  void aRealInstanceGetsARosterThatKeepsEveryRule() {
    const bench_format::ReadResult read = bench_format::readInstanceFile(data("Instance8.txt"));
    QVERIFY(read.ok());
    const Problem pr = fromBenchmark(read.instance);
    Options options;
    // One second is enough here only for a roster that keeps every hard rule; it need not be the
    // best.
    options.seconds = 1;
    const Result result = solve(pr, options);
    QCOMPARE(result.outcome, Result::Outcome::Done);
    QVector<Break> breaks;
    evaluate(pr, result.roster, &breaks);
    QVERIFY2(breaks.isEmpty(), qPrintable(breaks.value(0).text));
    // A non-negative time shows that the solver recorded when it first found a feasible roster.
    QVERIFY(result.firstFeasibleSeconds >= 0);
  }

  // Stop keeps the best roster found so far; Cancel keeps nothing.
  void stopAndCancel_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<Result::Outcome>("outcome");
    QTest::newRow("stop") << false << Result::Outcome::Stopped;
    QTest::newRow("cancel") << true << Result::Outcome::Cancelled;
  }
  void stopAndCancel() {
    QFETCH(bool, cancel);
    QFETCH(Result::Outcome, outcome);
    const bench_format::ReadResult read = bench_format::readInstanceFile(data("Instance11.txt"));
    QVERIFY(read.ok());
    const Problem pr = fromBenchmark(read.instance);
    Control control;
    Options options;
    options.seconds = 600;
    // Atomic because the main thread polls it while the worker sets it. lastReported is read only
    // after join, which orders it after the worker's writes.
    std::atomic<bool> sawBest{false};
    long long lastReported = -1;
    Result result;
    std::thread worker([&] {
      result = solve(pr, options, &control, [&](const Progress &p) {
        if (p.feasible) {
          lastReported = p.best.soft;
          sawBest = true;
        }
      });
    });
    // Waits up to two minutes for the first feasible roster, so that Stop has a best roster to
    // keep.
    QTRY_VERIFY_WITH_TIMEOUT(sawBest.load(), 120000);
    if (cancel)
      control.cancel();
    else
      control.stop();
    worker.join();
    QCOMPARE(result.outcome, outcome);
    if (cancel) {
      QVERIFY(result.roster.isEmpty());
      return;
    }
    const Score score = evaluate(pr, result.roster);
    QCOMPARE(score.hardBreaks, 0);
    // The kept roster must be the last feasible one the callback saw.
    QCOMPARE(score.soft, lastReported);
  }

  // A fill that cannot keep a hard rule names the person and the rule and gives no roster.
  void impossibleRulesAreNamed_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("least minutes") << 0
        << "Bob: least 4320 minutes worked or most 2 days in a row or least 2 days off in a row cannot be kept";
    QTest::newRow("weekends typed") << 1 << "Bob: most 1 weekend worked cannot be kept";
    QTest::newRow("typed N then D") << 2 << "Bob: shifts that may not follow one another cannot be kept";
    QTest::newRow("least minutes in a week") << 3 << "Bob: least minutes in a week or a month cannot be kept";
  }
  void impossibleRulesAreNamed() {
    QFETCH(int, which);
    QFETCH(QString, message);
    // Bob is the only person with an impossible setup; D is needed every day so that the solver
    // wants him to work.
    Problem pr = tiny(2, 14);
    needEveryDay(pr, 0);
    Person &bob = pr.people[1];
    if (which == 0) {
      bob.maxConsecutive = 2;
      bob.minConsecutiveOff = 2;
      bob.minMinutes = 9 * 480;   // two days on, two off: at most 8 of 14
    } else if (which == 1) {
      bob.maxWeekends = 1;
      // Typed D shifts on days 5 and 13 fall on two different weekends, against a most of one.
      pr.fixed[pr.cell(1, 5)] = 0;
      pr.fixed[pr.cell(1, 13)] = 0;
    } else if (which == 3) {
      PeriodLimit week = weekLimit(7, 13);
      week.leastMinutes = 6 * 480;
      bob.periods = {week};
      // Two typed days off leave at most five of the seven days, against a least of six.
      pr.fixed[pr.cell(1, 8)] = Off;
      pr.fixed[pr.cell(1, 11)] = Off;
    } else {
      // The remaining case, 2: a typed N on day 3 followed by a typed D on day 4.
      pr.fixed[pr.cell(1, 3)] = 1;
      pr.fixed[pr.cell(1, 4)] = 0;
    }
    Options options;
    options.seconds = 5;
    const Result result = solve(pr, options);
    QCOMPARE(result.outcome, Result::Outcome::Impossible);
    QVERIFY(result.roster.isEmpty());
    // Exactly one message is expected, naming Bob and the rule or rules involved.
    QCOMPARE(result.impossible, QStringList{message});
  }

  void shortCoverIsExplained() {
    Problem pr = tiny(3, 5);
    // The only cover is one N on day 3; the over weight is left unset.
    pr.requirement[pr.cover(3, 1)] = 1;
    pr.underWeight[pr.cover(3, 1)] = 100;
    for (int d = 0; d < 3; ++d)
      pr.fixed[pr.cell(0, d)] = 0;    // Ann: D on the first three days
    // Ann's three typed D shifts make an N on day 3 her fourth day in a row.
    pr.people[0].maxConsecutive = 3;
    // Bob's typed D on day 4 would follow an N on day 3, which is forbidden. Cy is typed off, so
    // nobody can take that N.
    pr.fixed[pr.cell(1, 4)] = 0;      // Bob: D on the last day
    pr.fixed[pr.cell(2, 3)] = Off;    // Cy: off that day
    Options options;
    options.seconds = 5;
    const Result result = solve(pr, options);
    QCOMPARE(result.outcome, Result::Outcome::Done);
    QCOMPARE(result.score.shortShifts, 1);
    // The labels are indexed by day of the range and are used in the explanation as given.
    const QStringList days = {"Mon 4 Jan", "Tue 5 Jan", "Wed 6 Jan", "Thu 7 Jan", "Fri 8 Jan"};
    QCOMPARE(explainShortCover(pr, result.roster, days),
             QStringList{"Thu 7 Jan: N short by 1: everyone free that day would break a rule "
                         "(Ann: 4 in a row; most 3; Bob: N then D)"});
  }
};

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class lives in this file.
QTEST_GUILESS_MAIN(TestFill)
#include "test_fill.moc"
