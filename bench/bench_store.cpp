// Figures for the roster store. First the commands over every row of the synthetic
// roster of bench_view (an entry on every day of 20 years) at each size given (500 and
// 5,000 rows unless named), each beside the time of VACUUM INTO for the same roster in the
// same run, which is the time the disk needs to write every record once; then reading
// and storing on 500 rows with an entry on every day of 20 years.
//   bench_store [rows ...]

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "count/core/CountEngine.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RecordTable.h"
#include "store/RosterDoc.h"

using namespace qv;

namespace {

// The second half of the program works on this many rows, each with an entry on every day from
// kFirstDay up to, but not including, 2020-01-01. kWindow is the number of days read per row when
// the two readers are compared.
const int kRows = 500;
const int kWindow = 40;
const int kFirstDay = DayNumber(2000, 1, 1);
const int kDays = DayNumber(2020, 1, 1) - kFirstDay;

QTextStream out(stdout);

void report(const char* what, double ms) { out << QString::asprintf("%-58s %10.3f ms\n", what, ms); }

// Builds one row's cell string as "~", then for each day its day number, a code and "~". The code
// is codes[(i + row) % 10], so each row runs through the same ten codes shifted by its row number.
// For example, row 3 starts with "H 7.5". One of the ten codes is empty, so on those days the
// entry holds only the day number.
QString syntheticCells(int row)
{
    static const char* const codes[] = {"D", "N", "E", "H 7.5", "P", "L", "A 3.75", "", "S", "OFF"};
    QString s = QStringLiteral("~");
    // Reserving space up front keeps the string from being regrown on each of the thousands of
    // appends.
    s.reserve(70000);
    for (int i = 0; i < kDays; ++i)
        s += QString::number(kFirstDay + i) + QLatin1String(codes[(i + row) % 10]) + QLatin1Char('~');
    return s;
}

[[noreturn]] void die(const QString& why)
{
    QTextStream(stderr) << "bench_store: " << why << "\n";
    std::exit(1);
}

// Reads the second field of /proc/self/statm, the resident size in pages, and converts it to MB
// assuming 4096-byte pages. It returns 0 where the file cannot be opened, so memory figures read
// as zero off Linux.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// Passes a count of 1 to MedianMs, so each call is a single timed run rather than a median.
double timedMs(const std::function<void()>& work) { return bench::MedianMs(1, work); }

// The commands over every row on a roster of that many rows, each beside VACUUM INTO.
void commandFigures(const QString& folder, int rows)
{
    // A fixed date keeps the synthetic roster and the command days the same on every run.
    const QDate today(2026, 12, 16);
    const QString file = bench::MakeSyntheticRoster(folder + QStringLiteral("/Rows%1.MDB").arg(rows), rows, 20, today);
    out << "\n" << rows << " rows, " << QFileInfo(file).size() / (1024 * 1024) << " MB:\n";
    QString error;
    auto db = Database::open(file, &error);
    if (!db)
        die(error);
    std::unique_ptr<RosterDoc> doc;
    report("  open the roster document", timedMs([&] {
        doc = RosterDoc::open(*db, &error);
        if (!doc)
            die(error);
    }));
    const QString copy = folder + QStringLiteral("/Vacuumed.MDB");
    // This is the baseline: SQLite writes a full copy of the database. SQLite requires the target
    // of VACUUM INTO not to exist or to be empty, so the copy is removed before each of the three
    // runs.
    const double vacuum = bench::MedianMs(3, [&] {
        QFile::remove(copy);
        QSqlQuery q(db->sql());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(copy);
        if (!q.exec())
            die(QStringLiteral("VACUUM INTO failed"));
    });
    QFile::remove(copy);
    report("  VACUUM INTO (every record written once)", vacuum);
    // Prints each command's time together with its multiple of the VACUUM INTO baseline.
    const auto ratio = [&](const char* what, double ms) {
        out << QString::asprintf("%-58s %10.3f ms %6.2f x VACUUM INTO\n", what, ms, ms / vacuum);
    };
    const int day = DayNumber(today) + 3;
    std::vector<double> mark, markUndo, insert, insertUndo;
    // Three rounds of each command and its undo. Each step is followed by checkpointLog, so every
    // timing starts with the log folded into the file. After sorting, element [1] of the three
    // samples is the median.
    for (int i = 0; i < 3; ++i) {
        mark.push_back(timedMs([&] {
            if (!doc->run(QStringLiteral("Mark Public Hols"),
                          [&] { return doc->setDayInEveryRow(day + i, QStringLiteral("P"), EmptyText::Exact); }))
                die(doc->lastError());
        }));
        db->checkpointLog();
        markUndo.push_back(timedMs([&] { doc->undo(); }));
        db->checkpointLog();
        insert.push_back(timedMs([&] {
            // As Insert Row does: a record at the end, every row one record down, row 0 blank.
            doc->run(QStringLiteral("Insert Row"), [&] {
                if (!doc->addRow(QString(QLatin1String("")), QStringLiteral("~")))
                    return false;
                // Copies from the bottom up so that each row is copied down before it is
                // overwritten. With 3 rows, addRow makes 4; then r=3 takes row 2, r=2 takes row 1
                // and r=1 takes row 0. Finally row 0 is blanked.
                for (int r = doc->rowCount() - 1; r > 0; --r)
                    if (!doc->copyRow(r - 1, r))
                        return false;
                return doc->setRow(0, QString(QLatin1String("")), QStringLiteral("~"));
            });
        }));
        db->checkpointLog();
        insertUndo.push_back(timedMs([&] { doc->undo(); }));
        db->checkpointLog();
    }
    std::sort(mark.begin(), mark.end());
    std::sort(markUndo.begin(), markUndo.end());
    std::sort(insert.begin(), insert.end());
    std::sort(insertUndo.begin(), insertUndo.end());
    ratio("  Mark Public Hols (one day in every row)", mark[1]);
    ratio("    its undo", markUndo[1]);
    ratio("  Insert Row on row 0", insert[1]);
    ratio("    its undo", insertUndo[1]);

    // The count adds flag "H" over all rows across a day range far wider than the roster's
    // entries. It runs on a snapshot of the document.
    const CountEngine engine(QLocale::c());
    CountRequest request;
    request.mode = CountMode::Add;
    request.flag = QStringLiteral("H");
    request.allRows = true;
    request.firstDay = DayNumber(1928, 1, 1);
    request.lastDay = DayNumber(2098, 1, 1);
    report("  add of all rows over 1928-2098", bench::MedianMs(3, [&] { engine.run(doc->snapshot(), request); }));

    // The resident size before and after a full history of all-row steps measures what the undo
    // history holds. Each step sets one of five days cycling from day + 10, with text that differs
    // on every step.
    const double before = residentMb();
    for (int i = 0; i < RosterDoc::kHistoryLimit; ++i)
        doc->run(QStringLiteral("Mark Public Hols"),
                 [&] { return doc->setDayInEveryRow(day + 10 + i % 5, QStringLiteral("H%1").arg(i)); });
    out << QString::asprintf("%-58s %10.1f MB\n", "  memory held by 100 all-row steps", residentMb() - before);
    // The database is closed before its file is removed.
    db->close();
    QFile::remove(file);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Sizes come from the arguments through atoi, so a non-numeric argument gives 0 rows. With no
    // arguments, 500 and 5,000 are used.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {500, 5000};
    QTemporaryDir dir;
    if (!dir.isValid())
        die(QStringLiteral("no temporary folder"));
    for (int rows : sizes)
        commandFigures(dir.path(), rows);
    out << "\n";

    const QString path = dir.filePath(QStringLiteral("BENCH.MDB"));
    QString error;
    if (!CreateRosterTemplate(path, &error))
        die(error);

    std::vector<QString> cells;
    {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
        auto dn = RecordTable::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
        // Row 0 overwrites the first record already in the template and every later row is
        // inserted. All of these writes share the one transaction, so there is a single commit.
        std::vector<qint64> ids;
        dn->ids(&ids);
        Transaction t(*db);
        for (int row = 0; row < kRows; ++row) {
            cells.push_back(syntheticCells(row));
            const RecordFields fields{{0, QStringLiteral("Person %1").arg(row)}, {1, cells.back()}};
            if (!(row == 0 ? dn->update(ids.front(), fields) : dn->insert(fields)))
                die(dn->lastError());
        }
        if (!t.commit())
            die(db->lastError());
        db->close();
    }
    // The total number of characters written is the check value for both full reads below.
    qint64 totalChars = 0;
    for (const QString& c : cells)
        totalChars += c.size();
    out << "Roster: " << kRows << " rows, " << kDays << " entries and about " << totalChars / kRows / 1000
        << " K characters of cell string per row; file " << QFileInfo(path).size() / 1024 << " KiB\n";

    // Each run opens the file afresh and reads every record. If the characters read differ from
    // those written, the program stops.
    report("open + read every cell string", bench::MedianMs(5, [&] {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
        auto dn = RecordTable::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
        qint64 n = 0;
        dn->read([&](const RecordView& r) {
            n += r.text(1).toString().size();
            return true;
        });
        if (n != totalChars)
            die(QStringLiteral("read back %1 characters, wrote %2").arg(n).arg(totalChars));
    }));

    // Where the time of the open goes.
    report("  of it: Database::open (file checks, tables, quick check)", bench::MedianMs(5, [&] {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
    }));
    // This connection stays open for the rest of the program, so the timings below leave out the
    // open.
    auto db = Database::open(path, &error);
    if (!db)
        die(error);
    report("    of that: integrity quick check", bench::MedianMs(5, [&] {
        QSqlQuery q(db->sql());
        // quick_check(1) reports at most one problem and returns the single row "ok" when it finds
        // none.
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != "ok")
            die(QStringLiteral("quick check failed"));
    }));
    // The texts are kept as CellText values, not converted to QString, so this measures the read
    // through the store alone.
    report("  of it: every record read through the store, kept as bytes", bench::MedianMs(5, [&] {
        auto dn = RecordTable::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
        std::vector<CellText> kept;
        dn->read([&](const RecordView& r) {
            kept.push_back(r.text(1));
            return true;
        });
    }));
    // A forward-only query lets Qt skip caching rows it has already passed.
    report("  beside it: the same records through Qt Sql, not kept", bench::MedianMs(5, [&] {
        QSqlQuery q(db->sql());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT rowid, Name, Cells FROM Roster ORDER BY rowid")))
            die(QStringLiteral("select failed"));
        qint64 n = 0;
        while (q.next())
            n += q.value(2).toString().size();
        if (n != totalChars)
            die(QStringLiteral("select read %1 characters").arg(n));
    }));

