// Times the exports and the holiday import on the large synthetic roster (an entry on
// every day of the last years, as the view's benchmark makes it), writing real files.
//   bench_export [rows] [years] [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchSupport.h"
#include "export/core/CalendarImport.h"
#include "export/core/RosterExport.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"

using namespace qv;

namespace {

// Shared by report and main.
QTextStream out(stdout);

RosterSnapshot makeRows(int rows, int years, const QDate& today)
{
    auto out = std::make_shared<RosterRows>();
    for (int r = 0; r < rows; ++r)
        out->push_back({QStringLiteral("Person %1").arg(r + 1), bench::SyntheticCells(r, years, today)});
    return out;
}

// One aligned line: the label padded to 52 characters, the time with one decimal in 9, the goal,
// then any extra text after two spaces; the flush makes each line appear as soon as its timing
// ends.
void report(const char* what, double ms, double limitMs, const QString& extra = QString())
{
    out << QString::fromLatin1(what).leftJustified(52) << QString::number(ms, 'f', 1).rightJustified(9) << " ms"
        << "   (goal under " << limitMs << " ms)" << (extra.isEmpty() ? QString() : QStringLiteral("  ") + extra)
        << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int years = argc > 2 ? atoi(argv[2]) : 20;
    const int runs = argc > 3 ? atoi(argv[3]) : 5;
    const QDate today(2026, 12, 16);
    const RosterSnapshot roster = makeRows(rows, years, today);
    // lastDay is 364 days after today and firstDay years*365 - 1 days before it, so the range
    // holds years*365 days (7300 for 20 years), the same days SyntheticCells fills.
    const int lastDay = DayNumber(today) + 364;
    const int firstDay = lastDay - years * 365 + 1;
    out << "roster: " << rows << " rows, " << years << " years of cells ("
        << DateOfDayNumber(firstDay).toString(Qt::ISODate) << " to " << DateOfDayNumber(lastDay).toString(Qt::ISODate)
        << "), median of " << runs << " runs\n";

    QTemporaryDir dir;
    // The request is taken by value, so the name and title set here leave the caller's copy as it
    // was. Every run writes to the same path; only the last run's outcome gives the item count and
    // the progress count.
    const auto timed = [&](ExportRequest request, const QString& name, int n, qint64* size = nullptr,
                           int* progressCalls = nullptr) {
        request.rosterName = QStringLiteral("BENCH.MDB");
        request.title = QStringLiteral("Bench roster");
        const QString path = dir.filePath(name);
        ExportOutcome last;
        int calls = 0;
        ExportHooks hooks;
        // Counts the calls and always returns true.
        hooks.progress = [&calls](qint64, qint64) {
            ++calls;
            return true;
        };
        const double ms = bench::MedianMs(n, [&] {
            // Reset each run, so the count is the last run's alone.
            calls = 0;
            last = ExportRoster(roster, request, path, hooks);
        });
        if (!last.ok)
            out << "FAILED: " << last.error << "\n";
        if (size)
            *size = last.items;
        if (progressCalls)
            *progressCalls = calls;
        return ms;
    };

    ExportRequest year;
    year.firstDay = DayNumber(2026, 1, 1);
    year.lastDay = DayNumber(2026, 12, 31);

    // Starts from the one-year range; 642 widens it to every day with cells.
    ExportRequest cells = year;
    cells.format = ExportFormat::CellsCsv;
    qint64 lines = 0;
    double ms = timed(cells, QStringLiteral("year.csv"), runs, &lines);
    report("cells CSV, one year, all rows", ms, 300, QStringLiteral("%1 lines").arg(lines));

    cells.firstDay = firstDay;
    cells.lastDay = lastDay;
    int calls = 0;
    // Half the runs, at least one, for the largest export.
    ms = timed(cells, QStringLiteral("all.csv"), std::max(1, runs / 2), &lines, &calls);
    report("cells CSV, all years, all rows", ms, 5000,
           QStringLiteral("%1 lines, %2 MB, progress called %3 times")
               .arg(lines)
               .arg(QFileInfo(dir.filePath(QStringLiteral("all.csv"))).size() / 1000000)
               .arg(calls));

    ExportRequest totals;
    totals.format = ExportFormat::TotalsCsv;
    // Far wider than the cells, so most days of each row have no entry.
    totals.firstDay = DayNumber(1928, 1, 1);
    totals.lastDay = DayNumber(2098, 1, 1);
    totals.flag = QStringLiteral("H");
    report("totals CSV of H, 1928 to 2098, all rows", timed(totals, QStringLiteral("totals.csv"), runs), 400);

    ExportRequest sheet = year;
    sheet.format = ExportFormat::Xlsx;
    ms = timed(sheet, QStringLiteral("year.xlsx"), runs);
    report("spreadsheet (xlsx), one year, all rows", ms, 3000,
           QStringLiteral("%1 kB").arg(QFileInfo(dir.filePath(QStringLiteral("year.xlsx"))).size() / 1000));

    ExportRequest ics;
    ics.format = ExportFormat::Ics;
    ics.firstDay = firstDay;
    ics.lastDay = lastDay;
    // Only row 0 is exported.
    ics.allRows = false;
    ics.row = 0;
    qint64 events = 0;
    ms = timed(ics, QStringLiteral("row.ics"), runs, &events);
    report("calendar (ics), one row, all years", ms, 100,
           QStringLiteral("%1 events").arg(events));

    // The import works on a roster file: the same rows stored through the store.
    const QString file = dir.filePath(QStringLiteral("BENCH.MDB"));
    // The import works on a roster file, so the rows are written into a fresh template first.
    CreateRosterTemplate(file);
    {
        auto db = Database::open(file);
        auto dn = RecordTable::open(*db, QStringLiteral("Roster"));
        std::vector<qint64> ids;
        dn->ids(&ids);
        // All removals and inserts go into one transaction, committed before the file is opened
        // again below.
        Transaction t(*db);
        for (qint64 id : ids)
            dn->remove(id);
        for (const RosterRow& r : *roster)
            dn->insert({{0, r.name}, {1, QVariant::fromValue(r.cells)}});
        t.commit();
    }
    auto db = Database::open(file);
    auto doc = RosterDoc::open(*db);
    std::vector<int> holidays;
    // The 10th of each month of 2026, twelve days.
    for (int m = 1; m <= 12; ++m)
        holidays.push_back(DayNumber(2026, m, 10));
    // Each run undoes its import, so every run starts from the same cells; the median therefore
    // includes the undo.
    const double importMs = bench::MedianMs(runs, [&] {
        ImportHolidays(*doc, holidays, QStringLiteral("P"));
        doc->undo();
    });
    QElapsedTimer undoTimer;
    // One more import, then its undo timed alone; subtracting it from the median gives a rough
    // figure for the import by itself.
    ImportHolidays(*doc, holidays, QStringLiteral("P"));
    undoTimer.start();
    doc->undo();
    const double undoMs = double(undoTimer.nsecsElapsed()) / 1e6;
    report("import of 12 holidays (with its undo)", importMs, 300,
           QStringLiteral("import alone about %1 ms").arg(importMs - undoMs, 0, 'f', 1));
    return 0;
}
