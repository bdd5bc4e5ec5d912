// Times the rules check on a large synthetic roster (an entry on every day of the last
// years) with 12 codes, a contract for every row and cover every day:
//   - the check after one typed cell (the typed cell's own command timed beside it);
//   - the check of every row over one year (Tools > Check Rules);
//   - reading the rules from the file.
//   bench_rules [rows] [years] [runs]
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>
#include <map>

#include "BenchSupport.h"
#include "rules/core/LiveRules.h"
#include "rules/core/RosterScore.h"
#include "rules/core/RulesStore.h"
#include "store/RosterDoc.h"
#include "view/core/RosterWindow.h"

using namespace qv;
using namespace qv::rules;

namespace {

// Shared by every report line in main.
QTextStream out(stdout);

// Builds the rules: eight work codes with start and end hours turned into minutes, two absence
// codes and two day-off codes, a contract for every row under the name the synthetic roster gives
// it, cover for D, E and N on every weekday, and four wishes a row.
RulesModel benchRules(int rows, int first, int last)
{
    RulesModel m;
    const auto work = [&m](const char* code, int start, int end, QStringList notFollowedBy = {}) {
        m.codes.push_back({QLatin1String(code), 0, start * 60, end * 60, CodeKind::Work, notFollowedBy});
    };
    work("D", 8, 16);
    work("E", 14, 22);
    // N runs from 22 to 6, over midnight, and lists D and E as codes that may not follow it.
    work("N", 22, 6, {QStringLiteral("D"), QStringLiteral("E")});
    work("L", 10, 20);
    work("M", 7, 15);
    work("A", 6, 14);
    work("T", 12, 20);
    work("S", 9, 13);
    m.codes.push_back({QStringLiteral("H"), 450, std::nullopt, std::nullopt, CodeKind::Absence, {}});
    m.codes.push_back({QStringLiteral("K"), 450, std::nullopt, std::nullopt, CodeKind::Absence, {}});
    m.codes.push_back({QStringLiteral("P"), 0, std::nullopt, std::nullopt, CodeKind::DayOff, {}});
    m.codes.push_back({QStringLiteral("OFF"), 0, std::nullopt, std::nullopt, CodeKind::DayOff, {}});
    for (int r = 0; r < rows; ++r) {
        Contract c;
        c.mostMinutes = {40 * 60, 170 * 60, 2000 * 60};
        c.leastMinutes = {std::nullopt, 100 * 60, std::nullopt};
        c.mostShifts[QStringLiteral("N")] = {3, 8, 100};
        // Rows alternate between 5 and 6.
        c.mostDaysInRow = 5 + r % 2;
        c.leastDaysInRow = 2;
        c.leastDaysOffInRow = 2;
        c.mostWeekendsPerMonth = 2;
        c.mostWeekendsInRange = 20;
        m.contracts[QStringLiteral("Person %1").arg(r + 1)] = c;
    }
    for (int w = 1; w <= 7; ++w)
        for (const char* code : {"D", "E", "N"})
            m.cover.push_back({QLatin1String(code), w, 0, rows / 8, 100, 1});
    // Fixed seed, so every run gets the same wishes: a random person, a day from first to last
    // inclusive, code D, a random yes or no and a weight from 1 to 10.
    QRandomGenerator random(1);
    for (int i = 0; i < rows * 4; ++i)
        m.wishes.push_back({QStringLiteral("Person %1").arg(random.bounded(rows) + 1),
                            first + int(random.bounded(last - first + 1)), QStringLiteral("D"), random.bounded(2) == 0,
                            1 + int(random.bounded(10))});
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 500;
    const int years = args.size() > 2 ? args[2].toInt() : 20;
    const int runs = args.size() > 3 ? args[3].toInt() : 200;
    // The real date, not a pinned one, so the year checked follows the clock.
    const QDate today = QDate::currentDate();
    const int first = DayNumber(today.year(), 1, 1), last = DayNumber(today.year(), 12, 31);

    QTemporaryDir dir;
    // The roster is made first, the rules written into the same file, and the database closed
    // before the file is opened again for the checks.
    const QString file = bench::MakeSyntheticRoster(dir.filePath(QStringLiteral("B.MDB")), rows, years, today);
    const RulesModel model = benchRules(rows, first, last);
    {
        auto db = Database::open(file);
        QString error;
        if (!WriteRules(*db, model, &error)) {
            out << "the rules cannot be written: " << error << "\n";
            return 1;
        }
        db->close();
    }
    auto db = Database::open(file);
    auto doc = RosterDoc::open(*db);
    out << "bench_rules: " << rows << " rows, " << years << " years, " << model.codes.size() << " codes, "
        << model.contracts.size() << " contracts, " << model.wishes.size() << " wishes\n";

    RulesModel read;
    // The rules read back, not the model built above, are what every check below uses.
    out << "  reading the rules from the file:      " << bench::MedianMs(5, [&] { read = ReadRules(*db); }) << " ms\n";

    // A second fixed seed, for the rows and days typed.
    QRandomGenerator random(7);
    const QStringList typed{QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("H 7.5")};
    // k runs on across every loop below, cycling through the four texts.
    int k = 0;
    const double typedMs = bench::MedianMs(runs, [&] {
        const int row = int(random.bounded(rows));
        const int day = first + int(random.bounded(last - first + 1));
        doc->run(QStringLiteral("Type"), [&] { return doc->setDayText(row, day, typed[k++ % typed.size()]); });
    });
    size_t found = 0;
    // Checks random cells without changing them; found sums the breaks over all runs.
    const double cellMs = bench::MedianMs(runs, [&] {
        const int row = int(random.bounded(rows));
        const int day = first + int(random.bounded(last - first + 1));
        found += CheckTypedCell(*doc, read, row, day, first, last).size();
    });
    out << "  the typed cell's own command:          " << typedMs << " ms (median of " << runs << ")\n";
    out << "  the check after one typed cell:        " << cellMs << " ms (median of " << runs << "; " << found
        << " breaks found)\n";

    // What the window does after a typed cell: the row's marks over the months on screen
    // checked again, and its totals for the month.
    RosterWindow window;
    // A window from 2 March with 40 columns; the typed days come from columns 1 to 35.
    window.setFirstDay(DayNumber(today.year(), 3, 2));
    window.setLastColumn(40);
    LiveRules live(window);
    live.setRoster(doc.get(), db.get());
    unsigned marked = 0;
    // Each run types one cell and then reads that row's marks over every day the live rules cover;
    // marked only sums them.
    const double liveMs = bench::MedianMs(runs, [&] {
        const int row = int(random.bounded(rows));
        const int day = window.dayOfColumn(1 + int(random.bounded(35)));
        doc->run(QStringLiteral("Type"), [&] { return doc->setDayText(row, day, typed[k++ % typed.size()]); });
        for (int d = live.firstDay(); d <= live.lastDay(); ++d)
            marked += live.marks(row, d);
    });
    QString totals;
    const double totalsMs = bench::MedianMs(runs, [&] {
        const int row = int(random.bounded(rows));
        const int day = window.dayOfColumn(1 + int(random.bounded(35)));
        doc->run(QStringLiteral("Type"), [&] { return doc->setDayText(row, day, typed[k++ % typed.size()]); });
        // The totals text of the last run is kept for the report.
        totals = live.aside(row);
    });
    out << "  a typed cell and its row's marks:      " << liveMs << " ms (median of " << runs << "; "
        << live.lastDay() - live.firstDay() + 1 << " days checked)\n";
    out << "  a typed cell and its row's totals:     " << totalsMs << " ms (\"" << totals << "\")\n";

    RosterScore score;
    double gridMs = 0;
    std::vector<double> cpu;
    // Five runs; each times reading the rule grid on its own and takes processor time around both
    // steps. gridMs keeps the last run's reading time.
    const double yearMs = bench::MedianMs(5, [&] {
        QElapsedTimer t;
        t.start();
        const std::clock_t c = std::clock();
        const RuleGrid grid = ReadRuleGrid(*doc, read, first, last);
        gridMs = double(t.nsecsElapsed()) / 1e6;
        score = ScoreRange(read, grid, first, last);
        cpu.push_back(double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC);
    });
    // The median of the processor times, taken like MedianMs takes its own.
    std::sort(cpu.begin(), cpu.end());
    // On a loaded machine the processor time tells more than the time on the clock.
    out << "  the check of every row over one year:  " << yearMs << " ms, " << cpu[cpu.size() / 2]
        << " ms of processor time (reading the cells " << gridMs << " ms; " << score.breaks.size()
        << " breaks, score " << score.objective() << ")\n";
    // Breaks counted by the rule's number, in ascending order.
    std::map<int, int> byRule;
    for (const RuleBreak& b : score.breaks)
        ++byRule[int(b.rule)];
    out << "  breaks by rule:";
    for (const auto& [rule, n] : byRule)
        out << " " << rule << ":" << n;
    out << "\n  target: one year under 300 ms\n";
    out.flush();
    // Closed before exit, after the document's last use.
    db->close();
    return 0;
}
