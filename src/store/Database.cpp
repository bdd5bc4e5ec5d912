#include "store/Database.h"

#include "store/StoreDetail.h"
#include "store/SettingsRecord.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QUrl>

#include <sqlite3.h>

#include <atomic>

namespace qv {

namespace {

// Every commit is on disk when the call returns: the write-ahead log costs one flush per
// commit where a rollback journal costs three or more. close() folds the log back into
// the file, so a closed roster is one complete file again.
const char* const kJournalMode = "WAL";
const char* const kSynchronous = "FULL";
const int kLogLimitBytes = 4 * 1024 * 1024;
// Commands are committed (and synced) into the log at once; folding the log into the file
// waits for a pause (checkpointLog), unless the log grows past this many pages meanwhile.
const int kLogPagesBeforeFolding = 16384;
const int kBusyTimeoutMs = 1000;

std::atomic<int> connectionCounter{0};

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

int requiredFields(const QString& table)
{
    if (table.compare(QLatin1String("Roster"), Qt::CaseInsensitive) == 0)
        return 2;
    if (table.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0)
        return kSettingsFieldCount;
    return -1;
}

namespace {
const QStringList& rowidNames()
{
    static const QStringList names{QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")};
    return names;
}
} // namespace

QString recordIdentity(const QStringList& ordinaryColumns)
{
    for (const QString& n : rowidNames())
        if (!ordinaryColumns.contains(n, Qt::CaseInsensitive))
            return n;
    return QString();
}

bool readLayout(const QSqlDatabase& db, const QString& table, TableLayout* layout, QString* error)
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
    *layout = TableLayout();
    QStringList ordinary;
    for (const Info& i : infos) {
        if (pkCount == 1 && i.pk == 1 && i.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            continue;
        layout->columns.push_back({i.name, kindOf(i.type)});
        ordinary << i.name;
    }
    for (const QString& name : std::as_const(ordinary))
        if (rowidNames().contains(name, Qt::CaseInsensitive))
            layout->shadowing << name;
    layout->identity = recordIdentity(ordinary);
    return true;
}

} // namespace dbdetail

using namespace dbdetail;

namespace {

using Problem = RosterFileProblem;

// The engine's own error codes, where they say more than "cannot be read".
Problem::Kind kindOfEngineError(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && code == 11)   // SQLITE_CORRUPT
        return Problem::Damaged;
    if (ok && code == 26)   // SQLITE_NOTADB
        return Problem::NotRoster;
    return Problem::Unreadable;
}

// A row of the engine's quick check that reports data breaking a constraint of its table
// (a NOT NULL, a CHECK or a strict column type), not damage to the file's structure. The
// engine reports structural damage in one row of several lines, which never matches.
bool isDataConstraintReport(const QString& row)
{
    static const QRegularExpression data(QStringLiteral("^(CHECK constraint failed in .+|\\S+ value in .+)$"));
    return data.match(row).hasMatch();
}

// The engine connection under Qt's SQLite driver, usable only when the driver runs the
// same SQLite library as this program (it does where it uses the system's, as on Debian).
sqlite3* engineOf(const QSqlDatabase& db, QString* why)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        *why = QStringLiteral("Qt's SQLite driver gives no SQLite connection.");
        return nullptr;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next()
        || q.value(0).toString() != QLatin1String(sqlite3_sourceid())) {
        *why = QStringLiteral("Qt's SQLite driver runs another SQLite library (%1) than this program (%2).")
                   .arg(q.value(0).toString(), QLatin1String(sqlite3_sourceid()));
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct OpenCheck {
    Problem::Kind kind = Problem::None;
    QString why;
    bool failed(Problem::Kind k, const QString& w)
    {
        kind = k;
        why = w;
        return false;
    }
};

// The tables and fields of a roster, each record reachable by its identity.
bool checkTables(const QSqlDatabase& db, const QString& path, OpenCheck* check)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSet<QString> tables;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return check->failed(kindOfEngineError(q.lastError()), queryError(q));
    while (q.next())
        tables.insert(q.value(0).toString().toLower());
    if (q.lastError().type() != QSqlError::NoError)
        return check->failed(kindOfEngineError(q.lastError()), queryError(q));
    q.finish();
    for (const char* t : {"Roster", "Settings"}) {
        const QString table = QString::fromLatin1(t);
        if (!tables.contains(table.toLower()))
            return check->failed(Problem::NotRoster, QStringLiteral("The file %1 has no %2 table.").arg(path, table));
        TableLayout layout;
        QString why;
        if (!readLayout(db, table, &layout, &why))
            return check->failed(Problem::Unreadable, why);
        if (int(layout.columns.size()) < requiredFields(table))
            return check->failed(Problem::NotRoster,
                                 QStringLiteral("The %1 table of %2 has too few fields.").arg(table, path));
        // A write meant for one record would reach every record sharing the value of
        // such a column, and no program could tell its records apart.
        if (!layout.shadowing.isEmpty())
            return check->failed(Problem::NotRoster,
                                 QStringLiteral("The %1 table of %2 has a column named %3, which hides the "
                                                "identity of its records.")
                                     .arg(table, path, layout.shadowing.first()));
        // A table without rowids has no identity to address its records by.
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(layout.identity, quoted(table))))
            return check->failed(Problem::NotRoster,
                                 QStringLiteral("The records of the %1 table of %2 cannot be told apart: %3")
                                     .arg(table, path, queryError(q)));
        q.finish();
    }
    return true;
}

