#include "store/Database.h"

#include "store/StoreDetail.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace qv {

namespace {

// Every commit is on disk when the call returns: the write-ahead log costs one flush per
// commit where a rollback journal costs three or more. close() folds the log back into
// the file, so a closed roster is one complete file again.
const char* const kJournalMode = "WAL";
const char* const kSynchronous = "FULL";
const int kLogLimitBytes = 4 * 1024 * 1024;
const int kBusyTimeoutMs = 1000;

std::atomic<int> connectionCounter{0};

QHash<QString, quint64>& generations()
{
    static QHash<QString, quint64> g;
    return g;
}

} // namespace

namespace dbdetail {

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString uriFor(const QString& absolutePath, const char* mode)
{
    QString p = absolutePath;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(p, "/")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

QString queryError(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    return text;
}

QString newConnectionName(const char* prefix)
{
    return QLatin1String(prefix) + QString::number(connectionCounter.fetch_add(1));
}

void dropConnection(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString generationKey(const QString& canonicalPath, const QString& table)
{
    return canonicalPath + QLatin1Char('\n') + table.toLower();
}

quint64 generationOf(const QString& key) { return generations().value(key, 0); }

quint64 bumpGeneration(const QString& key) { return ++generations()[key]; }

Kind kindOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("CURRENCY")) || t.contains(QLatin1String("MONEY")))
        return Kind::Currency;
    if (t.contains(QLatin1String("BOOL")))
        return Kind::Boolean;
    if (t.contains(QLatin1String("INT")))
        return Kind::Integer;
    return Kind::Text;
}

int requiredFields(const QString& table)
{
    if (table.compare(QLatin1String("Roster"), Qt::CaseInsensitive) == 0)
        return 2;
    if (table.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0)
        return 12;
    return -1;
}

bool readColumns(const QSqlDatabase& db, const QString& table, std::vector<Column>* columns, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
        *error = queryError(q);
        return false;
    }
    struct Info {
        QString name, type;
        int pk;
    };
    std::vector<Info> infos;
    int pkCount = 0;
    while (q.next()) {
        infos.push_back({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt()});
        if (infos.back().pk > 0)
            ++pkCount;
    }
    columns->clear();
    for (const Info& i : infos) {
        if (pkCount == 1 && i.pk == 1 && i.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            continue;
        columns->push_back({i.name, kindOf(i.type)});
    }
    return true;
}

// ---------------------------------------------------------------------------------------

QMultiHash<QString, Connection*>& Connection::registry()
{
    static QMultiHash<QString, Connection*> r;
    return r;
}

bool Connection::checkpoint()
{
    QSqlQuery q(db());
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

void Connection::changed(const QString& table, Listener* writer)
{
    const QString k = key(table);
    const quint64 g = bumpGeneration(k);
    if (writer)
        writer->seenGeneration() = g;
    if (depth > 0)
        touched.insert(k);
}

void Connection::committed()
{
    for (const QString& k : std::as_const(touched)) {
        const quint64 before = generationOf(k);
        const quint64 after = bumpGeneration(k);
        for (Listener* l : listeners)
            if (l->tableKey() == k && l->seenGeneration() == before)
                l->seenGeneration() = after;
    }
    touched.clear();
}

void Connection::rolledBack()
{
    for (const QString& k : std::as_const(touched))
        bumpGeneration(k);
    touched.clear();
}

void Connection::abandon()
{
    if (depth == 0 || doomed)
        return;
    QSqlQuery q(db());
    q.exec(QStringLiteral("ROLLBACK")); // fails harmlessly when the engine already rolled back
    doomed = true;
    rolledBack();
}

bool Connection::begin()
{
    if (!open) {
        lastError = QStringLiteral("The roster file is closed.");
        return false;
    }
    if (depth == 0) {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        doomed = false;
        touched.clear();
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
    if (--depth > 0)
        return !doomed;
    if (doomed) {
        doomed = false;
        lastError = QStringLiteral("The changes were rolled back.");
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"))) {
        const QString why = lastError;
        ++depth;
        abandon();
        depth = 0;
        doomed = false;
        lastError = why;
        return false;
    }
    committed();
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
        depth = 1;
        rollback();
    }
    open = false;
    registry().remove(canonical, this);
    for (Listener* l : std::vector<Listener*>(listeners))
        l->connectionClosed();
    // Cursors hold no query open, so no reader stops the whole log going into the
    // file, even while another connection to it stays open.
    checkpoint();
    dropConnection(name);
}

} // namespace dbdetail

