// quartivo check, run as a user runs it on rosters made by rostering read: the published
// solutions of the benchmark score exactly their stated objective with no broken rule, one
// shift too many in a row is reported with exit code 3, and bad input gets its exit code.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "rules/core/BenchmarkInstance.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

using namespace qv;

namespace {

// Outcome of one child process. code stays -1 when the process did not finish within the wait or
// did not exit normally.
struct Run {
    int code = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The display variables are removed so both programs run as on a machine without a screen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // The wait is 120000 ms, two minutes. On a timeout the Run is returned with code -1 and no
    // output read.
    if (!p.waitForFinished(120000))
        return r;
    // A crash becomes -1, so it cannot match any exit code the tests expect.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Run check(const QStringList& args)
{
    // Every call runs the check subcommand of the program at QUARTIVO_PROGRAM, with the test's
    // arguments after it.
    return run(QStringLiteral(QUARTIVO_PROGRAM), QStringList{QStringLiteral("check")} + args);
}

const QString kData = QStringLiteral(QUARTIVO_TEST_DATA "/rostering/");
// The tests take day 0 of each instance to be this Monday. lastDayOf gives day horizon-1, e.g.
// horizon 14 gives 2027-01-17.
const QDate kFirst(2027, 1, 4);

QString lastDayOf(const bench_format::Instance& instance)
{
    return kFirst.addDays(instance.horizon - 1).toString(Qt::ISODate);
}

} // namespace

class TestCheckCommand : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts the rosters made so far. It is put into each output name, so two reads of the same
    // instance write separate files in the temporary directory.
    int made = 0;

    QString readRoster(const QString& name, bool withSolution)
    {
        const QString out = dir.filePath(QStringLiteral("%1-%2.MDB").arg(name).arg(++made));
        QStringList args{QStringLiteral("read"), kData + name + QStringLiteral(".txt")};
        if (withSolution)
            args << kData + QStringLiteral("solutions/") + name + QStringLiteral(".sol");
        // Runs rostering read with the instance, the solution when asked, and -o for the output
        // roster. On failure stderr is logged and an empty path returned, which callers test with
        // isEmpty.
        const Run r = run(QStringLiteral(QUARTIVO_ROSTERING), args << QStringLiteral("-o") << out);
        if (r.code != 0)
            qWarning("rostering read: %s", qPrintable(r.err));
        return r.code == 0 ? out : QString();
    }

private slots:
    void solutionsScoreAsStated_data();
    void solutionsScoreAsStated();
    void oneShiftTooManyInARow();
    void readInstanceWithoutSolution();
    void refusals_data();
    void refusals();
};

void TestCheckCommand::solutionsScoreAsStated_data()
{
    QTest::addColumn<QString>("name");
    // One row per .sol file in the solutions folder. chopped(4) drops ".sol", so Instance10.sol
    // gives the row Instance10.
    const QStringList solutions =
        QDir(kData + QStringLiteral("solutions")).entryList({QStringLiteral("*.sol")}, QDir::Files, QDir::Name);
    // An empty folder would give no rows and a silent pass, so it fails instead.
    QVERIFY(!solutions.isEmpty());
    for (const QString& s : solutions)
        QTest::newRow(qPrintable(s)) << s.chopped(4);
}

void TestCheckCommand::solutionsScoreAsStated()
{
    QFETCH(QString, name);
    const auto instance = bench_format::readInstanceFile(kData + name + QStringLiteral(".txt"));
    QVERIFY2(instance.ok(), qPrintable(instance.error));
    const auto solution =
        bench_format::readSolutionFile(kData + QStringLiteral("solutions/") + name + QStringLiteral(".sol"),
                                       instance.instance);
    // The objective stated in the solution file is the number check's score must begin with.
    QVERIFY(solution.ok() && solution.statedObjective > 0);
    const QString roster = readRoster(name, true);
    QVERIFY(!roster.isEmpty());
    const Run r = check({QStringLiteral("--from"), kFirst.toString(Qt::ISODate), QStringLiteral("--to"),
                         lastDayOf(instance.instance), roster});
    // The output must be exactly two lines: zero broken rules, then a score starting with the
    // stated objective. Nothing after the opening parenthesis is compared.
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Broken rules: 0"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Score: %1 (").arg(solution.statedObjective)), qPrintable(lines[1]));
}

