// rostering: the public shift-scheduling benchmark's instances as rosters.
//   rostering read INSTANCE [SOLUTION] -o ROSTER
//       a new roster file holding the instance (and the solution's shifts when given)
//   rostering run [--seconds N] [INSTANCE...]
//       reads each instance into a roster, fills its whole horizon and prints a table
//       against the best known results (all handed-out instances by default)
//   rostering stop [--after SECONDS ...] [INSTANCE...]
//       how long the fill takes to answer Stop and Cancel
//   rostering generate [--people N] [--weeks N] [--shifts N] [--seed N] -o FILE
//       a synthetic instance in the same format, at the largest published size by default
// Exit codes: 0 done, 2 a usage error, 1 a failure.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <chrono>
#include <sys/resource.h>
#include <thread>

#include "fill/core/RosterFill.h"
#include "rules/core/BenchmarkInstance.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/RosterDoc.h"
#include "rules/core/InstanceRoster.h"

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;

// Prints the reason to stderr after the program's name, in the local 8-bit encoding, and hands
// back the code, so a caller can end with `return fail(...)`.
int fail(int code, const QString& why)
{
    std::fprintf(stderr, "rostering: %s\n", why.toLocal8Bit().constData());
    return code;
}

// These streams are shared by `run`, `stopLatency` and `generate`. They buffer their output, so
// `run` and `stopLatency` flush after every row and a long fill shows its progress one line at a
// time.
QTextStream out(stdout);
QTextStream err(stderr);

const char* const kUsageText =
    "rostering read INSTANCE [SOLUTION] -o ROSTER\n"
    "  writes a new roster file whose first day is Monday 4 January 2027, holding the instance's\n"
    "  people, shift types, contracts, cover, requests and days off, and the solution's shifts.\n"
    "rostering run [--seconds N] [INSTANCE...]\n"
    "  fills each instance read into a roster and prints the score against the best known.\n"
    "rostering stop [--after SECONDS ...] [INSTANCE...]\n"
    "  how long the fill takes to answer Stop and Cancel, asked after each number of seconds.\n"
    "rostering generate [--people N] [--weeks N] [--shifts N] [--seed N] -o FILE\n"
    "  writes a synthetic instance.\n";

// Takes "-o" or "--output" with the next argument as the roster to write, refuses any other dash
// option and collects the rest as files. With "read I.txt S.txt -o R" the instance is I.txt and
// the solution is S.txt. Usage problems return 2; failing to read or write returns 1.
int readCommand(const QStringList& args)
{
    QStringList files;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o") || args[i] == QLatin1String("--output")) {
            // A trailing "-o" has no value left to take.
            if (i + 1 >= args.size())
                return fail(kUsage, QStringLiteral("-o needs the roster file to write."));
            output = args[++i];
        } else if (args[i].startsWith(u'-')) {
            return fail(kUsage, QStringLiteral("unknown option %1.").arg(args[i]));
        } else {
            files << args[i];
        }
    }
    // Zero files, or three or more, are refused; only the instance and one solution are allowed.
    if (files.isEmpty() || files.size() > 2)
        return fail(kUsage, QStringLiteral("read takes an instance file and at most one solution file."));
    if (output.isEmpty())
        return fail(kUsage, QStringLiteral("read needs -o ROSTER."));
    const bench_format::ReadResult instance = bench_format::readInstanceFile(files[0]);
    if (!instance.ok())
        return fail(kFailure, QStringLiteral("%1: %2").arg(files[0], instance.error));
    bench_format::Solution solution;
    if (files.size() == 2) {
        // The solution is parsed against the instance that was already read, so the instance must
        // load first.
        solution = bench_format::readSolutionFile(files[1], instance.instance);
        if (!solution.ok())
            return fail(kFailure, QStringLiteral("%1: %2").arg(files[1], solution.error));
    }
    QString error;
    // The solution pointer is passed only when a second file was given. Otherwise it is null and
    // the roster holds the instance alone.
    if (!qv::rules::WriteInstanceRoster(QStringLiteral(QUARTIVO_TEMPLATE), output, instance.instance,
                                        files.size() == 2 ? &solution : nullptr, &error))
        return fail(kFailure, error);
    return 0;
}

