#pragma once
// A shift-scheduling instance in the public benchmark's text format (sections
// SECTION_HORIZON, SECTION_SHIFTS, SECTION_STAFF, SECTION_DAYS_OFF,
// SECTION_SHIFT_ON_REQUESTS, SECTION_SHIFT_OFF_REQUESTS, SECTION_COVER), and the
// published solutions' format ("ID: " then two characters a day).
// The reader keeps the file's own IDs and order; days count from 0.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace bench_format {

struct ShiftType {
  QString id;
  int minutes = 0;
  QStringList notFollowedBy;   // shift IDs that may not be worked the next day
};

struct Staff {
  QString id;
  QHash<QString, int> maxShifts;   // per shift ID, over the horizon
  int maxTotalMinutes = 0;
  int minTotalMinutes = 0;
  int maxConsecutiveShifts = 0;
  int minConsecutiveShifts = 0;
  int minConsecutiveDaysOff = 0;
  int maxWeekends = 0;
};

struct Request {
  QString staffId;
  int day = 0;
  QString shiftId;
  int weight = 0;
};

struct Cover {
  int day = 0;
  QString shiftId;
  int requirement = 0;
  int underWeight = 0;
  int overWeight = 0;
};

struct Instance {
  int horizon = 0;                       // days, the first a Monday
  QVector<ShiftType> shifts;
  QVector<Staff> staff;
  QHash<QString, QVector<int>> daysOff;  // staff ID -> days
  QVector<Request> onRequests;
  QVector<Request> offRequests;
  QVector<Cover> cover;

  int shiftIndex(const QString &id) const;
  int staffIndex(const QString &id) const;
};

struct ReadResult {
  Instance instance;
  QString error;   // empty when the text was read; else the first fault with its line number
  bool ok() const { return error.isEmpty(); }
};

ReadResult parseInstance(const QString &text);
ReadResult readInstanceFile(const QString &path);

// A solution: per staff ID, one entry a day, the shift ID or an empty string for a day off.
struct Solution {
  QHash<QString, QStringList> days;
  int statedObjective = -1;   // from the first line's "objective N", when given
  QString error;
  bool ok() const { return error.isEmpty(); }
};

Solution parseSolution(const QString &text, const Instance &instance);
Solution readSolutionFile(const QString &path, const Instance &instance);

} // namespace bench_format