using namespace dbdetail;

std::unique_ptr<Database> Database::open(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<Database> {
        if (error)
            *error = why;
        return nullptr;
    };
    const QString problem = fileProblem(path);
    if (!problem.isEmpty())
        return fail(problem);

    const QFileInfo fi(path);
    auto conn = std::make_shared<Connection>();
    conn->name = newConnectionName("qv_roster_");
    conn->path = path;
    conn->canonical = fi.canonicalFilePath();

    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
        db.setDatabaseName(uriFor(fi.absoluteFilePath(), "rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            why = db.lastError().databaseText();
            if (why.isEmpty())
                why = db.lastError().text();
        }
    }
    if (why.isEmpty()) {
        conn->open = true;
        QSqlDatabase db = conn->db();
        // Only reads until the file has proved to be a whole roster database.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QSet<QString> tables;
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            why = queryError(q);
        } else {
            while (q.next())
                tables.insert(q.value(0).toString().toLower());
            if (q.lastError().type() == QSqlError::NoError) {
                for (const char* t : {"Roster", "Settings"}) {
                    const QString table = QString::fromLatin1(t);
                    if (!tables.contains(table.toLower())) {
                        why = QStringLiteral("The file %1 has no %2 table.").arg(path, table);
                        break;
                    }
                    std::vector<Column> cols;
                    QString colError;
                    if (!readColumns(db, table, &cols, &colError)) {
                        why = colError;
                        break;
                    }
                    if (int(cols.size()) < requiredFields(table)) {
                        why = QStringLiteral("The %1 table of %2 has too few fields.").arg(table, path);
                        break;
                    }
                }
            } else {
                why = queryError(q);
            }
        }
        q.finish();
        if (why.isEmpty()) {
            // Damage beyond the schema page (a cut-off or overwritten file) shows here.
            if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next())
                why = queryError(q);
            else if (q.value(0).toString() != QLatin1String("ok"))
                why = QStringLiteral("The file %1 is damaged: %2").arg(path, q.value(0).toString());
            q.finish();
        }
        if (why.isEmpty()) {
            // A write-protected file opens read-only; its stores then fail and are reported.
            q.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(kJournalMode)));
            q.finish();
            q.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(kSynchronous)));
            q.finish();
            q.exec(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kLogLimitBytes));
            q.finish();
        }
    }
    if (!why.isEmpty()) {
        conn->open = false;
        dropConnection(conn->name);
        if (!why.contains(path))
            why = QStringLiteral("The file %1 cannot be opened as a roster: %2").arg(path, why);
        return fail(why);
    }

    Connection::registry().insert(conn->canonical, conn.get());
    std::unique_ptr<Database> result(new Database);
    result->d = std::make_unique<Impl>();
    result->d->conn = std::move(conn);
    return result;
}

Database::~Database() = default;

void Database::close()
{
    if (d && d->conn)
        d->conn->close();
}

bool Database::isOpen() const { return d && d->conn && d->conn->open; }
QString Database::path() const { return d && d->conn ? d->conn->path : QString(); }
QString Database::lastError() const { return d && d->conn ? d->conn->lastError : QString(); }

bool Database::beginTransaction() { return d->conn->begin(); }
bool Database::commitTransaction() { return d->conn->commit(); }
void Database::rollbackTransaction() { d->conn->rollback(); }
bool Database::inTransaction() const { return d->conn->depth > 0; }

QSqlDatabase Database::sql() const { return d->conn->db(); }

// ---------------------------------------------------------------------------------------

Transaction::Transaction(Database& database) : db(database) { active = db.beginTransaction(); }

Transaction::~Transaction()
{
    if (active)
        db.rollbackTransaction();
}

bool Transaction::commit()
{
    if (!active)
        return false;
    active = false;
    return db.commitTransaction();
}

} // namespace qv
