#include "store/Database.h"

#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qv {

namespace {

// Every commit is on disk when the call returns: the write-ahead log costs one flush per
// commit where a rollback journal costs three or more. close() folds the log back into
// the file, so a closed roster is one complete file again.
const char* const kJournalMode = "WAL";
const char* const kSynchronous = "FULL";
const int kLogLimitBytes = 4 * 1024 * 1024;
const int kBusyTimeoutMs = 1000;

const char* const kSqliteMagic = "SQLite format 3";

std::atomic<int> connectionCounter{0};

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite's URI form lets the open refuse to create a missing file.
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

// A change made through one cursor must not leave another cursor over the same table
// (of this or another connection to the same file) showing old records: every table of
// every file has a generation, bumped on each change, and a cursor whose generation is
// behind reloads before it is read.
QHash<QString, quint64>& generations()
{
    static QHash<QString, quint64> g;
    return g;
}

QString generationKey(const QString& canonicalPath, const QString& table)
{
    return canonicalPath + QLatin1Char('\n') + table.toLower();
}

quint64 generationOf(const QString& key) { return generations().value(key, 0); }


quint64 bumpGeneration(const QString& key) { return ++generations()[key]; }

enum class Kind { Integer, Text, Currency, Boolean };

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

bool isWholeType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString nonNullString(QString s)
{
    if (s.isNull())
        s = QString(QLatin1String(""));
    return s;
}

// Stored value -> the value the program sees.
QVariant fromStore(const QVariant& v, Kind kind)
{
    if (v.isNull())
        return QVariant();
    switch (kind) {
    case Kind::Integer:
        if (isWholeType(v))
            return QVariant(int(v.toLongLong()));
        if (v.typeId() == QMetaType::Double)
            return QVariant(int(std::llround(v.toDouble())));
        return v;
    case Kind::Currency:
        // Kept as whole ten-thousandths, so 7.8 comes back as exactly 7.8.
        if (isWholeType(v))
            return QVariant(double(v.toLongLong()) / 10000.0);
        if (v.typeId() == QMetaType::Double)
            return QVariant(double(std::llround(v.toDouble())) / 10000.0);
        return v;
    case Kind::Boolean:
        if (isWholeType(v) || v.typeId() == QMetaType::Double)
            return QVariant(v.toDouble() != 0.0);
        return v;
    case Kind::Text:
        return QVariant(nonNullString(v.toString()));
    }
    return v;
}

// A value the program sets -> (value to bind, value the cache shows once stored).
bool toStore(const QVariant& in, Kind kind, QVariant* bind, QVariant* shown, QString* error)
{
    if (in.isNull()) {
        *bind = QVariant();
        *shown = QVariant();
        return true;
    }
    switch (kind) {
    case Kind::Integer: {
        qint64 n = 0;
        bool ok = false;
        if (in.typeId() == QMetaType::Double) {
            const double x = in.toDouble();
            ok = std::isfinite(x) && std::fabs(x) < 9.0e15;
            if (ok)
                n = std::llround(x);
        } else if (in.typeId() == QMetaType::Bool) {
            n = in.toBool() ? 1 : 0;
            ok = true;
        } else {
            n = in.toLongLong(&ok);
        }
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            *error = QStringLiteral("The value %1 is not a whole number.").arg(in.toString());
            return false;
        }
        *bind = QVariant(qlonglong(n));
        *shown = QVariant(int(n));
        return true;
    }
    case Kind::Currency: {
        bool ok = false;
        const double x = in.toDouble(&ok);
        if (!ok || !std::isfinite(x) || std::fabs(x) > 9.0e11) {
            *error = QStringLiteral("The value %1 is not an amount.").arg(in.toString());
            return false;
        }
        const qint64 units = std::llround(x * 10000.0);
        *bind = QVariant(qlonglong(units));
        *shown = QVariant(double(units) / 10000.0);
        return true;
    }
    case Kind::Boolean: {
        const bool b = in.toBool();
        *bind = QVariant(qlonglong(b ? 1 : 0));
        *shown = QVariant(b);
        return true;
    }
    case Kind::Text: {
        // A null QString would be bound as "no value"; a text is never that.
        const QString s = nonNullString(in.toString());
        *bind = QVariant(s);
        *shown = QVariant(s);
        return true;
    }
    }
    return false;
}

struct Column {
    QString name;
    Kind kind = Kind::Text;
};

struct Record {
    qint64 rowid = 0;
    std::vector<QVariant> values;
};

