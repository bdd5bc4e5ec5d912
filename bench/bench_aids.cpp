// Times the planning aids on a large synthetic roster with 12 codes: the grid's repaint
// with code colours on and off, the staffing line after an edit (and after a move of the
// window), a 28-day pattern repeated over five years in one row and its undo, and Find of
// a text that is nowhere over all rows and every day.
//   bench_aids [rows] [years] [runs]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchSupport.h"
#include "app/MainWindow.h"
#include "app/PlanningAids.h"
#include "app/StartUp.h"
#include "count/core/Staffing.h"
#include "edit/EditHistory.h"
#include "edit/core/RepeatPattern.h"
#include "platform/DataGrid.h"
#include "store/Database.h"
#include "store/RosterCodes.h"
#include "support/FakePlatform.h"
#include "view/PlanningLines.h"
#include "view/core/CodeColours.h"
#include "view/core/FindCells.h"
#include "view/core/WindowModel.h"

using namespace qv;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int years = argc > 2 ? atoi(argv[2]) : 20;
    const int runs = argc > 3 ? atoi(argv[3]) : 15;
    QTextStream out(stdout);

    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    ScopedFakePlatform fake;
    fake->clockStep = 1.0;
    const QDate today(2026, 12, 16);
    fake->pinnedToday = today;
    QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), dir.filePath(QStringLiteral("QUAR.INI")));
    QDir::setCurrent(dir.path());
    const QString file = bench::MakeSyntheticRoster(dir.filePath(QStringLiteral("Big.MDB")), rows, years, today);
    {
        auto db = Database::open(file);
        // Twelve codes: the synthetic roster's seven and five it never uses.
        const QStringList names{"D", "N", "E", "H", "P", "L", "OFF", "S", "T", "X", "Y", "Z"};
        CellCodes codes;
        for (int i = 0; i < names.size(); ++i)
            codes.push_back({names[i], QStringLiteral("Code %1").arg(i + 1), ColourText(CodePalette()[size_t(i)])});
        auto doc = RosterDoc::open(*db);
        SaveCodes(*doc, codes);
    }
    {
        QFile cfg(dir.filePath(QStringLiteral("QUAR.CFG")));
        cfg.open(QIODevice::WriteOnly);
        cfg.write(QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(file).toUtf8());
    }
    out << "roster: " << rows << " rows, " << years << " years, 12 codes\n";

    Session m;
    m.AppPath = dir.path() + QLatin1Char('/');
    MainWindow w(m);
    w.resize(1280, 800);
    if (!StartUp(w)) {
        out << "start-up failed\n";
        return 1;
    }
    DataGrid* g = w.rosterGrid;
    const auto repaint = [&] { g->viewport()->repaint(); };
    // What any repaint costs here (the platform's copy of the window), for comparison.
    const double baseline = bench::MedianMs(runs, [&] { w.dateLine->repaint(); });
    out << "repaint of the date line alone: " << baseline << " ms\n";
    const double colours = bench::MedianMs(runs, repaint);
    w.codeColoursAction->trigger();
    const double plain = bench::MedianMs(runs, repaint);
    w.codeColoursAction->trigger();
    out << "grid repaint (" << w.rosterWindow.lastColumn() << " columns, " << g->visibleRows() << " rows), colours on: " << colours
        << " ms, off: " << plain << " ms (target 4 ms)\n";

    w.staffingLineAction->trigger();
    auto* line = w.findChild<StaffingLine*>();
    line->repaint();
    const int day = ColumnDay(w.rosterWindow.firstDay(), 3, w.rosterWindow.narrow());
    int i = 0;
    const double lineAfterEdit = bench::MedianMs(runs, [&] {
        const int r = (i * 37) % rows;
        w.doc->run(QStringLiteral("x"), [&] { return w.doc->setDayText(r, day, (i++ % 2) ? "D" : "N"); });
    });
    // What the line adds: its count of the changed row and its repaint.
    std::vector<double> adds, paints;
    for (int k = 0; k < runs; ++k) {
        const int r = (k * 53) % rows;
        RosterChange change;
        change.rows.insert(r);
        change.days.insert(day);
        w.doc->run(QStringLiteral("x"), [&] { return w.doc->setDayText(r, day, (k % 2) ? "D" : "N"); });
        adds.push_back(bench::MedianMs(1, [&] { w.aids->DocumentChanged(change); }));
        // The grid's own repaint after the edit is not the line's: done first.
        g->viewport()->repaint();
        paints.push_back(bench::MedianMs(1, [&] { line->repaint(); }));
    }
    std::sort(adds.begin(), adds.end());
    std::sort(paints.begin(), paints.end());
    out << "staffing line after an edit: count of the row changed " << adds[adds.size() / 2] << " ms, repaint "
        << paints[paints.size() / 2] << " ms (target 2 ms); the whole edit with the line on: " << lineAfterEdit
        << " ms\n";
    StaffingCounts counts;
    const double recount = bench::MedianMs(runs, [&] {
        counts.reset(*w.doc, w.rosterWindow.firstDay(), w.rosterWindow.lastColumn(), QStringLiteral("D"));
    });
    out << "staffing line for a new window (every row counted): " << recount << " ms\n";

    // A 28-day pattern in row 0 repeated over five years, and its undo.
    RepeatRequest r;
    r.row = 0;
    const int first = w.rosterWindow.firstDay() + 1;
    for (int d = first; d < first + 28; ++d)
        r.cells.emplace_back(d, QStringLiteral("R%1").arg(d % 4));
    r.firstDay = first;
    r.lastDay = first + 27;
    r.untilDay = first + 5 * 365;
    r.keepFilled = false;
    std::vector<double> repeat, undo;
    for (int k = 0; k < std::max(3, runs / 3); ++k) {
        repeat.push_back(bench::MedianMs(1, [&] {
            w.RunCommand(QStringLiteral("Repeat Pattern"), [&] { return RepeatPattern(*w.doc, r); });
        }));
        undo.push_back(bench::MedianMs(1, [&] { w.history->Undo(); }));
    }
    std::sort(repeat.begin(), repeat.end());
    std::sort(undo.begin(), undo.end());
    out << "28-day pattern over 5 years in one row, shown: " << repeat[repeat.size() / 2]
        << " ms, its undo: " << undo[undo.size() / 2] << " ms (target 100 ms)\n";

    FindRequest f;
    f.text = QStringLiteral("nowhere");
    f.firstDay = FindFirstDay();
    f.lastDay = FindLastDay();
    f.fromDay = f.firstDay;
    const RosterSnapshot rowsNow = w.doc->snapshot();
    f.match = FindMatch::Contains;
    const double contains = bench::MedianMs(std::max(3, runs / 3), [&] { FindNext(*rowsNow, f); });
    f.match = FindMatch::BeginsWith;
    const double begins = bench::MedianMs(std::max(3, runs / 3), [&] { FindNext(*rowsNow, f); });
    out << "Find of a text nowhere, all rows, 1928-2098: contains " << contains << " ms, begins with " << begins
        << " ms (target 150 ms)\n";
    return 0;
}