void TestCheckCommand::oneShiftTooManyInARow()
{
    const QString name = QStringLiteral("Instance1");
    const auto instance = bench_format::readInstanceFile(kData + name + QStringLiteral(".txt")).instance;
    const QString roster = readRoster(name, true);
    QVERIFY(!roster.isEmpty());
    // Day numbers are ints, so day d of the instance is the roster day first + d.
    const int first = DayNumber(kFirst), horizon = instance.horizon;

    // A person whose run of shifts can grow into empty cells to one more than allowed.
    QString person, code;
    int runFirst = 0, runLast = 0, most = 0;
    {
        auto db = Database::open(roster);
        auto doc = RosterDoc::open(*db);
        for (int row = 0; row < doc->rowCount() && person.isEmpty(); ++row) {
            const auto texts = doc->dayTexts(row, first, horizon);
            // works means the day is inside the horizon with a typed cell other than OFF. free
            // means the day is inside the horizon with no cell at all. Days past either end are
            // neither, so a run can never be grown beyond the horizon.
            const auto works = [&](int d) {
                return d >= 0 && d < horizon && texts[size_t(d)] && *texts[size_t(d)] != QLatin1String("OFF");
            };
            const auto free = [&](int d) { return d >= 0 && d < horizon && !texts[size_t(d)]; };
            most = instance.staff[row].maxConsecutiveShifts;
            for (int a = 0; a < horizon && person.isEmpty(); ++a) {
                // Only the start of a run is taken: a worked day whose day before is not worked.
                if (!works(a) || works(a - 1))
                    continue;
                int b = a;
                while (works(b + 1))
                    ++b;
                // The number of days the run must gain to hold one more than allowed. E.g. most 5
                // and a run of 3 days gives grow 3, ending at 6 days.
                const int grow = most + 1 - (b - a + 1);
                // grow must be positive, so runs already at or over the limit are skipped. The day
                // after the grown run must not be worked, else the run would join the next one and
                // be longer than most+1.
                bool fits = grow > 0 && !works(b + grow + 1);
                for (int d = b + 1; d <= b + grow; ++d)
                    fits = fits && free(d);
                if (fits) {
                    person = doc->name(row);
                    code = *texts[size_t(a)];
                    runFirst = a;
                    runLast = b + grow;
                    // The added cells repeat the code of the run's first day. The QVERIFY requires
                    // the edits made through doc->run to report success, and the lambda stops at
                    // the first cell that cannot be set.
                    QVERIFY(doc->run(QStringLiteral("Type"), [&] {
                        for (int d = b + 1; d <= b + grow; ++d)
                            if (!doc->setDayText(row, first + d, code))
                                return false;
                        return true;
                    }));
                }
            }
        }
        // The file is closed here, before check opens the same roster in its own process.
        db->close();
    }
    QVERIFY(!person.isEmpty());
    const Run r = check({QStringLiteral("--from"), kFirst.toString(Qt::ISODate), QStringLiteral("--to"),
                         lastDayOf(instance), roster});
    // Exit code 3 marks broken rules. The refusals use 1 and 2.
    QCOMPARE(r.code, 3);
    // E.g. runFirst 2 and runLast 7 give "2027-01-06 to 2027-01-11", with most+1 shifts and the
    // limit most.
    const QString line = QStringLiteral("%1, %2 to %3: %4 shifts in a row; most %5")
                             .arg(person, kFirst.addDays(runFirst).toString(Qt::ISODate),
                                  kFirst.addDays(runLast).toString(Qt::ISODate))
                             .arg(most + 1)
                             .arg(most);
    QVERIFY2(r.out.split(u'\n').contains(line), qPrintable(line + QStringLiteral("\n") + r.out));
    QVERIFY(!r.out.contains(QStringLiteral("Broken rules: 0")));
}

void TestCheckCommand::readInstanceWithoutSolution()
{
    // Days off typed, wishes and cover stored, and no shift yet: every need short.
    const auto instance = bench_format::readInstanceFile(kData + QStringLiteral("Instance1.txt")).instance;
    const QString roster = readRoster(QStringLiteral("Instance1"), false);
    QVERIFY(!roster.isEmpty());
    int need = 0, onWishes = 0;
    // With nobody working, each cover need is short by its whole requirement, costing requirement
    // times underWeight. Each on-request is unmet and adds its weight, while off-requests are all
    // met.
    for (const auto& c : instance.cover)
        need += c.requirement * c.underWeight;
    for (const auto& w : instance.onRequests)
        onWishes += w.weight;
    {
        auto db = Database::open(roster);
        auto doc = RosterDoc::open(*db);
        QCOMPARE(doc->rowCount(), instance.staff.size());
        for (int i = 0; i < doc->rowCount(); ++i) {
            QCOMPARE(doc->name(i), instance.staff[i].id);
            for (int d : instance.daysOff.value(instance.staff[i].id))
                QCOMPARE(doc->dayTexts(i, DayNumber(kFirst) + d, 1)[0].value_or(QString()), QStringLiteral("OFF"));
        }
        db->close();
    }
    const Run r = check({QStringLiteral("--from"), kFirst.toString(Qt::ISODate), QStringLiteral("--to"),
                         lastDayOf(instance), roster});
    // Nobody works: the least minutes of every contract are broken.
    QCOMPARE(r.code, 3);
    // Only the start of the score is required to be the sum. The hard breaks themselves are not
    // listed here.
    QVERIFY2(r.out.contains(QStringLiteral("Score: %1 (").arg(need + onWishes)), qPrintable(r.out));
}

void TestCheckCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // This path does not exist. Bad arguments are refused before the roster is opened, with code
    // 2. A good command line naming this path gets code 1.
    const QString missing = QStringLiteral("/nonexistent/R.MDB");
    QTest::newRow("no --to") << QStringList{"--from", "2027-01-04", missing} << 2 << "check needs --to DATE.";
    QTest::newRow("not a date") << QStringList{"--from", "4.1.2027", "--to", "2027-01-10", missing} << 2
                                << "--from \"4.1.2027\" is not a date: write it as YYYY-MM-DD.";
    QTest::newRow("from after to") << QStringList{"--from", "2027-01-10", "--to", "2027-01-04", missing} << 2
                                   << "--from 2027-01-10 is after --to 2027-01-04.";
    QTest::newRow("no roster") << QStringList{"--from", "2027-01-04", "--to", "2027-01-10"} << 2
                               << "check needs the roster file.";
    QTest::newRow("a roster that is not there") << QStringList{"--from", "2027-01-04", "--to", "2027-01-10", missing}
                                                << 1 << "the roster /nonexistent/R.MDB cannot be opened: ";
}

void TestCheckCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = check(args);
    QCOMPARE(r.code, code);
    // Each refusal is one message on stderr after the "quartivo: " prefix, with nothing on stdout.
    QVERIFY2(r.err.startsWith(QStringLiteral("quartivo: ") + message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "test_checkcommand.moc"