// Published best known objectives of the handed-out instances.
int bestKnown(const QString &path) {
  // The table is keyed by the file's complete base name, so "/x/Instance4.txt" looks up
  // "Instance4" and gives 1716. Any name not in the table, such as Instance6, gives -1, which
  // `run` prints as "-" for both best and gap.
  static const QHash<QString, int> best = {
      {"Instance1", 607}, {"Instance2", 828}, {"Instance3", 1001}, {"Instance4", 1716},
      {"Instance5", 1143}, {"Instance7", 1056}, {"Instance8", 1300}, {"Instance10", 4631},
      {"Instance11", 3443}};
  return best.value(QFileInfo(path).completeBaseName(), -1);
}

QStringList defaultInstances() {
  // Lists Instance*.txt in the benchmark folder and sorts the files by the number after the
  // 8-character "Instance" prefix. "Instance10".mid(8) is "10", read as 10, so Instance10 follows
  // Instance9 rather than Instance1 as a plain string sort would place it. A suffix that is not a
  // number reads as 0 and sorts first.
  QDir dir(QStringLiteral(QUARTIVO_BENCHMARK_DIR));
  QStringList files;
  for (const QString &name : dir.entryList({QStringLiteral("Instance*.txt")}, QDir::Files))
    files << dir.filePath(name);
  std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
    return QFileInfo(a).completeBaseName().mid(8).toInt() < QFileInfo(b).completeBaseName().mid(8).toInt();
  });
  return files;
}

