#pragma once
// Public holidays from a calendar file: the all-day events of an iCalendar (.ics) file,
// day by day, and the one command that marks chosen days in every row of the roster.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace qv {

class RosterDoc;

struct CalendarDay {
    QDate date;
    QString summary;   // the events' summaries on that day, joined by " / "
};

struct CalendarRead {
    bool ok = false;
    bool cancelled = false;         // stopped by its control; nothing read
    QString error;                  // why nothing can be imported, in plain words
    std::vector<CalendarDay> days;  // ascending, one per date, 1-1-1928 .. 31-12-2097
    int outsideRange = 0;           // all-day event days left out as outside those years
};

// A day lists at most this many different summaries; more are counted ("… and 12 more").
inline constexpr int kSummariesPerDay = 8;

// Lets a read on another thread show how far it got and be stopped.
struct CalendarReadControl {
    std::function<void(qint64 done, qint64 total)> progress;   // bytes read, now and then
    const std::atomic<bool>* cancel = nullptr;                 // once set, the read stops
};

// Every day that an all-day event covers (DTSTART a date, DTEND exclusive; one day when
// neither DTEND nor DURATION says more). A recurring event counts at its first date only.
// The time grows with the file's size alone, however many events share a day.
CalendarRead ReadAllDayEvents(const QByteArray& icsText, const CalendarReadControl& control = {});
CalendarRead ReadAllDayEventsFile(const QString& path, const CalendarReadControl& control = {});

// True when a day falls on Saturday or Sunday: a 5-day week shows no column for it.
bool IsWeekendDate(const QDate& date);

// The cell string after writing text on each of days (each day once) by Mark Public Hols'
// rule, exactly as storing the days one by one gives it, built in one pass.
QString MarkDays(const QString& cells, const std::vector<int>& days, const QString& text);

// Which cells of the chosen days the import writes: those that show nothing (a day without
// an entry, or one holding only blanks), or every one as Mark Public Hols does.
enum class HolidayCells { OnlyEmpty, All };

// The days of `days` on which a cell string shows nothing, in the order given.
std::vector<int> EmptyDays(const QString& cells, const std::vector<int>& days);

// The label of the import's one undo step: "Import Public Holidays".
QString ImportHolidaysLabel();

// Writes text on each of days in every row (in its empty cells only, or in all of them), by
// Mark Public Hols' rule (only the empty text removes entries), as one command of the
// document: one transaction, one undo step. False when the store refused it
// (doc.lastError() says why) and then nothing changed.
bool ImportHolidays(RosterDoc& doc, const std::vector<int>& days, const QString& text,
                    HolidayCells cells = HolidayCells::All);

} // namespace qv
