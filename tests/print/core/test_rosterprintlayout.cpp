// The layout of a roster printed for a range of dates, without a printer: whole weeks per
// page band for the page width and the week length, the columns and separators of each
// band, the month captions, rows per page, the legend's lines and the header texts.

#include <QTest>

#include "print/core/RosterPrintLayout.h"
#include "store/DayNumber.h"

using namespace qv;

namespace {

int dayOf(const QDate& d) { return DayNumber(d); }
QString dateText(int day) { return DateOfDayNumber(day).toString(Qt::ISODate); }

// A landscape page of about A4 less its margins, the names 80 points wide.
RosterPrintInput inputFor(const QDate& first, const QDate& last, int weekLength, double pageWidth, double namesWidth)
{
    RosterPrintInput in;
    in.firstDay = dayOf(first);
    in.lastDay = dayOf(last);
    in.weekLength = weekLength;
    in.pageWidth = pageWidth;
    in.pageHeight = 555;
    in.namesWidth = namesWidth;
    in.minDayWidth = 14;
    in.maxDayWidth = 40;
    in.separatorWidth = 2;
    in.rowCount = 100;
    return in;
}

} // namespace

class TestRosterPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void bands_data();
    void bands();
    void rowsPerPage_data();
    void rowsPerPage();
    void legendLines_data();
    void legendLines();
    void texts();
    void weekdayHeaders_data();
    void weekdayHeaders();
};

void TestRosterPrintLayout::weekdayHeaders_data()
{
    // Six points a letter; "Wednesday" is the widest name at 54.
    QTest::addColumn<double>("room");
    QTest::addColumn<QStringList>("headers");   // Sunday first
    QTest::newRow("whole names") << 54.0 << QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    QTest::newRow("a letter short of Wednesday") << 53.0 << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QTest::newRow("three letters, just") << 18.0 << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QTest::newRow("two letters") << 17.0 << QStringList{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    QTest::newRow("one letter, even when it does not fit") << 3.0 << QStringList{"S", "M", "T", "W", "T", "F", "S"};
}

void TestRosterPrintLayout::weekdayHeaders()
{
    QFETCH(double, room);
    QFETCH(QStringList, headers);
    const int form = WeekdayFormFitting([](const QString& t) { return 6.0 * t.size(); }, room);
    QStringList got;
    for (int wd = 1; wd <= 7; ++wd)
        got << WeekdayForms(wd).at(size_t(form));
    QCOMPARE(got, headers);
}

void TestRosterPrintLayout::bands_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("namesWidth");
    QTest::addColumn<int>("weeksPerBand");
    QTest::addColumn<double>("dayWidth");
    // Per band: "first day..last day" and its columns and separators.
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("separators");
    // Per band, the months captioned in order.
    QTest::addColumn<QStringList>("months");

    const QDate jan1(2027, 1, 1), mar31(2027, 3, 31);
    // 720 points beside the names; a 7-day week needs 7 * 14 + 2 = 100, a 5-day one 72.
    QTest::newRow("quarter, 7-day, landscape")
        << jan1 << mar31 << 7 << 800.0 << 80.0 << 7 << (720.0 - 7 * 2) / 49
        << QStringList{"2027-01-01..2027-02-14", "2027-02-15..2027-03-31"} << QList<int>{45, 45} << QList<int>{7, 7}
        << QStringList{"1 2", "2 3"};
    QTest::newRow("quarter, 5-day, landscape")
        << jan1 << mar31 << 5 << 800.0 << 80.0 << 10 << 14.0
        << QStringList{"2027-01-01..2027-03-05", "2027-03-08..2027-03-31"} << QList<int>{46, 18} << QList<int>{10, 4}
        << QStringList{"1 2 3", "3"};
    QTest::newRow("quarter, 7-day, portrait")
        << jan1 << mar31 << 7 << 540.0 << 80.0 << 4 << (460.0 - 4 * 2) / 28
        << QStringList{"2027-01-01..2027-01-24", "2027-01-25..2027-02-21", "2027-02-22..2027-03-21",
                       "2027-03-22..2027-03-31"}
        << QList<int>{24, 28, 28, 10} << QList<int>{4, 4, 4, 2} << QStringList{"1", "1 2", "2 3", "3"};
    QTest::newRow("one week stretches, up to the widest column")
        << QDate(2027, 1, 4) << QDate(2027, 1, 10) << 7 << 800.0 << 80.0 << 7 << 40.0
        << QStringList{"2027-01-04..2027-01-10"} << QList<int>{7} << QList<int>{1} << QStringList{"1"};
    QTest::newRow("long names are cut to a share of the page")
        << jan1 << QDate(2027, 1, 31) << 7 << 800.0 << 400.0 << 5 << (560.0 - 5 * 2) / 35
        << QStringList{"2027-01-01..2027-01-31"} << QList<int>{31} << QList<int>{5} << QStringList{"1"};
    QTest::newRow("a 5-day weekend alone prints nothing")
        << QDate(2027, 1, 9) << QDate(2027, 1, 10) << 5 << 800.0 << 80.0 << 10 << 40.0 << QStringList{}
        << QList<int>{} << QList<int>{} << QStringList{};
    QTest::newRow("dates given backwards")
        << QDate(2027, 1, 10) << QDate(2027, 1, 4) << 5 << 800.0 << 80.0 << 10 << 40.0
        << QStringList{"2027-01-04..2027-01-08"} << QList<int>{5} << QList<int>{1} << QStringList{"1"};
    QTest::newRow("a year across the turn, 5-day")
        << QDate(2026, 12, 28) << QDate(2027, 1, 8) << 5 << 800.0 << 80.0 << 10 << 40.0
        << QStringList{"2026-12-28..2027-01-08"} << QList<int>{10} << QList<int>{2} << QStringList{"12 1"};
}