// The tables this program reads, with the number of fields it uses of each.
int requiredFields(const QString& table)
{
    if (table.compare(QLatin1String("Roster"), Qt::CaseInsensitive) == 0)
        return 2;
    if (table.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0)
        return 12;
    return -1;
}

// The columns of a table in field order, without a column that only names the rowid
// (it keeps the order stable, it is no field of the record).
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

QString fileProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No roster file was named.");
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("The file %1 does not exist.").arg(path);
    if (!fi.isFile())
        return QStringLiteral("%1 is not a file.").arg(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString());
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray(kSqliteMagic, 16)))
        return QStringLiteral("The file %1 is not a roster database.").arg(path);
    // The engine reads a missing part of a last page as zeros, so a file cut off inside
    // a page would pass every other check.
    int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || f.size() % pageSize != 0)
        return QStringLiteral("The file %1 is damaged: it is cut off.").arg(path);
    return QString();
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

} // namespace

// ---------------------------------------------------------------------------------------

namespace dbdetail {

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
    static QMultiHash<QString, Connection*>& registry()
    {
        static QMultiHash<QString, Connection*> r;
        return r;
    }

    bool checkpoint()
    {
        QSqlQuery q(db());
        return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next() && q.value(0).toInt() == 0;
    }

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    bool exec(const QString& sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql)) {
            lastError = queryError(q);
            return false;
        }
        return true;
    }

    QString key(const QString& table) const { return generationKey(canonical, table); }

    // After a change: the writer's own cursor is up to date, every other one reloads.
    void changed(const QString& table, Listener* writer)
    {
        const QString k = key(table);
        const quint64 g = bumpGeneration(k);
        if (writer)
            writer->seenGeneration() = g;
        if (depth > 0)
            touched.insert(k);
    }

    // A transaction's changes became visible to other connections: they reload, while
    // this connection's up-to-date cursors already hold them.
    void committed()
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

    void rolledBack()
    {
        for (const QString& k : std::as_const(touched))
            bumpGeneration(k);
        touched.clear();
    }

    // Undoes the running transaction at once; later changes are refused until it ends.
    void abandon()
    {
        if (depth == 0 || doomed)
            return;
        QSqlQuery q(db());
        q.exec(QStringLiteral("ROLLBACK")); // fails harmlessly when the engine already rolled back
        doomed = true;
        rolledBack();
    }

    bool begin()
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

    bool commit()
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

    void rollback()
    {
        if (depth == 0)
            return;
        abandon();
        if (--depth == 0)
            doomed = false;
    }

    void close()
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
};

} // namespace dbdetail

using dbdetail::Connection;

struct Database::Impl {
    std::shared_ptr<Connection> conn;
};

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
    conn->name = QStringLiteral("qv_roster_%1").arg(connectionCounter.fetch_add(1));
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

// ---------------------------------------------------------------------------------------

struct Dynaset::Impl : Connection::Listener {
    enum class Mode { None, Edit, AddNew };

    std::shared_ptr<Connection> conn;
    QString table;
    QString key;
    std::vector<Column> columns;
    std::vector<Record> records;
    int pos = 0;              // -1 before the first record, records.size() past the last
    quint64 seen = 0;
    Mode mode = Mode::None;
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    QString lastError;

    ~Impl() override { detach(); }

    void detach()
    {
        if (!conn)
            return;
        auto& ls = conn->listeners;
        ls.erase(std::remove(ls.begin(), ls.end(), this), ls.end());
        conn.reset();
    }

    void connectionClosed() override
    {
        records.clear();
        pos = 0;
        mode = Mode::None;
        detach();
    }
    QString tableKey() const override { return key; }
    quint64& seenGeneration() override { return seen; }

    int count() const { return int(records.size()); }
    bool onRecord() const { return pos >= 0 && pos < count(); }

