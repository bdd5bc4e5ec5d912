#include "export/core/CalendarImport.h"

#include <libical/ical.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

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
constexpr qsizetype kProgressBytes = 64 * 1024;

// The file's text for libical's parser, a line at a time as its own string reader hands it
// out (up to the first NUL byte, a piece of at most room - 1 bytes each call), reporting
// progress and stopping when told to.
struct LineSource {
    const char* data = nullptr;
    qsizetype size = 0;
    qsizetype pos = 0;
    qsizetype reported = 0;
    const CalendarReadControl* control = nullptr;
    bool stopped = false;
};

bool stopAsked(const CalendarReadControl& control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

char* nextLine(char* out, size_t room, void* d)
{
    auto* src = static_cast<LineSource*>(d);
    if (src->pos >= src->size || room < 2)
        return nullptr;
    if (stopAsked(*src->control)) {
        src->stopped = true;
        return nullptr;
    }
    if (src->control->progress && src->pos - src->reported >= kProgressBytes) {
        src->reported = src->pos;
        src->control->progress(src->pos, src->size);
    }
    const char* start = src->data + src->pos;
    const size_t left = size_t(src->size - src->pos);
    const void* newline = std::memchr(start, '\n', left);
    size_t n = newline ? size_t(static_cast<const char*>(newline) - start) + 1 : left;
    n = std::min(n, room - 1);
    std::memcpy(out, start, n);
    out[n] = '\0';
    src->pos += qsizetype(n);
    return out;
}

icalcomponent* parse(const QByteArray& text, const CalendarReadControl& control, bool* stopped)
{
    LineSource source;
    source.data = text.constData();
    const qsizetype nul = text.indexOf('\0');
    source.size = nul >= 0 ? nul : text.size();
    source.control = &control;
    icalparser* parser = icalparser_new();
    if (!parser)
        return nullptr;
    icalparser_set_gen_data(parser, &source);
    const icalerrorstate was = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    icalcomponent* root = icalparser_parse(parser, nextLine);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, was);
    icalparser_free(parser);
    *stopped = source.stopped;
    return root;
}

// A day's summaries in the order met, each once, the first few kept and the rest counted:
// each event costs one look-up, however many share the day.
struct DaySummaries {
    QStringList kept;
    QSet<QString> seen;
    int more = 0;

    void add(const QString& name)
    {
        if (name.isEmpty() || seen.contains(name))
            return;
        seen.insert(name);
        if (kept.size() < kSummariesPerDay)
            kept << name;
        else
            ++more;
    }
    QString joined() const
    {
        QString out = kept.join(QStringLiteral(" / "));
        if (more > 0)
            out += QStringLiteral(" / \u2026 and %1 more").arg(more);
        return out;
    }
};

} // namespace

CalendarRead ReadAllDayEvents(const QByteArray& icsText, const CalendarReadControl& control)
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
    bool stopped = false;
    icalcomponent* root = parse(text, control, &stopped);
    if (stopped) {
        if (root)
            icalcomponent_free(root);
        out.cancelled = true;
        return out;
    }
    if (!root || icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        if (root)
            icalcomponent_free(root);
        out.error = QStringLiteral("The file is not a calendar that can be read.");
        return out;
    }
    std::map<QDate, DaySummaries> days;
    bool anyAllDay = false;
    int walked = 0;
    for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        if (++walked % 1024 == 0 && stopAsked(control)) {
            icalcomponent_free(root);
            out.cancelled = true;
            return out;
        }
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
            days[d].add(name);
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
    for (const auto& [date, summaries] : days)
        out.days.push_back({date, summaries.joined()});
    if (control.progress)
        control.progress(text.size(), text.size());
    out.ok = true;
    return out;
}

CalendarRead ReadAllDayEventsFile(const QString& path, const CalendarReadControl& control)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CalendarRead out;
        out.error = QStringLiteral("The file cannot be read: %1").arg(file.errorString());
        return out;
    }
    return ReadAllDayEvents(file.readAll(), control);
}

bool IsWeekendDate(const QDate& date) { return date.dayOfWeek() >= 6; }

QString ImportHolidaysLabel() { return QStringLiteral("Import Public Holidays"); }

namespace {

// Where each day's entry starts (its "~"), found in one scan of the string: the first "~"
// followed by the day's five digits, as a search for the day's key finds it. -1: none.
std::map<int, qsizetype> findEntries(QStringView cells, const std::set<int>& days)
{
    std::map<int, qsizetype> found;
    const qsizetype n = cells.size();
    for (qsizetype p = cells.indexOf(u'~'); p >= 0 && found.size() < days.size(); p = cells.indexOf(u'~', p + 1)) {
        if (p + 5 >= n)
            break;
        int day = 0;
        bool digits = true;
        for (qsizetype k = p + 1; k <= p + 5 && digits; ++k) {
            const char16_t c = cells[k].unicode();
            digits = c >= u'0' && c <= u'9';
            day = day * 10 + (c - u'0');
        }
        if (digits && days.count(day))
            found.emplace(day, p);
    }
    return found;
}

} // namespace

