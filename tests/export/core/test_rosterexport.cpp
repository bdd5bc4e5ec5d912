// The export writers: what a spreadsheet, a payroll program or a calendar reads from each
// file, byte for byte where the format fixes the bytes, and that a file is only ever
// written whole.

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "count/core/CountEngine.h"
#include "export/core/RosterExport.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterFile.h"
#include "support/PythonCheck.h"

using namespace qv;
using qv::test::python;

namespace {

// Day number of 1 December 2026. Every range and cell string below counts from it, so kDec1 - 1 is
// 30 November and kDec1 + 4 is 5 December.
const int kDec1 = DayNumber(2026, 12, 1);

// A cell string with texts on consecutive days from first; a null text makes no entry.
QString cellsOf(int first, const QStringList& texts)
{
    // The string opens with "~" and each entry ends with one. cellsOf(kDec1, {"D", QString(),
    // "N"}) gives "~<kDec1>D~<kDec1+2>N~": a null text skips its day, but i still advances. An
    // empty list yields just "~".
    QString s = QStringLiteral("~");
    for (int i = 0; i < texts.size(); ++i)
        if (!texts.at(i).isNull())
            s += QString::number(first + i) + texts.at(i) + QLatin1Char('~');
    return s;
}

// The rows are moved into a shared object that is const, which is the form every writer below
// takes.
RosterSnapshot snapshotOf(RosterRows rows) { return std::make_shared<const RosterRows>(std::move(rows)); }

// Three people over the first days of December 2026 (a Tuesday).
RosterSnapshot threeRows()
{
    // Each person covers edge cases. Anna has no cell on 4 December and "H 7.5" on the 5th. Bob
    // starts on 30 November (before a range from kDec1), and has quoted text on the 1st, a lone
    // blank on the 2nd and a lowercase "h 2" on the 4th. Carl's name and his "-1" both begin with
    // formula characters.
    return snapshotOf({
        {QStringLiteral("Anna Müller"), cellsOf(kDec1, {"D", "D", "D", QString(), "H 7.5"})},
        {QStringLiteral("Bob, Jr."), cellsOf(kDec1 - 1, {"X", "say \"hi\"", " ", QString(), "h 2"})},
        {QStringLiteral("=Carl"), cellsOf(kDec1, {QString(), QString(), QString(), QString(), "-1"})},
    });
}

// rosterName and stamp are fixed because UIDs depend on the roster name and DTSTAMP comes from the
// stamp. Tests set allRows, row, flag, separator and codes themselves where they need them.
ExportRequest requestOf(ExportFormat format, int first, int last)
{
    ExportRequest r;
    r.format = format;
    r.firstDay = first;
    r.lastDay = last;
    r.rosterName = QStringLiteral("ROSTER.MDB");
    r.stamp = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    return r;
}

// Runs a writer into an in-memory buffer and returns what it wrote. The outcome is copied out only
// when a pointer is given, so checks that need only the bytes can leave it off.
QByteArray written(const std::function<ExportOutcome(QIODevice&)>& write, ExportOutcome* outcome = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportOutcome o = write(buffer);
    if (outcome)
        *outcome = o;
    return buffer.data();
}

// The lines of an iCalendar text once unfolded (a CRLF and one blank join two lines).
QStringList unfolded(const QByteArray& ics)
{
    // Only folds made with a space are undone. The split drops empty parts, so the final CRLF adds
    // no empty line.
    QByteArray joined = ics;
    joined.replace("\r\n ", "");
    return QString::fromUtf8(joined).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Matching the name plus ':' or ';' finds both "DTSTART:..." and "DTSTART;VALUE=DATE:...", but not
// a longer property that merely starts with the same letters. Lines come back in document order
// across all events.
QStringList eventField(const QByteArray& ics, const QString& field)
{
    QStringList out;
    for (const QString& line : unfolded(ics))
        if (line.startsWith(field + QLatin1Char(':')) || line.startsWith(field + QLatin1Char(';')))
            out << line;
    return out;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestRosterExport : public QObject {
    Q_OBJECT
private slots:
    // In these rows, quoting happens only when the text holds the active separator or a quote: a
    // comma under ';' stays bare. A leading =, +, -, @ or tab gets a ' prefix and sets the flag,
    // and quoting then wraps the prefixed text ("formula and comma"). A sign after the first
    // character ("H -2") is left alone.
    void csvField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("plain") << "D" << "," << "D" << false;
        QTest::newRow("comma") << "a,b" << "," << "\"a,b\"" << false;
        QTest::newRow("comma under semicolon") << "a,b" << ";" << "a,b" << false;
        QTest::newRow("semicolon under semicolon") << "a;b" << ";" << "\"a;b\"" << false;
        QTest::newRow("quote") << "say \"hi\"" << "," << "\"say \"\"hi\"\"\"" << false;
        QTest::newRow("formula") << "=SUM(A1)" << "," << "'=SUM(A1)" << true;
        QTest::newRow("plus") << "+1" << "," << "'+1" << true;
        QTest::newRow("minus") << "-1" << "," << "'-1" << true;
        QTest::newRow("at") << "@x" << "," << "'@x" << true;
        QTest::newRow("tab") << "\tx" << "," << "'\tx" << true;
        QTest::newRow("formula and comma") << "=A1,B1" << "," << "\"'=A1,B1\"" << true;
        QTest::newRow("sign inside") << "H -2" << "," << "H -2" << false;
        QTest::newRow("empty") << "" << "," << "" << false;
    }
    void csvField()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, field);
        QFETCH(bool, guarded);
        bool wasGuarded = false;
        // GuardFormula runs first and CsvField gets its result, so the quotes enclose the ' prefix
        // rather than the prefix standing outside them.
        QCOMPARE(CsvField(GuardFormula(text, &wasGuarded), separator.front()), field);
        QCOMPARE(wasGuarded, guarded);
    }