    bool load()
    {
        QSqlDatabase db = conn->db();
        std::vector<Column> cols;
        if (!readColumns(db, table, &cols, &lastError))
            return false;
        QString select = QStringLiteral("SELECT rowid");
        for (const Column& c : cols)
            select += QStringLiteral(", ") + quoted(c.name);
        select += QStringLiteral(" FROM ") + quoted(table) + QStringLiteral(" ORDER BY rowid");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(select)) {
            lastError = queryError(q);
            return false;
        }
        std::vector<Record> recs;
        while (q.next()) {
            Record r;
            r.rowid = q.value(0).toLongLong();
            r.values.reserve(cols.size());
            for (size_t i = 0; i < cols.size(); ++i)
                r.values.push_back(fromStore(q.value(int(i) + 1), cols[i].kind));
            recs.push_back(std::move(r));
        }
        if (q.lastError().type() != QSqlError::NoError) {
            lastError = queryError(q);
            return false;
        }
        columns = std::move(cols);
        records = std::move(recs);
        return true;
    }

    // Before every read: catch up with changes made through another cursor.
    void refresh()
    {
        if (!conn || !conn->open)
            return;
        const quint64 g = generationOf(key);
        if (g == seen)
            return;
        seen = g;
        load();
        pos = std::clamp(pos, -1, count());
    }

    bool refuse(const QString& why)
    {
        lastError = why;
        return false;
    }

    bool writable()
    {
        if (!conn || !conn->open)
            return refuse(QStringLiteral("The roster file is closed."));
        if (conn->doomed)
            return refuse(QStringLiteral("The changes were rolled back; the transaction must end first."));
        return true;
    }

    // A failed change inside a transaction undoes the whole transaction.
    bool failed(const QString& why)
    {
        lastError = why;
        conn->lastError = why;
        if (conn->depth > 0)
            conn->abandon();
        return false;
    }

    void endEdit()
    {
        mode = Mode::None;
        buffer.clear();
        dirty.clear();
    }

    bool update()
    {
        if (mode == Mode::None)
            return refuse(QStringLiteral("No record is being edited."));
        const Mode m = mode;
        std::vector<QVariant> buf = std::move(buffer);
        std::vector<bool> changed = std::move(dirty);
        // Whatever happens, the cursor shows only what is stored.
        endEdit();
        if (!writable())
            return false;

        std::vector<QVariant> binds(columns.size()), shown(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            QString why;
            if (!toStore(buf[i], columns[i].kind, &binds[i], &shown[i], &why))
                return failed(why);
        }

        QSqlQuery q(conn->db());
        if (m == Mode::Edit) {
            if (!onRecord())
                return refuse(QStringLiteral("There is no current record."));
            QStringList sets;
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    sets << quoted(columns[i].name) + QStringLiteral(" = ?");
            if (sets.isEmpty())
                return true;
            q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table), sets.join(QStringLiteral(", "))));
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    q.addBindValue(binds[i]);
            q.addBindValue(QVariant(qlonglong(records[size_t(pos)].rowid)));
            if (!q.exec())
                return failed(queryError(q));
            if (q.numRowsAffected() != 1)
                return failed(QStringLiteral("The record is no longer in the roster file."));
            Record& r = records[size_t(pos)];
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    r.values[i] = shown[i];
        } else {
            QStringList names, marks;
            for (size_t i = 0; i < columns.size(); ++i) {
                if (changed[i]) {
                    names << quoted(columns[i].name);
                    marks << QStringLiteral("?");
                }
            }
            if (names.isEmpty())
                q.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table)));
            else
                q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    q.addBindValue(binds[i]);
            if (!q.exec())
                return failed(queryError(q));
            Record r;
            r.rowid = q.lastInsertId().toLongLong();
            r.values = shown;
            // rowid order is the order of adding: a new rowid is above every existing one.
            records.push_back(std::move(r));
            pos = count() - 1;
        }
        conn->changed(table, this);
        return true;
    }

    bool deleteCurrent()
    {
        if (mode != Mode::None)
            endEdit();
        if (!writable())
            return false;
        if (!onRecord())
            return refuse(QStringLiteral("There is no current record."));
        QSqlQuery q(conn->db());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table)));
        q.addBindValue(QVariant(qlonglong(records[size_t(pos)].rowid)));
        if (!q.exec())
            return failed(queryError(q));
        if (q.numRowsAffected() != 1)
            return failed(QStringLiteral("The record is no longer in the roster file."));
        records.erase(records.begin() + pos);
        conn->changed(table, this);
        return true;
    }
};

std::unique_ptr<Dynaset> Dynaset::open(Database& db, const QString& table, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<Dynaset> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (requiredFields(table) < 0)
        return fail(QStringLiteral("There is no table %1 in a roster.").arg(table));
    if (!db.isOpen())
        return fail(QStringLiteral("The roster file is closed."));
    auto impl = std::make_unique<Impl>();
    impl->conn = db.d->conn;
    impl->table = table;
    impl->key = impl->conn->key(table);
    impl->seen = generationOf(impl->key);
    if (!impl->load()) {
        const QString why = impl->lastError;
        impl->conn.reset();
        return fail(why);
    }
    impl->conn->listeners.push_back(impl.get());
    std::unique_ptr<Dynaset> result(new Dynaset);
    result->d = std::move(impl);
    return result;
}

