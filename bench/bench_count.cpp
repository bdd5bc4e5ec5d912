// Times Count and Add Marked Cells over all rows of a large synthetic roster, from
// 1-1-1928 to 1-1-2098, beside the literal day-by-day reading measured on a few rows and
// scaled to the roster.
//   bench_count [rows] [years] [runs] [literal rows]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "count/core/CountEngine.h"
#include "BenchSupport.h"
#include "store/CellString.h"
#include "store/DayNumber.h"

using namespace qv;

namespace {

QTextStream out(stdout);

// As the view's benchmark makes it: an entry on every day of the last years.
RosterSnapshot makeRoster(int rows, int years, const QDate& today)
{
    auto out = std::make_shared<RosterRows>();
    for (int r = 0; r < rows; ++r)
        out->push_back({QStringLiteral("Person %1").arg(r + 1), bench::SyntheticCells(r, years, today)});
    return out;
}

struct LiteralRow {
    int count = 0;
    Fixed4 total = 0;
};

// One row read as the dialog's Proceed describes it: for every date of the range, pending
// events processed, the day number counted out, the cell searched for in the whole cell
// string, the flag tested and the value read.
LiteralRow literalRow(const QString& cells, const QString& flag, bool add, const QDate& from, const QDate& to,
                      const ValueReader& reader)
{
    LiteralRow r;
    QDate d = from;
    do {
        QCoreApplication::processEvents();
        const std::optional<QString> text = FindDayText(cells, DayNumber(d));
        if (text && text->startsWith(flag)) {
            ++r.count;
            if (add)
                AddFixed4(r.total, reader.read(QStringView(*text).mid(flag.size())).value);
        }
        d = d.addDays(1);
    } while (d <= to);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int years = argc > 2 ? atoi(argv[2]) : 20;
    const int runs = argc > 3 ? atoi(argv[3]) : 7;
    const int literalRows = argc > 4 ? atoi(argv[4]) : 2;

    const QDate today(2026, 12, 16);
    const QDate from(1928, 1, 1), to(2098, 1, 1);
    const RosterSnapshot roster = makeRoster(rows, years, today);
    qint64 chars = 0;
    for (const RosterRow& r : *roster)
        chars += r.cells.size();
    out << "roster: " << rows << " rows, " << years << " years, " << chars / 1000 << " thousand characters of cells\n";
    out << "range: " << from.toString(Qt::ISODate) << " to " << to.toString(Qt::ISODate) << ", "
        << DaysInRange(DayNumber(from), DayNumber(to)) << " days a row\n";

    const CountEngine engine(QLocale::c());
    CountRequest request;
    request.flag = QStringLiteral("H");
    request.allRows = true;
    request.firstDay = DayNumber(from);
    request.lastDay = DayNumber(to);

    CountResult result;
    request.mode = CountMode::Count;
    const double count = bench::MedianMs(runs, [&] { result = engine.run(roster, request); });
    out << "count over all rows, median: " << count << " ms (target <= 300 ms); " << result.cellCount << " cells\n";

    request.mode = CountMode::Add;
    const double add = bench::MedianMs(runs, [&] { result = engine.run(roster, request); });
    out << "add over all rows, median: " << add << " ms (target <= 300 ms); total " << FormatFixed4(result.total)
        << "\n";
    const CountResult added = result;

    request.match = FlagMatch::Contains;
    request.ignoreCase = true;
    request.flag = QStringLiteral("h");
    const double addNoCase = bench::MedianMs(runs, [&] { result = engine.run(roster, request); });
    out << "add, contains 'h', ignore case, median: " << addNoCase << " ms; total " << FormatFixed4(result.total)
        << "\n";

    // Under a decimal comma "7.5" is no number: every value asks the locale, then is read leniently.
    request.match = FlagMatch::BeginsWith;
    request.ignoreCase = false;
    request.flag = QStringLiteral("H");
    const CountEngine comma(QLocale(QStringLiteral("de_DE")));
    const double addComma = bench::MedianMs(runs, [&] { result = comma.run(roster, request); });
    out << "add under a decimal comma, every value read leniently, median: " << addComma << " ms; total "
        << FormatFixed4(result.total) << (result.accurate ? "" : " with the accuracy note") << "\n";

    // As the dialog runs it: pending events let through on each 30 ms slice.
    int slices = 0;
    CountHooks hooks;
    hooks.progress = [&](qint64) {
        ++slices;
        QCoreApplication::processEvents();
        return true;
    };
    hooks.lastDay = [&] { return request.lastDay; };
    const double sliced = bench::MedianMs(runs, [&] {
        slices = 0;
        result = engine.run(roster, request, hooks);
    });
    out << "add with events let through every 30 ms, median: " << sliced << " ms, " << slices << " slices\n";

    // The literal reading, on the first few rows, scaled to the roster.
    if (literalRows > 0) {
        const int n = std::min(literalRows, rows);
        QElapsedTimer t;
        t.start();
        bool agree = true;
        for (int r = 0; r < n; ++r) {
            const LiteralRow l = literalRow((*roster)[size_t(r)].cells.toString(), request.flag, true, from, to, engine.values());
            agree = agree && l.count == added.rows[size_t(r)].count && l.total == added.rows[size_t(r)].total;
        }
        const double perRow = double(t.nsecsElapsed()) / 1e6 / n;
        out << "literal day-by-day reading: " << perRow / 1000 << " s a row (" << n << " rows measured), "
            << perRow * rows / 60000 << " minutes for the roster; results " << (agree ? "agree" : "DIFFER") << "\n";
        if (!agree)
            return 1;
    }
    return 0;
}
