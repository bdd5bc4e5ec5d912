/*
 * Reads each code's shift times and kind from the roster's Codes table: it first asks SQLite which
 * columns the table has, then selects only those and puts NULL in place of any that are missing,
 * so each row becomes a CodeTimes with unreadable or out-of-day values dropped.
 */
#include "export/core/CodeTimes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <set>

#include "store/Database.h"

namespace qv {

std::vector<CodeTimes> ReadCodeTimes(Database& db)
{
    std::vector<CodeTimes> out;
    const QSqlDatabase sql = db.sql();
    QSqlQuery columns(sql);
    std::set<QString> have;
    if (!columns.exec(QStringLiteral("PRAGMA table_info(Codes)")))
        return out;
    while (columns.next())
        have.insert(columns.value(1).toString().toLower());
    if (!have.count(QStringLiteral("code")))
        return out;
    // Only the columns there are: a roster of an earlier version has none of them.
    const auto column = [&](const char* name) {
        return have.count(QString::fromLatin1(name).toLower()) ? QString::fromLatin1(name) : QStringLiteral("NULL");
    };
    QSqlQuery q(sql);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Code, %1, %2, %3 FROM Codes ORDER BY rowid")
                    .arg(column("StartTime"), column("EndTime"), column("Kind"))))
        return out;
    // A NULL column and a value that does not convert to a number both read as no value.
    const auto value = [&q](int i) -> std::optional<int> {
        bool ok = false;
        const int v = q.value(i).toInt(&ok);
        return q.value(i).isNull() || !ok ? std::nullopt : std::optional<int>(v);
    };
    while (q.next()) {
        CodeTimes c;
        c.code = q.value(0).toString();
        c.start = value(1);
        c.end = value(2);
        c.kind = value(3);
        // Times outside a day are no times.
        if (c.start && (*c.start < 0 || *c.start >= 24 * 60))
            c.start.reset();
        // A start runs 0..1439 but an end may reach 1440, midnight at the close of the day.
        if (c.end && (*c.end < 0 || *c.end > 24 * 60))
            c.end.reset();
        if (!c.code.isEmpty())
            out.push_back(std::move(c));
    }
    return out;
}

} // namespace qv
