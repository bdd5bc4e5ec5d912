// The program's command line, run as a user runs it: the built program in a shell with no
// display. Exports write the files other programs read (checked with Python's csv,
// openpyxl and icalendar where those tell more than bytes); bad input gets one line on
// stderr, its exit code and no file; the window opens a named roster and, started from
// the launcher, its roster folder in the documents folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "rules/core/RulesStore.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterFile.h"
#include "support/PythonCheck.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;
using qv::test::python;

namespace {

// Outcome of one run of the program; code stays -1 when the run did not finish within the wait or
// ended by crash rather than by a normal exit, so such runs never match an expected exit code.
struct Run {
    int code = -1;
    QByteArray out, err;
};

// Starts from the test's own environment and drops the variables that point Qt at a display server
// or choose a platform plugin, so the program runs as in a shell with no display; the window tests
// add an offscreen platform back on top of this.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// Runs the built program with args and waits up to 60 seconds; stdout and stderr are only read
// after the process finishes, so a timeout returns a Run with code -1 and empty output.
Run run(const QStringList& args, const QString& folder = QString())
{
    QProcess p;
    p.setProcessEnvironment(noDisplay());
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(QStringLiteral(QUARTIVO_PROGRAM), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // A crash reports NormalExit false, and its exit code would be meaningless, so it is folded
    // into -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// An unreadable or missing file gives an empty array, which lets polling comparisons keep waiting
// instead of failing on the first read.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three people with known cells in 2026, the roster's title "Ward 7 & Co".
void makeRoster(const QString& path)
{
    // Each cells string is built by folding SetDayText over a start value, one call per dated
    // entry. Some entries fall outside December 2026 on purpose (2026-03-02, 2026-11-30,
    // 2027-01-01), so range filtering is visible. The names carry a non-ASCII letter and a comma,
    // and "=1+1" looks like a spreadsheet formula; these exercise quoting, encoding and formula
    // escaping in the exports.
    QVERIFY(CreateRosterTemplate(path));
    auto db = Database::open(path);
    QVERIFY(StoreSettings(*db, {{SettingsField::RosterTitle, QStringLiteral("Ward 7 & Co")}}));
    const auto cells = [](std::initializer_list<std::pair<QDate, const char*>> entries) {
        QString s = QStringLiteral("~");
        for (const auto& [d, t] : entries)
            s = SetDayText(s, DayNumber(d), QString::fromUtf8(t));
        return s;
    };
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("Anna"), cells({{QDate(2026, 12, 1), "D"}, {QDate(2026, 12, 2), "D"}, {QDate(2026, 12, 3), "D"},
                                        {QDate(2026, 12, 24), "H 7.5"}, {QDate(2026, 3, 2), "H 4"}})},
        {QStringLiteral("Ben Ökonom"), cells({{QDate(2026, 12, 5), "N"}, {QDate(2026, 12, 31), "h 2.25"},
                                              {QDate(2027, 1, 1), "H 8"}})},
        {QStringLiteral("Cleo, Jr."), cells({{QDate(2026, 11, 30), "E"}, {QDate(2026, 12, 7), "=1+1"}})},
    };
    // Records are name and cells-string pairs, written in this order, which is the row order every
    // export below expects.
    std::vector<std::pair<QVariant, QVariant>> records;
    for (const auto& [name, c] : rows)
        records.emplace_back(name, c);
    QVERIFY(ReplaceRosterRecords(*db, records));
    db->close();
}

} // namespace

