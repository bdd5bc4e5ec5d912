/*
 * Defines the stored shape of the rules tables and the small statement helpers used by both
 * reading and writing. kLimitColumns maps each Contracts column to a limit inside a Contract
 * through limitOf. optionalValue and optionalInt turn unset limits into SQL NULL and back. The
 * exec overloads and select report failures as the database's error text. hasTable, columnsOf and
 * ensureColumns let the writers create tables and columns only when first needed.
 */
#include "rules/core/RulesTables.h"

#include <QSqlError>
#include <QSqlRecord>

namespace qv::rules::stored {

const QStringList kTables{QStringLiteral("Codes"), QStringLiteral("Contracts"), QStringLiteral("ContractShifts"),
                          QStringLiteral("Cover"), QStringLiteral("Wishes")};

const QStringList kMeaningColumns{QStringLiteral("Minutes"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                                  QStringLiteral("Kind"), QStringLiteral("NotFollowedBy")};

// The first six entries name a period slot in mostMinutes or leastMinutes; the rest point straight
// at a plain field. The order fixes the Contracts columns and the bind positions in both reading
// and writing.
const LimitColumn kLimitColumns[11] = {
    {"MostWeekMinutes", nullptr, &Contract::mostMinutes, Period::Week},
    {"LeastWeekMinutes", nullptr, &Contract::leastMinutes, Period::Week},
    {"MostMonthMinutes", nullptr, &Contract::mostMinutes, Period::Month},
    {"LeastMonthMinutes", nullptr, &Contract::leastMinutes, Period::Month},
    {"MostRangeMinutes", nullptr, &Contract::mostMinutes, Period::Range},
    {"LeastRangeMinutes", nullptr, &Contract::leastMinutes, Period::Range},
    {"MostDaysInRow", &Contract::mostDaysInRow},
    {"LeastDaysInRow", &Contract::leastDaysInRow},
    {"LeastDaysOffInRow", &Contract::leastDaysOffInRow},
    {"MostWeekendsMonth", &Contract::mostWeekendsPerMonth},
    {"MostWeekendsRange", &Contract::mostWeekendsInRange},
};

std::optional<int>& limitOf(Contract& c, const LimitColumn& col)
{
    // field wins when set; MostMonthMinutes has none, so it yields mostMinutes at index Month.
    return col.field ? c.*col.field : (c.*col.periods)[size_t(col.period)];
}

QVariant optionalValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
std::optional<int> optionalInt(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

bool exec(QSqlQuery& q, QString* why)
{
    if (q.exec())
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

bool exec(const QSqlDatabase& sql, const QString& statement, QString* why)
{
    QSqlQuery q(sql);
    // A statement that fails to prepare fails at exec, whose error text reaches why.
    q.prepare(statement);
    return exec(q, why);
}

bool hasTable(const QSqlDatabase& sql, const QString& table)
{
    QSqlQuery q(sql);
    // Table names match regardless of case, as SQLite treats them.
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

QStringList columnsOf(const QSqlDatabase& sql, const QString& table)
{
    QStringList out;
    // An absent table yields an empty record, hence an empty list.
    const QSqlRecord r = sql.record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Table names come from kTables and column names from this file: never from outside.
bool ensureColumns(const QSqlDatabase& sql, const QString& table, const QStringList& wanted, QString* why)
{
    const QStringList have = columnsOf(sql, table);
    for (const QString& c : wanted)
        if (!have.contains(c, Qt::CaseInsensitive) &&
            !exec(sql, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(table, c, c == QLatin1String("NotFollowedBy") ? QStringLiteral("TEXT")
                                                                              : QStringLiteral("INTEGER")),
                  why))
            return false;
    return true;
}

bool select(const QSqlDatabase& sql, const QString& table, const QString& statement, QSqlQuery* q, QString* error,
            bool* present)
{
    *present = hasTable(sql, table);
    if (!*present)
        return true;
    q->setForwardOnly(true);
    if (q->exec(statement))
        return true;
    // When one error string spans several reads, only the first failure's message is kept.
    if (error && error->isEmpty())
        *error = q->lastError().text();
    return false;
}

} // namespace qv::rules::stored
