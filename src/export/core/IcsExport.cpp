// The calendar export, its events built and written by libical: it escapes the texts, folds lines at
// 75 octets without splitting a character and ends them with CRLF, as RFC 5545 asks.
#include <libical/ical.h>

#include <memory>

#include "export/core/ExportDetail.h"
#include "store/CellString.h"
#include "store/DayNumber.h"
#include "view/core/CodeColours.h"

namespace qv {

using namespace exportdetail;

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype dateOf(int day)
{
    const QDate d = DateOfDayNumber(day);
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// A local time of a day (no zone: as the roster means it, wherever it is read).
icaltimetype timeOf(int day, int minutes)
{
    icaltimetype t = icaltime_null_time();
    const QDate d = DateOfDayNumber(day).addDays(minutes / (24 * 60));
    minutes %= 24 * 60;
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = minutes / 60;
    t.minute = minutes % 60;
    return t;
}

icaltimetype utcOf(const QDateTime& when)
{
    const QDateTime u = when.toUTC();
    icaltimetype t = icaltime_null_time();
    t.year = u.date().year();
    t.month = u.date().month();
    t.day = u.date().day();
    t.hour = u.time().hour();
    t.minute = u.time().minute();
    t.second = u.time().second();
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

} // namespace

ExportOutcome WriteIcs(const RosterSnapshot& snapshot, const ExportRequest& request, QIODevice& out,
                       const ExportHooks& hooks)
{
    ExportOutcome outcome;
    if (request.lastDay < request.firstDay) {
        outcome.error = QStringLiteral("The last day is before the first.");
        return outcome;
    }
    const RosterRows& rows = *snapshot;
    const auto [from, to] = RowSpan(rows, request);
    const int first = request.firstDay;
    const int count = request.lastDay - first + 1;
    const icaltimetype stamp = utcOf(request.stamp.isValid() ? request.stamp : QDateTime::currentDateTimeUtc());

    // Each event is built and written by libical on its own and appended to the text,
    // so that a long roster never holds one calendar of thousands of components.
    QByteArray bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quartivo//Roster export//EN\r\n"
                       "CALSCALE:GREGORIAN\r\n";
    // The code a text carries, matched as the grid colours it, and what the code means.
    const CodeLookup lookup(request.codes);
    const auto timesOf = [&request](const QString& code) -> const CodeTimes* {
        for (const CodeTimes& t : request.codeTimes)
            if (t.code == code)
                return &t;
        return nullptr;
    };
    bool written = true;
    // One event: all days from start to endExclusive, or one day's shift at its times.
    const auto addEvent = [&](const RosterRow& row, int start, int endExclusive, const QString& text) {
        const int code = lookup.empty() ? -1 : lookup.match(text);
        const CellCode* meaning = code >= 0 ? &request.codes[size_t(code)] : nullptr;
        const CodeTimes* times = meaning ? timesOf(meaning->code) : nullptr;
        Component event(icalcomponent_new_vevent());
        const QByteArray uid = EventUid(request.rosterName, row.name, start, text).toUtf8();
        icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(stamp));
        if (times && times->timed()) {
            const int end = *times->end > *times->start ? *times->end : *times->end + 24 * 60;
            icalcomponent_add_property(event.get(), icalproperty_new_dtstart(timeOf(start, *times->start)));
            icalcomponent_add_property(event.get(), icalproperty_new_dtend(timeOf(start, end)));
        } else {
            icalcomponent_add_property(event.get(), icalproperty_new_dtstart(dateOf(start)));
            icalcomponent_add_property(event.get(), icalproperty_new_dtend(dateOf(endExclusive)));
        }
        QString what = text;
        if (meaning && !meaning->description.trimmed().isEmpty() && meaning->description != text)
            what += QStringLiteral(" (") + meaning->description.trimmed() + QLatin1Char(')');
        const QString summary = request.allRows ? row.name + QStringLiteral(": ") + what : what;
        icalcomponent_add_property(event.get(), icalproperty_new_summary(summary.toUtf8().constData()));
        // A colleague's calendar shows a shift as busy; free text and days off stay free.
        const bool busy = meaning && !(times && times->dayOff());
        icalcomponent_add_property(event.get(),
                                   icalproperty_new_transp(busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT));
        char* eventText = icalcomponent_as_ical_string_r(event.get());
        if (!eventText) {
            written = false;
            return;
        }
        bytes += eventText;
        free(eventText);
        ++outcome.items;
    };

    Pacer pacer(hooks, to - from);
    for (int r = from; r < to; ++r) {
        const RosterRow& row = rows[size_t(r)];
        const auto texts = FindDayTexts(row.cells, first, count);
        int i = 0;
        while (i < count) {
            const std::optional<QString>& text = texts[size_t(i)];
            if (!text || IsBlankText(*text)) {
                ++i;
                continue;
            }
            int j = i + 1;
            // A timed shift is an event each day; other texts one event for their run of days.
            const int code = request.codeTimes.empty() || lookup.empty() ? -1 : lookup.match(*text);
            const CodeTimes* times = code >= 0 ? timesOf(request.codes[size_t(code)].code) : nullptr;
            const bool daily = times && times->timed();
            while (!daily && j < count && texts[size_t(j)] && *texts[size_t(j)] == *text)
                ++j;
            addEvent(row, first + i, first + j, *text);
            i = j;
        }
        if (!pacer.step(r + 1 - from)) {
            outcome.cancelled = true;
            return outcome;
        }
    }
    if (!written) {
        outcome.error = QStringLiteral("The calendar could not be written: %1")
                            .arg(QString::fromUtf8(icalerror_strerror(icalerrno)));
        return outcome;
    }
    bytes += "END:VCALENDAR\r\n";
    if (out.write(bytes) != bytes.size()) {
        outcome.error = out.errorString();
        return outcome;
    }
    if (!pacer.finish()) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace qv
