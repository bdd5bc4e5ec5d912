/*
 * Gives plain SQL access to one table of a roster file, keeping nothing between calls. open checks
 * the table, reads its layout and keeps the shared connection, the column list and the identity
 * expression. Every read puts the identity first in its select list. The list maps each field to a
 * statement column. step then walks the rows through a single RecordView, which the visitor sees
 * as the current row. Writes turn each value into its stored form with toStore, bind it and hand
 * the statement to the connection's changeOne. A refusal leaves its reason in error, and a refused
 * value also abandons an open transaction.
 */
#include "store/RecordTable.h"

#include "store/Database.h"
#include "store/StoreDetail.h"

#include <sqlite3.h>

#include <algorithm>

namespace qv {

using namespace dbdetail;

int RecordView::columnOf(int pos) const
{
    // Gives -1 both for a position outside the table and for a field the read did not select.
    return pos >= 0 && pos < int(at->size()) ? (*at)[size_t(pos)] : -1;
}

// Column 0 is the identity in every select list built here, readHeads included.
qint64 RecordView::id() const { return sqlite3_column_int64(st, 0); }

QVariant RecordView::value(int pos) const
{
    const int c = columnOf(pos);
    // A field that was not read gives the same null QVariant as a field with no value.
    return c < 0 ? QVariant() : readValue(st, c, (*columns)[size_t(pos)].kind);
}

CellText RecordView::text(int pos) const
{
    const int c = columnOf(pos);
    return c < 0 ? CellText() : dbdetail::readText(st, c);
}

std::optional<RecordTable> RecordTable::open(Database& db, const QString& name, QString* errorOut)
{
    // Every refusal below goes through this, so *errorOut is set only when open fails.
    auto fail = [&](const QString& why) -> std::optional<RecordTable> {
        if (errorOut)
            *errorOut = why;
        return std::nullopt;
    };
    if (requiredFields(name) < 0)
        return fail(QStringLiteral("There is no table %1 in a roster.").arg(name));
    if (!db.isOpen())
        return fail(QStringLiteral("The roster file is closed."));
    TableLayout layout;
    QString why;
    if (!readLayout(db.sql(), name, &layout, &why))
        return fail(why);
    if (layout.identity.isEmpty())
        return fail(QStringLiteral("The records of the %1 table cannot be told apart.").arg(name));
    RecordTable t;
    t.conn = connectionOf(db);
    t.table = name;
    // Copies of the table share one column list, and a RecordView holds a raw pointer into it.
    t.columns = std::make_shared<const std::vector<Column>>(std::move(layout.columns));
    t.identity = layout.identity;
    return t;
}

int RecordTable::fieldCount() const { return int(columns->size()); }

bool RecordTable::isOpen() const { return conn && conn->open; }

bool RecordTable::failed(const QString& why) const
{
    // error is mutable, so const reads can report through lastError() too.
    error = why;
    return false;
}

bool RecordTable::writeFailed(const QString& why)
{
    // A refused write inside a transaction undoes the whole transaction.
    error = why;
    // Unlike failed, this also marks the connection and abandons a transaction that is in
    // progress.
    if (conn && conn->open) {
        conn->lastError = why;
        if (conn->depth > 0)
            conn->abandon();
    }
    return false;
}

sqlite3_stmt* RecordTable::statement(const QString& sql) const
{
    if (!isOpen()) {
        error = QStringLiteral("The roster file is closed.");
        return nullptr;
    }
    sqlite3_stmt* st = conn->statement(sql);
    // A failed prepare leaves the connection's reason here, so lastError() explains the nullptr.
    if (!st)
        error = conn->lastError;
    return st;
}

QString RecordTable::selectList(const std::vector<int>& fields, std::vector<int>* at) const
{
    // Fields not selected keep -1, which RecordView::columnOf reads as not read.
    at->assign(columns->size(), -1);
    QString list = identity;
    int next = 1;
    for (size_t pos = 0; pos < columns->size(); ++pos) {
        // The loop walks positions, so columns come in table order whatever the order of fields,
        // and a repeated entry reads its column once. With 3 columns and fields {2, 0}, the list
        // is "identity, A, C" and at is {1, -1, 2}.
        if (!fields.empty() && std::find(fields.begin(), fields.end(), int(pos)) == fields.end())
            continue;
        list += QStringLiteral(", ") + quoted((*columns)[pos].name);
        (*at)[pos] = next++;
    }
    return list;
}

bool RecordTable::step(sqlite3_stmt* st, const std::vector<int>& at,
                       const std::function<bool(const RecordView&)>& visit) const
{
    // One view serves every row, because it reads whatever row the statement is on.
    const RecordView view(st, columns.get(), &at);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (!visit(view)) {
            // Stopping early counts as success, the same as running out of rows.
            rc = SQLITE_DONE;
            break;
        }
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(conn->engine));
    // A statement left stepping would hold its snapshot (and the log) open.
    sqlite3_reset(st);
    // Bindings are cleared so a later use of the statement does not see this call's parameters.
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

bool RecordTable::read(const std::function<bool(const RecordView&)>& visit, const std::vector<int>& fields) const
{
    std::vector<int> at;
    const QString list = selectList(fields, &at);
    sqlite3_stmt* st =
        statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(list, quoted(table), identity));
    return st && step(st, at, visit);
}

