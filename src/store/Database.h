#pragma once
// The roster file's engine: an SQLite database with the tables Roster and Settings.
// Fields are used by position; records keep the order in which they were added.
// Every edit/update, add and delete is committed and on disk when the call returns,
// unless a Transaction groups it with others.
// An open roster keeps a write-ahead log beside its file (name-wal, name-shm); close()
// folds it back, so a closed roster is one complete file. Copy rosters with
// CopyRosterFile, which also deals with a log left by a crash.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "store/CellString.h"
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
    // Destroying a Database keeps the connection alive for cursors made from it (they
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
    // changes are refused and the outermost commit returns false. Cursors show only what
    // is stored afterwards.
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
    friend class TableCursor;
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

// An updatable cursor over every record of one table ("SELECT * FROM Roster" or
// "SELECT * FROM Settings"). It keeps the records in memory (this program is the only
// writer of its open roster), so reads cost no I/O; every change writes through.
class TableCursor {
public:
    // table is "Roster" or "Settings"; anything else fails.
    static std::unique_ptr<TableCursor> open(Database& db, const QString& table, QString* error = nullptr);
    ~TableCursor();

    TableCursor(const TableCursor&) = delete;
    TableCursor& operator=(const TableCursor&) = delete;

    void close();

    // Moves; moveFirst/moveLast fail (false) when there is no record.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool moveTo(int index);          // false, and eof(), when index is out of range
    bool eof() const;                // past the last record (or no records)
    bool bof() const;                // before the first record (or no records)
    int position() const;            // index of the current record, -1 when none
    int recordCount() const;
    int fieldCount() const;

    // Value of field pos of the current record; a null QVariant is "no value".
    // Types: text -> QString, whole number -> int, currency -> double (4 decimals), Boolean -> bool.
    QVariant field(int pos) const;
    // Value of field pos of record index without moving.
    QVariant value(int index, int pos) const;
    // A text field of record index as UTF-8, sharing the cursor's copy; null for no value.
    // setField takes a CellText back for a text field and keeps it as given.
    CellText text(int index, int pos) const;

    // edit() opens the current record for change, addNew() a new record at the end;
    // setField() sets a field of the record being edited; update() stores it.
    bool edit();
    bool addNew();
    bool setField(int pos, const QVariant& value);
    // false (and lastError()) when the store refused it; the record then shows its old
    // values and the edit is over. The caller tells the user (ReportStoreFailure in
    // platform/StoreFailure.h). Only the fields set are written. An update or delete that
    // would reach another number of records than its own one is undone, with the
    // transaction it ran in.
    // After addNew() + update() the cursor stands on the new record.
    bool update();
    void cancelUpdate();
    // Other records keep their order; the cursor stands on the record that followed
    // (eof() when it was the last).
    bool deleteCurrent();
    QString lastError() const;

private:
    TableCursor() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv
