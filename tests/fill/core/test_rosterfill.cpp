/*
 * Tests the fill end to end on roster database files. makeRoster parses benchmark-format text and
 * writes it into a new roster in a temporary directory. The fill then runs either through
 * RunFillCommand with command-line arguments or through fill::FillRoster on an opened RosterDoc.
 * Results are read back with openRoster and scored with rules::ReadRuleGrid and rules::ScoreRange
 * over the same days. As the checks show, the command returns 0 when it fills, 1 when the fill is
 * impossible and 2 on a usage error, and in the last two cases the file's bytes stay unchanged.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "fill/core/FillCommand.h"
#include "fill/core/RosterFill.h"
#include "rules/core/BenchmarkInstance.h"
#include "rules/core/InstanceRoster.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

using namespace qv;

namespace {

// Three people, a week from Monday 4 January 2027, D and N (N not followed by D); A has
// day 2 off, B wishes for N on day 0, C wishes against D on day 4 and may not work N.
const char *const kWeek = R"(SECTION_HORIZON
7
SECTION_SHIFTS
D,480,
N,480,D
SECTION_STAFF
A,D=7|N=2,2400,960,4,1,1,2
B,D=7|N=2,2400,960,4,1,1,2
C,D=7|N=0,2400,960,4,1,1,2
SECTION_DAYS_OFF
A,2
SECTION_SHIFT_ON_REQUESTS
B,0,N,3
SECTION_SHIFT_OFF_REQUESTS
C,4,D,2
SECTION_COVER
0,D,1,100,1
0,N,1,100,1
1,D,1,100,1
1,N,1,100,1
2,D,1,100,1
2,N,1,100,1
3,D,1,100,1
3,N,1,100,1
4,D,1,100,1
4,N,1,100,1
5,D,1,100,1
5,N,1,100,1
6,D,1,100,1
6,N,1,100,1
)";

struct Roster {
  // Members are destroyed in reverse order, so the document is closed before the database it was
  // opened from.
  std::unique_ptr<Database> db;
  std::unique_ptr<RosterDoc> doc;
  rules::RulesModel model;
  QString text(int row, int dayIndex) const {
    // The day index counts from the instance's first day; an empty optional reads as an empty
    // string.
    return doc->dayTexts(row, rules::InstanceFirstDay() + dayIndex, 1)[0].value_or(QString());
  }
};

Roster openRoster(const QString &path) {
  Roster r;
  QString error;
  // Errors are discarded; when opening fails, doc stays null, which the tests check.
  r.db = Database::open(path, &error);
  if (r.db)
    r.doc = RosterDoc::open(*r.db, &error);
  if (r.db)
    r.model = rules::ReadRules(*r.db, &error);
  return r;
}

QByteArray bytesOf(const QString &path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, so before and after compare equal.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString firstDate() { return DateOfDayNumber(rules::InstanceFirstDay()).toString(Qt::ISODate); }
// ISO dates such as 2027-01-04, the form the command accepts; date(0) equals firstDate().
QString date(int dayIndex) { return DateOfDayNumber(rules::InstanceFirstDay() + dayIndex).toString(Qt::ISODate); }

} // namespace

class TestRosterFill : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Returns an empty path when the text fails to parse or the roster cannot be written; kWeek is
  // the default text.
  QString makeRoster(const QString &name, const QString &text = QString::fromLatin1(kWeek)) {
    const bench_format::ReadResult read = bench_format::parseInstance(text);
    if (!read.ok())
      return {};
    const QString path = dir.filePath(name);
    QString error;
    if (!rules::WriteInstanceRoster(QStringLiteral(QUARTIVO_TEMPLATE), path, read.instance, nullptr, &error))
      return {};
    return path;
  }

private slots:
  void commandFillsTheRangeWithinEveryRule() {
    const QString path = makeRoster("week.mdb");
    QVERIFY(!path.isEmpty());
    // Fills all seven days with a five-second limit and expects exit code 0.
    QCOMPARE(RunFillCommand({"--from", firstDate(), "--to", date(6), "--seconds", "5", path}), 0);
    const Roster r = openRoster(path);
    QVERIFY(r.doc);
    QCOMPARE(r.text(0, 2), QStringLiteral("OFF"));   // the day off stays
    QCOMPARE(r.text(1, 0), QStringLiteral("N"));     // the wish is met
    // C's wish against D on day 4 is met.
    QVERIFY(r.text(2, 4) != QStringLiteral("D"));
    const int first = rules::InstanceFirstDay();
    const rules::RuleGrid grid = rules::ReadRuleGrid(*r.doc, r.model, first, first + 6);
    const rules::RosterScore score = rules::ScoreRange(r.model, grid, first, first + 6);
    QVERIFY2(score.breaks.empty(), qPrintable(score.breaks.empty() ? QString() : score.breaks[0].text));
    // A and B may work 2 nights each: 3 nights short, every day shift covered, every wish met.
    QCOMPARE(score.objective(), 300);
    for (int day = 0; day < 7; ++day)
      for (int row = 0; row < 3; ++row)
        QVERIFY(QStringList({"", "D", "N", "OFF"}).contains(r.text(row, day)));
  }

  void theFillIsOneUndoStep() {
    const QString path = makeRoster("undo.mdb");
    Roster r = openRoster(path);
    QVERIFY(r.doc);
    QStringList before;
    for (int row = 0; row < r.doc->rowCount(); ++row)
      before << r.doc->cells(row);
    fill::RosterRange range{rules::InstanceFirstDay(), rules::InstanceFirstDay() + 6, {}};
    fill::Options options;
    options.seconds = 5;
    const fill::RosterFillOutcome out = fill::FillRoster(*r.doc, r.model, range, options);
    QVERIFY(out.written);
    QCOMPARE(r.doc->undoLabel(), QStringLiteral("Fill Roster"));
    // At least one row must change, so that undo has something to revert.
    QVERIFY(r.doc->cells(0) != before[0] || r.doc->cells(1) != before[1]);
    QVERIFY(r.doc->undo());
    QStringList after;
    for (int row = 0; row < r.doc->rowCount(); ++row)
      after << r.doc->cells(row);
    QCOMPARE(after, before);
  }

  // Only the chosen row and days are written, and the typed cell before the range holds.
  void onlyTheChosenRowAndDaysAreFilled() {
    const QString path = makeRoster("rows.mdb");
    {
      // The braces close the roster before the command opens the same file.
      Roster r = openRoster(path);
      QVERIFY(r.doc->run(QStringLiteral("Typing"), [&] {
        return r.doc->setDayText(1, rules::InstanceFirstDay() + 1, QStringLiteral("N"));
      }));
    }
    // Only row B, days 2 to 5, may be written.
    QCOMPARE(RunFillCommand({"--from", date(2), "--to", date(5), "--row", "B", "--seconds", "5", path}), 0);
    const Roster r = openRoster(path);
    for (int day = 0; day < 7; ++day) {
      QCOMPARE(r.text(0, day), day == 2 ? QStringLiteral("OFF") : QString());
      QCOMPARE(r.text(2, day), QString());
    }
    QCOMPARE(r.text(1, 0), QString());
    QCOMPARE(r.text(1, 1), QStringLiteral("N"));
    QVERIFY(r.text(1, 2) != QStringLiteral("D"));   // N the day before the range forbids D
    QCOMPARE(r.text(1, 6), QString());
    int filled = 0;
    for (int day = 2; day <= 5; ++day)
      filled += !r.text(1, day).isEmpty();
    // The range is not left entirely blank.
    QVERIFY(filled > 0);
  }

  void anImpossibleFillWritesNothing() {
    QString text = QString::fromLatin1(kWeek);
    // Changes two of C's numbers so that no roster can keep every hard rule.
    text.replace(QStringLiteral("C,D=7|N=0,2400,960,4,1,1,2"), QStringLiteral("C,D=7|N=0,3360,3360,4,1,1,2"));
    const QString path = makeRoster("impossible.mdb", text);
    QVERIFY(!path.isEmpty());
    const QByteArray before = bytesOf(path);
    // Exit code 1 for an impossible fill, with the file left byte for byte as it was.
    QCOMPARE(RunFillCommand({"--from", firstDate(), "--to", date(6), "--seconds", "5", path}), 1);
    QCOMPARE(bytesOf(path), before);
  }

  // Limits per week and per month hold in the fill, counting the typed cells of the week
  // or month outside the range; without them the cover would have each person work more.
  void weekAndMonthLimitsHold_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("most minutes in a week") << 0;
    QTest::newRow("most N in a month") << 1;
    QTest::newRow("most weekends in a month") << 2;
  }
  void weekAndMonthLimitsHold() {
    QFETCH(int, which);
    const QString path = makeRoster(QStringLiteral("periods-%1.mdb").arg(which));
    Roster r = openRoster(path);
    QVERIFY(r.doc);
    const int first = rules::InstanceFirstDay();
    // Typed before the range: D for A and C on Monday, N for B; D for B on Sunday 3 January.
    QVERIFY(r.doc->run(QStringLiteral("Typing"), [&] {
      // The Monday of the range, day 0, lies outside the filled days 1–6, so these typed cells
      // count only toward the limits.
      return r.doc->setDayText(0, first, QStringLiteral("D")) && r.doc->setDayText(1, first, QStringLiteral("N"))
          && r.doc->setDayText(2, first, QStringLiteral("D")) && r.doc->setDayText(1, first - 1, QStringLiteral("D"));
    }));
    rules::Contract &a = r.model.contracts[QStringLiteral("A")];
    rules::Contract &b = r.model.contracts[QStringLiteral("B")];
    rules::Contract &c = r.model.contracts[QStringLiteral("C")];
    // Period enum values index the per-period limit arrays.
    const auto week = size_t(rules::Period::Week), month = size_t(rules::Period::Month);
    if (which == 0) {
      for (rules::Contract *k : {&a, &b, &c})
        k->mostMinutes[week] = 3 * 480;
    } else if (which == 1) {
      for (rules::Contract *k : {&a, &b})
        k->mostShifts[QStringLiteral("N")][month] = 1;
    } else {
      a.mostWeekendsPerMonth = 0;
      // A may work no weekend, and B has used his one on 2–3 January, so days 5–6 fall to C.
      b.mostWeekendsPerMonth = 1;   // the weekend of 2 and 3 January is worked already
    }
    fill::RosterRange range{first + 1, first + 6, {}};
    fill::Options options;
    options.seconds = 5;
    const fill::RosterFillOutcome out = fill::FillRoster(*r.doc, r.model, range, options);
    // Refused messages are joined into the failure text.
    QVERIFY2(out.refused.isEmpty(), qPrintable(out.refused.join(QStringLiteral("; "))));
    QVERIFY(out.written);
    const rules::RuleGrid grid = rules::ReadRuleGrid(*r.doc, r.model, first + 1, first + 6);
    const rules::RosterScore score = rules::ScoreRange(r.model, grid, first + 1, first + 6);
    QVERIFY2(score.breaks.empty(), qPrintable(score.breaks.empty() ? QString() : score.breaks[0].text));
    auto shifts = [&](int row, int from, int to, const QStringList &codes) {
      int n = 0;
      for (int day = from; day <= to; ++day)
        n += codes.contains(r.text(row, day));
      return n;
    };
    if (which == 0) {
      for (int row = 0; row < 3; ++row)
        QVERIFY(shifts(row, 0, 6, {"D", "N"}) <= 3);
      // The typed Monday shifts are excluded from this sum, so it counts only what the fill wrote.
      QCOMPARE(shifts(0, 1, 6, {"D", "N"}) + shifts(1, 1, 6, {"D", "N"}) + shifts(2, 1, 6, {"D", "N"}), 6);
    } else if (which == 1) {
      QCOMPARE(shifts(0, 0, 6, {"N"}), 1);
      QCOMPARE(shifts(1, 0, 6, {"N"}), 1);
    } else {
      QCOMPARE(shifts(0, 5, 6, {"D", "N"}), 0);
      QCOMPARE(shifts(1, 5, 6, {"D", "N"}), 0);
      QVERIFY(shifts(2, 5, 6, {"D", "N"}) > 0);
    }
  }

  void usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no --to") << QStringList{"--from", "2027-01-04", "R"};
    QTest::newRow("not a date") << QStringList{"--from", "4.1.2027", "--to", "2027-01-10", "R"};
    QTest::newRow("to before from") << QStringList{"--from", "2027-01-10", "--to", "2027-01-04", "R"};
    QTest::newRow("no time") << QStringList{"--from", "2027-01-04", "--to", "2027-01-10", "--seconds", "0", "R"};
    QTest::newRow("no such row") << QStringList{"--from", "2027-01-04", "--to", "2027-01-10", "--row", "Zed", "R"};
    QTest::newRow("no roster") << QStringList{"--from", "2027-01-04", "--to", "2027-01-10"};
  }
  void usageErrors() {
    QFETCH(QStringList, arguments);
    // Each row gets its own file, named from the data tag with spaces replaced by dashes.
    const QString path = makeRoster(QStringLiteral("usage-%1.mdb").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    const QByteArray before = bytesOf(path);
    // Only an argument that is exactly "R" becomes the path; the "no roster" row has none, so its
    // file is just checked to stay unchanged.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^R$")), path);
    // Exit code 2 for every usage error, with the file left untouched.
    QCOMPARE(RunFillCommand(arguments), 2);
    QCOMPARE(bytesOf(path), before);
  }
};

// The same Qt test entry point without a GUI application; the moc include below serves the
// Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestRosterFill)
#include "test_rosterfill.moc"