// Reads ru_maxrss, which is the peak resident size of the whole process; on Linux it is counted in
// kilobytes, so dividing by 1024 gives megabytes. Because the value is a peak over the whole run,
// each row shows the highest use so far, including earlier instances.
long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Fills for 60 seconds by default, and every argument other than "--seconds N" is taken as an
// instance path. Each instance is written into a temporary roster, opened, filled over its whole
// horizon and then scored from what was written back. The result is 1 if any instance failed to
// read, write, open or fill, or left rules broken.
int run(const QStringList &args) {
  double seconds = 60;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
      seconds = args[++i].toDouble();
    else
      files << args[i];
  }
  if (files.isEmpty())
    files = defaultInstances();
  if (files.isEmpty()) {
    err << "rostering run: no instance files\n";
    return 2;
  }
  // The widths match the row format used for each instance, so the columns line up; the negative
  // width left-aligns the name.
  out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
             .arg("instance", -12).arg("people", 6).arg("days", 5).arg("broken", 6).arg("score", 8)
             .arg("best", 8).arg("gap %", 7).arg("first s", 8).arg("total s", 8).arg("peak MB", 8);
  out.flush();
  int failures = 0;
  for (const QString &file : files) {
    const bench_format::ReadResult read = bench_format::readInstanceFile(file);
    if (!read.ok()) {
      err << file << ": " << read.error << "\n";
      ++failures;
      continue;
    }
    // Through a roster file, as a user's roster is filled and checked.
    QTemporaryDir folder;
    const QString roster = folder.filePath(QStringLiteral("R.MDB"));
    QString error;
    if (!qv::rules::WriteInstanceRoster(QStringLiteral(QUARTIVO_TEMPLATE), roster, read.instance, nullptr, &error)) {
      err << file << ": " << error << "\n";
      ++failures;
      continue;
    }
    // The roster document and the rules are read only when the database opened. `error` is shared
    // by all three calls, so the check below catches a failure in any of them, including ReadRules
    // failing after the document opened.
    std::unique_ptr<qv::Database> db = qv::Database::open(roster, &error);
    std::unique_ptr<qv::RosterDoc> doc = db ? qv::RosterDoc::open(*db, &error) : nullptr;
    const qv::rules::RulesModel model = db ? qv::rules::ReadRules(*db, &error) : qv::rules::RulesModel();
    if (!doc || !error.isEmpty()) {
      err << file << ": " << error << "\n";
      ++failures;
      continue;
    }
    fill::RosterRange range;
    range.firstDay = qv::rules::InstanceFirstDay();
    // The range is inclusive: a horizon of 14 days gives lastDay = firstDay + 13.
    range.lastDay = range.firstDay + read.instance.horizon - 1;
    fill::Options options;
    options.seconds = seconds;
    const fill::RosterFillOutcome filled = fill::FillRoster(*doc, model, range, options);
    const QString name = QFileInfo(file).completeBaseName();
    // An instance counts as not filled when the fill proves it impossible, refuses any request, or
    // writes nothing. The impossibility reasons, the refusals and the error text are joined with
    // "; ".
    if (filled.result.outcome == fill::Result::Outcome::Impossible || !filled.refused.isEmpty() || !filled.written) {
      out << QStringLiteral("%1 not filled: %2\n").arg(name, -12)
                 .arg((filled.result.impossible + filled.refused + QStringList{filled.error}).join("; "));
      ++failures;
      continue;
    }
    // The score of the roster as written, read back from the file.
    const qv::rules::RuleGrid grid = qv::rules::ReadRuleGrid(*doc, model, range.firstDay, range.lastDay);
    const qv::rules::RosterScore score = qv::rules::ScoreRange(model, grid, range.firstDay, range.lastDay);
    const int best = bestKnown(file);
    const qint64 objective = score.objective();
    const int broken = int(score.breaks.size());
    // The gap is a percentage over the best known: an objective of 1200 against a best of 1000
    // gives 100 * 200 / 1000 = "20.00". An unknown best of -1 gives "-".
    const QString gap = best > 0 ? QString::number(100.0 * double(objective - best) / best, 'f', 2) : QStringLiteral("-");
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
               .arg(name, -12).arg(doc->rowCount(), 6).arg(read.instance.horizon, 5).arg(broken, 6)
               .arg(objective, 8).arg(best > 0 ? QString::number(best) : QStringLiteral("-"), 8).arg(gap, 7)
               .arg(filled.result.firstFeasibleSeconds, 8, 'f', 2).arg(filled.result.seconds, 8, 'f', 1)
               .arg(peakMegabytes(), 8);
    out.flush();
    // A roster that still breaks any rule is printed like the others but counts as a failure.
    failures += broken > 0;
  }
  return failures ? 1 : 0;
}

// How long the fill takes to answer Stop and Cancel: asks each after each given number of seconds.
int stopLatency(const QStringList &args) {
  QStringList files;
  QList<double> after;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--after") && i + 1 < args.size())
      after << args[++i].toDouble();
    else
      files << args[i];
  }
  if (after.isEmpty())
    after = {0.5, 1, 2, 5};
  if (files.isEmpty())
    files = defaultInstances();
  out << QStringLiteral("%1 %2 %3 %4\n").arg("instance", -12).arg("asked", -6).arg("at s", 6).arg("answered ms", 11);
  double slowest = 0;
  for (const QString &file : files) {
    const bench_format::ReadResult read = bench_format::readInstanceFile(file);
    if (!read.ok()) {
      err << file << ": " << read.error << "\n";
      return 1;
    }
    const fill::Problem problem = fill::fromBenchmark(read.instance);
    for (double at : after)
      for (const bool cancel : {false, true}) {
        fill::Control control;
        fill::Options options;
        // A one-hour limit keeps the time limit from ending the solve before the request is made.
        options.seconds = 3600;
        std::chrono::steady_clock::time_point asked;
        // The lambda captures by reference. This holds because `problem`, `options` and `control`
        // outlive the thread, which is joined before they leave scope.
        std::thread worker([&] { fill::solve(problem, options, &control); });
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        // The clock starts just before the request, so the time measured covers the solver's
        // answer plus the thread's exit.
        asked = std::chrono::steady_clock::now();
        if (cancel)
          control.cancel();
        else
          control.stop();
        worker.join();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        slowest = std::max(slowest, ms);
        out << QStringLiteral("%1 %2 %3 %4\n").arg(QFileInfo(file).completeBaseName(), -12)
                   .arg(cancel ? "cancel" : "stop", -6).arg(at, 6, 'f', 1).arg(ms, 11, 'f', 1);
        out.flush();
      }
  }
  // `slowest` is the largest answer time over every instance, delay and request kind.
  out << QStringLiteral("slowest answer: %1 ms\n").arg(slowest, 0, 'f', 1);
  return 0;
}