    void cellsCsv()
    {
        const RosterSnapshot rows = threeRows();
        ExportOutcome outcome;
        // The range is the five days 1 to 5 December. Bob's "X" of 30 November therefore falls
        // outside it.
        const QByteArray bytes = written(
            [&](QIODevice& out) { return WriteCellsCsv(rows, requestOf(ExportFormat::CellsCsv, kDec1, kDec1 + 4), out); },
            &outcome);
        QVERIFY(outcome.ok);
        // Bob's "X" of 30 November is outside, his blank cell shows empty: neither is a line.
        const QByteArray expected = "\xEF\xBB\xBFName,Date,Weekday,Text\r\n"
                                    "Anna M\xC3\xBCller,2026-12-01,Tuesday,D\r\n"
                                    "Anna M\xC3\xBCller,2026-12-02,Wednesday,D\r\n"
                                    "Anna M\xC3\xBCller,2026-12-03,Thursday,D\r\n"
                                    "Anna M\xC3\xBCller,2026-12-05,Saturday,H 7.5\r\n"
                                    "\"Bob, Jr.\",2026-12-01,Tuesday,\"say \"\"hi\"\"\"\r\n"
                                    "\"Bob, Jr.\",2026-12-04,Friday,h 2\r\n"
                                    "'=Carl,2026-12-05,Saturday,'-1\r\n";
        // The expected bytes begin with the UTF-8 byte order mark, end every line with CRLF and
        // hold ü as its two UTF-8 bytes. Anna's missing 4 December and Bob's single blank give no
        // line.
        QCOMPARE(bytes, expected);
        // items counts data lines only: four for Anna, two for Bob and one for Carl, with the
        // header not counted.
        QCOMPARE(outcome.items, 7);
        // Set because "=Carl" and "-1" were written with the ' prefix.
        QVERIFY(outcome.guardedFormulas);
    }

    void cellsCsvOneRowSemicolon()
    {
        ExportRequest request = requestOf(ExportFormat::CellsCsv, kDec1 + 1, kDec1 + 2);
        request.allRows = false;
        // row is 0-based, so row 1 is Bob.
        request.row = 1;
        request.separator = u';';
        ExportOutcome outcome;
        const QByteArray bytes = written([&](QIODevice& out) { return WriteCellsCsv(threeRows(), request, out); }, &outcome);
        // On 2 and 3 December Bob has only a blank and no cell at all, so just the header is
        // written, with ';' between its names.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBFName;Date;Weekday;Text\r\n"));
        QVERIFY(outcome.ok);
        QVERIFY(!outcome.guardedFormulas);
        // Widening back to 30 November brings in "X" and "say \"hi\"". Under ';' the name "Bob,
        // Jr." needs no quotes, while the text with quotes still gets them.
        request.firstDay = kDec1 - 1;
        QCOMPARE(written([&](QIODevice& out) { return WriteCellsCsv(threeRows(), request, out); }),
                 QByteArray("\xEF\xBB\xBFName;Date;Weekday;Text\r\nBob, Jr.;2026-11-30;Monday;X\r\n"
                            "Bob, Jr.;2026-12-01;Tuesday;\"say \"\"hi\"\"\"\r\n"));
    }

