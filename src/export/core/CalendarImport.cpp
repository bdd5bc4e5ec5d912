#include "export/core/CalendarImport.h"

#include <libical/ical.h>

#include <QFile>
#include <map>

#include "store/CellString.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

namespace qv {

namespace {

QDate qdateOf(const icaltimetype& t) { return QDate(t.year, t.month, t.day); }

const QDate kFirstImportDate(1928, 1, 1);
const QDate kLastImportDate(2097, 12, 31);
// An all-day event longer than this is not a holiday (a term, a season): it is read as
// its first day only, so one odd event cannot fill the list with thousands of days.
constexpr int kLongestEventDays = 31;

} // namespace

CalendarRead ReadAllDayEvents(const QByteArray& icsText)
{
    CalendarRead out;
    QByteArray text = icsText;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // libical reads almost anything as a component; a calendar file starts with its own.
    if (!text.trimmed().left(15).toUpper().startsWith("BEGIN:VCALENDAR")) {
        out.error = QStringLiteral("The file is not a calendar (an iCalendar file starts with BEGIN:VCALENDAR).");
        return out;
    }
    icalerror_set_errors_are_fatal(0);
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root || icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        if (root)
            icalcomponent_free(root);
        out.error = QStringLiteral("The file is not a calendar that can be read.");
        return out;
    }
    std::map<QDate, QString> days;
    bool anyAllDay = false;
    for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(ev);
        if (icaltime_is_null_time(start) || !start.is_date)
            continue;
        const QDate first = qdateOf(start);
        if (!first.isValid())
            continue;
        anyAllDay = true;
        int length = 1;
        const icaltimetype end = icalcomponent_get_dtend(ev);
        if (!icaltime_is_null_time(end)) {
            const QDate last = qdateOf(end);
            if (last.isValid() && first.daysTo(last) > 1 && first.daysTo(last) <= kLongestEventDays)
                length = int(first.daysTo(last));
        }
        const char* summary = icalcomponent_get_summary(ev);
        const QString name = summary ? QString::fromUtf8(summary).simplified() : QString();
        for (int i = 0; i < length; ++i) {
            const QDate d = first.addDays(i);
            if (d < kFirstImportDate || d > kLastImportDate) {
                ++out.outsideRange;
                continue;
            }
            QString& text = days[d];
            if (!name.isEmpty() && !text.split(QStringLiteral(" / ")).contains(name))
                text = text.isEmpty() ? name : text + QStringLiteral(" / ") + name;
        }
    }
    icalcomponent_free(root);
    if (!anyAllDay) {
        out.error = QStringLiteral("The calendar holds no all-day events.");
        return out;
    }
    if (days.empty()) {
        out.error = QStringLiteral("The calendar's all-day events all lie outside 1928 to 2097.");
        return out;
    }
    for (const auto& [date, summary] : days)
        out.days.push_back({date, summary});
    out.ok = true;
    return out;
}

CalendarRead ReadAllDayEventsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CalendarRead out;
        out.error = QStringLiteral("The file cannot be read: %1").arg(file.errorString());
        return out;
    }
    return ReadAllDayEvents(file.readAll());
}

bool IsWeekendDate(const QDate& date) { return date.dayOfWeek() >= 6; }

QString ImportHolidaysLabel() { return QStringLiteral("Import Public Holidays"); }

bool ImportHolidays(RosterDoc& doc, const std::vector<int>& days, const QString& text)
{
    // "~" marks entries: it never reaches a cell string.
    const QString clean = CleanCellText(text);
    return doc.run(ImportHolidaysLabel(), [&] {
        if (!days.empty())
            doc.focusOn(0, days.front());
        for (const int day : days)
            if (!doc.setDayInEveryRow(day, clean, EmptyText::Exact))
                return false;
        return true;
    });
}

} // namespace qv
