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

// The columns of a table in field order, without a column that only names the rowid
// (it keeps the order stable, it is no field of the record).
bool readColumns(const QSqlDatabase& db, const QString& table, std::vector<Column>* columns, QString* error);

// Why a file cannot be a roster, found from the file alone before the engine opens it;
// the empty text when nothing is wrong yet.
QString fileProblem(const QString& path);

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
};

} // namespace dbdetail

struct Database::Impl {
    std::shared_ptr<dbdetail::Connection> conn;
};

} // namespace qv
