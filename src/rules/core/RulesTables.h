#pragma once
// The rules tables as the roster file keeps them, and the plain statements on them, shared by
// the reading and the writing of the rules.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "rules/core/RulesModel.h"

namespace qv::rules::stored {

extern const QStringList kTables;
// The columns a code's meaning adds to the Codes table.
extern const QStringList kMeaningColumns;

// Contract limits as stored: column name, and where the value lives in a Contract.
struct LimitColumn {
    const char* name;
    std::optional<int> Contract::*field = nullptr;
    PeriodLimits Contract::*periods = nullptr;
    Period period = Period::Week;
};
extern const LimitColumn kLimitColumns[11];

std::optional<int>& limitOf(Contract& c, const LimitColumn& col);
QVariant optionalValue(const std::optional<int>& v);
std::optional<int> optionalInt(const QVariant& v);

bool exec(QSqlQuery& q, QString* why);
bool exec(const QSqlDatabase& sql, const QString& statement, QString* why);
bool hasTable(const QSqlDatabase& sql, const QString& table);
QStringList columnsOf(const QSqlDatabase& sql, const QString& table);
// Adds the columns a table lacks.
bool ensureColumns(const QSqlDatabase& sql, const QString& table, const QStringList& wanted, QString* why);
// The rows of a table that hold a query's answer; false only when it failed.
bool select(const QSqlDatabase& sql, const QString& table, const QString& statement, QSqlQuery* q, QString* error,
            bool* present);

} // namespace qv::rules::stored