    auto dn = RecordTable::open(*db, QStringLiteral("Roster"), &error);
    if (!dn)
        die(error);
    std::vector<qint64> ids;
    dn->ids(&ids);
    // Reads one record by id. The callback returns false to stop after the first record.
    const auto cellsOf = [&](qint64 id) {
        QString s;
        dn->read({id}, [&](const RecordView& r) {
            s = r.text(1).toString();
            return false;
        });
        return s;
    };
    int store = 0;
    // Each of the 41 runs picks a different row and day. The row steps by 37 modulo kRows and the
    // day by 101 modulo kDays, so run 0 touches row 0 on kFirstDay and run 1 touches row 37 on
    // kFirstDay + 101. The counter also makes each stored text different.
    report("store one cell (read, SetDayText, update, on disk)", bench::MedianMs(41, [&] {
        const int row = (store * 37) % kRows;
        const int day = kFirstDay + (store * 101) % kDays;
        ++store;
        const QString s = SetDayText(cellsOf(ids[size_t(row)]), day, QStringLiteral("X%1").arg(store));
        if (!dn->update(ids[size_t(row)], {{1, s}}))
            die(dn->lastError());
    }));

    // Sets the first day to "R" in every record, with all the updates committed once at the end.
    report("rewrite every record in one transaction", bench::MedianMs(3, [&] {
        Transaction t(*db);
        for (qint64 id : ids) {
            const QString s = SetDayText(cellsOf(id), kFirstDay, QStringLiteral("R"));
            if (!dn->update(id, {{1, s}}))
                die(dn->lastError());
        }
        if (!t.commit())
            die(db->lastError());
    }));

