#pragma once
// Day numbers: the days since 30 December 1899 for every date the roster uses.

#include <QDate>
#include <QString>

namespace qv {

// Counts year by year from 1900 (which it treats as a leap year), as the stored keys require.
int DayNumber(const QDate& date);
int DayNumber(int year, int month, int day);

// The date that many days after 30 December 1899; valid from day 61 (1 March 1900) on.
QDate DateOfDayNumber(int n);

// Sunday = 1 .. Saturday = 7, for day numbers from 61 on.
int WeekdayOfDayNumber(int n);

// Sunday = 1 .. Saturday = 7, for a date.
int WeekdayOfDate(const QDate& date);

// "January".."December"; anything else "Invalid Month".
QString MonthName(int month);

// "Monday".."Sunday" for Sunday = 1 .. Saturday = 7 numbering.
QString WeekdayName(int weekday);

} // namespace qv