// Structural damage refuses the file; data that breaks a constraint of its table (a name
// longer than the table allows, written by another program) does not.
bool checkStructure(const QSqlDatabase& db, const QString& path, OpenCheck* check)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The engine reports damage to the structure before any row that breaks a constraint,
    // so the first row tells.
    const bool ok = q.exec(QStringLiteral("PRAGMA quick_check(1)")) && q.next();
    const QSqlError error = q.lastError();
    const QString first = ok ? q.value(0).toString() : QString();
    q.finish();
    if (!ok)
        return check->failed(kindOfEngineError(error), error.databaseText().isEmpty() ? error.text()
                                                                                       : error.databaseText());
    if (first != QLatin1String("ok") && !isDataConstraintReport(first))
        return check->failed(Problem::Damaged, QStringLiteral("The file %1 is damaged: %2").arg(path, first));
    return true;
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, QString* error, RosterFileProblem* problem)
{
    auto fail = [&](Problem::Kind kind, const QString& why, qint64 cutOffAfter = -1) -> std::unique_ptr<Database> {
        if (error)
            *error = why;
        if (problem) {
            problem->kind = kind;
            problem->cutOffAfter = cutOffAfter;
        }
        return nullptr;
    };
    if (problem)
        *problem = Problem();
    const FileCheck file = checkFile(path);
    if (file.problem.kind != Problem::None)
        return fail(file.problem.kind, file.why, file.problem.cutOffAfter);

    const QFileInfo fi(path);
    auto conn = std::make_shared<Connection>();
    conn->name = newConnectionName("qv_roster_");
    conn->path = path;
    conn->canonical = fi.canonicalFilePath();

    OpenCheck check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
        db.setDatabaseName(uriFor(fi.absoluteFilePath(), "rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            check.failed(kindOfEngineError(e), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
    }
    if (check.kind == Problem::None) {
        conn->open = true;
        QSqlDatabase db = conn->db();
        conn->engine = engineOf(db, &check.why);
        if (!conn->engine)
            check.kind = Problem::Unreadable;
    }
    if (check.kind == Problem::None) {
        QSqlDatabase db = conn->db();
        // Only reads until the file has proved to be a whole roster database.
        if (checkTables(db, path, &check) && checkStructure(db, path, &check)) {
            // A write-protected file opens read-only; its stores then fail and are reported.
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(kJournalMode)));
            q.finish();
            q.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(kSynchronous)));
            q.finish();
            q.exec(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kLogLimitBytes));
            q.finish();
            q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kLogPagesBeforeFolding));
            q.finish();
        }
    }
    if (check.kind != Problem::None) {
        conn->open = false;
        dropConnection(conn->name);
        QString why = check.why;
        if (!why.contains(path))
            why = QStringLiteral("The file %1 cannot be opened as a roster: %2").arg(path, why);
        return fail(check.kind, why);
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
bool Database::checkpointLog()
{
    if (!isOpen() || inTransaction())
        return false;
    QSqlQuery q(sql());
    return q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next() && q.value(0).toInt() == 0;
}

qint64 Database::dataVersion() const
{
    if (!isOpen())
        return 0;
    QSqlQuery q(sql());
    return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong() : 0;
}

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