    // An in-memory copy of every cell string, so the window comparison measures only the searches.
    std::vector<QString> rows;
    dn->read([&](const RecordView& r) {
        rows.push_back(r.text(1).toString());
        return true;
    });

    struct Window {
        const char* name;
        int first;
    };
    // The second window starts ten days past the last entry, so no day is found and each search
    // scans the whole string.
    const Window windows[] = {{"a window in the middle of the entries", kFirstDay + kDays / 2},
                              {"a window after the last entry (whole scan)", kFirstDay + kDays + 10}};
    for (const Window& w : windows) {
        out << "40-day window for every row, " << w.name << ":\n";
        // The sums keep the searches from being optimised away and let the two readers be checked
        // against each other.
        qsizetype sink1 = 0, sink2 = 0;
        const double perDay = bench::MedianMs(3, [&] {
            for (const QString& s : rows)
                for (int d = w.first; d < w.first + kWindow; ++d)
                    if (const auto t = FindDayText(s, d))
                        sink1 += t->size() + 1;
        });
        const double onePass = bench::MedianMs(7, [&] {
            for (const QString& s : rows)
                for (const auto& t : FindDayTexts(s, w.first, kWindow))
                    if (t)
                        sink2 += t->size() + 1;
        });
        // The per-day reader runs 3 times into sink1 and the one-pass reader 7 times into sink2.
        // Equal totals per run therefore give sink1 × 7 == sink2 × 3. In the window past the last
        // entry both sums are 0.
        if (sink1 * 7 != sink2 * 3)
            die(QStringLiteral("the two readers disagree"));
        report("  FindDayText day by day", perDay);
        report("  FindDayTexts, one pass per row", onePass);
        // A value above 1 means the single pass over each row is that many times faster than
        // searching day by day.
        out << QString::asprintf("  %-56s %10.1f x\n", "ratio", perDay / onePass);
    }
    db->close();
    return 0;
}
