#pragma once
// The roster file's engine: an SQLite database with the tables Roster and Settings,
// read and written through RecordTable (store/RecordTable.h). Every write is committed
// and on disk when the call returns, unless a Transaction groups it with others.
// An open roster keeps a write-ahead log beside its file (name-wal, name-shm); close()
// folds it back, so a closed roster is one complete file. Copy rosters with
// CopyRosterFile, which also deals with a log left by a crash.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "store/RosterFile.h"

class QSqlDatabase;

namespace qv {

class Database;
namespace dbdetail {
struct Connection;
const std::shared_ptr<Connection>& connectionOf(const Database& db);
} // namespace dbdetail

class Database {
public:
    // Fails (nullptr, reason in *error, its kind in *problem) for an empty path, a missing
    // file, a file that is not an SQLite database, one without the Roster and Settings
    // tables or with a column that would hide a record's identity (rowid, _rowid_, oid),
    // or a damaged one (cut off, overwritten). Data that breaks a constraint of the table
    // (a name longer than the table allows) is no damage: such a file opens. The file is
    // never changed by a failed open. The same file may be open several times; each
    // Database is its own connection.
    // A write-protected file opens; its stores fail (update() false) and must be reported.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr,
                                          RosterFileProblem* problem = nullptr);
    // Destroying a Database keeps the connection alive for tables opened from it (they
    // work on); close() ends it for them too.
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Afterwards the file is complete and free for copying.
    void close();
    bool isOpen() const;
    QString path() const;
    QString lastError() const;

    // Several changes in one transaction (nested calls join the outer one). A change that
    // fails inside it, or a nested rollback, undoes the whole transaction at once: later
    // changes are refused and the outermost commit returns false.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;
    // Folds what the log holds into the file; for a pause after the user's changes (a
    // change is durable in the log already).
    bool checkpointLog();
    // Changes whenever another connection (another copy of the program) commits to the
    // file; this connection's own commits leave it as it is. 0 when it cannot be read.
    qint64 dataVersion() const;

    QSqlDatabase sql() const;

private:
    Database() = default;
    friend const std::shared_ptr<dbdetail::Connection>& dbdetail::connectionOf(const Database& db);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    bool commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db;
    bool active = false;
};

} // namespace qv