void TestRosterPrintLayout::bands()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, weekLength);
    QFETCH(double, pageWidth);
    QFETCH(double, namesWidth);
    QFETCH(int, weeksPerBand);
    QFETCH(double, dayWidth);
    QFETCH(QStringList, spans);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, separators);
    QFETCH(QStringList, months);

    const RosterPrintInput in = inputFor(first, last, weekLength, pageWidth, namesWidth);
    const RosterPrintLayout l = LayOutRosterPrint(in);
    QCOMPARE(l.weeksPerBand, weeksPerBand);
    QCOMPARE(l.dayWidth, dayWidth);
    QVERIFY(l.namesWidth <= pageWidth * in.maxNamesShare);

    QStringList gotSpans, gotMonths;
    QList<int> gotColumns, gotSeparators;
    int expectedDay = std::min(in.firstDay, in.lastDay);
    for (const PrintBand& b : l.bands) {
        QVERIFY(!b.columns.empty());
        gotSpans << dateText(b.columns.front().day) + QStringLiteral("..") + dateText(b.columns.back().day);
        gotColumns << int(b.columns.size());
        gotSeparators << int(b.separators.size());
        QStringList m;
        for (const PrintMonth& pm : b.months)
            m << QString::number(pm.month);
        gotMonths << m.join(QLatin1Char(' '));

        // Each band: a separator opens every week (a Monday, or the band's first day), the
        // columns follow each other without gaps or overlaps, the band fits the page.
        double x = l.namesWidth;
        size_t sep = 0;
        for (size_t i = 0; i < b.columns.size(); ++i) {
            const PrintColumn& c = b.columns[i];
            // Every day of the range once, in order; Saturdays and Sundays only in a 7-day week.
            while (weekLength == 5 && (WeekdayOfDayNumber(expectedDay) == 1 || WeekdayOfDayNumber(expectedDay) == 7))
                ++expectedDay;
            QCOMPARE(dateText(c.day), dateText(expectedDay));
            ++expectedDay;
            const bool weekStarts = i == 0 || MondayOf(c.day) != MondayOf(b.columns[i - 1].day);
            if (weekStarts) {
                QVERIFY(sep < b.separators.size());
                QCOMPARE(b.separators[sep].left, x);
                x += b.separators[sep++].width;
            }
            QCOMPARE(c.left, x);
            QCOMPARE(c.width, l.dayWidth);
            const int wd = WeekdayOfDayNumber(c.day);
            QCOMPARE(c.weekend, weekLength == 7 && (wd == 1 || wd == 7));
            x += c.width;
        }
        QCOMPARE(sep, b.separators.size());
        QCOMPARE(b.right, x);
        QVERIFY2(b.right <= pageWidth + 1e-6, qPrintable(QString::number(b.right)));
        // The month captions cover the band from the names to its end, one after the other.
        QVERIFY(!b.months.empty());
        QCOMPARE(b.months.front().left, l.namesWidth);
        double mx = l.namesWidth;
        for (const PrintMonth& pm : b.months) {
            QCOMPARE(pm.left, mx);
            QCOMPARE(pm.evenMonth, pm.month % 2 == 0);
            mx += pm.width;
        }
        QCOMPARE(mx, b.right);
    }
    QCOMPARE(gotSpans, spans);
    QCOMPARE(gotColumns, columns);
    QCOMPARE(gotSeparators, separators);
    QCOMPARE(gotMonths, months);
}

