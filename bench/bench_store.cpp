// Figures for the roster store on a large synthetic roster: 500 rows with an entry on
// every day of 20 years.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"

using namespace qv;

namespace {

const int kRows = 500;
const int kWindow = 40;
const int kFirstDay = DayNumber(2000, 1, 1);
const int kDays = DayNumber(2020, 1, 1) - kFirstDay;

QTextStream out(stdout);

void report(const char* what, double ms) { out << QString::asprintf("%-58s %10.3f ms\n", what, ms); }

QString syntheticCells(int row)
{
    static const char* const codes[] = {"D", "N", "E", "H 7.5", "P", "L", "A 3.75", "", "S", "OFF"};
    QString s = QStringLiteral("~");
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        die(QStringLiteral("no temporary folder"));
    const QString path = dir.filePath(QStringLiteral("BENCH.MDB"));
    QString error;
    if (!CreateRosterTemplate(path, &error))
        die(error);

    std::vector<QString> cells;
    {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
        auto dn = TableCursor::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
        Transaction t(*db);
        for (int row = 0; row < kRows; ++row) {
            cells.push_back(syntheticCells(row));
            if (row == 0) {
                dn->moveFirst();
                dn->edit();
            } else {
                dn->addNew();
            }
            dn->setField(0, QStringLiteral("Person %1").arg(row));
            dn->setField(1, cells.back());
            if (!dn->update())
                die(dn->lastError());
        }
        if (!t.commit())
            die(db->lastError());
        db->close();
    }
    qint64 totalChars = 0;
    for (const QString& c : cells)
        totalChars += c.size();
    out << "Roster: " << kRows << " rows, " << kDays << " entries and about " << totalChars / kRows / 1000
        << " K characters of cell string per row; file " << QFileInfo(path).size() / 1024 << " KiB\n";

    report("open + read every cell string", bench::MedianMs(5, [&] {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
        auto dn = TableCursor::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
        qint64 n = 0;
        for (bool ok = dn->moveFirst(); ok; ok = dn->moveNext())
            n += dn->field(1).toString().size();
        if (n != totalChars)
            die(QStringLiteral("read back %1 characters, wrote %2").arg(n).arg(totalChars));
    }));

    // Where the time of the open goes.
    report("  of it: Database::open (file checks, tables, quick check)", bench::MedianMs(5, [&] {
        auto db = Database::open(path, &error);
        if (!db)
            die(error);
    }));
    auto db = Database::open(path, &error);
    if (!db)
        die(error);
    report("    of that: integrity quick check", bench::MedianMs(5, [&] {
        QSqlQuery q(db->sql());
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != "ok")
            die(QStringLiteral("quick check failed"));
    }));
    report("  of it: TableCursor::open over Roster (every record read)", bench::MedianMs(5, [&] {
        auto dn = TableCursor::open(*db, QStringLiteral("Roster"), &error);
        if (!dn)
            die(error);
    }));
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

    auto dn = TableCursor::open(*db, QStringLiteral("Roster"), &error);
    if (!dn)
        die(error);
    int store = 0;
    report("store one cell (SetDayText + edit + update, on disk)", bench::MedianMs(41, [&] {
        const int row = (store * 37) % kRows;
        const int day = kFirstDay + (store * 101) % kDays;
        ++store;
        dn->moveTo(row);
        const QString s = SetDayText(dn->field(1).toString(), day, QStringLiteral("X%1").arg(store));
        dn->edit();
        dn->setField(1, s);
        if (!dn->update())
            die(dn->lastError());
    }));

    report("rewrite every record in one transaction", bench::MedianMs(3, [&] {
        Transaction t(*db);
        for (bool ok = dn->moveFirst(); ok; ok = dn->moveNext()) {
            const QString s = SetDayText(dn->field(1).toString(), kFirstDay, QStringLiteral("R"));
            dn->edit();
            dn->setField(1, s);
            if (!dn->update())
                die(dn->lastError());
        }
        if (!t.commit())
            die(db->lastError());
    }));

    std::vector<QString> rows;
    for (bool ok = dn->moveFirst(); ok; ok = dn->moveNext())
        rows.push_back(dn->field(1).toString());

    struct Window {
        const char* name;
        int first;
    };
    const Window windows[] = {{"a window in the middle of the entries", kFirstDay + kDays / 2},
                              {"a window after the last entry (whole scan)", kFirstDay + kDays + 10}};
    for (const Window& w : windows) {
        out << "40-day window for every row, " << w.name << ":\n";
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
        if (sink1 * 7 != sink2 * 3)
            die(QStringLiteral("the two readers disagree"));
        report("  FindDayText day by day", perDay);
        report("  FindDayTexts, one pass per row", onePass);
        out << QString::asprintf("  %-56s %10.1f x\n", "ratio", perDay / onePass);
    }
    db->close();
    return 0;
}