bool RecordTable::read(const std::vector<qint64>& ids, const std::function<bool(const RecordView&)>& visit,
                       const std::vector<int>& fields) const
{
    std::vector<int> at;
    const QString list = selectList(fields, &at);
    // The identities go in as one bound list of numbers, read back by the engine's own
    // JSON reader: one statement whatever their number.
    sqlite3_stmt* st = statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT value FROM json_each(?)) "
                                                "ORDER BY %3")
                                     .arg(list, quoted(table), identity));
    if (!st)
        return false;
    // For ids {5, 9} this builds "[5,9]". An empty list gives "[]", which matches no record and
    // still returns true.
    QByteArray json = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            json += ',';
        json += QByteArray::number(ids[i]);
    }
    json += ']';
    // SQLITE_TRANSIENT makes the engine take its own copy, since json goes away when this returns.
    sqlite3_bind_text(st, 1, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    return step(st, at, visit);
}

bool RecordTable::readHeads(int probe, const std::function<bool(const RecordView&, bool holds)>& visit,
                            const std::vector<int>& fields) const
{
    if (probe < 0 || probe >= fieldCount())
        return failed(QStringLiteral("There is no field %1.").arg(probe));
    std::vector<int> at;
    const QString list = selectList(fields, &at);
    // The probe expression follows the identity and every selected field. With fields {0, 2}, two
    // entries of at are set, so the probe is column 3. The probe field need not be among the
    // fields read.
    const int probeColumn = 1 + int(std::count_if(at.begin(), at.end(), [](int c) { return c >= 0; }));
    sqlite3_stmt* st = statement(QStringLiteral("SELECT %1, %2 IS NOT NULL FROM %3 ORDER BY %4")
                                     .arg(list, quoted((*columns)[size_t(probe)].name), quoted(table), identity));
    // st is on the row being visited, so the probe column belongs to that same record.
    return st && step(st, at, [&](const RecordView& r) { return visit(r, sqlite3_column_int(st, probeColumn) != 0); });
}

bool RecordTable::ids(std::vector<qint64>* out) const
{
    out->clear();
    return read([&](const RecordView& r) {
        out->push_back(r.id());
        return true;
    }, {-1});
}

int RecordTable::recordCount() const
{
    sqlite3_stmt* st = statement(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
    if (!st)
        return -1;
    // A step that gives no row, including an error, counts as -1.
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    if (n < 0)
        error = QString::fromUtf8(sqlite3_errmsg(conn->engine));
    sqlite3_reset(st);
    return n;
}

std::vector<QVariant> RecordTable::recordAt(int index) const
{
    std::vector<QVariant> out;
    if (index < 0)
        return out;
    std::vector<int> at;
    // An empty list selects every field, so value(pos) is filled for all positions.
    const QString list = selectList({}, &at);
    sqlite3_stmt* st = statement(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1 OFFSET ?").arg(list, quoted(table), identity));
    if (!st)
        return out;
    sqlite3_bind_int(st, 1, index);
    step(st, at, [&](const RecordView& r) {
        for (int pos = 0; pos < fieldCount(); ++pos)
            out.push_back(r.value(pos));
        // Returning false stops after the single row. An index past the end gives no row and an
        // empty result. A failed step also leaves it empty, with its reason in error.
        return false;
    });
    return out;
}

bool RecordTable::values(const RecordFields& fields, QStringList* names, std::vector<QVariant>* binds)
{
    for (const auto& [pos, value] : fields) {
        // The first bad field stops the loop; the partly filled names and binds are then not used.
        if (pos < 0 || pos >= fieldCount())
            return writeFailed(QStringLiteral("There is no field %1.").arg(pos));
        QVariant bind;
        QString why;
        if (!toStore(value, (*columns)[size_t(pos)].kind, &bind, &why))
            return writeFailed(why);
        *names << quoted((*columns)[size_t(pos)].name);
        binds->push_back(bind);
    }
    return true;
}

bool RecordTable::update(qint64 id, const RecordFields& fields)
{
    QStringList names;
    std::vector<QVariant> binds;
    if (fields.empty())
        return true;
    if (!values(fields, &names, &binds))
        return false;
    sqlite3_stmt* st = statement(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                     .arg(quoted(table), names.join(QStringLiteral(" = ?, ")), identity));
    if (!st)
        return false;
    for (size_t i = 0; i < binds.size(); ++i)
        bindValue(st, int(i) + 1, binds[i]);
    sqlite3_bind_int64(st, int(binds.size()) + 1, id);
    QString why;
    return conn->changeOne(st, &why) || failed(why);
}

bool RecordTable::insert(const RecordFields& fields, qint64* id)
{
    QStringList names;
    std::vector<QVariant> binds;
    if (!values(fields, &names, &binds))
        return false;
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // Only with no fields at all does the engine fill every column with its default.
    sqlite3_stmt* st = statement(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                       .arg(quoted(table), names.join(QStringLiteral(", ")), marks));
    if (!st)
        return false;
    for (size_t i = 0; i < binds.size(); ++i)
        bindValue(st, int(i) + 1, binds[i]);
    QString why;
    if (!conn->changeOne(st, &why))
        return failed(why);
    if (id)
        *id = sqlite3_last_insert_rowid(conn->engine);
    return true;
}

bool RecordTable::remove(qint64 id)
{
    sqlite3_stmt* st = statement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table), identity));
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, id);
    QString why;
    return conn->changeOne(st, &why) || failed(why);
}

} // namespace qv