Dynaset::~Dynaset() = default;

void Dynaset::close()
{
    d->connectionClosed();
}

bool Dynaset::moveFirst()
{
    d->refresh();
    d->endEdit();
    d->pos = 0;
    return d->count() > 0;
}

bool Dynaset::moveLast()
{
    d->refresh();
    d->endEdit();
    if (d->count() == 0) {
        d->pos = 0;
        return false;
    }
    d->pos = d->count() - 1;
    return true;
}

bool Dynaset::moveNext()
{
    d->refresh();
    d->endEdit();
    if (d->pos >= d->count())
        return false;
    ++d->pos;
    return d->onRecord();
}

bool Dynaset::movePrevious()
{
    d->refresh();
    d->endEdit();
    if (d->pos < 0)
        return false;
    --d->pos;
    return d->onRecord();
}

bool Dynaset::moveTo(int index)
{
    d->refresh();
    d->endEdit();
    if (index < 0 || index >= d->count()) {
        d->pos = d->count();
        return false;
    }
    d->pos = index;
    return true;
}

bool Dynaset::eof() const
{
    d->refresh();
    return d->count() == 0 || d->pos >= d->count();
}

bool Dynaset::bof() const
{
    d->refresh();
    return d->count() == 0 || d->pos < 0;
}

int Dynaset::position() const
{
    d->refresh();
    return d->onRecord() ? d->pos : -1;
}

int Dynaset::recordCount() const
{
    d->refresh();
    return d->count();
}

int Dynaset::fieldCount() const { return int(d->columns.size()); }

QVariant Dynaset::field(int pos) const
{
    d->refresh();
    if (pos < 0 || pos >= int(d->columns.size()))
        return QVariant();
    if (d->mode != Impl::Mode::None)
        return d->buffer[size_t(pos)];
    if (!d->onRecord())
        return QVariant();
    return d->records[size_t(d->pos)].values[size_t(pos)];
}

QVariant Dynaset::value(int index, int pos) const
{
    d->refresh();
    if (index < 0 || index >= d->count() || pos < 0 || pos >= int(d->columns.size()))
        return QVariant();
    return d->records[size_t(index)].values[size_t(pos)];
}

bool Dynaset::edit()
{
    d->refresh();
    if (!d->writable())
        return false;
    if (!d->onRecord())
        return d->refuse(QStringLiteral("There is no current record."));
    d->mode = Impl::Mode::Edit;
    d->buffer = d->records[size_t(d->pos)].values;
    d->dirty.assign(d->columns.size(), false);
    return true;
}

bool Dynaset::addNew()
{
    d->refresh();
    if (!d->writable())
        return false;
    d->mode = Impl::Mode::AddNew;
    d->buffer.assign(d->columns.size(), QVariant());
    d->dirty.assign(d->columns.size(), false);
    return true;
}

bool Dynaset::setField(int pos, const QVariant& value)
{
    if (d->mode == Impl::Mode::None)
        return d->refuse(QStringLiteral("No record is being edited."));
    if (pos < 0 || pos >= int(d->columns.size()))
        return d->refuse(QStringLiteral("There is no field %1.").arg(pos));
    QVariant bind, shown;
    QString why;
    if (!toStore(value, d->columns[size_t(pos)].kind, &bind, &shown, &why))
        return d->refuse(why);
    d->buffer[size_t(pos)] = shown;
    d->dirty[size_t(pos)] = true;
    return true;
}

bool Dynaset::update()
{
    d->refresh();
    return d->update();
}

void Dynaset::cancelUpdate() { d->endEdit(); }

bool Dynaset::deleteCurrent()
{
    d->refresh();
    return d->deleteCurrent();
}

QString Dynaset::lastError() const { return d->lastError; }

// ---------------------------------------------------------------------------------------

