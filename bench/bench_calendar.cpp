// Times the calendar reader of Import Public Holidays on a file of many events on one day
// (each its own summary) and on the same number spread over the years, in wall-clock and
// processor time.
//   bench_calendar [events] [runs]
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <ctime>

#include "BenchSupport.h"
#include "export/core/CalendarImport.h"

using namespace qv;

namespace {

// Builds an iCalendar text of all-day events, each with its own UID and summary "Event i" and each
// ending on the next day. With oneDay every event falls on 25 December 2026; otherwise the dates
// step one day at a time from 1 January 1930 and wrap after 60000 days, so the default 50000
// events land on 50000 different days.
QByteArray calendarOf(int events, bool oneDay)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    // About 80 bytes an event, so that the appends rarely regrow the buffer.
    out.reserve(qsizetype(events) * 80);
    const QDate christmas(2026, 12, 25);
    for (int i = 0; i < events; ++i) {
        const QDate d = oneDay ? christmas : QDate(1930, 1, 1).addDays(i % 60000);
        const QByteArray day = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray next = d.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        out += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) + "\r\nDTSTART;VALUE=DATE:" + day +
               "\r\nDTEND;VALUE=DATE:" + next + "\r\nSUMMARY:Event " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int events = args.size() > 1 ? args.at(1).toInt() : 50000;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 3;
    QTextStream out(stdout);
    // The same number of events both ways: one day carrying many summaries, then many days
    // carrying one each.
    for (const bool oneDay : {true, false}) {
        const QByteArray ics = calendarOf(events, oneDay);
        std::size_t days = 0;
        const std::clock_t cpu0 = std::clock();
        // days keeps the count of days the last run listed.
        const double wall = bench::MedianMs(runs, [&] { days = ReadAllDayEvents(ics).days.size(); });
        // Processor time over all runs divided by runs is a mean, unlike the wall figure, which is
        // a median.
        const double cpu = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC / runs;
        out << QStringLiteral("%1 events %2 (%3 MB, %4 days listed): %5 ms wall (median of %6), %7 ms processor\n")
                   .arg(events)
                   .arg(oneDay ? QStringLiteral("on one day") : QStringLiteral("over the years"))
                   .arg(double(ics.size()) / 1e6, 0, 'f', 1)
                   .arg(days)
                   .arg(wall, 0, 'f', 0)
                   .arg(runs)
                   .arg(cpu, 0, 'f', 0);
        out.flush();
    }
    return 0;
}
