#pragma once
// The fill's dense problem: people x days x shift types, with every rule of a
// person held within that person's row. The solver, its score and its
// explanations read only this; builders turn a benchmark instance or a roster
// range into one.

#include <QString>
#include <QStringList>
#include <QVector>

namespace bench_format { struct Instance; }

namespace fill {

constexpr int Off = -1;    // a day not worked
constexpr int Free = -2;   // a cell the fill may choose

struct ShiftType {
  QString code;
  int minutes = 0;
  QVector<int> notFollowedBy;   // shift indices that may not be worked the next day
  bool night = false;           // counts for the even spread of nights
};

// A limit over a week or a month that the range touches: its days within the range,
// and what the days outside the range and the typed absences in it already count.
// A limit below zero is not set.
struct PeriodLimit {
  QString name;                 // "the week of 4 Jan", "January 2027"
  int first = 0, last = 0;      // days of the range within the period
  int baseMinutes = 0;
  int mostMinutes = -1, leastMinutes = -1;
  QVector<int> baseShifts;      // per shift type; both empty when no shift is limited
  QVector<int> mostShifts;
  int mostWeekends = -1;
  int baseWeekends = 0;         // weekends already worked outside the range
  QVector<int> weekendDays;     // per weekend partly in the range: its two days, -1 outside it
  int weekendCount() const { return int(weekendDays.size()) / 2; }
};

// A person's rules over the range; a limit below zero is not set.
struct Person {
  QString name;
  QVector<int> maxShifts;       // per shift type
  int minMinutes = -1;
  int maxMinutes = -1;
  int maxConsecutive = -1;
  int minConsecutive = -1;
  int minConsecutiveOff = -1;
  int maxWeekends = -1;
  // The cells just outside the range, so rules run across its edges.
  int workedBefore = 0;         // work days in a row ending the day before
  int shiftBefore = Off;        // the shift of the day before
  int workedAfter = 0;          // work days in a row starting the day after
  int shiftAfter = Off;
  int fixedMinutes = 0;         // absences in the range that count as hours
  int weekendsBefore = 0;       // weekends worked in the period outside the range
  QVector<PeriodLimit> periods; // weeks and months
};

struct Problem {
  int days = 0;
  int firstWeekday = 1;         // of day 0, Monday 1 .. Sunday 7
  QVector<ShiftType> shifts;
  QVector<Person> people;
  QVector<int> fixed;           // people x days: Free, Off or a shift index
  QVector<int> requirement;     // days x shifts
  QVector<int> underWeight;
  QVector<int> overWeight;
  QVector<int> wishOn;          // people x days x shifts: weight of a wish for it
  QVector<int> wishOff;         // ... and against it

  int shiftCount() const { return int(shifts.size()); }
  int personCount() const { return int(people.size()); }
  int cell(int p, int d) const { return p * days + d; }
  int cover(int d, int s) const { return d * shiftCount() + s; }
  int wish(int p, int d, int s) const { return (p * days + d) * shiftCount() + s; }
  // The weekend a day belongs to (Saturday and the Sunday after it), or -1.
  // Inline: the annealing asks it for every day of a row at every move.
  int weekendOf(int d) const {
    const int a = d + firstWeekday - 1;
    return a % 7 >= 5 ? a / 7 : -1;
  }
  int weekendCount() const;
  // The first Saturday or Sunday from day d on (days when none is left).
  int nextWeekendDay(int d) const {
    const int a = (d + firstWeekday - 1) % 7;
    return a >= 5 ? d : d + 5 - a;
  }

  void resize(int people, int days, int shifts);   // fills with Free, no cover, no wishes
  QString check() const;   // empty when consistent, else what is wrong
};

// Turns a benchmark instance into a problem: days off fixed, all else free.
Problem fromBenchmark(const bench_format::Instance &instance);

// A roster of the problem: people x days, Off or a shift index.
using Assignment = QVector<int>;

enum class Rule {
  NotFollowedBy, MaxShifts, MinMinutes, MaxMinutes, MaxConsecutive, MinConsecutive,
  MinConsecutiveOff, MaxWeekends, FixedCell,
  MaxMinutesInPeriod, MinMinutesInPeriod, MaxShiftsInPeriod, MaxWeekendsInPeriod
};

struct Break {
  Rule rule;
  int person = 0;
  int day = 0;           // the day it shows on (first of a run)
  QString text;          // "7 shifts in a row; most 5"
};

struct Score {
  int hardBreaks = 0;    // the number of broken hard rules
  long long soft = 0;    // weighted unmet cover, over cover and unmet wishes
  long long spread = 0;  // sum of squares of nights and weekends per person: lower is more even
  int shortShifts = 0;   // persons short over all days and shifts
  int overShifts = 0;
  int wishesNotMet = 0;
  QString words() const; // "2 shifts short, 3 wishes not met"
};

// One person's row against that person's rules. Returns the amount by which the
// rules are broken (0 when all hold), adding each break to breaks when given.
int rowViolation(const Problem &problem, int person, const int *row, QVector<Break> *breaks = nullptr);

// "1 day", "2 days": a count with its noun in the right number.
QString counted(long long n, const char *one, const char *many);

Score evaluate(const Problem &problem, const Assignment &roster, QVector<Break> *breaks = nullptr);

// Why a day's cover is short: per shift short, the people free that day and the rule each would break.
QStringList explainShortCover(const Problem &problem, const Assignment &roster,
                              const QStringList &dayNames);

} // namespace fill