std::vector<int> EmptyDays(const QString& cells, const std::vector<int>& days)
{
    const std::set<int> wanted(days.begin(), days.end());
    const bool fiveDigits = !wanted.empty() && *wanted.begin() >= 10000 && *wanted.rbegin() <= 99999;
    std::vector<int> out;
    if (!fiveDigits) {
        for (const int day : days)
            if (FindDayText(cells, day).value_or(QString()).trimmed().isEmpty())
                out.push_back(day);
        return out;
    }
    const std::map<int, qsizetype> entries = findEntries(cells, wanted);
    for (const int day : days) {
        const auto it = entries.find(day);
        if (it == entries.end()) {
            out.push_back(day);
            continue;
        }
        const qsizetype start = it->second + 6;
        const qsizetype end = cells.indexOf(u'~', start);
        if (QStringView(cells).mid(start, (end >= 0 ? end : cells.size()) - start).trimmed().isEmpty())
            out.push_back(day);
    }
    return out;
}

QString MarkDays(const QString& cells, const std::vector<int>& days, const QString& text)
{
    // Each day's change is planned on the string as it is: entries of different days never
    // overlap, and a text holds no "~", so no change moves another's entry. Days without an
    // entry are appended in order.
    const std::set<int> wanted(days.begin(), days.end());
    const bool fiveDigits = !wanted.empty() && *wanted.begin() >= 10000 && *wanted.rbegin() <= 99999;
    const std::map<int, qsizetype> entries = fiveDigits ? findEntries(cells, wanted) : std::map<int, qsizetype>();
    const bool remove = RemovesEntry(text, EmptyText::Exact);
    struct Plan {
        CellSplice splice;
        bool append = false;   // a new entry at the end
    };
    std::vector<Plan> plans;
    plans.reserve(days.size());
    std::set<int> seen;
    for (const int day : days) {
        if (!seen.insert(day).second)
            continue;
        if (!fiveDigits) {
            const CellSplice splice = PlanDayText(cells, day, text, remove);
            plans.push_back({splice, !FindDayText(cells, day)});
            continue;
        }
        Plan p;
        CellSplice& plan = p.splice;
        const auto it = entries.find(day);
        if (it == entries.end()) {
            p.append = true;
            plan.pos = cells.size();
            plan.insert = QLatin1Char('~') + QString::number(day) + text + QLatin1Char('~');
        } else {
            const qsizetype end = cells.indexOf(u'~', it->second + 6);
            const qsizetype after = end >= 0 ? end + 1 : cells.size();
            plan.pos = remove ? it->second + 1 : it->second + 6;
            plan.length = after - plan.pos;
            if (!remove)
                plan.insert = text + QLatin1Char('~');
        }
        plans.push_back(std::move(p));
    }
    // Appends after every change inside the string, in the order of days.
    std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) {
        return a.append != b.append ? b.append : a.splice.pos < b.splice.pos;
    });
    qsizetype size = cells.size() + 1;
    for (const Plan& p : plans)
        size += p.splice.insert.size() - p.splice.length;
    QString out;
    out.reserve(size);
    qsizetype at = 0;
    for (const Plan& p : plans) {
        const CellSplice& plan = p.splice;
        out.append(QStringView(cells).mid(at, plan.pos - at));
        QStringView insert(plan.insert);
        // An append ends the string with "~" and needs one before it only where the string
        // does not end so by then, as storing the days one by one finds it.
        if (p.append) {
            const bool tilde = out.endsWith(QLatin1Char('~'));
            if (tilde && insert.startsWith(QLatin1Char('~')))
                insert = insert.mid(1);
            else if (!tilde && !insert.startsWith(QLatin1Char('~')))
                out.append(QLatin1Char('~'));
        }
        out.append(insert);
        at = plan.pos + plan.length;
    }
    out.append(QStringView(cells).mid(at));
    return out;
}

bool ImportHolidays(RosterDoc& doc, const std::vector<int>& days, const QString& text, HolidayCells cells)
{
    // "~" marks entries: it never reaches a cell string.
    const QString clean = CleanCellText(text);
    return doc.run(ImportHolidaysLabel(), [&] {
        if (!days.empty())
            doc.focusOn(0, days.front());
        // Each row's cell string is changed for all the days and stored once: a year's
        // holidays cost one write a row, not one a row and a day.
        for (int r = 0; r < doc.rowCount(); ++r) {
            const QString before = doc.cellsMissing(r) ? QStringLiteral("~") : doc.cells(r);
            const QString after =
                MarkDays(before, cells == HolidayCells::All ? days : EmptyDays(before, days), clean);
            if ((after != before || doc.cellsMissing(r)) && !doc.setCells(r, after))
                return false;
        }
        return true;
    });
}

} // namespace qv