// Every test shares one roster in one temporary folder; the folder lives as a member, so it and
// all outputs are removed only when the test object goes away.
class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString roster;

    // Output paths always land in the shared temporary folder, so badInput can scan it for stray
    // files.
    QString out(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // QUARTIVO_PROGRAM is the path of the built program; without it every later run would only
        // report code -1.
        QVERIFY(QFile::exists(QStringLiteral(QUARTIVO_PROGRAM)));
        roster = dir.filePath(QStringLiteral("WARD.MDB"));
        makeRoster(roster);
    }

    void cellsCsvReadByPython()
    {
        const Run r = run({"export", "--format", "csv", "--from", "2026-12-01", "--to", "2026-12-31", roster, "-o",
                           out("cells.csv")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.isEmpty());
        // utf-8-sig makes Python skip a leading byte-order mark if one is written, and newline=''
        // leaves quoted line breaks to the csv module. Empty cells produce no rows: only the seven
        // December cells with text appear, in roster order. The formula-like "=1+1" is expected
        // with a leading apostrophe so spreadsheets read it as text.
        const QString rows = python(QStringLiteral("import csv,sys\n"
                                                   "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')):"
                                                   " print('|'.join(r))"),
                                    out("cells.csv"));
        QCOMPARE(rows, QStringLiteral("Name|Date|Weekday|Text\n"
                                      "Anna|2026-12-01|Tuesday|D\n"
                                      "Anna|2026-12-02|Wednesday|D\n"
                                      "Anna|2026-12-03|Thursday|D\n"
                                      "Anna|2026-12-24|Thursday|H 7.5\n"
                                      "Ben Ökonom|2026-12-05|Saturday|N\n"
                                      "Ben Ökonom|2026-12-31|Thursday|h 2.25\n"
                                      "Cleo, Jr.|2026-12-07|Monday|'=1+1"));
    }

    void totalsCsv()
    {
        // Totals with --ignore-case over all of 2026: Anna counts H 4 on March 2 and H 7.5 on
        // December 24, so 2 cells and 11.5; Ben's lowercase "h 2.25" counts, giving 1 and 2.25,
        // while H 8 in 2027 is out of range; Cleo has none and still gets a row of zeros.
        const Run r = run({"export", "--format", "totals", "--flag", "H", "--ignore-case", "--from", "2026-01-01", "--to",
                           "2026-12-31", "--separator", ";", roster, "-o", out("totals.csv")});
        QCOMPARE(r.code, 0);
        // With ";" as separator, "Cleo, Jr." needs no quotes, unlike the comma-separated file in
        // the next test.
        QCOMPARE(readFile(out("totals.csv")), QByteArray("\xEF\xBB\xBFName;Flag;From;To;Cells;Total\r\n"
                                                         "Anna;H;2026-01-01;2026-12-31;2;11.5\r\n"
                                                         "Ben \xC3\x96konom;H;2026-01-01;2026-12-31;1;2.25\r\n"
                                                         "Cleo, Jr.;H;2026-01-01;2026-12-31;0;0\r\n"));
    }

    void spreadsheetReadByOpenpyxl()
    {
        const Run r = run({"export", "--format", "xlsx", "--from", "2026-12-01", "--to", "2026-12-31", roster, "-o",
                           out("roster.xlsx")});
        QCOMPARE(r.code, 0);
        // Rows 1 to 3 are headings (month, weekday, date) and column A holds names, which is why
        // panes freeze at B4 and day n sits in column n+1: B is December 1, Y is the 24th, AF the
        // 31st.
        const QString report = python(
            QStringLiteral("import openpyxl,sys\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "ps = ws.page_setup\n"
                           // fitToWidth 1 is the format's default, which files leave out
                           // and openpyxl reads as None.
                           "print(ws.freeze_panes, ps.orientation, ws.sheet_properties.pageSetUpPr.fitToPage,\n"
                           "      ps.fitToWidth or 1, ps.fitToHeight, ws.oddHeader.center.text)\n"
                           "print(ws['B1'].value, ws['B2'].value, ws['B3'].value, ws['AF3'].value)\n"
                           "print(ws['A4'].value, ws['B4'].value, ws['D4'].value, ws['E4'].value, ws['Y4'].value)\n"
                           "print(ws['A5'].value, ws['F5'].value, ws['AF5'].value, ws['A6'].value, ws['H6'].data_type,"
                           " ws['H6'].value)\n"),
            out("roster.xlsx"));
        // Excel header text uses & as a control prefix, so the title's literal ampersand is stored
        // doubled. H6 must be a plain string, not a formula, so "=1+1" is never evaluated.
        QCOMPARE(report, QStringLiteral("B4 landscape True 1 0 Ward 7 && Co\n"
                                        "December 2026 Tue 2026-12-01 00:00:00 2026-12-31 00:00:00\n"
                                        "Anna D D None H 7.5\n"
                                        "Ben Ökonom N h 2.25 Cleo, Jr. s =1+1"));
    }

    void totalsAndSpreadsheetGainHoursWithCodes()
    {
        // The same roster once its codes have a meaning: each person's hours and code counts.
        const QString ruled = out(QStringLiteral("RULED.MDB"));
        QVERIFY(QFile::copy(roster, ruled));
        {
            auto db = Database::open(ruled);
            rules::RulesModel m;
            // Times are minutes after midnight. D runs 08:00 to 16:00, which is 8 hours; N runs
            // 22:00 to 06:00, crossing midnight, also 8 hours; H has no times but a fixed 450
            // minutes, 7.5 hours.
            m.codes = {{QStringLiteral("D"), 0, 8 * 60, 16 * 60, rules::CodeKind::Work, {}},
                       {QStringLiteral("N"), 0, 22 * 60, 6 * 60, rules::CodeKind::Work, {QStringLiteral("D")}},
                       {QStringLiteral("E"), 0, 14 * 60, 22 * 60, rules::CodeKind::Work, {}},
                       {QStringLiteral("H"), 450, std::nullopt, std::nullopt, rules::CodeKind::Absence, {}}};
            QVERIFY(rules::WriteRules(*db, m));
            db->close();
        }
        // Without --ignore-case only uppercase H counts: Anna has 1 cell worth 7.5, Ben's "h 2.25"
        // is skipped. Hours for Anna are three D at 8 plus H at 7.5, giving 31.5; Ben has one N,
        // giving 8; Cleo's E falls on November 30 and "=1+1" is no code, so all zeros.
        Run r = run({"export", "--format", "totals", "--flag", "H", "--from", "2026-12-01", "--to", "2026-12-31", ruled,
                     "-o", out("ruled.csv")});
        QCOMPARE(r.code, 0);
        // Once rules exist, an Hours column and one count column per code follow Total, in the
        // order the codes were written. The comma separator now forces quotes around "Cleo, Jr.".
        QCOMPARE(readFile(out("ruled.csv")),
                 QByteArray("\xEF\xBB\xBFName,Flag,From,To,Cells,Total,Hours,D,N,E,H\r\n"
                            "Anna,H,2026-12-01,2026-12-31,1,7.5,31.5,3,0,0,1\r\n"
                            "Ben \xC3\x96konom,H,2026-12-01,2026-12-31,0,0,8,0,1,0,0\r\n"
                            "\"Cleo, Jr.\",H,2026-12-01,2026-12-31,0,0,0,0,0,0,0\r\n"));
        r = run({"export", "--format", "xlsx", "--from", "2026-12-01", "--to", "2026-12-31", ruled, "-o",
                 out("ruled.xlsx")});
        QCOMPARE(r.code, 0);
        // Index 32 is the first column after A and the 31 December day columns, where the same
        // hours and code counts appear beside each person's row.
        const QString report = python(
            QStringLiteral("import openpyxl,sys\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "print([c.value for c in ws[3]][32:])\n"
                           "print([c.value for c in ws[4]][32:])\n"
                           "print([c.value for c in ws[5]][32:])\n"),
            out("ruled.xlsx"));
        QCOMPARE(report, QStringLiteral("['Hours', 'D', 'N', 'E', 'H']\n[31.5, 3, 0, 0, 1]\n[8, 0, 1, 0, 0]"));
    }

    void calendarReadByIcalendar()
    {
        QStringList uids;
        // The calendar is exported twice to separate files so the event UIDs of both runs can be
        // compared; they must match, so re-importing a fresh export updates events instead of
        // duplicating them.
        for (const char* name : {"one.ics", "two.ics"}) {
            const Run r = run({"export", "--format", "ics", "--row", "Anna", "--from", "2026-01-01", "--to", "2026-12-31",
                               roster, "-o", out(QString::fromLatin1(name))});
            QCOMPARE(r.code, 0);
            const QString events = python(
                QStringLiteral("import icalendar,sys\n"
                               "cal = icalendar.Calendar.from_ical(open(sys.argv[1],'rb').read())\n"
                               "for e in cal.walk('VEVENT'):"
                               " print(e['SUMMARY'], e['DTSTART'].dt, e['DTEND'].dt, e['UID'])"),
                out(QString::fromLatin1(name)));
            QStringList lines = events.split(QLatin1Char('\n'));
            // Three events from four of Anna's cells: the consecutive D days on December 1 to 3
            // merge into one event ending on the 4th, since an all-day DTEND is exclusive, while
            // each H cell is its own event. Events are ordered by date, so March comes first.
            QCOMPARE(lines.size(), 3);
            QStringList withoutUids;
            QStringList these;
            for (const QString& l : lines) {
                // The UID is the last space-separated field; everything before it is compared as
                // text, since summaries themselves contain spaces.
                withoutUids << l.section(QLatin1Char(' '), 0, -2);
                these << l.section(QLatin1Char(' '), -1);
            }
            QCOMPARE(withoutUids, QStringList({"H 4 2026-03-02 2026-03-03", "D 2026-12-01 2026-12-04",
                                               "H 7.5 2026-12-24 2026-12-25"}));
            if (!uids.isEmpty())
                QCOMPARE(these, uids);
            uids = these;
        }
    }

    // Usage errors expect exit code 2 and problems met while running expect 1. --roster-missing
    // and --output-unwritable are not program options: badInput removes them and swaps in a roster
    // path that does not exist or an output path in a folder that does not exist.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList range{"--from", "2026-01-01", "--to", "2026-12-31"};
        QTest::newRow("unknown format") << (QStringList{"export", "--format", "pdf"} + range) << 2 << "unknown format \"pdf\"";
        QTest::newRow("no format") << (QStringList{"export"} + range) << 2 << "needs --format";
        // The two date rows sit one day outside the 1928 to 2098 range their names give.
        QTest::newRow("date before 1928")
            << QStringList{"export", "--format", "csv", "--from", "1927-12-31", "--to", "2026-01-01"} << 2 << "outside";
        QTest::newRow("date after 2098")
            << QStringList{"export", "--format", "csv", "--from", "2026-01-01", "--to", "2098-01-02"} << 2 << "outside";
        QTest::newRow("not a date")
            << QStringList{"export", "--format", "csv", "--from", "31/12/2026", "--to", "2027-01-01"} << 2 << "not a date";
        QTest::newRow("from after to")
            << QStringList{"export", "--format", "csv", "--from", "2026-02-01", "--to", "2026-01-31"} << 2 << "is after";
        QTest::newRow("totals without flag") << (QStringList{"export", "--format", "totals"} + range) << 2 << "--flag";
        QTest::newRow("flag with csv") << (QStringList{"export", "--format", "csv", "--flag", "H"} + range) << 2 << "--flag";
        QTest::newRow("bad separator") << (QStringList{"export", "--format", "csv", "--separator", "|"} + range) << 2
                                       << "--separator";
        QTest::newRow("unknown option") << (QStringList{"export", "--format", "csv", "--colour"} + range) << 2 << "colour";
        QTest::newRow("no such row") << (QStringList{"export", "--format", "ics", "--row", "Zed"} + range) << 1
                                     << "no row named \"Zed\"";
        QTest::newRow("roster not there") << (QStringList{"export", "--format", "csv", "--roster-missing"} + range) << 1
                                          << "cannot be opened";
        QTest::newRow("output not writable") << (QStringList{"export", "--format", "csv", "--output-unwritable"} + range)
                                             << 1 << "cannot be written";
        // Rows without "export" start the window path, so no roster or output arguments are
        // appended and a.MDB and b.MDB need not exist.
        QTest::newRow("window: two rosters") << QStringList{"a.MDB", "b.MDB"} << 2 << "one roster file at most";
        QTest::newRow("window: unknown option") << QStringList{"--frobnicate"} << 2 << "frobnicate";
    }
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QString target = out(QStringLiteral("bad.out"));
        QString rosterArg = roster;
        // removeAll returns how many were removed, so this both detects and strips the marker.
        if (args.removeAll(QStringLiteral("--roster-missing")))
            rosterArg = dir.filePath(QStringLiteral("NONE.MDB"));
        if (args.removeAll(QStringLiteral("--output-unwritable")))
            target = dir.filePath(QStringLiteral("no-folder/bad.out"));
        if (args.value(0) == QLatin1String("export"))
            args << rosterArg << QStringLiteral("-o") << target;
        // The working folder is the shared temporary folder, so relative names resolve there and
        // any stray file would be caught below.
        const Run r = run(args, dir.path());
        QCOMPARE(r.code, code);
        QVERIFY(r.out.isEmpty());
        // Exactly one newline: the error is a single line, with no usage text or stack of messages
        // after it.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("quartivo: ") && QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
        QVERIFY(!QFile::exists(target));
        // The wildcard also matches names that extend bad.out, and Hidden is included so
        // dot-prefixed files count; a partial or temporary output left behind fails the test.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.out*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void helpAndVersion()
    {
        // Help and version are printed to stdout with exit code 0, unlike errors, which go to
        // stderr.
        const Run version = run({"--version"});
        QCOMPARE(version.code, 0);
        QVERIFY(version.out.startsWith("quartivo 1."));
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("--desktop"));
        QVERIFY(help.out.contains("export --format"));
        const Run exportHelp = run({"export", "--help"});
        QCOMPARE(exportHelp.code, 0);
        QVERIFY(exportHelp.out.contains("--separator"));
    }

    void namedRosterIsOpened()
    {
        // QUAR.CFG remembers another roster; the one named on the command line is opened
        // and remembered instead, the other fields kept.
        QTemporaryDir folder;
        // QUAR.INI comes from the template so the program finds a complete setup and does not stop
        // at a missing one.
        QVERIFY(QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), folder.filePath(QStringLiteral("QUAR.INI"))));
        QFile cfg(folder.filePath(QStringLiteral("QUAR.CFG")));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("\"" + folder.filePath(QStringLiteral("OLD.MDB")).toUtf8() + "\",\"a\",\"b\",\"c\"\r\n");
        cfg.close();
        QVERIFY(QFile::copy(roster, folder.filePath(QStringLiteral("NAMED.MDB"))));
        // The roster was named relatively, but the remembered path is absolute, and the three
        // later fields must survive byte for byte, CRLF included.
        const QByteArray expected = "\"" + folder.filePath(QStringLiteral("NAMED.MDB")).toUtf8() + "\",\"a\",\"b\",\"c\"\r\n";
        QProcess p;
        QProcessEnvironment env = noDisplay();
        // The window needs a platform plugin; offscreen lets it start with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(QStringLiteral(QUARTIVO_PROGRAM), {QStringLiteral("NAMED.MDB")});
        QVERIFY(p.waitForStarted());
        // The program keeps running with its window open, so the file is polled for up to 20
        // seconds, and the process is killed afterwards rather than left to exit.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(cfg.fileName()), expected, 20000);
        // No Roster0.MDB means the named roster was used and no new one was made as in an empty
        // folder.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Roster0.MDB"))));
        p.kill();
        p.waitForFinished();
    }

    void desktopFolder()
    {
        QTemporaryDir home;
        QProcessEnvironment env = noDisplay();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // HOME and XDG_CONFIG_HOME point into a temporary home, so the documents folder and any
        // settings the program writes stay inside it.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        const QString folder = home.filePath(QStringLiteral("Documents/Quartivo"));
        const QString cfgPath = folder + QStringLiteral("/QUAR.CFG");

        // First start: the folder, the template and an empty QUAR.CFG are made; the
        // program then makes its first roster there as it does in any empty folder.
        {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(home.path());
            p.start(QStringLiteral(QUARTIVO_PROGRAM), {QStringLiteral("--desktop")});
            QVERIFY(p.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(readFile(cfgPath).contains("Roster0.MDB"), 20000);
            p.kill();
            p.waitForFinished();
        }
        // The template is copied unchanged into the new folder.
        QCOMPARE(readFile(folder + QStringLiteral("/QUAR.INI")), readFile(QStringLiteral(QUARTIVO_TEMPLATE)));
        QVERIFY(readFile(cfgPath).startsWith("\"" + folder.toUtf8() + "/Roster0.MDB\""));

        // A QUAR.CFG that exists is never replaced.
        QVERIFY(QFile::copy(roster, folder + QStringLiteral("/MINE.MDB")));
        const QByteArray mine = "\"" + folder.toUtf8() + "/MINE.MDB\",\"x\",\"\",\"\"\r\n";
        {
            // The inner scope closes the file, flushing it, before the program starts and reads
            // it.
            QFile cfg(cfgPath);
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            cfg.write(mine);
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUARTIVO_PROGRAM), {QStringLiteral("--desktop")});
        QVERIFY(p.waitForStarted());
        // There is no file change to poll for here, so the test waits a fixed 3 seconds and checks
        // that the program is still running before reading the file.
        QTest::qWait(3000);
        QVERIFY(p.state() == QProcess::Running);
        p.kill();
        p.waitForFinished();
        QCOMPARE(readFile(cfgPath), mine);
        // No Roster1.MDB shows that the existing folder was not treated as empty and no further
        // roster was made.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Roster1.MDB")));
    }
};

// The test process needs no GUI of its own; windows only open in the child processes it starts.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
