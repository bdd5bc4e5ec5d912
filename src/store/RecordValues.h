#pragma once
// How a field's value goes between the file and the program: by the type its column
// declares (text, whole number, currency, Boolean). Not for use outside src/store.

#include <QString>
#include <QVariant>

#include "store/CellString.h"

struct sqlite3_stmt;

namespace qv::dbdetail {

enum class Kind { Integer, Text, Currency, Boolean };
Kind kindOf(const QString& declared);

struct Column {
    QString name;
    Kind kind = Kind::Text;
};

// The value of column i of the statement's row as the program sees it: text -> QString
// (never a null one), whole number -> int, currency -> double (4 decimals), Boolean -> bool.
QVariant readValue(sqlite3_stmt* st, int i, Kind kind);
// A text column straight from the engine's UTF-8, with no string between; null for no value.
CellText readText(sqlite3_stmt* st, int i);

// A value the program sets -> the value to bind; false (and why) when the column's
// type cannot hold it. A CellText stays its UTF-8 bytes.
bool toStore(const QVariant& in, Kind kind, QVariant* bind, QString* error);
// Binds a value toStore gave to parameter i (from 1); an engine error code.
int bindValue(sqlite3_stmt* st, int i, const QVariant& bind);

} // namespace qv::dbdetail