    void totalsCsv_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("ignoreCase");
        // The " h " row expects the Flag column to hold "h", because the expected line uses
        // flag.trimmed().
        QTest::newRow("H begins") << "H" << false << false;
        QTest::newRow("h ignore case") << " h " << false << true;
        QTest::newRow("contains a") << "a" << true << false;
        QTest::newRow("D") << "D" << false << false;
    }
    void totalsCsv()
    {
        QFETCH(QString, flag);
        QFETCH(bool, contains);
        QFETCH(bool, ignoreCase);
        const RosterSnapshot rows = threeRows();
        // The range runs from kDec1 - 10 to kDec1 + 40, which are 2026-11-21 and 2027-01-10, the
        // From and To every line must show.
        ExportRequest request = requestOf(ExportFormat::TotalsCsv, kDec1 - 10, kDec1 + 40);
        request.flag = flag;
        request.match = contains ? FlagMatch::Contains : FlagMatch::BeginsWith;
        request.ignoreCase = ignoreCase;
        const QLocale c(QLocale::C);
        const QByteArray bytes =
            written([&](QIODevice& out) { return WriteTotalsCsv(rows, request, out, CountEngine(c)); });

        // No totals are hard-coded. The same flag, match, case and range go through CountEngine in
        // Add mode over all rows, and each line's Cells and Total must equal that result's count
        // and FormatFixed4 of its total.
        CountRequest count;
        count.mode = CountMode::Add;
        count.flag = flag;
        count.match = request.match;
        count.ignoreCase = ignoreCase;
        count.allRows = true;
        count.firstDay = request.firstDay;
        count.lastDay = request.lastDay;
        const CountResult expected = CountEngine(c).run(rows, count);
        // mid(3) drops the three byte order mark bytes before splitting.
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("Name,Flag,From,To,Cells,Total"));
        QCOMPARE(lines.size(), 3);
        // The names as CSV fields: Bob's is quoted for its comma and Carl's carries the formula
        // guard.
        const QStringList names{QStringLiteral("Anna Müller"), QStringLiteral("\"Bob, Jr.\""), QStringLiteral("'=Carl")};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lines.at(i), names.at(i) + QStringLiteral(",%1,2026-11-21,2027-01-10,%2,%3")
                                                     .arg(flag.trimmed())
                                                     .arg(expected.rows[size_t(i)].count)
                                                     .arg(FormatFixed4(expected.rows[size_t(i)].total)));
    }

    void totalsOfHolidayHours()
    {
        // The figures a payroll clerk checks by hand: H 7.5 for Anna, nothing for Carl.
        ExportRequest request = requestOf(ExportFormat::TotalsCsv, kDec1, kDec1 + 30);
        // Ignoring case makes Bob's "h 2" count, giving 1 cell and 2. Carl's "-1" has no H, so it
        // gives 0 cells and 0.
        request.flag = QStringLiteral("H");
        request.ignoreCase = true;
        const QByteArray bytes =
            written([&](QIODevice& out) { return WriteTotalsCsv(threeRows(), request, out, CountEngine(QLocale::c())); });
        // Totals print as 7.5 and 2, not padded with zeros.
        QVERIFY(bytes.contains("Anna M\xC3\xBCller,H,2026-12-01,2026-12-31,1,7.5\r\n"));
        QVERIFY(bytes.contains("\"Bob, Jr.\",H,2026-12-01,2026-12-31,1,2\r\n"));
        QVERIFY(bytes.contains("'=Carl,H,2026-12-01,2026-12-31,0,0\r\n"));
    }

    void icsRunsAndEnds()
    {
        // A single row (row 0, Anna) is exported over 26 November to 11 December, so every one of
        // her cells is inside the range.
        ExportRequest request = requestOf(ExportFormat::Ics, kDec1 - 5, kDec1 + 10);
        request.allRows = false;
        request.row = 0;
        ExportOutcome outcome;
        const QByteArray ics = written([&](QIODevice& out) { return WriteIcs(threeRows(), request, out); }, &outcome);
        QVERIFY(outcome.ok);
        // items counts events: Anna's D run and her H 7.5 make 2, not 4 cells.
        QCOMPARE(outcome.items, 2);
        QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
        QVERIFY(ics.endsWith("END:VCALENDAR\r\n"));
        // Removing every CRLF must leave no '\n' at all, so no line ends in a bare LF.
        QVERIFY(!ics.contains("\n\n") && !QByteArray(ics).replace("\r\n", "").contains('\n'));
        // Three days of "D" are one event, its end the day after the last.
        QCOMPARE(eventField(ics, QStringLiteral("DTSTART")),
                 QStringList({"DTSTART;VALUE=DATE:20261201", "DTSTART;VALUE=DATE:20261205"}));
        // DTEND is exclusive. The D run of 1 to 3 December ends 20261204, and the single H 7.5 of
        // the 5th ends 20261206.
        QCOMPARE(eventField(ics, QStringLiteral("DTEND")),
                 QStringList({"DTEND;VALUE=DATE:20261204", "DTEND;VALUE=DATE:20261206"}));
        // With one row exported, the summary is the text alone, with no name in front, unlike the
        // all-rows exports below.
        QCOMPARE(eventField(ics, QStringLiteral("SUMMARY")), QStringList({"SUMMARY:D", "SUMMARY:H 7.5"}));
        // A stamp of 09:30 on 13 December 2026 gives 20261213T093000Z. Only the first DTSTAMP is
        // checked.
        QCOMPARE(eventField(ics, QStringLiteral("DTSTAMP")).value(0), QStringLiteral("DTSTAMP:20261213T093000Z"));
    }

    // With the roster's codes: the description after the text, shifts busy, days off and
    // free text free; with the codes' times, a timed event each day, a night ending the
    // next morning.
    void icsWithCodes_data()
    {
        QTest::addColumn<bool>("times");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("ends");
        // Without times, consecutive equal texts merge into one all-day event: D of 1 to 2
        // December ends on the 3rd. Then n, OFF and "at home" take one day each.
        QTest::newRow("codes without times")
            << false << QStringList{"DTSTART;VALUE=DATE:20261201", "DTSTART;VALUE=DATE:20261203", "DTSTART;VALUE=DATE:20261204", "DTSTART;VALUE=DATE:20261205"}
            << QStringList{"DTEND;VALUE=DATE:20261203", "DTEND;VALUE=DATE:20261204", "DTEND;VALUE=DATE:20261205", "DTEND;VALUE=DATE:20261206"};
        // With times, each D day becomes its own event from 07:00 to 15:00. n runs from 22:00 on
        // the 3rd to 06:00 on the 4th because its end is earlier than its start. OFF and "at home"
        // have no times and stay all-day. Timed values are written without a Z.
        QTest::newRow("codes with times")
            << true
            << QStringList{"DTSTART:20261201T070000", "DTSTART:20261202T070000", "DTSTART:20261203T220000", "DTSTART;VALUE=DATE:20261204", "DTSTART;VALUE=DATE:20261205"}
            << QStringList{"DTEND:20261201T150000", "DTEND:20261202T150000", "DTEND:20261204T060000", "DTEND;VALUE=DATE:20261205", "DTEND;VALUE=DATE:20261206"};
    }
    void icsWithCodes()
    {
        QFETCH(bool, times);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, ends);
        // The cell holds a lowercase "n", so it matches code N whatever the case.
        const RosterSnapshot rows = snapshotOf({{QStringLiteral("Anna Berg"), cellsOf(kDec1, {"D", "D", "n", "OFF", "at home"})}});
        ExportRequest request = requestOf(ExportFormat::Ics, kDec1, kDec1 + 4);
        request.codes = {{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#0072b2")},
                         {QStringLiteral("N"), QStringLiteral("Night"), QStringLiteral("#000000")},
                         {QStringLiteral("OFF"), QStringLiteral("Day off"), QStringLiteral("#dddddd")}};
        // Times are minutes after midnight, so 7 * 60 = 420 prints as 070000. The fourth value is
        // the kind: D and N have 0, OFF has 2.
        request.codeTimes = {{QStringLiteral("D"), 7 * 60, 15 * 60, 0},
                             {QStringLiteral("N"), 22 * 60, 6 * 60, 0},
                             {QStringLiteral("OFF"), std::nullopt, std::nullopt, 2}};
        // Only start and end are cleared, and the kinds stay. Both rows therefore expect the same
        // busy and free flags, and only the shape of the events differs.
        if (!times)
            for (CodeTimes& t : request.codeTimes)
                t.start = t.end = std::nullopt;
        const QByteArray ics = written([&](QIODevice& out) { return WriteIcs(rows, request, out); });
        QCOMPARE(eventField(ics, QStringLiteral("DTSTART")), starts);
        QCOMPARE(eventField(ics, QStringLiteral("DTEND")), ends);
        // A matched code adds its description in brackets after the text ("n (Night)"). Free text
        // such as "at home" gets none. Every summary starts with the name because all rows are
        // exported.
        QStringList summaries{"SUMMARY:Anna Berg: D (Day shift)", "SUMMARY:Anna Berg: n (Night)",
                              "SUMMARY:Anna Berg: OFF (Day off)", "SUMMARY:Anna Berg: at home"};
        QStringList busy{"TRANSP:OPAQUE", "TRANSP:OPAQUE", "TRANSP:TRANSPARENT", "TRANSP:TRANSPARENT"};
        // With times the two D days are separate events, so their summary and TRANSP appear twice
        // at the front.
        if (times) {
            summaries.prepend(summaries.first());
            busy.prepend(busy.first());
        }
        QCOMPARE(eventField(ics, QStringLiteral("SUMMARY")), summaries);
        QCOMPARE(eventField(ics, QStringLiteral("TRANSP")), busy);
        // Every event its own UID.
        const QStringList uids = eventField(ics, QStringLiteral("UID"));
        // Checks that the set is the same size as the list, so there are no duplicate UIDs. With
        // times, this covers the two D events that share a text on different days.
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), uids.size());
    }

    // The codes' times as the Codes table holds them, where it has the columns at all.
    void codeTimesFromTheRosterFile_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("read");
        // A table without the time and kind columns still gives its code, with all three values
        // read as missing.
        QTest::newRow("an earlier version's table")
            << "CREATE TABLE Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT);"
               "INSERT INTO Codes VALUES ('D', 'Day', '#000000')"
            << "D - - -";
        // NULL times read as missing. In row X, -5, 3000 and a NULL kind all read as missing too,
        // while D keeps 420, 900 and 0.
        QTest::newRow("times and kinds")
            << "CREATE TABLE Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT, Minutes INTEGER, "
               "StartTime INTEGER, EndTime INTEGER, Kind INTEGER);"
               "INSERT INTO Codes VALUES ('D', 'Day', '#000000', 480, 420, 900, 0);"
               "INSERT INTO Codes VALUES ('OFF', 'Off', '#ffffff', 0, NULL, NULL, 2);"
               "INSERT INTO Codes VALUES ('X', 'Odd', '#ffffff', 0, -5, 3000, NULL)"
            << "D 420 900 0|OFF - - 2|X - - -";
        // The CREATE statements above succeed on a fresh template, so it holds no Codes table.
        // With nothing added, nothing is read.
        QTest::newRow("no table") << "" << "";
    }
    void codeTimesFromTheRosterFile()
    {
        QFETCH(QString, table);
        QFETCH(QString, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R.MDB"));
        QVERIFY(CreateRosterTemplate(path));
        auto db = Database::open(path);
        QVERIFY(db);
        // The statements are split on ';' and each runs as its own query. QVERIFY2 names the one
        // that fails.
        for (const QString& statement : table.split(u';', Qt::SkipEmptyParts)) {
            QSqlQuery q(db->sql());
            QVERIFY2(q.exec(statement), qPrintable(statement));
        }
        QStringList got;
        // A missing optional prints as "-", so each code reads as four words.
        const auto text = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        for (const CodeTimes& c : ReadCodeTimes(*db))
            got << QStringList{c.code, text(c.start), text(c.end), text(c.kind)}.join(u' ');
        // The codes are joined with '|' in the order ReadCodeTimes returns them.
        QCOMPARE(got.join(u'|'), read);
    }

    void icsAllRowsNamesAndEscapes()
    {
        ExportRequest request = requestOf(ExportFormat::Ics, kDec1, kDec1 + 4);
        // Every row is exported over 1 to 5 December, so each summary is "name: text".
        const QByteArray ics = written([&](QIODevice& out) { return WriteIcs(threeRows(), request, out); });
        const QStringList summaries = eventField(ics, QStringLiteral("SUMMARY"));
        // The comma in the name is escaped as "\,", but quotes are written as they are.
        QVERIFY2(summaries.contains(QStringLiteral("SUMMARY:Bob\\, Jr.: say \"hi\"")), qPrintable(summaries.join('|')));
        // The CSV formula guard does not apply to the calendar: "=Carl" and "-1" appear unchanged.
        QVERIFY(summaries.contains(QStringLiteral("SUMMARY:=Carl: -1")));
        // Five events: Anna's D run and H 7.5, Bob's quoted text and "h 2", and Carl's "-1". Bob's
        // blank makes no event.
        QCOMPARE(summaries.size(), 5);
    }

    void icsFoldsLongLines()
    {
        // A long name of two-byte letters: folded at 75 octets, never inside a letter.
        const QString name = QString(60, QChar(u'é'));
        // The text holds ';', ',' and '\', which must come back escaped as \; \, and \\.
        const RosterSnapshot rows = snapshotOf({{name, cellsOf(kDec1, {"Früh; Dienst, lang\\"})}});
        const QByteArray ics =
            written([&](QIODevice& out) { return WriteIcs(rows, requestOf(ExportFormat::Ics, kDec1, kDec1), out); });
        // Sixty é take 120 bytes, so the SUMMARY must fold. Each physical line, with its CR
        // removed, must be at most 75 bytes.
        for (const QByteArray& line : ics.split('\n')) {
            const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
            QVERIFY2(bare.size() <= 75, bare.constData());
            // Decoding and re-encoding changes bytes only when a line ends or starts inside a
            // multi-byte character, so equality shows no letter was split.
            QVERIFY(QString::fromUtf8(bare).toUtf8() == bare);  // whole characters on each line
        }
        QCOMPARE(eventField(ics, QStringLiteral("SUMMARY")),
                 QStringList{QStringLiteral("SUMMARY:") + name + QStringLiteral(": Früh\\; Dienst\\, lang\\\\")});
    }

    void icsUidsStable()
    {
        ExportRequest request = requestOf(ExportFormat::Ics, kDec1, kDec1 + 4);
        const QByteArray first = written([&](QIODevice& out) { return WriteIcs(threeRows(), request, out); });
        // Moving the stamp by three days changes DTSTAMP but must leave every UID and their order
        // the same.
        request.stamp = request.stamp.addDays(3);
        const QByteArray again = written([&](QIODevice& out) { return WriteIcs(threeRows(), request, out); });
        const QStringList uids = eventField(first, QStringLiteral("UID"));
        QCOMPARE(uids.size(), 5);
        QCOMPARE(eventField(again, QStringLiteral("UID")), uids);
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 5);
        // Another roster file gives other events.
        request.rosterName = QStringLiteral("OTHER.MDB");
        const QByteArray other = written([&](QIODevice& out) { return WriteIcs(threeRows(), request, out); });
        // Only the roster name changed, so the UID of the first event depends on it.
        QVERIFY(eventField(other, QStringLiteral("UID")).value(0) != uids.value(0));
    }

    void eventUidParts_data()
    {
        QTest::addColumn<QString>("roster");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("roster") << "B.MDB" << "Ann" << 100 << "D";
        QTest::newRow("name") << "A.MDB" << "Anne" << 100 << "D";
        QTest::newRow("day") << "A.MDB" << "Ann" << 101 << "D";
        QTest::newRow("text") << "A.MDB" << "Ann" << 100 << "N";
        // "A.MDBAnn" with an empty name joins to the same characters as "A.MDB" with "Ann". A
        // different UID shows the parts are kept apart rather than simply run together.
        QTest::newRow("parts shifted") << "A.MDBAnn" << "" << 100 << "D";
    }
    void eventUidParts()
    {
        QFETCH(QString, roster);
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QString, text);
        const QString base = EventUid(QStringLiteral("A.MDB"), QStringLiteral("Ann"), 100, QStringLiteral("D"));
        // The same four inputs always give the same UID.
        QCOMPARE(EventUid(QStringLiteral("A.MDB"), QStringLiteral("Ann"), 100, QStringLiteral("D")), base);
        QVERIFY(EventUid(roster, name, day, text) != base);
    }

    void holidayColumns()
    {
        const RosterSnapshot rows = snapshotOf({
            {QStringLiteral("a"), cellsOf(kDec1, {"P", "P", " ", "P", "D"})},
            {QStringLiteral("b"), cellsOf(kDec1, {"P", "p", " ", QString(), "D"})},
        });
        // Here only 1 and 5 December are returned. On those days both rows hold the same non-blank
        // text. The 2nd differs in case (P against p), the 3rd is blank in both and the 4th is
        // empty for b.
        QCOMPARE(HolidayColumns(rows, kDec1, kDec1 + 4), (std::vector<int>{kDec1, kDec1 + 4}));
        // A range from 2 to 4 December holds none of those days and returns an empty vector.
        QCOMPARE(HolidayColumns(rows, kDec1 + 1, kDec1 + 3), std::vector<int>{});
    }

    void exportWritesWholeFilesOnly_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("cells") << int(ExportFormat::CellsCsv);
        QTest::newRow("ics") << int(ExportFormat::Ics);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
    }
    void exportWritesWholeFilesOnly()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out"));
        ExportRequest request = requestOf(ExportFormat(format), kDec1, kDec1 + 4);
        RosterRows many;
        // 2000 rows make the writer report progress many times before it finishes.
        for (int i = 0; i < 2000; ++i)
            many.push_back({QStringLiteral("row %1").arg(i), cellsOf(kDec1, {"D", "N", "E"})});
        const RosterSnapshot rows = snapshotOf(std::move(many));

        // Cancelled at the first call of the progress hook: no file at all.
        ExportHooks cancel;
        // The expression is false for every call, so the first progress report cancels the export.
        cancel.progress = [](qint64 done, qint64 total) { return done == total && false; };
        const ExportOutcome cancelled = ExportRoster(rows, request, path, cancel);
        QVERIFY(!cancelled.ok);
        QVERIFY(cancelled.cancelled);
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so no work file may be left in the folder either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Done: the file is there, the progress bar ended at its maximum.
        qint64 last = -1, max = -2;
        ExportHooks follow;
        follow.progress = [&](qint64 done, qint64 total) {
            last = done;
            max = total;
            return true;
        };
        const ExportOutcome done = ExportRoster(rows, request, path, follow);
        QVERIFY2(done.ok, qPrintable(done.error));
        QCOMPARE(last, max);
        QVERIFY(QFileInfo(path).size() > 0);

        // A failed export leaves the earlier file as it was.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // An end one day before the start makes ExportRoster fail with an error text. The file
        // from the export above must keep its bytes.
        request.lastDay = request.firstDay - 1;
        const ExportOutcome failed = ExportRoster(rows, request, path);
        QVERIFY(!failed.ok);
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void xlsxWorkFileLiesBesideTheOutput_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("written") << false;
        QTest::newRow("cancelled half-way") << true;
    }
    void xlsxWorkFileLiesBesideTheOutput()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir, temporary;
        // TMPDIR is pointed at an empty folder of its own. Anything written to the system
        // temporary location would then show up in temporaryMidway.
        const QByteArray tmpdirBefore = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        RosterRows many;
        for (int i = 0; i < 2000; ++i)
            many.push_back({QStringLiteral("row %1").arg(i), cellsOf(kDec1, {"D", "N", "E"})});
        const QString path = dir.filePath(QStringLiteral("roster.xlsx"));

        // Half-way, where a kill would stop it: what lies where.
        QStringList besideMidway, temporaryMidway;
        ExportHooks hooks;
        hooks.progress = [&](qint64 done, qint64 total) {
            // Both folders are listed once, at the first report of half the total or more. The
            // return value there cancels or continues the export.
            if (besideMidway.isEmpty() && done >= total / 2) {
                besideMidway = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
                temporaryMidway = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                return !cancel;
            }
            return true;
        };
        const ExportOutcome o =
            ExportRoster(snapshotOf(std::move(many)), requestOf(ExportFormat::Xlsx, kDec1, kDec1 + 4), path, hooks);
        // TMPDIR is restored before any check, so a failing check cannot leave it changed.
        qputenv("TMPDIR", tmpdirBefore);

        // AllEntries with NoDotAndDotDot also counts folders, so the temporary location must stay
        // completely empty.
        QCOMPARE(temporaryMidway, QStringList());
        QVERIFY2(!besideMidway.isEmpty(), "the work file is beside the output");
        for (const QString& name : besideMidway)
            QVERIFY2(name.startsWith(QStringLiteral("roster.xlsx.")), qPrintable(name));
        QCOMPARE(o.ok, !cancel);
        // After a cancel the folder is empty. After a finished export only roster.xlsx remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 cancel ? QStringList() : QStringList{QStringLiteral("roster.xlsx")});
    }

    void xlsxKeepsOddTextsWhole()
    {
        // Texts as the cells CSV writes them, byte for byte; the spreadsheet holds each whole,
        // control characters written as the format's escape (_xHHHH_), which a reader decodes.
        const QStringList texts{QStringLiteral("before") + QChar(0) + QStringLiteral("after"),
                                QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("tab\there"),
                                QStringLiteral("two\nlines"), QStringLiteral("=1+1"), QStringLiteral("Fête ✓")};
        // A NUL inside the name checks the name column as well as the day cells.
        const QString name = QStringLiteral("Ann") + QChar(0) + QStringLiteral("Lee");
        const RosterSnapshot rows = snapshotOf({{name, cellsOf(kDec1, texts)}});
        ExportOutcome csvOutcome;
        const QByteArray csv = written(
            [&](QIODevice& out) {
                return WriteCellsCsv(rows, requestOf(ExportFormat::CellsCsv, kDec1, kDec1 + 5), out);
            },
            &csvOutcome);
        // The explicit length of 12 keeps the NUL inside the QByteArray, and the CSV must carry it
        // as a raw byte.
        QVERIFY(csv.contains(QByteArray("before\0after", 12)));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.xlsx"));
        const ExportOutcome o = ExportRoster(rows, requestOf(ExportFormat::Xlsx, kDec1, kDec1 + 5), path);
        QVERIFY2(o.ok, qPrintable(o.error));
        QProcess p;
        // python3 with openpyxl reads the workbook. Row 4 holds the person: the name in column A
        // and one column per day. The regular expression turns each _xHHHH_ back into its
        // character.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import openpyxl, sys, re, json\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "decode = lambda v: re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), v)\n"
                                "print(json.dumps([decode(c.value) for c in ws[4]]))\n"),
                 path});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QJsonArray read = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        QStringList back;
        for (const auto& v : read)
            back << v.toString();
        // All six texts must read back exactly as given. This includes "=1+1", which the
        // spreadsheet keeps as text.
        QCOMPARE(back, QStringList{name} + texts);
    }

    // Cells in their code's colours (a code in either case, as the grid paints it), other
    // cells plain, and the legend a line under the grid: each code in its colours and its
    // description.
    void spreadsheetColoursAndLegend()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("codes.xlsx"));
        ExportRequest request = requestOf(ExportFormat::Xlsx, kDec1, kDec1 + 4);
        request.codes = {{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#0072b2")},
                         {QStringLiteral("H"), QStringLiteral("Holiday"), QStringLiteral("#f0e442")}};
        const ExportOutcome o = ExportRoster(threeRows(), request, path);
        QVERIFY2(o.ok, qPrintable(o.error));
        // look() prints the value, the fill pattern, the fill colour (or '-') and the font colour
        // (or '-'). Column B is 1 December and rows 4 to 6 are Anna, Bob and Carl.
        const QString report = python(
            QStringLiteral("import openpyxl,sys\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "def look(c): return '%s %s %s %s' % (c.value, c.fill.patternType, c.fill.fgColor.rgb if c.fill.patternType else '-', c.font.color.rgb if c.font.color else '-')\n"
                           "for ref in ('B4', 'F4', 'E5'): print(look(ws[ref]))\n"
                           "print(ws['B5'].value, ws['B5'].fill.patternType)\n"
                           "print(ws.max_row, ws['A7'].value, ws['A8'].value)\n"
                           "for ref in ('A9', 'A10'): print(look(ws[ref]))\n"
                           "print(ws['B9'].value, ws['B10'].value)\n"),
            path);
        // The dark fill of D gets white text and the light fill of H black. "h 2" in E5 (Bob, 4
        // December) takes H's colours despite the case. Bob's "say \"hi\"" has no fill. Row 7 is
        // left empty, A8 reads "Codes", and rows 9 and 10 show each code with its colours and its
        // description in column B.
        QCOMPARE(report, QStringLiteral("D solid FF0072B2 FFFFFFFF\n"
                                        "H 7.5 solid FFF0E442 FF000000\n"
                                        "h 2 solid FFF0E442 FF000000\n"
                                        "say \"hi\" None\n"
                                        "10 None Codes\n"
                                        "D solid FF0072B2 FFFFFFFF\n"
                                        "H solid FFF0E442 FF000000\n"
                                        "Day shift Holiday"));
    }

    void exportToAFolderThatIsNotThere()
    {
        // The folder does not exist, so the export fails with an error text and nothing is
        // written.
        const ExportOutcome o = ExportRoster(threeRows(), requestOf(ExportFormat::CellsCsv, kDec1, kDec1),
                                             QStringLiteral("/nonexistent-folder/out.csv"));
        QVERIFY(!o.ok);
        QVERIFY(!o.error.isEmpty());
    }
};

// A GUI-less main runs with a QCoreApplication, since no widgets are used.
QTEST_GUILESS_MAIN(TestRosterExport)
#include "test_rosterexport.moc"
