#pragma once
// What the store's connection, cursor and roster-file code share. Not for use outside
// src/store (tests of the store excepted).

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "store/Database.h"

class QSqlQuery;
struct sqlite3;

namespace qv {

namespace dbdetail {

QString quoted(const QString& identifier);
// SQLite's URI form lets the open refuse to create a missing file.
QString uriFor(const QString& absolutePath, const char* mode);
QString queryError(const QSqlQuery& q);
// A connection name not used before in this program.
QString newConnectionName(const char* prefix);
void dropConnection(const QString& name);

// A change made through one cursor must not leave another cursor over the same table
// (of this or another connection to the same file) showing old records: every table of
// every file has a generation, bumped on each change, and a cursor whose generation is
// behind reloads before it is read.
QString generationKey(const QString& canonicalPath, const QString& table);
quint64 generationOf(const QString& key);
quint64 bumpGeneration(const QString& key);

enum class Kind { Integer, Text, Currency, Boolean };
Kind kindOf(const QString& declared);

struct Column {
    QString name;
    Kind kind = Kind::Text;
};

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

// The engine connection. A cursor keeps it alive, so a Database object may be replaced
// while a cursor made from it goes on working; close() ends it for all.
struct Connection {
    struct Listener {
        virtual ~Listener() = default;
        virtual void connectionClosed() = 0;
        virtual QString tableKey() const = 0;
        virtual quint64& seenGeneration() = 0;
    };

    QString name;
    QString path;
    QString canonical;
    QString lastError;
    sqlite3* engine = nullptr;   // the connection under Qt's driver, for reading records
    bool open = false;
    int depth = 0;
    bool doomed = false;      // the running transaction was rolled back; its end reports failure
    QSet<QString> touched;    // generation keys written in the running transaction
    std::vector<Listener*> listeners;

    ~Connection() { close(); }

    // The connections open in this program, by file.
    static QMultiHash<QString, Connection*>& registry();

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QString key(const QString& table) const { return generationKey(canonical, table); }

    bool checkpoint();
    bool exec(const QString& sql);

    // After a change: the writer's own cursor is up to date, every other one reloads.
    void changed(const QString& table, Listener* writer);
    // A transaction's changes became visible to other connections: they reload, while
    // this connection's up-to-date cursors already hold them.
    void committed();
    void rolledBack();
    // Undoes the running transaction at once; later changes are refused until it ends.
    void abandon();

    bool begin();
    bool commit();
    void rollback();
    void close();

    // Runs q, a change that must reach exactly one record. Outside a transaction it runs
    // in one of its own, so that a wrong count is undone before anything is committed;
    // inside one, the whole transaction is undone (its end then reports failure).
    bool changeOne(QSqlQuery& q, QString* why);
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
