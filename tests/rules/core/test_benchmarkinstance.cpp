/*
 * Checks the benchmark reader from four sides. Each supplied instance file loads with the expected
 * horizon, staff, shift and cover counts. A small inline text yields the right field values in
 * every section. Broken texts are refused with a message naming the problem and often its line. A
 * published solution reads back against its instance. readInstanceFile reads from the test data
 * folder, parseInstance takes the text itself, and readSolutionFile is given the instance already
 * read.
 */
#include <QtTest>

#include "rules/core/BenchmarkInstance.h"

using namespace bench_format;

class TestBenchmarkInstance : public QObject {
  Q_OBJECT
  static QString data(const QString &name) {
    // QUARTIVO_TEST_DATA is a string literal set at build time, so the folder and the file name
    // are joined into one path under rostering.
    return QStringLiteral(QUARTIVO_TEST_DATA "/rostering/") + name;
  }

private slots:
  // One row per instance file, holding the horizon in days, the number of staff and the number of
  // shift types.
  void readsEveryHandedOutInstance_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("shifts");
    QTest::newRow("1") << "Instance1.txt" << 14 << 8 << 1;
    QTest::newRow("2") << "Instance2.txt" << 14 << 14 << 2;
    QTest::newRow("3") << "Instance3.txt" << 14 << 20 << 3;
    QTest::newRow("4") << "Instance4.txt" << 28 << 10 << 2;
    QTest::newRow("5") << "Instance5.txt" << 28 << 16 << 2;
    QTest::newRow("7") << "Instance7.txt" << 28 << 20 << 3;
    QTest::newRow("8") << "Instance8.txt" << 28 << 30 << 4;
    QTest::newRow("10") << "Instance10.txt" << 28 << 40 << 5;
    QTest::newRow("11") << "Instance11.txt" << 28 << 50 << 6;
  }
  void readsEveryHandedOutInstance() {
    QFETCH(QString, file);
    QFETCH(int, days);
    QFETCH(int, staff);
    QFETCH(int, shifts);
    const ReadResult r = readInstanceFile(data(file));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.instance.horizon, days);
    QCOMPARE(r.instance.staff.size(), staff);
    QCOMPARE(r.instance.shifts.size(), shifts);
    // Cover is given for every day and shift type.
    QCOMPARE(r.instance.cover.size(), days * shifts);
  }

  void readsTheFieldsOfEachSection() {
    // The text has a comment line and a blank line to skip. "E|L" in a shift line becomes a list,
    // and "E=3|N=2|L=0" in a staff line becomes a map from shift id to a number.
    const ReadResult r = parseInstance(QStringLiteral(
        "# c\nSECTION_HORIZON\n7\n\nSECTION_SHIFTS\nE,480,\nN,600,E|L\nL,480,\n"
        "SECTION_STAFF\nA,E=3|N=2|L=0,2400,1200,5,2,1,1\n"
        "SECTION_DAYS_OFF\nA,0,6\n"
        "SECTION_SHIFT_ON_REQUESTS\nA,2,N,3\n"
        "SECTION_SHIFT_OFF_REQUESTS\nA,3,E,1\n"
        "SECTION_COVER\n0,E,2,100,1\n"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    const Instance &in = r.instance;
    QCOMPARE(in.shifts[1].notFollowedBy, (QStringList{"E", "L"}));
    QCOMPARE(in.staff[0].maxShifts.value("N"), 2);
    QCOMPARE(in.staff[0].maxShifts.value("L"), 0);
    QCOMPARE(in.staff[0].maxTotalMinutes, 2400);
    QCOMPARE(in.staff[0].minConsecutiveDaysOff, 1);
    // The days-off line "A,0,6" becomes the list of day indices 0 and 6 under staff id A.
    QCOMPARE(in.daysOff.value("A"), (QVector<int>{0, 6}));
    QCOMPARE(in.onRequests.size(), 1);
    QCOMPARE(in.offRequests[0].shiftId, QStringLiteral("E"));
    QCOMPARE(in.cover[0].underWeight, 100);
  }

  void refusesBrokenFilesWithTheLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // A valid prefix with horizon 7, one shift D and one staff A, so each appended section is the
    // only thing that can be wrong.
    const QString head = "SECTION_HORIZON\n7\nSECTION_SHIFTS\nD,480,\nSECTION_STAFF\nA,D=7,2400,0,5,1,1,1\n";
    QTest::newRow("no horizon") << "SECTION_SHIFTS\nD,480,\n" << "no SECTION_HORIZON";
    QTest::newRow("bad number") << "SECTION_HORIZON\nseven\n" << "line 2: not a number";
    QTest::newRow("short staff") << "SECTION_HORIZON\n7\nSECTION_STAFF\nA,D=7\n" << "line 4: 8 fields";
    QTest::newRow("unknown shift") << head + "SECTION_COVER\n0,X,1,100,1\n" << "unknown shift \"X\"";
    // With a horizon of 7 the valid days are 0 to 6.
    QTest::newRow("day outside") << head + "SECTION_DAYS_OFF\nA,7\n" << "day 7 outside";
    QTest::newRow("unknown staff") << head + "SECTION_SHIFT_ON_REQUESTS\nB,1,D,1\n" << "unknown staff \"B\"";
  }
  void refusesBrokenFilesWithTheLine() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ReadResult r = parseInstance(text);
    QVERIFY(!r.ok());
    // Only a part of the message is required, so wording around it may change without breaking the
    // test.
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
  }

  void readsAPublishedSolution() {
    const ReadResult r = readInstanceFile(data("Instance10.txt"));
    QVERIFY(r.ok());
    // The solution is read against Instance10, with its 40 staff and 28 days. Each staff id maps
    // to one entry per day, and a day without a shift is an empty string.
    const Solution s = readSolutionFile(data("solutions/Instance10.sol"), r.instance);
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.statedObjective, 4650);
    QCOMPARE(s.days.size(), 40);
    const QStringList a = s.days.value("A");
    QCOMPARE(a.size(), 28);
    QCOMPARE(a.mid(0, 5), (QStringList{"L", "L", "L", "", ""}));
    QCOMPARE(a.mid(14, 2), (QStringList{"d1", "d1"}));
  }
};

QTEST_GUILESS_MAIN(TestBenchmarkInstance)
#include "test_benchmarkinstance.moc"
