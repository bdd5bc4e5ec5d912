/*
 * Converts dates to stored day numbers and back, and names months and weekdays. A day number
 * counts days from kEpoch, and weekday 1 is Sunday.
 */
#include "store/DayNumber.h"

namespace qv {

namespace {
// The stored keys were made by this count, which treats every year divisible by 4 or
// by 100 as a leap year; it agrees with the calendar from 1901 to 2099.
int leapOf(int y) { return (y % 4 == 0 || y % 100 == 0) ? 1 : 0; }

const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const QDate kEpoch(1899, 12, 30);
} // namespace

int DayNumber(int year, int month, int day)
{
    int total = 0;
    // DayNumber(1901, 1, 1) adds 366 for 1900 and 365 for 1901, takes the year's own 365 off and
    // adds the day, which gives 367.
    if (year >= 1900) {
        for (int y = 1900; y <= year; ++y)
            total += 365 + leapOf(y);
    }
    const int leap = leapOf(year);
    total -= 365 + leap;
    if (month == 2)
        total += 31;
    else if (month >= 3 && month <= 12)
        total += kDaysBefore[month - 1] + leap;
    return total + day;
}

int DayNumber(const QDate& date) { return DayNumber(date.year(), date.month(), date.day()); }

QDate DateOfDayNumber(int n) { return kEpoch.addDays(n); }

int WeekdayOfDayNumber(int n)
{
    // The remainder keeps the sign of n - 1, so negative numbers are moved into 0..6 first.
    int r = (n - 1) % 7;
    if (r < 0)
        r += 7;
    return r + 1;
}

// Qt counts Monday as 1 and Sunday as 7; this shift puts Sunday at 1, as WeekdayName expects.
int WeekdayOfDate(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

QString MonthName(int month)
{
    static const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return QStringLiteral("Invalid Month");
    return QString::fromLatin1(names[month - 1]);
}

QString WeekdayName(int weekday)
{
    static const char* const names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (weekday < 1 || weekday > 7)
        return QString();
    return QString::fromLatin1(names[weekday - 1]);
}

} // namespace qv
