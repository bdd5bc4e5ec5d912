#pragma once
// What the benchmark programs share: timing and the large synthetic roster.

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RecordTable.h"

namespace qv::bench {

inline double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The cell string of one row of the synthetic roster: an entry on every day of the given
// years up to a year after today.
inline QString SyntheticCells(int row, int years, const QDate& today)
{
    static const char* const codes[] = {"D", "N", "E", "H 7.5", "P", "L", "OFF"};
    const int last = DayNumber(today) + 365;
    const int first = last - years * 365;
    QString s = QStringLiteral("~");
    s.reserve((last - first) * 9);
    for (int d = first; d < last; ++d)
        s += QString::number(d) + QLatin1String(codes[(d + row) % 7]) + QLatin1Char('~');
    return s;
}

// A copy of the template holding that many rows of the synthetic roster, named "Person 1"...
inline QString MakeSyntheticRoster(const QString& file, int rows, int years, const QDate& today)
{
    QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    auto db = Database::open(file);
    auto roster = RecordTable::open(*db, QStringLiteral("Roster"));
    std::vector<qint64> ids;
    roster->ids(&ids);
    db->beginTransaction();
    for (qint64 id : ids)
        roster->remove(id);
    for (int r = 0; r < rows; ++r)
        roster->insert({{0, QStringLiteral("Person %1").arg(r + 1)}, {1, SyntheticCells(r, years, today)}});
    db->commitTransaction();
    db->close();
    return file;
}

} // namespace qv::bench