// A synthetic instance in the benchmark's format, at the largest published size by default.
int generate(const QStringList &args) {
  // The defaults are 150 people, 52 weeks, 32 shift types and seed 1. The generator is seeded, so
  // the same sizes and seed write the same file.
  int people = 150, weeks = 52, shiftTypes = 32;
  quint32 seed = 1;
  QString path;
  // Every recognised option consumes the argument after it, and unrecognised arguments are skipped
  // without a message. A final argument with nothing after it is never examined.
  for (int i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--people")) people = args[++i].toInt();
    else if (args[i] == QLatin1String("--weeks")) weeks = args[++i].toInt();
    else if (args[i] == QLatin1String("--shifts")) shiftTypes = args[++i].toInt();
    else if (args[i] == QLatin1String("--seed")) seed = args[++i].toUInt();
    else if (args[i] == QLatin1String("-o")) path = args[++i];
  }
  if (path.isEmpty() || people <= 0 || weeks <= 0 || shiftTypes <= 0) {
    err << "usage: rostering generate [--people N] [--weeks N] [--shifts N] [--seed N] -o FILE\n";
    return 2;
  }
  QRandomGenerator rng(seed);
  // 52 weeks give 364 days.
  const int days = weeks * 7;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    err << path << ": " << file.errorString() << "\n";
    return 2;
  }
  QTextStream t(&file);
  t << "# Synthetic instance: " << people << " people, " << weeks << " weeks, " << shiftTypes << " shift types\n";
  t << "SECTION_HORIZON\n" << days << "\n\nSECTION_SHIFTS\n";
  QVector<int> start(shiftTypes), length(shiftTypes);
  for (int s = 0; s < shiftTypes; ++s) {
    // Starts fall on whole hours, from 360 to 1320 minutes; lengths run from 360 to 720 minutes in
    // steps of 60.
    start[s] = 6 * 60 + int(rng.bounded(17)) * 60;      // 06:00 .. 22:00
    length[s] = 360 + int(rng.bounded(7)) * 60;         // 6 .. 12 hours
  }
  auto id = [](int s) { return QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0')); };
  for (int s = 0; s < shiftTypes; ++s) {
    QStringList forbidden;   // less than 11 hours' rest before the next day's shift
    for (int n = 0; n < shiftTypes; ++n)
      if (24 * 60 + start[n] - (start[s] + length[s]) < 11 * 60)
        forbidden << id(n);
    t << id(s) << "," << length[s] << "," << forbidden.join('|') << "\n";
  }
  t << "\nSECTION_STAFF\n";
  QVector<QVector<int>> allowed(people);
  QVector<double> capacity(shiftTypes, 0);
  for (int p = 0; p < people; ++p) {
    QStringList limits;
    int shortest = 24 * 60, longest = 0;
    for (int s = 0; s < shiftTypes; ++s) {
      // Each shift is allowed with a chance of 1 in 4. The `limits` list is indexed by shift,
      // which is what lets the fallback below overwrite entry s.
      const bool may = rng.bounded(4) == 0;
      limits << QStringLiteral("%1=%2").arg(id(s)).arg(may ? days : 0);
      if (may) {
        allowed[p] << s;
        shortest = std::min(shortest, length[s]);
        longest = std::max(longest, length[s]);
      }
    }
    // If a person drew no shift, one is forced. Every person therefore has at least one allowed
    // shift, which the request sections rely on when they draw from `allowed[p]`.
    if (allowed[p].isEmpty()) {
      const int s = int(rng.bounded(shiftTypes));
      allowed[p] << s;
      limits[s] = QStringLiteral("%1=%2").arg(id(s)).arg(days);
      shortest = longest = length[s];
    }
    // With 364 days and a longest allowed shift of 720 minutes, the maximum is int(364 * 0.68 *
    // 720) = 178214. With a shortest of 360, the minimum is int(364 * 0.45 * 360) = 58968.
    const int maxMinutes = int(days * 0.68 * longest);
    const int minMinutes = int(days * 0.45 * shortest);
    // Person ids are padded to three digits, as in P007. The last field is weeks * 2 / 3 in
    // integer arithmetic, so 52 weeks give 34.
    t << QStringLiteral("P%1,%2,%3,%4,5,2,2,%5\n").arg(p, 3, 10, QLatin1Char('0')).arg(limits.join('|'))
             .arg(maxMinutes).arg(minMinutes).arg(weeks * 2 / 3);
    // Each person spreads 0.6 * days evenly over their allowed shifts. With 364 days and 4 allowed
    // shifts, 54.6 is added to each of those shifts.
    for (int s : allowed[p])
      capacity[s] += 0.6 * days / allowed[p].size();
  }
  t << "\nSECTION_DAYS_OFF\n";
  for (int p = 0; p < people; ++p) {
    QStringList off;
    // Each day is off with a chance of 1 in 30. A person with no days off gets a line of just the
    // id, with no comma.
    for (int d = 0; d < days; ++d)
      if (rng.bounded(30) == 0)
        off << QString::number(d);
    t << QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')) << (off.isEmpty() ? "" : ",") << off.join(',') << "\n";
  }
  t << "\nSECTION_SHIFT_ON_REQUESTS\n";
  // There are people * weeks / 2 requests in each section: 3900 at the defaults. The shift is
  // drawn from the person's allowed shifts, and the last field runs from 1 to 3.
  for (int i = 0; i < people * weeks / 2; ++i) {
    const int p = int(rng.bounded(people));
    t << QStringLiteral("P%1,%2,%3,%4\n").arg(p, 3, 10, QLatin1Char('0')).arg(rng.bounded(days))
             .arg(id(allowed[p][int(rng.bounded(allowed[p].size()))])).arg(1 + rng.bounded(3));
  }
  t << "\nSECTION_SHIFT_OFF_REQUESTS\n";
  for (int i = 0; i < people * weeks / 2; ++i) {
    const int p = int(rng.bounded(people));
    t << QStringLiteral("P%1,%2,%3,%4\n").arg(p, 3, 10, QLatin1Char('0')).arg(rng.bounded(days))
             .arg(id(allowed[p][int(rng.bounded(allowed[p].size()))])).arg(1 + rng.bounded(3));
  }
  t << "\nSECTION_COVER\n";
  for (int d = 0; d < days; ++d)
    for (int s = 0; s < shiftTypes; ++s) {
      // The requirement is the mean per day plus a random 0 to 0.5, truncated. A mean of 2.7 gives
      // 3 when the random part is at least 0.3, and 2 otherwise.
      const double mean = capacity[s] / days;
      const int requirement = int(mean + rng.generateDouble() * 0.5);
      t << d << "," << id(s) << "," << requirement << ",100,1\n";
    }
  // `t` is destroyed before `file`, so the buffered text is flushed before the file closes.
  return 0;
}

} // namespace

// With no arguments, the usage goes to stderr with exit 2; "--help" or "-h" print it to stdout
// with exit 0. Otherwise the first argument picks the command and the rest are passed to it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::fputs(kUsageText, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? kUsage : 0;
    }
    if (args[0] == QLatin1String("read"))
        return readCommand(args.mid(1));
    if (args[0] == QLatin1String("run"))
        return run(args.mid(1));
    if (args[0] == QLatin1String("stop"))
        return stopLatency(args.mid(1));
    if (args[0] == QLatin1String("generate"))
        return generate(args.mid(1));
    return fail(kUsage, QStringLiteral("unknown command %1; use read, run or generate.").arg(args[0]));
}
