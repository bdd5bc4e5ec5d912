/*
 * Wraps one Qt SQLite connection and its raw engine handle with nested transactions, a cache of
 * prepared statements and single-record writes. begin, commit and rollback share a depth counter
 * and a doomed flag: only the outermost level issues BEGIN IMMEDIATE or COMMIT, and a failure at
 * any level rolls the whole transaction back at once. changeOne runs a statement from statement()
 * inside that scheme. close ends all of it and takes the connection out of the registry.
 */
#include "store/StoreDetail.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace qv::dbdetail {

QMultiHash<QString, Connection*>& Connection::registry()
{
    static QMultiHash<QString, Connection*> r;
    return r;
}

bool Connection::checkpoint()
{
    QSqlQuery q(db());
    // The first result column is the busy flag, so success needs it to be 0.
    return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next() && q.value(0).toInt() == 0;
}

bool Connection::exec(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        lastError = queryError(q);
        return false;
    }
    return true;
}

sqlite3_stmt* Connection::statement(const QString& sql)
{
    if (!open || !engine) {
        lastError = QStringLiteral("The roster file is closed.");
        return nullptr;
    }
    // A cached statement is reset and its bindings are cleared, so the caller always binds into a
    // fresh one; close() finalizes the cache.
    if (sqlite3_stmt* st = statements.value(sql)) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(engine, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        lastError = QString::fromUtf8(sqlite3_errmsg(engine));
        sqlite3_finalize(st);
        return nullptr;
    }
    statements.insert(sql, st);
    return st;
}

void Connection::abandon()
{
    // Only the first failure issues ROLLBACK. depth is left alone, so each level must still end
    // with commit or rollback.
    if (depth == 0 || doomed)
        return;
    QSqlQuery q(db());
    q.exec(QStringLiteral("ROLLBACK")); // fails harmlessly when the engine already rolled back
    doomed = true;
}

bool Connection::begin()
{
    if (!open) {
        lastError = QStringLiteral("The roster file is closed.");
        return false;
    }
    if (depth == 0) {
        // Only the outermost level opens the engine transaction; IMMEDIATE takes the write lock
        // now rather than at the first write.
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        doomed = false;
    }
    ++depth;
    return true;
}

bool Connection::commit()
{
    if (depth == 0) {
        lastError = QStringLiteral("No transaction is running.");
        return false;
    }
    // An inner commit only leaves its level. With depth 2 and a failed inner write, it returns
    // false here and again at the outermost commit.
    if (--depth > 0)
        return !doomed;
    if (doomed) {
        doomed = false;
        lastError = QStringLiteral("The changes were rolled back.");
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"))) {
        const QString why = lastError;
        // abandon() does nothing at depth 0, so depth is raised to 1 for its ROLLBACK and then
        // cleared; the COMMIT message is kept as the reason.
        ++depth;
        abandon();
        depth = 0;
        doomed = false;
        lastError = why;
        return false;
    }
    return true;
}

void Connection::rollback()
{
    if (depth == 0)
        return;
    abandon();
    if (--depth == 0)
        doomed = false;
}

void Connection::close()
{
    if (!open)
        return;
    if (depth > 0) {
        // Forcing depth to 1 lets one rollback end every nested level.
        depth = 1;
        rollback();
    }
    open = false;
    registry().remove(canonical, this);
    for (sqlite3_stmt* st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    // No statement is left open, so no reader stops the whole log going into the file,
    // even while another connection to it stays open.
    checkpoint();
    engine = nullptr;
    dropConnection(name);
}

bool Connection::refused(QString* why) const
{
    if (!open)
        *why = QStringLiteral("The roster file is closed.");
    else if (doomed)
        *why = QStringLiteral("The changes were rolled back; the transaction must end first.");
    else
        return false;
    return true;
}

bool Connection::changeOne(sqlite3_stmt* st, QString* why)
{
    if (refused(why)) {
        sqlite3_reset(st);
        return false;
    }
    // Without a running transaction the write gets one of its own and commits alone; inside one it
    // joins it.
    const bool own = depth == 0;
    if (own && !begin()) {
        *why = lastError;
        sqlite3_reset(st);
        return false;
    }
    const int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        *why = QString::fromUtf8(sqlite3_errmsg(engine));
    } else if (const int n = sqlite3_changes(engine); n != 1) {
        // Only exactly one changed row succeeds: 0 means the record is gone, 3 means three records
        // matched, and both are undone.
        ok = false;
        *why = n == 0 ? QStringLiteral("The record is no longer in the roster file.")
                      : QStringLiteral("The change would have reached %1 records instead of one, so it was "
                                       "undone.")
                            .arg(n);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!ok) {
        // The whole surrounding transaction is doomed, not just this write; a transaction of its
        // own is also ended, so depth returns to 0.
        abandon();
        if (own)
            rollback();
        lastError = *why;
        return false;
    }
    if (own && !commit()) {
        *why = lastError;
        return false;
    }
    return true;
}

} // namespace qv::dbdetail
