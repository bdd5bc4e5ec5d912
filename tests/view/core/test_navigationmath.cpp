// Date navigation arithmetic: the scroll value's day and firstDay, the jump anchor, the date
// line, the edge rules of the arrow keys and the reading of typed dates.
// Day numbers used: 46369 Sun 13 Dec 2026, 46372 Wed 16 Dec 2026, 46375 Sat 19 Dec 2026,
// 46386 Wed 30 Dec 2026.

#include <QtTest>

#include "view/core/NavigationMath.h"

using namespace qv;

class TestNavigationMath : public QObject {
    Q_OBJECT

private slots:
    void numberText();
    void jumpAnchor_data();
    void jumpAnchor();
    void scrollStartnum_data();
    void scrollStartnum();
    void snapKeepsTheDividendsSign();
    void dateLine_data();
    void dateLine();
    void edges();
    void parseDate_data();
    void parseDate();
    void shortFormReadsBackInEveryLocale();
    void shortFormKeepsLocaleOrder();
    void range_data();
    void range();
};

void TestNavigationMath::numberText()
{
    // Non-negative numbers get a leading blank where a negative one has its minus sign.
    QCOMPARE(NumberText(7), QStringLiteral(" 7"));
    QCOMPARE(NumberText(0), QStringLiteral(" 0"));
    QCOMPARE(NumberText(2026), QStringLiteral(" 2026"));
    QCOMPARE(NumberText(-7), QStringLiteral("-7"));
}

