/*
 * Checks the day-number conversions against QDate. Dates map to a count where 1 January 1900 is 1,
 * and no date gets 60. From 1 March 1900 the count equals the days since 30 December 1899. Table
 * rows pin worked values for both DayNumber overloads. Loops sweep the range up to 1 January 2098
 * for continuity, for round trips through DateOfDayNumber and for the weekday rule, which numbers
 * Sunday 1 to Saturday 7.
 */
#include <QTest>

#include "store/DayNumber.h"

using namespace qv;

class TestDayNumber : public QObject {
    Q_OBJECT

private slots:
    void workedValues_data();
    void workedValues();
    void agreesWithCalendarOverWholeRange();
    void yearEndsAreConsecutive();
    void dateOfDayNumberRoundTrips();
    void weekdayRule_data();
    void weekdayRule();
    void weekdayRuleMatchesCalendar();
    void monthName_data();
    void monthName();
    void weekdayName_data();
    void weekdayName();
};

void TestDayNumber::workedValues_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("number");
    // A zero marks the two rows before 1 March 1900, where the weekday checks are skipped.
    QTest::addColumn<int>("weekday"); // 0: outside the weekday rule

    QTest::newRow("1 Jan 1900") << QDate(1900, 1, 1) << 1 << 0;
    QTest::newRow("28 Feb 1900") << QDate(1900, 2, 28) << 59 << 0;
    // 28 February 1900 is 59 and 1 March 1900 is 61; 61 mod 7 = 5, Thursday.
    QTest::newRow("1 Mar 1900 Thursday") << QDate(1900, 3, 1) << 61 << 5;
    QTest::newRow("1 Jan 1901 Tuesday") << QDate(1901, 1, 1) << 367 << 3;
    QTest::newRow("1 Jan 1928 Sunday") << QDate(1928, 1, 1) << 10228 << 1;
    QTest::newRow("3 Aug 1999") << QDate(1999, 8, 3) << 36375 << 3;
    QTest::newRow("31 Dec 1999 Friday") << QDate(1999, 12, 31) << 36525 << 6;
    QTest::newRow("1 Jan 2000 Saturday") << QDate(2000, 1, 1) << 36526 << 7;
    QTest::newRow("29 Feb 2000 Tuesday") << QDate(2000, 2, 29) << 36585 << 3;
    QTest::newRow("1 Mar 2000 Wednesday") << QDate(2000, 3, 1) << 36586 << 4;
    QTest::newRow("1 Jan 2098 Wednesday") << QDate(2098, 1, 1) << 72321 << 4;
}

void TestDayNumber::workedValues()
{
    QFETCH(QDate, date);
    QFETCH(int, number);
    QFETCH(int, weekday);
    QCOMPARE(DayNumber(date), number);
    QCOMPARE(DayNumber(date.year(), date.month(), date.day()), number);
    if (weekday) {
        QCOMPARE(WeekdayOfDayNumber(number), weekday);
        QCOMPARE(WeekdayOfDate(date), weekday);
    }
}

// From 1 March 1900 on the count is the days since 30 December 1899, and every
// number of the roster's range has five digits.
void TestDayNumber::agreesWithCalendarOverWholeRange()
{
    const QDate epoch(1899, 12, 30);
    for (QDate d(1900, 3, 1); d <= QDate(2098, 1, 1); d = d.addDays(1)) {
        const int n = DayNumber(d);
        if (n != epoch.daysTo(d))
            QFAIL(qPrintable(QStringLiteral("%1 gives %2").arg(d.toString(Qt::ISODate)).arg(n)));
        // 1 January 1928 is 10228 and 1 January 2098 is 72321, so every number checked from 1928
        // on must print as exactly five digits.
        if (d >= QDate(1928, 1, 1) && QString::number(n).size() != 5)
            QFAIL(qPrintable(QStringLiteral("%1 has not five digits").arg(n)));
    }
}

void TestDayNumber::yearEndsAreConsecutive()
{
    // Only the three-int overload is checked here: every New Year from 1901/1902 to 2097/2098,
    // then the leap day of 2000.
    for (int y = 1901; y < 2098; ++y)
        QCOMPARE(DayNumber(y + 1, 1, 1), DayNumber(y, 12, 31) + 1);
    QCOMPARE(DayNumber(2000, 3, 1), DayNumber(2000, 2, 29) + 1);
}

void TestDayNumber::dateOfDayNumberRoundTrips()
{
    // Starts at 61, the first number after the gap at 60, and samples every seventh number.
    for (int n = 61; n <= 72321; n += 7)
        QCOMPARE(DayNumber(DateOfDayNumber(n)), n);
    QCOMPARE(DateOfDayNumber(36526), QDate(2000, 1, 1));
    QCOMPARE(DateOfDayNumber(61), QDate(1900, 3, 1));
}

void TestDayNumber::weekdayRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("weekday");
    // 36380 = 7 × 5197 + 1, so remainder 1 gives Sunday; 36526 = 7 × 5218 leaves 0, which maps to
    // 7, Saturday.
    QTest::newRow("n mod 7 = 1 is Sunday") << 36380 << 1;
    QTest::newRow("n mod 7 = 0 is Saturday") << 36526 << 7;
    QTest::newRow("Monday") << 36381 << 2;
}

void TestDayNumber::weekdayRule()
{
    QFETCH(int, number);
    QFETCH(int, weekday);
    QCOMPARE(WeekdayOfDayNumber(number), weekday);
}

void TestDayNumber::weekdayRuleMatchesCalendar()
{
    for (int n = 10228; n <= 72321; ++n) {
        // QDate::dayOfWeek gives Monday 1 to Sunday 7; mod 7 plus 1 turns Sunday 7 into 1, Monday
        // 1 into 2 and Saturday 6 into 7.
        const int calendar = DateOfDayNumber(n).dayOfWeek() % 7 + 1;
        if (WeekdayOfDayNumber(n) != calendar)
            QFAIL(qPrintable(QStringLiteral("day %1").arg(n)));
    }
}

void TestDayNumber::monthName_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m)
        QTest::newRow(names[m - 1]) << m << QString::fromLatin1(names[m - 1]);
    // Any month outside 1 to 12, zero and negatives included, gives the same fixed text.
    QTest::newRow("0") << 0 << QStringLiteral("Invalid Month");
    QTest::newRow("13") << 13 << QStringLiteral("Invalid Month");
    QTest::newRow("-1") << -1 << QStringLiteral("Invalid Month");
}

void TestDayNumber::monthName()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    QCOMPARE(MonthName(month), name);
}

void TestDayNumber::weekdayName_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("Sunday") << QDate(1999, 8, 8) << QStringLiteral("Sunday");
    QTest::newRow("Monday") << QDate(1999, 8, 9) << QStringLiteral("Monday");
    QTest::newRow("Tuesday") << QDate(1999, 8, 3) << QStringLiteral("Tuesday");
    QTest::newRow("Wednesday") << QDate(2098, 1, 1) << QStringLiteral("Wednesday");
    QTest::newRow("Thursday") << QDate(1900, 3, 1) << QStringLiteral("Thursday");
    QTest::newRow("Friday") << QDate(1999, 12, 31) << QStringLiteral("Friday");
    QTest::newRow("Saturday") << QDate(2000, 1, 1) << QStringLiteral("Saturday");
}

void TestDayNumber::weekdayName()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    // Goes through the day number, so each date also exercises the weekday rule.
    QCOMPARE(WeekdayName(WeekdayOfDayNumber(DayNumber(date))), name);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(TestDayNumber)
#include "test_daynumber.moc"
