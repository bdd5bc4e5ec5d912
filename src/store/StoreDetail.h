#pragma once
// What the store's connection, tables and roster-file code share. Not for use outside
// src/store (tests of the store excepted).

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "store/Database.h"
#include "store/RecordValues.h"

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace qv {

namespace dbdetail {

QString quoted(const QString& identifier);
// SQLite's URI form lets the open refuse to create a missing file.
QString uriFor(const QString& absolutePath, const char* mode);
QString queryError(const QSqlQuery& q);
// A connection name not used before in this program.
QString newConnectionName(const char* prefix);
void dropConnection(const QString& name);

// The tables this program reads, with the number of fields it uses of each; -1 for others.
int requiredFields(const QString& table);

// The name by which the engine reaches a record's rowid, of those it knows (rowid,
// _rowid_, oid), that no ordinary column of the table takes for itself; empty when
// every one is taken. Letter case does not matter to the engine.
QString recordIdentity(const QStringList& ordinaryColumns);

struct TableLayout {
    std::vector<Column> columns;   // the fields, in order
    QStringList shadowing;         // ordinary columns named as the engine names the rowid
    QString identity;              // see recordIdentity
};

// The fields of a table in order, without a column that only names the rowid (it keeps
// the order stable, it is no field of the record).
bool readLayout(const QSqlDatabase& db, const QString& table, TableLayout* layout, QString* error);

// Why a file cannot be a roster, found from the file alone before the engine opens it.
struct FileCheck {
    RosterFileProblem problem;
    QString why;    // empty when nothing is wrong yet
};
FileCheck checkFile(const QString& path);

// The engine connection. A table's statements keep it alive, so a Database object may
// be replaced while a table opened from it goes on working; close() ends it for all.
struct Connection {
    QString name;
    QString path;
    QString canonical;
    QString lastError;
    sqlite3* engine = nullptr;   // the connection under Qt's driver, for reading records
    bool open = false;
    int depth = 0;
    bool doomed = false;      // the running transaction was rolled back; its end reports failure
    // Prepared statements by their text, made once and kept until the connection closes.
    QHash<QString, sqlite3_stmt*> statements;

    ~Connection() { close(); }

    // The connections open in this program, by file.
    static QMultiHash<QString, Connection*>& registry();

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // A prepared statement of this connection, reset and unbound; null (and lastError) on failure.
    sqlite3_stmt* statement(const QString& sql);

    bool checkpoint();
    bool exec(const QString& sql);

    // Undoes the running transaction at once; later changes are refused until it ends.
    void abandon();

    bool begin();
    bool commit();
    void rollback();
    void close();

    // Runs st, a change that must reach exactly one record. Outside a transaction it runs
    // in one of its own, so that a wrong count is undone before anything is committed;
    // inside one, the whole transaction is undone (its end then reports failure).
    bool changeOne(sqlite3_stmt* st, QString* why);
    // A write cannot start: the file is closed, or the running transaction was undone.
    bool refused(QString* why) const;
};

// The connection behind a Database.
const std::shared_ptr<Connection>& connectionOf(const Database& db);

} // namespace dbdetail

struct Database::Impl {
    std::shared_ptr<dbdetail::Connection> conn;
};

inline const std::shared_ptr<dbdetail::Connection>& dbdetail::connectionOf(const Database& db)
{
    return db.d->conn;
}

} // namespace qv