bool CreateRosterTemplate(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file was named for the roster template."));
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("The file %1 already exists.").arg(path));

    const QString name = QStringLiteral("qv_template_%1").arg(connectionCounter.fetch_add(1));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(uriFor(QFileInfo(path).absoluteFilePath(), "rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            auto run = [&](const QString& sql) {
                if (why.isEmpty() && !q.exec(sql))
                    why = queryError(q);
            };
            // A plain single file, because new rosters are copies of it.
            run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            run(QStringLiteral("PRAGMA user_version = 1"));
            run(QStringLiteral("BEGIN"));
            // Id only fixes the order of adding for good; it is no field of a record.
            run(QStringLiteral("CREATE TABLE Roster ("
                               "Name TEXT CHECK (length(Name) <= 50), "
                               "Cells TEXT, "
                               "Id INTEGER PRIMARY KEY)"));
            run(QStringLiteral("CREATE TABLE Settings ("
                               "WeekLength INTEGER, Title TEXT, DayWidth INTEGER, NamesWidth INTEGER, "
                               "RosterFontName TEXT, RosterFontSize CURRENCY, RosterFontBold BOOLEAN, "
                               "RosterFontItalic BOOLEAN, TitleFontName TEXT, TitleFontSize CURRENCY, "
                               "TitleFontBold BOOLEAN, TitleFontItalic BOOLEAN, "
                               "Id INTEGER PRIMARY KEY)"));
            if (why.isEmpty()) {
                q.prepare(QStringLiteral("INSERT INTO Roster (Name, Cells) VALUES (?, ?)"));
                q.addBindValue(QString(QLatin1String("")));
                q.addBindValue(QStringLiteral("~"));
                if (!q.exec())
                    why = queryError(q);
            }
            if (why.isEmpty()) {
                q.prepare(QStringLiteral("INSERT INTO Settings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"));
                const QVariantList values = {5,       QStringLiteral("RIREVI ROZIZUDI HOLIDAYS"),
                                             286,     2010,
                                             QStringLiteral("Arial"), qlonglong(78000), 1, 0,
                                             QStringLiteral("Arial"), qlonglong(160000), 1, 0};
                for (const QVariant& v : values)
                    q.addBindValue(v);
                if (!q.exec())
                    why = queryError(q);
            }
            run(QStringLiteral("COMMIT"));
            q.finish();
        }
    }
    dropConnection(name);
    if (!why.isEmpty()) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return fail(why);
    }
    return true;
}

bool CopyRosterFile(const QString& from, const QString& to, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo source(from);
    if (from.isEmpty() || !source.isFile())
        return fail(QStringLiteral("The file %1 does not exist.").arg(from));
    if (to.isEmpty())
        return fail(QStringLiteral("No file was named to copy %1 to.").arg(from));
    const QFileInfo target(to);
    const QString sourceKey = source.canonicalFilePath();
    if (target.exists()) {
        if (target.canonicalFilePath() == sourceKey)
            return true;
        if (Connection::registry().contains(target.canonicalFilePath()))
            return fail(QStringLiteral("The file %1 is open.").arg(to));
    }

    // Committed changes still in the source's log belong in the copy.
    const QString sourceLog = from + QStringLiteral("-wal");
    if (QFileInfo(sourceLog).size() > 0) {
        const QList<Connection*> open = Connection::registry().values(sourceKey);
        bool folded = false;
        for (Connection* c : open)
            if (c->depth == 0 && c->checkpoint()) {
                folded = true;
                break;
            }
        if (!folded && open.isEmpty()) {
            // A log left by a crash: opening recovers it, closing folds it in.
            QString why;
            auto db = Database::open(from, &why);
            if (!db)
                return fail(why);
            db->close();
            folded = QFileInfo(sourceLog).size() == 0;
        }
        if (!folded)
            return fail(QStringLiteral("The file %1 is busy and cannot be copied now.").arg(from));
    }

    const QString temp = to + QStringLiteral(".copying");
    QFile::remove(temp);
    QFile in(from);
    if (!in.copy(temp))
        return fail(QStringLiteral("The file %1 could not be copied to %2: %3").arg(from, to, in.errorString()));
    // A copy of a write-protected template must still take the roster's changes.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ReadOwner | QFile::WriteOwner);
    // A log or journal of the file being replaced would be played into the copy.
    for (const char* side : {"-wal", "-shm", "-journal"})
        QFile::remove(to + QLatin1String(side));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return fail(QStringLiteral("The file %1 could not be replaced: %2").arg(to, why));
    }
    return true;
}

void ReportStoreFailure(const QString& detail)
{
    QString text = QStringLiteral("ERROR: The change was not stored in the roster file.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r\r") + detail;
    platform().msgBox(text, MbStop, appTitle());
}

} // namespace qv
