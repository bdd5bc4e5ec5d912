// Public holidays from a calendar file: which days an .ics file gives, what it refuses,
// and the import as one command on the roster file, undone in one step.

#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <QTemporaryDir>
#include <QtTest>

#include "export/core/CalendarImport.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

namespace {

QByteArray calendar(const QByteArray& events)
{
    // The envelope ends every line with CRLF; only the "escaped summary" row in readDays writes
    // its own bytes, to test LF-only lines and a byte-order mark.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// The event gets a date-only DTSTART and a UID made of start and summary, so repeats of the same
// summary on the same day share a UID. A null end leaves DTEND out, which readDays expects to give
// a single day.
QByteArray allDay(const char* start, const char* end, const char* summary)
{
    QByteArray e = "BEGIN:VEVENT\r\nUID:" + QByteArray(start) + summary + "\r\nDTSTART;VALUE=DATE:" + start + "\r\n";
    if (end)
        e += "DTEND;VALUE=DATE:" + QByteArray(end) + "\r\n";
    return e + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
}

QString daysOf(const CalendarRead& read)
{
    QStringList out;
    for (const CalendarDay& d : read.days)
        out << d.date.toString(Qt::ISODate) + QLatin1Char(' ') + d.summary;
    return out.join(QLatin1Char('|'));
}

// Opens the file through its own handle, so comparisons see what is stored in the file. It
// collects field 1 of each Roster record in read order, and gives an empty vector if the database
// or the table cannot be opened.
std::vector<QString> cellStrings(const QString& path)
{
    std::vector<QString> out;
    auto db = Database::open(path);
    const auto dn = db ? RecordTable::open(*db, QStringLiteral("Roster")) : std::nullopt;
    if (dn)
        dn->read([&](const RecordView& r) {
            out.push_back(r.value(1).toString());
            return true;
        });
    return out;
}

} // namespace

class TestCalendarImport : public QObject {
    Q_OBJECT
private slots:
    void readDays_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QString>("days");
        // The number of event days that fall outside the accepted years; they are counted, not
        // returned.
        QTest::addColumn<int>("outside");
        // The file lists Christmas before New Year; the result is in date order.
        QTest::newRow("two holidays, out of order")
            << calendar(allDay("20261225", "20261226", "Christmas Day") + allDay("20260101", "20260102", "New Year"))
            << "2026-01-01 New Year|2026-12-25 Christmas Day" << 0;
        QTest::newRow("no end: one day") << calendar(allDay("20260501", nullptr, "May Day")) << "2026-05-01 May Day" << 0;
        // DTEND is exclusive: 25 to 27 December gives the 25th and the 26th.
        QTest::newRow("two days, end exclusive")
            << calendar(allDay("20261225", "20261227", "Christmas")) << "2026-12-25 Christmas|2026-12-26 Christmas" << 0;
        // DURATION:P2D from 6 April gives 6 and 7 April, as a DTEND of the 8th would.
        QTest::newRow("duration")
            << calendar("BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20260406\r\nDURATION:P2D\r\nSUMMARY:Easter\r\n"
                        "END:VEVENT\r\n")
            << "2026-04-06 Easter|2026-04-07 Easter" << 0;
        QTest::newRow("timed events left out")
            << calendar("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260301T090000Z\r\nDTEND:20260301T100000Z\r\n"
                        "SUMMARY:Meeting\r\nEND:VEVENT\r\n" + allDay("20260302", "20260303", "Holiday"))
            << "2026-03-02 Holiday" << 0;
        // Events on the same date merge into one day, with their summaries joined by " / ".
        QTest::newRow("two events one day")
            << calendar(allDay("20260101", "20260102", "New Year") + allDay("20260101", "20260102", "Bank Holiday"))
            << "2026-01-01 New Year / Bank Holiday" << 0;
        // "Turn" runs 31 December 1927 to 1 January 1928, and only the 1928 day is kept. The 2098
        // event is dropped whole, so outside counts 2: the 1927 day and the 2098 day.
        QTest::newRow("outside the years")
            << calendar(allDay("19271231", "19280102", "Turn") + allDay("20980101", "20980102", "Late"))
            << "1928-01-01 Turn" << 2;
        // A third event repeating "New Year" adds nothing to the merged summary.
        QTest::newRow("the same summary twice on a day, kept once")
            << calendar(allDay("20260101", "20260102", "New Year") + allDay("20260101", "20260102", "Bank Holiday")
                        + allDay("20260101", "20260102", "New Year"))
            << "2026-01-01 New Year / Bank Holiday" << 0;
        // A 300-character summary must come back whole, not cut off.
        QTest::newRow("a line longer than the parser's buffer")
            << calendar(allDay("20260101", "20260102", QByteArray(300, 'x').constData()))
            << "2026-01-01 " + QString(300, u'x') << 0;
        // This file has no PRODID and no DTEND, starts with a UTF-8 byte-order mark and uses bare
        // LF. The escaped comma "\," comes back as a plain comma.
        QTest::newRow("escaped summary, byte-order mark, LF only")
            << QByteArray("\xEF\xBB\xBF" "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:c\nDTSTART;VALUE=DATE:20261008\n"
                          "SUMMARY:Fête\\, nationale\nEND:VEVENT\nEND:VCALENDAR\n")
            << "2026-10-08 Fête, nationale" << 0;
    }
    void readDays()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QString, days);
        QFETCH(int, outside);
        const CalendarRead read = ReadAllDayEvents(ics);
        // The reader's error text is printed if a valid file is refused.
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(daysOf(read), days);
        QCOMPARE(read.outsideRange, outside);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QString>("reason");
        // Text that is not iCalendar, and empty bytes, both give the "not a calendar" reason.
        QTest::newRow("not a calendar") << QByteArray("Name,Date\r\nAnn,2026-01-01\r\n") << "not a calendar";
        QTest::newRow("empty file") << QByteArray() << "not a calendar";
        // A calendar with no events and one with only timed events both fail with the same reason.
        QTest::newRow("no events") << calendar("") << "no all-day events";
        QTest::newRow("only timed events")
            << calendar("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260301T090000Z\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n")
            << "no all-day events";
        // 2100 lies past 2097, the last year accepted, so the file has no day left to give.
        QTest::newRow("all outside") << calendar(allDay("21000101", "21000102", "Far")) << "outside 1928 to 2097";
    }
    void refusals()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QString, reason);
        const CalendarRead read = ReadAllDayEvents(ics);
        QVERIFY(!read.ok);
        // A refused read carries no days, so a caller cannot use a partial result.
        QVERIFY(read.days.empty());
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    }

    void manyEventsOnOneDay()
    {
        // 50,000 events on Christmas Day (each its own summary, every tenth repeated), and one
        // on the day after: each day lists its first summaries and counts the rest.
        constexpr int kEvents = 50000;
        QByteArray events;
        events.reserve(kEvents * 80);
        for (int i = 0; i < kEvents; ++i) {
            // When i % 10 is 9 the event reuses the previous name, e.g. event 9 is "Party 8"
            // again. That makes 5,000 repeats among the 50,000 events.
            const QByteArray name = "Party " + QByteArray::number(i % 10 == 9 ? i - 1 : i);
            events += allDay("20261225", "20261226", name.constData());
        }
        events += allDay("20261226", "20261227", "Boxing Day");
        const QByteArray ics = calendar(events);

        QList<qint64> reported;
        CalendarReadControl control;
        // Each report must give the whole byte size as the total; the bytes done are collected and
        // checked after the read.
        control.progress = [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(ics.size()));
            reported << done;
        };
        const CalendarRead read = ReadAllDayEvents(ics, control);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.days.size(), size_t(2));
        QStringList first;
        for (int i = 0; i < kSummariesPerDay; ++i)
            first << QStringLiteral("Party %1").arg(i == 9 ? 8 : i);
        // 50,000 events less 5,000 repeats leaves 45,000 distinct names. The "and N more" suffix
        // counts those not listed.
        const int distinct = kEvents - kEvents / 10;
        QCOMPARE(read.days[0].summary,
                 first.join(QStringLiteral(" / ")) + QStringLiteral(" / \u2026 and %1 more").arg(distinct - kSummariesPerDay));
        QCOMPARE(read.days[1].summary, QStringLiteral("Boxing Day"));
        // The bar moves on as the file is read and ends full.
        QVERIFY(reported.size() > 10);
        // Progress never goes backwards, and the last report equals the file's size.
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        QCOMPARE(reported.constLast(), qint64(ics.size()));
    }

    void cancelStopsTheRead_data()
    {
        QTest::addColumn<int>("afterReports");
        // With 0 the flag is already set before reading starts, so no progress report may arrive.
        QTest::newRow("before the first line") << 0;
        QTest::newRow("half-way") << 3;
    }
    void cancelStopsTheRead()
    {
        QFETCH(int, afterReports);
        QByteArray events;
        for (int i = 0; i < 20000; ++i)
            events += allDay("20261225", "20261226", QByteArray("Party " + QByteArray::number(i)).constData());
        // The test requires exactly afterReports reports. So once the flag is set, during or
        // before a report, the reader must stop without reporting again.
        std::atomic<bool> cancel = afterReports == 0;
        int reports = 0;
        CalendarReadControl control;
        control.cancel = &cancel;
        control.progress = [&](qint64, qint64) {
            if (++reports >= afterReports)
                cancel = true;
        };
        const CalendarRead read = ReadAllDayEvents(calendar(events), control);
        // A cancelled read is not ok and returns no days, even though some events were already
        // read.
        QVERIFY(read.cancelled);
        QVERIFY(!read.ok);
        QVERIFY(read.days.empty());
        QCOMPARE(reports, afterReports);
    }

    void weekendDates()
    {
        // Saturday and Sunday count as weekend; the Friday and Monday around them do not.
        QVERIFY(IsWeekendDate(QDate(2026, 12, 26)));   // Saturday
        QVERIFY(IsWeekendDate(QDate(2026, 12, 27)));   // Sunday
        QVERIFY(!IsWeekendDate(QDate(2026, 12, 25)));  // Friday
        QVERIFY(!IsWeekendDate(QDate(2026, 12, 28)));  // Monday
    }

    void markDaysAsOneByOne()
    {
        // Random cell strings (unterminated ones, a day twice, empty texts) and days: the
        // one-pass result is what storing the days one by one gives.
        QRandomGenerator random(17);
        const QStringList texts{"P", "", " ", "D", "H 7.5"};
        // 3,000 cases from the fixed seed 17, so a failing case comes back the same on every run.
        for (int n = 0; n < 3000; ++n) {
            QString cells = QStringLiteral("~");
            const int entries = random.bounded(6);
            for (int e = 0; e < entries; ++e)
                cells += QString::number(46000 + random.bounded(8)) + texts[random.bounded(texts.size())] + u'~';
            // A third of the time the final '~' is dropped, leaving the last entry unterminated.
            // Only strings longer than "~" are cut.
            if (random.bounded(3) == 0 && cells.size() > 1)
                cells.chop(1);
            // One case in eight starts from an empty string instead of "~".
            if (random.bounded(8) == 0)
                cells.clear();
            if (random.bounded(8) == 0)   // a text of digits after a key
                cells += QStringLiteral("46003") + QString::number(random.bounded(100)) + u'~';
            std::vector<int> days;
            const int count = random.bounded(5);
            for (int d = 0; d < count; ++d) {
                const int day = 46000 + random.bounded(10);
                // Days are drawn without repeats, because MarkDays gets each day once.
                if (std::find(days.begin(), days.end(), day) == days.end())
                    days.push_back(day);
            }
            const QString text = texts[random.bounded(texts.size())];
            QString expected = cells;
            for (const int d : days)
                expected = StoreDayText(expected, d, text, EmptyText::Exact);
            QStringList dayList;
            for (const int d : days)
                dayList << QString::number(d);
            // On failure the message shows the cells, days and text, so the case can be rebuilt by
            // hand.
            QVERIFY2(MarkDays(cells, days, text) == expected,
                     qPrintable(QStringLiteral("cells \"%1\" days %2 text \"%3\": \"%4\", not \"%5\"")
                                    .arg(cells, dayList.join(u','), text, MarkDays(cells, days, text), expected)));
        }
    }

    void importIsOneUndoStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R.MDB"));
        QVERIFY(CreateRosterTemplate(path));
        // a is Friday 25 December and b Monday 28 December; other is Sunday the 27th and is not
        // imported.
        const int a = DayNumber(2026, 12, 25), b = DayNumber(2026, 12, 28), other = DayNumber(2026, 12, 27);
        {
            auto db = Database::open(path);
            // Record 0 gets a "D" on a; the two rows inserted below each get an "N" on other.
            // These writes go straight to the database, not through the document, so they leave no
            // undo steps.
            QVERIFY(StoreFields(*db, QStringLiteral("Roster"), 0, {{1, SetDayText(QStringLiteral("~"), a, QStringLiteral("D"))}}));
            auto dn = RecordTable::open(*db, QStringLiteral("Roster"));
            for (const char* name : {"Bob", "Cleo"})
                QVERIFY(dn->insert({{0, QString::fromLatin1(name)}, {1, SetDayText(QStringLiteral("~"), other, QStringLiteral("N"))}}));
        }
        const std::vector<QString> before = cellStrings(path);
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        QVERIFY(doc);
        // A "~" typed into the text never reaches the cell strings.
        QVERIFY(ImportHolidays(*doc, {a, b}, QStringLiteral("P~")));
        const std::vector<QString> after = cellStrings(path);
        // The template's record plus the two inserted rows make three.
        QCOMPARE(after.size(), size_t(3));
        for (const QString& cells : after) {
            // Every row ends with "P" on both days, row 0 included: its "D" on a is replaced.
            QCOMPARE(FindDayText(cells, a), std::optional<QString>(QStringLiteral("P")));
            QCOMPARE(FindDayText(cells, b), std::optional<QString>(QStringLiteral("P")));
        }
        // Bob's entry on a day outside the import is untouched.
        QCOMPARE(FindDayText(after[1], other), std::optional<QString>(QStringLiteral("N")));
        QCOMPARE(doc->undoLabel(), QStringLiteral("Import Public Holidays"));
        QVERIFY(doc->undo());
        QCOMPARE(cellStrings(path), before);
        // After one undo nothing is left to undo, so the whole import was a single step.
        QVERIFY(!doc->canUndo());
        QVERIFY(doc->redo());
        QCOMPARE(cellStrings(path), after);
    }

    // Only empty cells: a shift already on a holiday stays; a cell without an entry, or
    // with blanks only, gets the text. The import is still one undo step.
    void onlyEmptyCellsKeepShifts_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<QStringList>("onHoliday");   // each row's text on the first day afterwards
        // Row 0 keeps its "D". Bob's two blanks count as empty and Cleo has no entry, so both get
        // "P".
        QTest::newRow("only empty cells") << int(HolidayCells::OnlyEmpty) << QStringList{"D", "P", "P"};
        QTest::newRow("all cells") << int(HolidayCells::All) << QStringList{"P", "P", "P"};
    }
    void onlyEmptyCellsKeepShifts()
    {
        QFETCH(int, cells);
        QFETCH(QStringList, onHoliday);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R.MDB"));
        QVERIFY(CreateRosterTemplate(path));
        // other is Thursday the 24th; b, the 26th, has no entry in any row.
        const int a = DayNumber(2026, 12, 25), b = DayNumber(2026, 12, 26), other = DayNumber(2026, 12, 24);
        {
            auto db = Database::open(path);
            // Row 0 holds "N" on other and "D" on a.
            QVERIFY(StoreFields(*db, QStringLiteral("Roster"), 0,
                                {{1, SetDayText(SetDayText(QStringLiteral("~"), other, QStringLiteral("N")), a, QStringLiteral("D"))}}));
            auto dn = RecordTable::open(*db, QStringLiteral("Roster"));
            QVERIFY(dn->insert({{0, QStringLiteral("Bob")}, {1, SetDayText(QStringLiteral("~"), a, QStringLiteral("  "))}}));
            QVERIFY(dn->insert({{0, QStringLiteral("Cleo")}, {1, QStringLiteral("~")}}));
        }
        const std::vector<QString> before = cellStrings(path);
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        QVERIFY(doc);
        QVERIFY(ImportHolidays(*doc, {a, b}, QStringLiteral("P"), HolidayCells(cells)));
        const std::vector<QString> after = cellStrings(path);
        QStringList got;
        for (const QString& c : after) {
            got << FindDayText(c, a).value_or(QStringLiteral("<none>"));
            // Day b is empty in every row, so it gets "P" in both modes.
            QCOMPARE(FindDayText(c, b), std::optional<QString>(QStringLiteral("P")));
        }
        QCOMPARE(got, onHoliday);
        // Only the imported days change; row 0's entry on other stays.
        QCOMPARE(FindDayText(after[0], other), std::optional<QString>(QStringLiteral("N")));
        QVERIFY(doc->undo());
        QCOMPARE(cellStrings(path), before);
    }

    void emptyDaysOfACellString()
    {
        const int a = DayNumber(2026, 1, 1), b = DayNumber(2026, 1, 2), c = DayNumber(2026, 1, 3);
        QString cells = SetDayText(QStringLiteral("~"), a, QStringLiteral("D"));
        cells = SetDayText(cells, b, QStringLiteral(" "));
        // Days come back in the order given, limited to those that are empty. c has no entry, a
        // holds "D" and b holds only a blank, which gives {c, b}.
        QCOMPARE(EmptyDays(cells, {c, a, b}), (std::vector<int>{c, b}));
        // "~" holds no entries, so every asked day is empty.
        QCOMPARE(EmptyDays(QStringLiteral("~"), {a}), std::vector<int>{a});
        // No days asked gives no days back.
        QCOMPARE(EmptyDays(cells, {}), std::vector<int>{});
    }

    void emptyTextRemovesEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R.MDB"));
        QVERIFY(CreateRosterTemplate(path));
        const int day = DayNumber(2026, 1, 1);
        {
            auto db = Database::open(path);
            QVERIFY(StoreFields(*db, QStringLiteral("Roster"), 0, {{1, SetDayText(QStringLiteral("~"), day, QStringLiteral("D"))}}));
        }
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        // An empty text removes the day's entry, so FindDayText then finds nothing.
        QVERIFY(ImportHolidays(*doc, {day}, QString()));
        QCOMPARE(FindDayText(cellStrings(path).at(0), day), std::nullopt);
        // A single blank is stored as it is, not trimmed or treated as empty.
        QVERIFY(ImportHolidays(*doc, {day}, QStringLiteral(" ")));
        QCOMPARE(FindDayText(cellStrings(path).at(0), day), std::optional<QString>(QStringLiteral(" ")));
    }
};

// The whole test runs without widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestCalendarImport)
#include "test_calendarimport.moc"
