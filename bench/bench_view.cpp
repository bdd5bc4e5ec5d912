// Times the roster window on a large synthetic roster: LoadCells, a whole LoadWindow and
// one week's scroll, each with the grid painted, beside the literal per-day lookup of the
// window's cells; one typed cell; start-up and the memory it leaves.
//   bench_view [rows] [years] [runs]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "BenchSupport.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "edit/BlockCommands.h"
#include "edit/BlockSelection.h"
#include "edit/EditHistory.h"
#include "edit/RowCommands.h"
#include "platform/DataGrid.h"
#include "support/FakePlatform.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RecordTable.h"
#include "store/RosterDoc.h"
#include "view/ViewLayout.h"
#include "view/core/RosterGridModel.h"
#include "view/WindowFit.h"
#include "view/core/WindowModel.h"

using namespace qv;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

template <class F> double timeMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The pause after a command, in which the window folds the roster's log into its file.
std::vector<double> pauses;
void pause(Session& m)
{
    pauses.push_back(timeMs([&] { m.RosterDb->checkpointLog(); }));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int years = argc > 2 ? atoi(argv[2]) : 20;
    const int runs = argc > 3 ? atoi(argv[3]) : 15;
    QTextStream out(stdout);

    QTemporaryDir dir;
    ScopedFakePlatform fake;
    fake->clockStep = 1.0;  // the start-up wait passes at once
    const QDate today(2026, 12, 16);
    fake->pinnedToday = today;
    // The recent rosters of the run are kept apart from the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), dir.filePath(QStringLiteral("QUAR.INI")));
    QDir::setCurrent(dir.path());
    const QString file = bench::MakeSyntheticRoster(dir.filePath(QStringLiteral("Big.MDB")), rows, years, today);
    {
        QFile cfg(dir.filePath(QStringLiteral("QUAR.CFG")));
        cfg.open(QIODevice::WriteOnly);
        cfg.write(QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(file).toUtf8());
    }
    out << "roster: " << rows << " rows, " << years << " years, " << QFileInfo(file).size() / 1024 << " KB\n";
#if defined(__GLIBC__)
    // The memory this program freed after writing the roster goes back to the system, so that
    // the figures below are those of a program that starts with the roster, not of one that
    // has just written it.
    if (!qEnvironmentVariableIsSet("QV_BENCH_KEEP_FREED"))
        malloc_trim(0);
#endif

    Session m;
    m.AppPath = dir.path() + QLatin1Char('/');
    MainWindow w(m);
    w.resize(1280, 800);
    const double fileMb = QFileInfo(file).size() / (1024.0 * 1024.0);
    const double residentBefore = residentMb();
    QElapsedTimer startup;
    startup.start();
    if (!StartUp(w)) {
        out << "start-up failed\n";
        return 1;
    }
    const double startupMs = startup.nsecsElapsed() / 1e6;
    const double paintMs = timeMs([&] { w.rosterGrid->viewport()->repaint(); });
    out << "start-up to the painted window (pinned clock, no wait): " << qint64(startupMs + paintMs) << " ms\n";
    out << "resident memory after start-up: " << residentMb() << " MB, " << residentMb() / fileMb
        << " times the roster file (" << residentBefore << " MB before the roster)\n";
    {
        // The phases of start-up again, each alone on the same file: the open (with its check
        // of the file's structure), the records read into a document, and the first paint.
        std::unique_ptr<Database> again;
        const double openMs = timeMs([&] { again = Database::open(file); });
        std::unique_ptr<RosterDoc> doc;
        const double before = residentMb();
        const double readMs = timeMs([&] { doc = RosterDoc::open(*again); });
        const double docMb = residentMb() - before;
        out << "start-up by phase: open " << openMs << " ms, records read " << readMs << " ms (" << docMb
            << " MB), the rest of StartUp " << startupMs - openMs - readMs << " ms, first paint " << paintMs << " ms\n";
        doc.reset();
        again->close();
    }
    out << "window: maxColumns " << w.rosterWindow.lastColumn() << ", rows " << w.rowCount() << "\n";
    const auto paint = [&] { w.rosterGrid->viewport()->repaint(); };

    std::vector<double> load, loadgrids, scroll, literal;
    for (int i = 0; i < runs; ++i) {
        load.push_back(timeMs([&] {
            w.viewLayout->LoadCells();
            paint();
        }));
        loadgrids.push_back(timeMs([&] {
            w.rosterWindow.request(WindowRequest::Load);
            paint();
        }));
        const int value = w.dayScroll->value();
        const int next = value + 7 <= w.dayScroll->maximum() ? value + 7 : value - 7;
        scroll.push_back(timeMs([&] {
            w.dayScroll->setValue(next);
            paint();
        }));
        // The literal reading: one search of the cell string per window column and row.
        if (qEnvironmentVariableIsSet("QV_BENCH_NO_LITERAL"))
            continue;
        literal.push_back(timeMs([&] {
            int found = 0;
            for (int r = 0; r < w.rowCount(); ++r) {
                const QString s = w.doc->cells(r);
                for (int k = 1; k <= w.rosterWindow.lastColumn(); ++k) {
                    if (!IsSeparator(k, w.rosterWindow.narrow()) && FindDayText(s, ColumnDay(w.rosterWindow.firstDay(), k, w.rosterWindow.narrow())))
                        ++found;
                }
            }
            if (found < 0)
                out << "";
        }));
    }
    out << "LoadCells and paint, median: " << median(load) << " ms\n";
    out << "full window refresh (LoadWindow) and paint, median: " << median(loadgrids) << " ms (target < 4 ms)\n";
    if (!literal.empty())
        out << "literal per-day lookup of the window's cells, median: " << median(literal) << " ms\n";
    out << "one week's scroll, notification to painted grid, median: " << median(scroll) << " ms (target < 4 ms)\n";

    // The window laid out again at a new size and fully repainted, sizes taken in turn.
    if (WindowFit* fit = w.findChild<WindowFit*>()) {
        std::vector<double> relayout;
        const QSize sizes[] = {QSize(900, 600), QSize(1280, 800), QSize(1100, 700)};
        for (int i = 0; i < runs; ++i) {
            w.resize(sizes[i % 3]);
            relayout.push_back(timeMs([&] {
                fit->FitToWindow();
                w.repaint();
            }));
        }
        out << "re-layout after a resize with a full window repaint, median: " << median(relayout)
            << " ms (target < 8 ms)\n";
    }

    // Commands: one cell typed, committed and shown; one day set in every row; each undone.
    std::vector<double> edit, editUndo, all, allUndo;
    DataGrid* g = w.rosterGrid;
    for (int i = 0; i < runs; ++i) {
        const int r = (i * 37) % w.rowCount();
        const int col = 2 + i % 5;
        g->setBookmark(QString::number(r));
        g->setCol(col);
        w.rosterWindow.setCurrentColumn(col);
        QCoreApplication::processEvents();
        // What a user waits for: the text stored and the cell painted again.
        edit.push_back(timeMs([&] {
            g->setColumnText(col, QStringLiteral("Q%1").arg(i));
            g->commitRow();
            QCoreApplication::processEvents();
        }));
        pause(w.m);
        editUndo.push_back(timeMs([&] { w.history->Undo(); }));
        pause(w.m);
        const int day = w.rosterWindow.dayOfColumn(col);
        all.push_back(timeMs([&] {
            w.RunCommand(QStringLiteral("Mark Public Hols"), [&] { return w.doc->setDayInEveryRow(day, QStringLiteral("P")); });
        }));
        pause(w.m);
        allUndo.push_back(timeMs([&] { w.history->Undo(); }));
        pause(w.m);
    }
    std::vector<double> bare, bareAll;
    for (int i = 0; i < runs; ++i) {
        const int day = ColumnDay(w.rosterWindow.firstDay(), 3, w.rosterWindow.narrow());
        bare.push_back(timeMs([&] { w.doc->run(QStringLiteral("x"), [&] { return w.doc->setDayText(i, day, QStringLiteral("Z%1").arg(i)); }); }));
        bareAll.push_back(timeMs([&] { w.doc->run(QStringLiteral("x"), [&] { return w.doc->setDayInEveryRow(day, QStringLiteral("Z%1").arg(i)); }); }));
    }
    // The typed cell above follows a pause, so its commit starts the log afresh: the
    // document's own commit is timed the same way for the comparison.
    std::vector<double> bareAfterPause;
    for (int i = 0; i < runs; ++i) {
        const int day = ColumnDay(w.rosterWindow.firstDay(), 4, w.rosterWindow.narrow());
        pause(w.m);
        bareAfterPause.push_back(timeMs([&] { w.doc->run(QStringLiteral("x"), [&] { return w.doc->setDayText(i, day, QStringLiteral("Y%1").arg(i)); }); }));
    }
    out << "document alone: one cell " << median(bare) << " ms, every row " << median(bareAll) << " ms\n";
    out << "document alone after the log is folded (as before each typed cell): one cell " << median(bareAfterPause) << " ms\n";
    out << "one cell edit, commit to painted grid, median: " << median(edit) << " ms (target: within 1 ms of the document alone after the log is folded)\n";
    out << "its undo, median: " << median(editUndo) << " ms (target < 5 ms)\n";
    out << "one day set in every row as one command, median: " << median(all) << " ms (target < 150 ms)\n";
    out << "its undo, median: " << median(allUndo) << " ms (target < 150 ms)\n";

    // Row commands and the holiday column, and the literal rewrite: one commit per record.
    std::vector<double> insert, insertUndo, down, downUndo, mark, markUndo;
    const int markDay = ColumnDay(w.rosterWindow.firstDay(), 3, w.rosterWindow.narrow());
    for (int i = 0; i < std::max(3, runs / 3); ++i) {
        g->setBookmark(QStringLiteral("0"));
        fake->setNextAnswer(Button::Yes);
        insert.push_back(timeMs([&] { w.rowCommands->InsertRow(); }));
        pause(w.m);
        insertUndo.push_back(timeMs([&] { w.history->Undo(); }));
        pause(w.m);
        g->setBookmark(QStringLiteral("10"));
        down.push_back(timeMs([&] { w.rowCommands->MoveRowDown(); }));
        pause(w.m);
        downUndo.push_back(timeMs([&] { w.history->Undo(); }));
        pause(w.m);
        mark.push_back(timeMs([&] {
            w.RunCommand(QStringLiteral("Mark Public Hols"),
                         [&] { return w.doc->setDayInEveryRow(markDay, QStringLiteral("P"), EmptyText::Exact); });
        }));
        pause(w.m);
        markUndo.push_back(timeMs([&] { w.history->Undo(); }));
        pause(w.m);
    }
    out << "Insert Row on row 0, median: " << median(insert) << " ms, its undo " << median(insertUndo) << " ms (targets < 200 ms)\n";
    out << "Move Row Down, median: " << median(down) << " ms, its undo " << median(downUndo) << " ms (targets < 200 ms)\n";
    out << "Mark Public Hols, median: " << median(mark) << " ms, its undo " << median(markUndo) << " ms (targets < 200 ms)\n";
    {
        // Record by record, each update its own commit, as a literal reading of Insert Row does.
        auto db = Database::open(file);
        auto dn = RecordTable::open(*db, QStringLiteral("Roster"));
        const double literalInsert = timeMs([&] {
            qint64 added = 0;
            dn->insert({{0, QString(QLatin1String(""))}, {1, QStringLiteral("~")}}, &added);
            std::vector<qint64> ids;
            dn->ids(&ids);
            for (size_t r = ids.size() - 1; r > 0; --r) {
                const std::vector<QVariant> above = dn->recordAt(int(r) - 1);
                dn->update(ids[r], {{0, above[0]}, {1, above[1]}});
            }
            dn->update(ids[0], {{0, QString(QLatin1String(""))}, {1, QStringLiteral("~")}});
        });
        out << "literal Insert Row on row 0, one commit per record: " << literalInsert << " ms\n";
        db->close();
    }

    out << "folding the log in the pause after a command, median: " << median(pauses) << " ms\n";
    // A plain fill of a block of 31 days in one row, one command through the grid's write
    // path, and its undo.
    {
        std::vector<double> fill, fillUndo;
        const int lastCol = w.rosterWindow.columnOfDay(w.rosterWindow.firstDay() + 31);
        int stored = 0;
        for (int k = 2; k <= lastCol; ++k)
            stored += w.rosterWindow.isDayColumn(k);
        if (lastCol < 0) {
            out << "block fill: the window holds fewer than 31 days\n";
        } else {
            for (int i = 0; i < runs; ++i) {
                ColumnBlock block;
                block.row = i % std::max(1, g->visibleRows() - 1);
                block.firstCol = 2;
                block.lastCol = lastCol;
                w.rosterWindow.chooseBlock(block);
                w.blockCommands->FillBlock();
                w.contentsBox->setText(QStringLiteral("F%1").arg(i));
                fill.push_back(timeMs([&] { w.blockCommands->PlainFill(); }));
                fillUndo.push_back(timeMs([&] { w.history->Undo(); }));
            }
            out << "Fill Block over 31 days (" << lastCol - 1 << " columns, " << stored << " cells stored, "
                << m.WeekLength << "-day week), median: " << median(fill) << " ms, its undo " << median(fillUndo)
                << " ms (targets < 50 ms)\n";
        }
        w.editMode.toRest();
    }

    // What a full history costs: 100 steps, each a day set in every row.
    const double before = residentMb();
    for (int i = 0; i < RosterDoc::kHistoryLimit; ++i) {
        const int day = ColumnDay(w.rosterWindow.firstDay(), 2 + i % 5, w.rosterWindow.narrow());
        w.RunCommand(QStringLiteral("Mark Public Hols"),
                     [&] { return w.doc->setDayInEveryRow(day, QStringLiteral("H%1").arg(i)); });
    }
    out << "memory held by 100 all-row steps: " << residentMb() - before << " MB (target < 64 MB)\n";
    return 0;
}