void TestRosterPrintLayout::rowsPerPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("legend");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QList<int>>("pageFirstRows");   // of one band
    // 555 high: 30 title, 36 day header, 14 footer leave 475 for rows of 12.
    QTest::newRow("no legend") << 100 << 0.0 << 39 << QList<int>{0, 39, 78};
    QTest::newRow("a legend line") << 100 << 14.0 << 38 << QList<int>{0, 38, 76};
    QTest::newRow("exactly one page") << 39 << 0.0 << 39 << QList<int>{0};
    QTest::newRow("one row over") << 40 << 0.0 << 39 << QList<int>{0, 39};
    QTest::newRow("no rows still prints the days") << 0 << 0.0 << 39 << QList<int>{0};
}

void TestRosterPrintLayout::rowsPerPage()
{
    QFETCH(int, rows);
    QFETCH(double, legend);
    QFETCH(int, perPage);
    QFETCH(QList<int>, pageFirstRows);
    RosterPrintInput in = inputFor(QDate(2027, 1, 1), QDate(2027, 3, 31), 7, 800, 80);
    in.rowCount = rows;
    in.legendHeight = legend;
    const RosterPrintLayout l = LayOutRosterPrint(in);
    QCOMPARE(l.rowsPerPage, perPage);
    QCOMPARE(l.bodyTop, 66.0);
    QCOMPARE(l.footerTop, 541.0);
    QCOMPARE(l.legendTop, 541.0 - legend);
    QVERIFY(l.bodyTop + l.rowsPerPage * in.rowHeight <= l.legendTop);
    QCOMPARE(int(l.bands.size()), 2);
    QCOMPARE(int(l.pages.size()), 2 * int(pageFirstRows.size()));
    // Band by band, the rows top to bottom in each.
    for (int p = 0; p < int(l.pages.size()); ++p) {
        const PrintPage& page = l.pages[size_t(p)];
        QCOMPARE(page.band, p / int(pageFirstRows.size()));
        QCOMPARE(page.firstRow, pageFirstRows[p % pageFirstRows.size()]);
        QCOMPARE(page.rows, std::min(perPage, rows - page.firstRow));
    }
}

void TestRosterPrintLayout::legendLines_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<double>("line");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("two fit, the third wraps") << QList<double>{50, 50, 50} << 120.0 << QList<int>{0, 2};
    QTest::newRow("all on one line") << QList<double>{20, 20, 20} << 120.0 << QList<int>{0};
    QTest::newRow("exactly full") << QList<double>{55, 55} << 120.0 << QList<int>{0};
    QTest::newRow("wider than a line") << QList<double>{200, 10, 10} << 100.0 << QList<int>{0, 1};
    QTest::newRow("none") << QList<double>{} << 100.0 << QList<int>{};
}

void TestRosterPrintLayout::legendLines()
{
    QFETCH(QList<double>, widths);
    QFETCH(double, line);
    QFETCH(QList<int>, starts);
    const std::vector<int> got = LegendLineStarts(std::vector<double>(widths.begin(), widths.end()), line, 10);
    QCOMPARE(QList<int>(got.begin(), got.end()), starts);
}

void TestRosterPrintLayout::texts()
{
    QCOMPARE(PrintRangeText(DayNumber(2027, 1, 1), DayNumber(2027, 3, 31)), QStringLiteral("1 January 2027 to 31 March 2027"));
    QCOMPARE(PrintRangeText(DayNumber(2027, 2, 5), DayNumber(2027, 2, 5)), QStringLiteral("5 February 2027"));
    QCOMPARE(PageFooterText(3, 12), QStringLiteral("Page 3 of 12"));
    QCOMPARE(MonthCaptions(9, 2027), (std::vector<QString>{"September  2027", "September", "Sep"}));
    QCOMPARE(dateText(MondayOf(DayNumber(2027, 1, 3))), QStringLiteral("2026-12-28"));   // a Sunday
    QCOMPARE(dateText(MondayOf(DayNumber(2027, 1, 4))), QStringLiteral("2027-01-04"));   // a Monday
}

QTEST_APPLESS_MAIN(TestRosterPrintLayout)
#include "test_rosterprintlayout.moc"