void TestNavigationMath::jumpAnchor_data()
{
    QTest::addColumn<QDate>("jdate");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("initStartnum");
    QTest::addColumn<int>("initScroll");
    QTest::addColumn<int>("startnum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("sundayInItsWeek");
    // Value 101 stands for the jump date itself (ScrollDay gives 46372 for 101 on Wednesday 16
    // December), so normal rows start on the week's Sunday, 46369, at 101 minus the days from it:
    // 98 for Wednesday, 101 for Sunday, 95 for Saturday.
    QTest::newRow("Wednesday, normal") << QDate(2026, 12, 16) << false << 46369 << 98 << 46369 << 98 << false;
    // Narrow rows start the window on the day before the jump date at value 100, 46371 for 46372
    // here, while initStartnum and initScroll keep the pair of the normal row without
    // sundayInItsWeek.
    QTest::newRow("Wednesday, narrow") << QDate(2026, 12, 16) << true << 46369 << 98 << 46371 << 100 << false;
    QTest::newRow("Sunday is firstDay itself") << QDate(2026, 12, 13) << false << 46369 << 101 << 46369 << 101 << false;
    QTest::newRow("Sunday, narrow") << QDate(2026, 12, 13) << true << 46369 << 101 << 46368 << 100 << false;
    QTest::newRow("Saturday, normal") << QDate(2026, 12, 19) << false << 46369 << 95 << 46369 << 95 << false;
    QTest::newRow("Saturday, narrow") << QDate(2026, 12, 19) << true << 46369 << 95 << 46374 << 100 << false;
    // Today with a 7-day week: a Sunday ends the window's first week, a week earlier.
    QTest::newRow("Sunday in its own week") << QDate(2026, 12, 13) << false << 46362 << 94 << 46362 << 94 << true;
    // The flagged normal Sunday above starts at 46362, seven days back, at value 94; narrow rows
    // give the same with or without the flag.
    QTest::newRow("Sunday in its own week, narrow") << QDate(2026, 12, 13) << true << 46369 << 101 << 46368 << 100
                                                    << true;
    // A Wednesday is not moved by the flag; only the Sunday row changes.
    QTest::newRow("Wednesday in its own week") << QDate(2026, 12, 16) << false << 46369 << 98 << 46369 << 98 << true;
}

void TestNavigationMath::jumpAnchor()
{
    QFETCH(QDate, jdate);
    QFETCH(bool, narrow);
    QFETCH(int, initStartnum);
    QFETCH(int, initScroll);
    QFETCH(int, startnum);
    QFETCH(int, value);
    QFETCH(bool, sundayInItsWeek);
    const JumpTarget t = JumpToAnchorDate(jdate, narrow, sundayInItsWeek);
    QCOMPARE(t.initStartnum, initStartnum);
    QCOMPARE(t.initScroll, initScroll);
    QCOMPARE(t.startnum, startnum);
    QCOMPARE(t.scrollValue, value);
    // Scrolling back to the jump's own value lands on the same window.
    QCOMPARE(ScrollStartnum(jdate, t.scrollValue, t.scrollValue, narrow), startnum);
}

void TestNavigationMath::scrollStartnum_data()
{
    // anchorDate Wednesday 16 December 2026: s = 46372 - 101 + v.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("startnum");
    // Normal mode snaps the day to a Sunday: s for 98 is 46369 itself, and 105 and 91 land a week
    // on and a week back.
    QTest::newRow("98: the anchor Sunday") << 98 << 100 << false << 46369;
    QTest::newRow("105: the next week") << 105 << 98 << false << 46376;
    QTest::newRow("91: the week before") << 91 << 98 << false << 46362;
    // A Saturday snaps forward one day and any other day back: 97 gives 46368 and moves to 46369,
    // while 99 gives 46370 and 103 gives 46374, both going back to 46369.
    QTest::newRow("97: a Saturday moves on a day") << 97 << 98 << false << 46369;
    QTest::newRow("104: a Saturday moves on a day") << 104 << 98 << false << 46376;
    QTest::newRow("99: a Monday moves back") << 99 << 98 << false << 46369;
    QTest::newRow("103: a Friday moves back") << 103 << 98 << false << 46369;
    // Normal mode does not look at last: 101 gives 46372, a Wednesday, which snaps back to 46369.
    QTest::newRow("normal ignores a one-day distance") << 101 << 100 << false << 46369;
    // Narrow mode uses s unsnapped when the value moved by 0, 1 or 7 from last: 101 gives 46372,
    // 93 gives 46364.
    QTest::newRow("narrow: one day on") << 101 << 100 << true << 46372;
    QTest::newRow("narrow: one day back") << 99 << 100 << true << 46370;
    QTest::newRow("narrow: seven days on") << 107 << 100 << true << 46378;
    QTest::newRow("narrow: seven days back") << 93 << 100 << true << 46364;
    QTest::newRow("narrow: unchanged") << 100 << 100 << true << 46371;
    // Any other distance snaps as in normal mode: 108 gives 46379, back to 46376; 92 gives 46363,
    // back to 46362; 102 gives 46373, back to 46369.
    QTest::newRow("narrow: page of 8 snaps") << 108 << 100 << true << 46376;
    QTest::newRow("narrow: page back snaps") << 92 << 100 << true << 46362;
    QTest::newRow("narrow: distance 2 snaps") << 102 << 100 << true << 46369;
}

void TestNavigationMath::scrollStartnum()
{
    QFETCH(int, value);
    QFETCH(int, last);
    QFETCH(bool, narrow);
    QFETCH(int, startnum);
    QCOMPARE(ScrollStartnum(QDate(2026, 12, 16), value, last, narrow), startnum);
}

void TestNavigationMath::snapKeepsTheDividendsSign()
{
    // Sundays here are day numbers with remainder 1 by 7 (46369 = 7 × 6624 + 1); 46368, remainder
    // 0, moves on one day, and 46374 moves back five.
    QCOMPARE(ScrollDay(QDate(2026, 12, 16), 101), 46372);
    QCOMPARE(SnapToSunday(46368), 46369);
    QCOMPARE(SnapToSunday(46369), 46369);
    QCOMPARE(SnapToSunday(46374), 46369);
    // -6 mod 7 is -6 under the sign rule, not 1.
    QCOMPARE(SnapToSunday(-6), 1);
    // -7 % 7 is 0, the Saturday case, so -7 moves on one day to -6.
    QCOMPARE(SnapToSunday(-7), -6);
}

void TestNavigationMath::dateLine_data()
{
    QTest::addColumn<int>("startnum");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<QString>("line");
    // Column 0 (names), -1 (none) and separator columns all show a single blank.
    QTest::newRow("names column") << 46369 << 0 << false << " ";
    QTest::newRow("no column") << 46369 << -1 << false << " ";
    QTest::newRow("first separator") << 46369 << 1 << false << " ";
    QTest::newRow("separator 9") << 46369 << 9 << false << " ";
    QTest::newRow("separator 25") << 46369 << 25 << false << " ";
    // A normal week takes eight columns, a separator then seven days, so column 2 is startnum + 1,
    // the Monday, and column 8 is startnum + 7.
    QTest::newRow("Monday") << 46369 << 2 << false << "December   14   2026";
    QTest::newRow("Sunday") << 46369 << 8 << false << "December   20   2026";
    // Column 26 comes after four separators (1, 9, 17, 25), so it is startnum + 22.
    QTest::newRow("into the next year") << 46369 << 26 << false << "January   4   2027";
    // Narrow mode has no separators: column c is startnum + c, so column 1 of 46386 is the next
    // day and column 9 is nine days on.
    QTest::newRow("narrow first column") << 46386 << 1 << true << "December   31   2026";
    QTest::newRow("narrow column 9 is a day") << 46386 << 9 << true << "January   8   2027";
    QTest::newRow("narrow names column") << 46386 << 0 << true << " ";
}

void TestNavigationMath::dateLine()
{
    QFETCH(int, startnum);
    QFETCH(int, column);
    QFETCH(bool, narrow);
    QFETCH(QString, line);
    QCOMPARE(DateLine(startnum, column, narrow), line);
}

void TestNavigationMath::edges()
{
    // AtRightEdge holds from one less than its second argument upward, 30 or 31 for 31, and for
    // -1, no column; AtLeftEdge holds at 0 and below.
    QVERIFY(AtRightEdge(30, 31));
    QVERIFY(AtRightEdge(31, 31));
    QVERIFY(AtRightEdge(-1, 31));
    QVERIFY(!AtRightEdge(29, 31));
    QVERIFY(!AtRightEdge(0, 31));
    QVERIFY(AtLeftEdge(0));
    QVERIFY(AtLeftEdge(-1));
    QVERIFY(!AtLeftEdge(1));

    // Each group of eight columns maps to (c / 8) × 8 + 1: 7 gives 1, 8 gives 9, 16 gives 17, 31
    // gives 25.
    QCOMPARE(RightEdgeColumn(0), 1);
    QCOMPARE(RightEdgeColumn(7), 1);
    QCOMPARE(RightEdgeColumn(8), 9);
    QCOMPARE(RightEdgeColumn(15), 9);
    QCOMPARE(RightEdgeColumn(16), 17);
    QCOMPARE(RightEdgeColumn(31), 25);

    // Steps clamp: forward stops at 549 and back at 0, so 545 + 7 gives 549 and 3 - 7 gives 0.
    QCOMPARE(StepForward(100, 7), 107);
    QCOMPARE(StepForward(545, 7), 549);
    QCOMPARE(StepForward(549, 1), 549);
    QCOMPARE(StepBack(100, 1), 99);
    QCOMPARE(StepBack(3, 7), 0);
    QCOMPARE(StepBack(0, 7), 0);
}

void TestNavigationMath::parseDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");  // invalid: not a date
    const QDate xmas(2026, 12, 25);
    const QDate no;
    QTest::newRow("GB short form") << "en_GB" << "25/12/2026" << xmas;
    QTest::newRow("one-digit day and month") << "en_GB" << "5/1/2026" << QDate(2026, 1, 5);
    QTest::newRow("dashes") << "en_GB" << "25-12-2026" << xmas;
    QTest::newRow("dots") << "en_GB" << "25.12.2026" << xmas;
    QTest::newRow("blanks around") << "en_GB" << "  25-12-2026 " << xmas;
    // Two-digit years 00 to 49 are read in the 2000s and 50 to 99 in the 1900s, as the rows for 49
    // and 50 show.
    QTest::newRow("two-digit year 26") << "en_GB" << "25-12-26" << xmas;
    QTest::newRow("two-digit year 49") << "en_GB" << "31-12-49" << QDate(2049, 12, 31);
    QTest::newRow("two-digit year 50") << "en_GB" << "1-1-50" << QDate(1950, 1, 1);
    QTest::newRow("two-digit year 00") << "en_GB" << "29.2.00" << QDate(2000, 2, 29);
    QTest::newRow("ISO") << "en_GB" << "2026-12-25" << xmas;
    QTest::newRow("ISO one-digit fields") << "en_GB" << "2026-2-5" << QDate(2026, 2, 5);
    QTest::newRow("month name") << "en_GB" << "25 December 2026" << xmas;
    QTest::newRow("short month name") << "en_GB" << "25 Dec 2026" << xmas;
    QTest::newRow("month name any case") << "en_GB" << "25 DECEMBER 2026" << xmas;
    QTest::newRow("month name with dashes") << "en_GB" << "25-Dec-2026" << xmas;
    QTest::newRow("short month name with dot") << "en_GB" << "25 Dec. 2026" << xmas;
    QTest::newRow("leap day") << "en_GB" << "29-2-2028" << QDate(2028, 2, 29);
    // In en_US the locale's month-first order wins when both readings are dates, but 25/12 falls
    // back to day first since 25 is no month, and dashes are read day first.
    QTest::newRow("US short form, month first") << "en_US" << "12/25/26" << xmas;
    QTest::newRow("US: the locale's order wins") << "en_US" << "1/2/2026" << QDate(2026, 1, 2);
    QTest::newRow("US: not a month, read day first") << "en_US" << "25/12/2026" << xmas;
    QTest::newRow("US: dashes are day first") << "en_US" << "25-12-2026" << xmas;
    QTest::newRow("German short form") << "de_DE" << "25.12.26" << xmas;
    QTest::newRow("German one-digit fields") << "de_DE" << "1.2.2026" << QDate(2026, 2, 1);
    QTest::newRow("German month name") << "de_DE" << "25 Dez 2026" << xmas;
    QTest::newRow("German full month name") << "de_DE" << "25 Dezember 2026" << xmas;
    // English month names are accepted in a German locale too.
    QTest::newRow("English name in German") << "de_DE" << "25 December 2026" << xmas;
    QTest::newRow("C short form") << "C" << "25 Dec 2026" << xmas;
    QTest::newRow("C numeric") << "C" << "25-12-2026" << xmas;

    // The whole text must be one date: any text before or after, mixed separators, a missing or
    // three-digit year and year zero are all refused.
    QTest::newRow("words") << "en_GB" << "hello" << no;
    QTest::newRow("empty") << "en_GB" << "" << no;
    QTest::newRow("blanks") << "en_GB" << "   " << no;
    QTest::newRow("trailing letter") << "en_GB" << "25/12/2026x" << no;
    QTest::newRow("trailing time") << "en_GB" << "25-12-2026 10:00" << no;
    QTest::newRow("leading text") << "en_GB" << "on 25-12-2026" << no;
    QTest::newRow("31 February") << "en_GB" << "31-2-2026" << no;
    QTest::newRow("29 February of a common year") << "en_GB" << "29-2-2027" << no;
    QTest::newRow("month 13") << "en_GB" << "1-13-2026" << no;
    QTest::newRow("day 0") << "en_GB" << "0-1-2026" << no;
    QTest::newRow("no year") << "en_GB" << "25-12" << no;
    QTest::newRow("three-digit year") << "en_GB" << "25-12-026" << no;
    QTest::newRow("mixed separators") << "en_GB" << "25-12/2026" << no;
    QTest::newRow("year zero") << "en_GB" << "0000-01-01" << no;
    QTest::newRow("not a month name") << "en_GB" << "25 Decembre 2026" << no;
    QTest::newRow("US: 31 February either way") << "en_US" << "2/31/2026" << no;
}

