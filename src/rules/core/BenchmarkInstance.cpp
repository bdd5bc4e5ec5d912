/*
 * Reads a comma-separated instance text of SECTION_ blocks into an Instance, then checks that each
 * shift, staff member and day it refers to exists. It also reads a solution grid, with one line
 * per staff member and two characters per day, against that instance. Both parsers stop at the
 * first fault in a line and report it in the result's error text, prefixed with the line number
 * where one applies. The file readers only add opening the file.
 */
#include "rules/core/BenchmarkInstance.h"

#include <QFile>
#include <QRegularExpression>

namespace bench_format {

// Linear search by id. It returns -1 when the id is absent, which the reference checks test for.
int Instance::shiftIndex(const QString &id) const {
  for (int i = 0; i < shifts.size(); ++i)
    if (shifts[i].id == id) return i;
  return -1;
}

int Instance::staffIndex(const QString &id) const {
  for (int i = 0; i < staff.size(); ++i)
    if (staff[i].id == id) return i;
  return -1;
}

namespace {

// Blanks around the number are allowed, and negative values pass here; number in parseInstance
// refuses them.
bool toInt(const QString &s, int &out) {
  bool ok = false;
  out = s.trimmed().toInt(&ok);
  return ok;
}

QString fault(int line, const QString &what) {
  return QStringLiteral("line %1: %2").arg(line).arg(what);
}

// If the file can't be opened, the error names the path and the reason, and the callers then skip
// parsing.
QString readFile(const QString &path, QString &error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(path, f.errorString());
    return {};
  }
  return QString::fromUtf8(f.readAll());
}

} // namespace

ReadResult parseInstance(const QString &text) {
  ReadResult r;
  Instance &in = r.instance;
  QString section;
  // Each line is trimmed, so a CR left by CRLF line ends is dropped.
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    const int lineNo = n + 1;
    const QString line = lines[n].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // Any SECTION_ line switches the section; an unknown section name fails only at its first data
    // line.
    if (line.startsWith(QLatin1String("SECTION_"))) {
      section = line;
      continue;
    }
    const QStringList f = line.split(QLatin1Char(','));
    auto need = [&](int count) {
      if (f.size() < count) {
        r.error = fault(lineNo, QStringLiteral("%1 fields expected in %2").arg(count).arg(section));
        return false;
      }
      return true;
    };
    // Negative numbers are refused as well as text, so every count, weight and day read here is 0
    // or more.
    auto number = [&](const QString &s, int &out) {
      if (!toInt(s, out) || out < 0) {
        r.error = fault(lineNo, QStringLiteral("not a number: \"%1\"").arg(s.trimmed()));
        return false;
      }
      return true;
    };
    if (section == QLatin1String("SECTION_HORIZON")) {
      if (!number(f[0], in.horizon)) return r;
      // Only the first field is read, and a horizon of 0 is refused.
      if (in.horizon <= 0) { r.error = fault(lineNo, QStringLiteral("the horizon must be a day or more")); return r; }
    } else if (section == QLatin1String("SECTION_SHIFTS")) {
      if (!need(2)) return r;
      ShiftType s;
      s.id = f[0].trimmed();
      if (!number(f[1], s.minutes)) return r;
      // The optional third field lists, separated by |, the shifts that may not follow this one;
      // empty parts are skipped.
      if (f.size() > 2)
        for (const QString &id : f[2].split(QLatin1Char('|'), Qt::SkipEmptyParts))
          if (!id.trimmed().isEmpty()) s.notFollowedBy << id.trimmed();
      in.shifts << s;
    } else if (section == QLatin1String("SECTION_STAFF")) {
      // The fields are the id; the MaxShifts as code=count pairs joined by | (for example
      // D=14|N=0); the most and least total minutes; the most and least consecutive shifts; the
      // least consecutive days off; and the most weekends.
      if (!need(8)) return r;
      Staff s;
      s.id = f[0].trimmed();
      for (const QString &part : f[1].split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        int v = 0;
        if (kv.size() != 2 || !number(kv[1], v)) {
          // When number has already set a message for a bad count, that message is kept; this one
          // covers a part without exactly one =.
          if (r.error.isEmpty()) r.error = fault(lineNo, QStringLiteral("bad MaxShifts \"%1\"").arg(part));
          return r;
        }
        s.maxShifts.insert(kv[0].trimmed(), v);
      }
      if (!number(f[2], s.maxTotalMinutes) || !number(f[3], s.minTotalMinutes) ||
          !number(f[4], s.maxConsecutiveShifts) || !number(f[5], s.minConsecutiveShifts) ||
          !number(f[6], s.minConsecutiveDaysOff) || !number(f[7], s.maxWeekends))
        return r;
      in.staff << s;
    } else if (section == QLatin1String("SECTION_DAYS_OFF")) {
      if (!need(1)) return r;
      // Lines for the same staff id add to one list, and a line with the id alone still enters it
      // with no days.
      QVector<int> &days = in.daysOff[f[0].trimmed()];
      for (int i = 1; i < f.size(); ++i) {
        // Blank fields, such as those from a trailing comma, are skipped.
        if (f[i].trimmed().isEmpty()) continue;
        int d = 0;
        if (!number(f[i], d)) return r;
        days << d;
      }
    } else if (section == QLatin1String("SECTION_SHIFT_ON_REQUESTS") ||
               section == QLatin1String("SECTION_SHIFT_OFF_REQUESTS")) {
      // The fields are staff, day, shift and weight; the section name decides whether it is an on
      // or an off request.
      if (!need(4)) return r;
      Request q;
      q.staffId = f[0].trimmed();
      q.shiftId = f[2].trimmed();
      if (!number(f[1], q.day) || !number(f[3], q.weight)) return r;
      (section.contains(QLatin1String("_ON_")) ? in.onRequests : in.offRequests) << q;
    } else if (section == QLatin1String("SECTION_COVER")) {
      // The fields are day, shift, requirement, weight under and weight over.
      if (!need(5)) return r;
      Cover c;
      c.shiftId = f[1].trimmed();
      if (!number(f[0], c.day) || !number(f[2], c.requirement) || !number(f[3], c.underWeight) ||
          !number(f[4], c.overWeight))
        return r;
      in.cover << c;
    } else {
      r.error = fault(lineNo, QStringLiteral("data outside a known section"));
      return r;
    }
  }
  // Checked after the loop, since the sections may come in any order.
  if (in.horizon <= 0) { r.error = QStringLiteral("no SECTION_HORIZON"); return r; }
  if (in.shifts.isEmpty()) { r.error = QStringLiteral("no shift types"); return r; }
  if (in.staff.isEmpty()) { r.error = QStringLiteral("no staff"); return r; }
  // Every reference must name a known shift, person and day.
  auto checkShift = [&](const QString &id, const QString &where) {
    // A failing check replaces any earlier message, so the error names the last unknown reference
    // found. The instance is still returned along with it.
    if (in.shiftIndex(id) < 0) r.error = QStringLiteral("%1: unknown shift \"%2\"").arg(where, id);
  };
  auto checkStaff = [&](const QString &id, const QString &where) {
    if (in.staffIndex(id) < 0) r.error = QStringLiteral("%1: unknown staff \"%2\"").arg(where, id);
  };
  auto checkDay = [&](int d, const QString &where) {
    // Days count from 0, so the last valid day is horizon - 1.
    if (d < 0 || d >= in.horizon) r.error = QStringLiteral("%1: day %2 outside the horizon").arg(where).arg(d);
  };
  for (const ShiftType &s : in.shifts)
    for (const QString &id : s.notFollowedBy) checkShift(id, QStringLiteral("shift ") + s.id);
  for (const Staff &s : in.staff)
    for (auto it = s.maxShifts.cbegin(); it != s.maxShifts.cend(); ++it)
      checkShift(it.key(), QStringLiteral("staff ") + s.id);
  for (auto it = in.daysOff.cbegin(); it != in.daysOff.cend(); ++it) {
    checkStaff(it.key(), QStringLiteral("days off"));
    for (int d : it.value()) checkDay(d, QStringLiteral("days off of ") + it.key());
  }
  for (const QVector<Request> *list : {&in.onRequests, &in.offRequests})
    for (const Request &q : *list) {
      checkStaff(q.staffId, QStringLiteral("request"));
      checkShift(q.shiftId, QStringLiteral("request"));
      checkDay(q.day, QStringLiteral("request"));
    }
  for (const Cover &c : in.cover) {
    checkShift(c.shiftId, QStringLiteral("cover"));
    checkDay(c.day, QStringLiteral("cover"));
  }
  return r;
}

