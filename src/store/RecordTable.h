#pragma once
// Plain statements on one table of a roster file ("Roster" or "Settings"): records are
// read when asked and kept nowhere, so every read shows what the file holds now. Records
// are addressed by their identity (the engine's rowid) and come in their natural order,
// the order in which they were added. Fields are used by position.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "store/CellString.h"

struct sqlite3_stmt;

namespace qv {

class Database;
namespace dbdetail {
struct Connection;
struct Column;
} // namespace dbdetail

// Fields to write: (position, value); a null QVariant stores "no value".
using RecordFields = std::vector<std::pair<int, QVariant>>;

// One record while a read steps over it.
class RecordView {
public:
    qint64 id() const;
    // Value of field pos: text -> QString, whole number -> int, currency -> double
    // (4 decimals), Boolean -> bool; a null QVariant is "no value".
    QVariant value(int pos) const;
    // A text field as its UTF-8 bytes; null for no value.
    CellText text(int pos) const;

private:
    friend class RecordTable;
    RecordView(sqlite3_stmt* st, const std::vector<dbdetail::Column>* columns, const std::vector<int>* at)
        : st(st), columns(columns), at(at)
    {
    }
    int columnOf(int pos) const;
    sqlite3_stmt* st;
    const std::vector<dbdetail::Column>* columns;
    const std::vector<int>* at;   // field -> column of the statement, -1 when not read
};

class RecordTable {
public:
    // Fails (nullopt, reason in *error) for another table, a closed file or a table whose
    // records cannot be told apart.
    static std::optional<RecordTable> open(Database& db, const QString& table, QString* error = nullptr);

    int fieldCount() const;
    bool isOpen() const;
    QString lastError() const { return error; }

    // Every record in order, fields given by position (all when empty), in one statement:
    // a snapshot of one moment even while another connection writes. visit returns
    // false to stop early.
    bool read(const std::function<bool(const RecordView&)>& visit, const std::vector<int>& fields = {}) const;
    // The records whose identities are given, in their natural order.
    bool read(const std::vector<qint64>& ids, const std::function<bool(const RecordView&)>& visit,
              const std::vector<int>& fields = {}) const;
    // Every record in order with the fields given, and of field `probe` only whether it
    // holds a value: the engine tells that from the record's header, leaving a long text
    // unread.
    bool readHeads(int probe, const std::function<bool(const RecordView&, bool holds)>& visit,
                   const std::vector<int>& fields) const;
    // The identities in order; false when they cannot be read.
    bool ids(std::vector<qint64>* out) const;
    int recordCount() const;  // -1 when it cannot be read
    // All fields of the record at that place in the natural order; empty when none.
    std::vector<QVariant> recordAt(int index) const;

    // Each write reaches exactly one record or none: a statement that would reach another
    // number is undone, with the transaction it ran in. Outside a transaction each is
    // committed and on disk when it returns. false (and lastError()) when refused.
    bool update(qint64 id, const RecordFields& fields);
    bool insert(const RecordFields& fields, qint64* id = nullptr);
    bool remove(qint64 id);

private:
    RecordTable() = default;
    bool failed(const QString& why) const;
    bool writeFailed(const QString& why);
    // The fields' columns and values to bind; false (refused) when a value does not fit.
    bool values(const RecordFields& fields, QStringList* names, std::vector<QVariant>* binds);
    sqlite3_stmt* statement(const QString& sql) const;
    QString selectList(const std::vector<int>& fields, std::vector<int>* at) const;
    bool step(sqlite3_stmt* st, const std::vector<int>& at, const std::function<bool(const RecordView&)>& visit) const;

    std::shared_ptr<dbdetail::Connection> conn;
    QString table;
    std::shared_ptr<const std::vector<dbdetail::Column>> columns;
    QString identity;   // how the engine is told which record is meant
    mutable QString error;
};

} // namespace qv
