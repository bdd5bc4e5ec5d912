#pragma once
// The roster file's engine: an SQLite database with the tables Roster and Settings.
// Fields are used by position; records keep the order in which they were added.
// Every edit/update, add and delete is committed and on disk when the call returns,
// unless a Transaction groups it with others.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlDatabase;

namespace qv {

class Database {
public:
    // Fails (nullptr, reason in *error) for an empty path, a missing file, a file that is
    // not an SQLite database, or one without the Roster and Settings tables. The file is
    // never changed by a failed open.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Afterwards the file is complete and free for copying.
    void close();
    bool isOpen() const;
    QString path() const;
    QString lastError() const;

    // Several changes in one transaction (nested calls join the outer one).
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;

    QSqlDatabase sql() const;

private:
    Database() = default;
    friend class Dynaset;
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
class Dynaset {
public:
    // table is "Roster" or "Settings"; anything else fails.
    static std::unique_ptr<Dynaset> open(Database& db, const QString& table, QString* error = nullptr);
    ~Dynaset();

    Dynaset(const Dynaset&) = delete;
    Dynaset& operator=(const Dynaset&) = delete;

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

    // edit() opens the current record for change, addNew() a new record at the end;
    // setField() sets a field of the record being edited; update() stores it.
    bool edit();
    bool addNew();
    bool setField(int pos, const QVariant& value);
    bool update();                   // false (and lastError()) when the store refused it
    void cancelUpdate();
    bool deleteCurrent();            // other records keep their order
    QString lastError() const;

private:
    Dynaset() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Makes a new roster file at path (which must not exist): the tables, one blank Roster
// record (name "", cell string "~") and the complete default Settings record.
bool CreateRosterTemplate(const QString& path, QString* error = nullptr);

// Tells the user that a store failed; the program goes on.
void ReportStoreFailure(const QString& detail);

} // namespace qv