ReadResult readInstanceFile(const QString &path) {
  ReadResult r;
  const QString text = readFile(path, r.error);
  if (!r.error.isEmpty()) return r;
  return parseInstance(text);
}

Solution parseSolution(const QString &text, const Instance &instance) {
  Solution s;
  static const QRegularExpression objective(QStringLiteral("objective\\s+(\\d+)"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    const QString raw = lines[n];
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(QLatin1Char('#'))) {
      const auto m = objective.match(line);
      // Only the first comment line containing "objective" and a number counts, because a match is
      // taken only while statedObjective is still below 0.
      if (m.hasMatch() && s.statedObjective < 0) s.statedObjective = m.captured(1).toInt();
      continue;
    }
    // The colon is sought in the untrimmed line, so the columns after it keep their places.
    const int colon = raw.indexOf(QLatin1Char(':'));
    if (colon < 0) { s.error = fault(n + 1, QStringLiteral("\"ID:\" expected")); return s; }
    const QString id = raw.left(colon).trimmed();
    if (instance.staffIndex(id) < 0) { s.error = fault(n + 1, QStringLiteral("unknown staff \"%1\"").arg(id)); return s; }
    QString cells = raw.mid(colon + 1);
    // One space after the colon is dropped, and each day then takes two columns.
    if (cells.startsWith(QLatin1Char(' '))) cells.remove(0, 1);
    while (cells.endsWith(QLatin1Char('\r'))) cells.chop(1);
    // A short line is padded with spaces, so missing days read as empty, and columns past the
    // horizon are ignored. For example, with a horizon of 3, "D N" becomes "D N   " and gives D, N
    // and no shift.
    if (cells.size() < 2 * instance.horizon) cells = cells.leftJustified(2 * instance.horizon, QLatin1Char(' '));
    QStringList days;
    for (int d = 0; d < instance.horizon; ++d) {
      QString cell = cells.mid(2 * d, 2);
      // The = signs are removed, so "==" and "." both mean no shift, and "N=" gives N.
      cell.remove(QLatin1Char('='));
      cell = cell.trimmed();
      if (cell == QLatin1String(".")) cell.clear();
      if (!cell.isEmpty() && instance.shiftIndex(cell) < 0) {
        s.error = fault(n + 1, QStringLiteral("unknown shift \"%1\" on day %2").arg(cell).arg(d));
        return s;
      }
      days << cell;
    }
    s.days.insert(id, days);
  }
  return s;
}

// Works like readInstanceFile: a file that can't be opened gives only the error.
Solution readSolutionFile(const QString &path, const Instance &instance) {
  Solution s;
  const QString text = readFile(path, s.error);
  if (!s.error.isEmpty()) return s;
  return parseSolution(text, instance);
}

} // namespace bench_format