void TestNavigationMath::parseDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> got = ParseUserDate(text, QLocale(locale));
    if (!date.isValid()) {
        // On failure the message shows the date that was wrongly read.
        QVERIFY2(!got, qPrintable(got ? got->toString(Qt::ISODate) : QString()));
    } else {
        QVERIFY(got);
        QCOMPARE(*got, date);
    }
}

void TestNavigationMath::shortFormReadsBackInEveryLocale()
{
    // Years 1928 and 2028 share their last two digits: the proposal must name the century.
    const QList<QDate> dates{QDate(1928, 1, 1), QDate(2028, 1, 1),  QDate(2098, 1, 1),  QDate(1999, 12, 31),
                             QDate(2000, 2, 29), QDate(2049, 3, 9), QDate(1950, 6, 15), QDate(1927, 12, 31)};
    // Every locale Qt offers; the size check makes sure the loop does not run over only a few.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale& l : locales) {
        for (const QDate& d : dates) {
            // Dates out of range, such as the day before the first, are included because the
            // dialog proposes a rejected date back.
            const QString text = ShortDateText(d, l);
            const std::optional<QDate> back = ParseUserDate(text, l);
            QVERIFY2(back && *back == d, qPrintable(l.name() + QLatin1String(": ") + text));
        }
    }
}

void TestNavigationMath::shortFormKeepsLocaleOrder()
{
    const QDate d(2026, 1, 5);
    // en_US leaves day and month unpadded, en_GB and de_DE pad them, and the C locale writes the
    // month's short name.
    QCOMPARE(ShortDateText(d, QLocale(QStringLiteral("en_US"))), QStringLiteral("1/5/2026"));
    QCOMPARE(ShortDateText(d, QLocale(QStringLiteral("en_GB"))), QStringLiteral("05/01/2026"));
    QCOMPARE(ShortDateText(d, QLocale(QStringLiteral("de_DE"))), QStringLiteral("05.01.2026"));
    QCOMPARE(ShortDateText(d, QLocale::c()), QStringLiteral("5 Jan 2026"));
}

void TestNavigationMath::range_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("inRange");
    // Both ends are inside the range; an invalid QDate is out of it.
    QTest::newRow("first day") << QDate(1928, 1, 1) << true;
    QTest::newRow("the day before") << QDate(1927, 12, 31) << false;
    QTest::newRow("last day") << QDate(2098, 1, 1) << true;
    QTest::newRow("the day after") << QDate(2098, 1, 2) << false;
    QTest::newRow("inside") << QDate(2026, 12, 25) << true;
    QTest::newRow("no date") << QDate() << false;
}

void TestNavigationMath::range()
{
    QFETCH(QDate, date);
    QFETCH(bool, inRange);
    QCOMPARE(DateInRange(date), inRange);
}

QTEST_GUILESS_MAIN(TestNavigationMath)
#include "test_navigationmath.moc"
