/*
 * Gives a record-by-record cursor over one roster table, held wholly in memory. open reads the
 * table's layout and loads every record in rowid order straight through the SQLite API, converting
 * each stored value to the form the program sees; text is kept as UTF-8 CellText and decoded only
 * when read as a value. Every read first calls refresh, which reloads when the table's generation
 * differs from the one this cursor last saw. edit or addNew starts a buffer, setField converts and
 * marks fields, and update writes only the marked fields with UPDATE or INSERT, then patches the
 * cache to match.
 */
#include "store/Database.h"

#include "store/CellString.h"
#include "store/StoreDetail.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

using namespace dbdetail;

namespace {

// Only integer types count; each caller handles a double such as 7.8 separately.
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

// Turns a null QString into an empty one, so a text field read or written never becomes no value.
QString nonNullString(QString s)
{
    if (s.isNull())
        s = QString(QLatin1String(""));
    return s;
}

// A text is kept as its UTF-8 bytes, half the size of its characters, and becomes a QString
// when it is read. A QString those bytes cannot give back exactly (one with half of a
// surrogate pair) is kept as it is.
QVariant keptText(const QString& s)
{
    if (!s.isValidUtf16())
        return QVariant(s);
    return QVariant::fromValue(CellText(s));
}

// Null unless the variant holds a CellText; the pointer points into the variant and lives only as
// long as it does.
const CellText* keptBytes(const QVariant& kept)
{
    return kept.metaType() == QMetaType::fromType<CellText>() ? static_cast<const CellText*>(kept.constData())
                                                               : nullptr;
}

// A value as kept -> the value the program sees.
QVariant shownValue(const QVariant& kept)
{
    if (const CellText* text = keptBytes(kept))
        return QVariant(nonNullString(text->toString()));
    return kept;
}

// Stored value -> the value the program sees.
QVariant fromStore(const QVariant& v, Kind kind)
{
    // A stored NULL stays no value for every kind.
    if (v.isNull())
        return QVariant();
    switch (kind) {
    case Kind::Integer:
        // Whole stored numbers are narrowed to int, and a double is rounded, so 3.5 becomes 4.
        // Anything else, such as a text, is passed on unchanged.
        if (isWholeType(v))
            return QVariant(int(v.toLongLong()));
        if (v.typeId() == QMetaType::Double)
            return QVariant(int(std::llround(v.toDouble())));
        return v;
    case Kind::Currency:
        // Kept as whole ten-thousandths, so 7.8 comes back as exactly 7.8.
        if (isWholeType(v))
            return QVariant(double(v.toLongLong()) / 10000.0);
        // A double is rounded to whole units first: 77999.6 becomes 78000 and reads as 7.8.
        if (v.typeId() == QMetaType::Double)
            return QVariant(double(std::llround(v.toDouble())) / 10000.0);
        return v;
    case Kind::Boolean:
        // Any nonzero number is true; a text is passed on as it is.
        if (isWholeType(v) || v.typeId() == QMetaType::Double)
            return QVariant(v.toDouble() != 0.0);
        return v;
    case Kind::Text:
        // A text column converts whatever was stored, a number included, to its text.
        return keptText(nonNullString(v.toString()));
    }
    return v;
}

// A value the program sets -> (value to bind, value the cache shows once stored). A text
// given as a CellText is decoded for binding only when it is written (bound is true).
bool toStore(const QVariant& in, Kind kind, QVariant* bind, QVariant* shown, QString* error, bool bound = true)
{
    // A null input stores NULL whatever the kind.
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
            // Doubles hold every whole number below about 9.007e15 exactly, so this bound keeps
            // llround exact and clear of overflow before the int range check.
            ok = std::isfinite(x) && std::fabs(x) < 9.0e15;
            if (ok)
                n = std::llround(x);
        } else if (in.typeId() == QMetaType::Bool) {
            n = in.toBool() ? 1 : 0;
            ok = true;
        } else {
            // Other types, texts included, convert only when they read as whole numbers: "12"
            // gives 12, while "1.5" fails.
            n = in.toLongLong(&ok);
        }
        // Example: 3000000000 converts but exceeds int's maximum of 2147483647, so it is refused.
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
        // The 9e11 bound keeps x times 10000 under 9e15, where llround is exact.
        if (!ok || !std::isfinite(x) || std::fabs(x) > 9.0e11) {
            *error = QStringLiteral("The value %1 is not an amount.").arg(in.toString());
            return false;
        }
        // Example: 7.8 becomes 78000 units, and the shown value is 78000 / 10000, the same double
        // a later load gives.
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
        // A CellText is kept as given, so that its owner and the cursor share its bytes.
        if (const CellText* text = keptBytes(in); text && !text->isNull()) {
            *bind = bound ? QVariant(nonNullString(text->toString())) : QVariant();
            *shown = in;
            return true;
        }
        // A null QString would be bound as "no value"; a text is never that.
        const QString s = nonNullString(in.toString());
        *bind = QVariant(s);
        *shown = keptText(s);
        return true;
    }
    }
    // Reached only for a kind outside the enum, leaving bind and shown unset.
    return false;
}

// A value as the engine holds it, in the types Qt's driver would give.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    // The type follows the engine's storage class for this value, not the column's declared type.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    // Text, the remaining storage class, is decoded from the UTF-8 the engine returns.
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    }
}

// A text field straight from the engine's UTF-8 into the bytes kept, with no string between.
QVariant textValue(sqlite3_stmt* st, int i, CellTextBlocks& blocks)
{
    // A text column holding a number, a blob or NULL goes through the general conversion instead.
    if (sqlite3_column_type(st, i) != SQLITE_TEXT)
        return fromStore(columnValue(st, i), Kind::Text);
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    // A null text pointer is given 0 bytes, so blocks.add never gets a byte count without bytes.
    return QVariant::fromValue(blocks.add(p, p ? n : 0));
}

// One loaded record: the rowid that UPDATE and DELETE address it by, and its field values in kept
// form.
struct Record {
    qint64 rowid = 0;
    std::vector<QVariant> values;
};

} // namespace

// Listens to the connection, so that closing the connection empties the cursor.
struct TableCursor::Impl : Connection::Listener {
    enum class Mode { None, Edit, AddNew };

    std::shared_ptr<Connection> conn;
    QString table;
    QString key;
    std::vector<Column> columns;
    QString identity;         // how the engine is told which record is meant
    std::vector<Record> records;
    int pos = 0;              // -1 before the first record, records.size() past the last
    // The table generation that records reflects; refresh compares it with the current one.
    quint64 seen = 0;
    Mode mode = Mode::None;
    // During edit or addNew, the record as it will be stored, in kept form; dirty marks the fields
    // setField touched.
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    QString lastError;

    ~Impl() override { detach(); }

    // Can be called twice: with conn reset, the second call returns at once.
    void detach()
    {
        if (!conn)
            return;
        auto& ls = conn->listeners;
        ls.erase(std::remove(ls.begin(), ls.end(), this), ls.end());
        conn.reset();
    }

    // Empties the cursor, so that reads find no records and writable refuses writes as the file
    // being closed.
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

    // On failure lastError is set, and columns, identity and records keep what they held, since
    // they are replaced only at the end.
    bool load()
    {
        QSqlDatabase db = conn->db();
        TableLayout layout;
        if (!readLayout(db, table, &layout, &lastError))
            return false;
        if (layout.identity.isEmpty()) {
            lastError = QStringLiteral("The records of the %1 table cannot be told apart.").arg(table);
            return false;
        }
        const std::vector<Column>& cols = layout.columns;
        // The rowid is selected first, so layout field i is result column i + 1.
        QString select = QStringLiteral("SELECT ") + layout.identity;
        for (const Column& c : cols)
            select += QStringLiteral(", ") + quoted(c.name);
        select += QStringLiteral(" FROM ") + quoted(table) + QStringLiteral(" ORDER BY ") + layout.identity;
        // Straight from the engine: a text goes from the file's UTF-8 into its string in
        // one conversion, where Qt's driver would convert it twice.
        sqlite3* engine = conn->engine;
        const QByteArray sql = select.toUtf8();
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
            lastError = QString::fromUtf8(sqlite3_errmsg(engine));
            // Prepare may leave a null statement on failure, and finalizing a null statement does
            // nothing.
            sqlite3_finalize(raw);
            return false;
        }
        // The unique_ptr finalizes the statement on every return below.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
        std::vector<Record> recs;
        CellTextBlocks blocks;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            Record r;
            r.rowid = sqlite3_column_int64(st.get(), 0);
            r.values.reserve(cols.size());
            for (size_t i = 0; i < cols.size(); ++i)
                r.values.push_back(cols[i].kind == Kind::Text ? textValue(st.get(), int(i) + 1, blocks)
                                                              : fromStore(columnValue(st.get(), int(i) + 1), cols[i].kind));
            recs.push_back(std::move(r));
        }
        blocks.finish();
        // A step that stops with an error instead of SQLITE_DONE drops the records read so far.
        if (rc != SQLITE_DONE) {
            lastError = QString::fromUtf8(sqlite3_errmsg(engine));
            return false;
        }
        columns = std::move(layout.columns);
        identity = layout.identity;
        records = std::move(recs);
        // The records are held here now: the engine's copies of the pages they came from
        // would only double them.
        sqlite3_db_release_memory(engine);
        return true;
    }

    // Before every read: catch up with changes made through another cursor.
    void refresh()
    {
        if (!conn || !conn->open)
            return;
        const quint64 g = generationOf(key);
        // Equal generations mean no change since the last load, and then no work is done.
        if (g == seen)
            return;
        seen = g;
        load();
        // Records may have been added or removed, so the position is clamped: at 5 with 3 records
        // left, it becomes 3, past the last.
        pos = std::clamp(pos, -1, count());
    }

    bool refuse(const QString& why)
    {
        lastError = why;
        return false;
    }

    // Refuses while conn is gone or closed, and while the running transaction is doomed, until
    // that transaction ends.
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
        // Unlike refuse, this also sets the connection's error and, inside a transaction, undoes
        // the transaction, after which writable refuses further writes.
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

    // Converts the marked fields, writes them and updates the cached record; with no edit started
    // it only reports an error.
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

        // Only what changed is converted and written: a field the file holds in a form
        // this program would not write (a name longer than allowed) stays as it is.
        std::vector<QVariant> binds(columns.size()), shown(columns.size());
        // A conversion failure counts as a failed change, so inside a transaction it undoes the
        // transaction.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!changed[i])
                continue;
            QString why;
            if (!toStore(buf[i], columns[i].kind, &binds[i], &shown[i], &why))
                return failed(why);
        }

        QSqlQuery q(conn->db());
        if (m == Mode::Edit) {
            // A refresh between edit and update can leave the cursor off any record.
            if (!onRecord())
                return refuse(QStringLiteral("There is no current record."));
            QStringList sets;
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    sets << quoted(columns[i].name) + QStringLiteral(" = ?");
            // An edit that changed nothing writes nothing and reports success.
            if (sets.isEmpty())
                return true;
            q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(quoted(table), sets.join(QStringLiteral(", ")), identity));
            for (size_t i = 0; i < columns.size(); ++i)
                if (changed[i])
                    q.addBindValue(binds[i]);
            // The record is addressed by its rowid, under the identity name load found.
            q.addBindValue(QVariant(qlonglong(records[size_t(pos)].rowid)));
            QString why;
            if (!conn->changeOne(q, &why))
                return failed(why);
            // The changed fields are copied into the cache, as stored values, only after the write
            // succeeds.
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
            // With no field set, the engine's defaults fill the new record.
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
            // Fields never set stay no value in the cache.
            r.values = shown;
            // rowid order is the order of adding: a new rowid is above every existing one.
            records.push_back(std::move(r));
            // The cursor moves onto the added record.
            pos = count() - 1;
        }
        conn->changed(table, this);
        return true;
    }

    bool deleteCurrent()
    {
        // A pending edit is dropped, not written.
        if (mode != Mode::None)
            endEdit();
        if (!writable())
            return false;
        if (!onRecord())
            return refuse(QStringLiteral("There is no current record."));
        QSqlQuery q(conn->db());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table), identity));
        q.addBindValue(QVariant(qlonglong(records[size_t(pos)].rowid)));
        QString why;
        if (!conn->changeOne(q, &why))
            return failed(why);
        // pos is kept, so the cursor now stands on the record that followed, or past the last if
        // the deleted record was last.
        records.erase(records.begin() + pos);
        conn->changed(table, this);
        return true;
    }
};

std::unique_ptr<TableCursor> TableCursor::open(Database& db, const QString& table, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<TableCursor> {
        if (error)
            *error = why;
        return nullptr;
    };
    // Names outside the roster's tables are refused before the file is touched.
    if (requiredFields(table) < 0)
        return fail(QStringLiteral("There is no table %1 in a roster.").arg(table));
    if (!db.isOpen())
        return fail(QStringLiteral("The roster file is closed."));
    auto impl = std::make_unique<Impl>();
    impl->conn = db.d->conn;
    impl->table = table;
    impl->key = impl->conn->key(table);
    // The generation is read before loading, so the first read does not load the table again.
    impl->seen = generationOf(impl->key);
    if (!impl->load()) {
        const QString why = impl->lastError;
        // The failed cursor was never registered as a listener; clearing conn makes detach return
        // at once.
        impl->conn.reset();
        return fail(why);
    }
    // The cursor is registered only once loaded, so only working cursors hear of the connection
    // closing.
    impl->conn->listeners.push_back(impl.get());
    std::unique_ptr<TableCursor> result(new TableCursor);
    result->d = std::move(impl);
    return result;
}

TableCursor::~TableCursor() = default;

// Detaches from the connection and empties the cursor; the connection itself stays open.
void TableCursor::close()
{
    d->connectionClosed();
}

// Every move drops an edit in progress. On an empty table pos becomes 0, which is both eof and
// bof.
bool TableCursor::moveFirst()
{
    d->refresh();
    d->endEdit();
    d->pos = 0;
    return d->count() > 0;
}

bool TableCursor::moveLast()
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

// From -1, before the first record, this steps onto record 0; at count it stays put.
bool TableCursor::moveNext()
{
    d->refresh();
    d->endEdit();
    if (d->pos >= d->count())
        return false;
    ++d->pos;
    return d->onRecord();
}

// Stops at -1, before the first record: from 0 it moves there and returns false.
bool TableCursor::movePrevious()
{
    d->refresh();
    d->endEdit();
    if (d->pos < 0)
        return false;
    --d->pos;
    return d->onRecord();
}

// An out-of-range index puts the cursor past the last record, so eof becomes true.
bool TableCursor::moveTo(int index)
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

bool TableCursor::eof() const
{
    d->refresh();
    // An empty table is both eof and bof.
    return d->count() == 0 || d->pos >= d->count();
}

bool TableCursor::bof() const
{
    d->refresh();
    return d->count() == 0 || d->pos < 0;
}

int TableCursor::position() const
{
    d->refresh();
    return d->onRecord() ? d->pos : -1;
}

int TableCursor::recordCount() const
{
    d->refresh();
    return d->count();
}

int TableCursor::fieldCount() const { return int(d->columns.size()); }

QVariant TableCursor::field(int pos) const
{
    d->refresh();
    if (pos < 0 || pos >= int(d->columns.size()))
        return QVariant();
    // While editing, fields come from the buffer, so a setField shows before update.
    if (d->mode != Impl::Mode::None)
        return shownValue(d->buffer[size_t(pos)]);
    if (!d->onRecord())
        return QVariant();
    return shownValue(d->records[size_t(d->pos)].values[size_t(pos)]);
}

QVariant TableCursor::value(int index, int pos) const
{
    d->refresh();
    if (index < 0 || index >= d->count() || pos < 0 || pos >= int(d->columns.size()))
        return QVariant();
    return shownValue(d->records[size_t(index)].values[size_t(pos)]);
}

// Returns the kept bytes with no UTF-8 decode; a text kept as QString (one not valid UTF-16) is
// made into a CellText.
CellText TableCursor::text(int index, int pos) const
{
    d->refresh();
    if (index < 0 || index >= d->count() || pos < 0 || pos >= int(d->columns.size()))
        return CellText();
    const QVariant& kept = d->records[size_t(index)].values[size_t(pos)];
    if (kept.isNull())
        return CellText();
    if (const CellText* bytes = keptBytes(kept))
        return *bytes;
    return CellText(nonNullString(kept.toString()));
}

bool TableCursor::edit()
{
    d->refresh();
    if (!d->writable())
        return false;
    if (!d->onRecord())
        return d->refuse(QStringLiteral("There is no current record."));
    d->mode = Impl::Mode::Edit;
    // The buffer starts as a copy of the current record's kept values.
    d->buffer = d->records[size_t(d->pos)].values;
    d->dirty.assign(d->columns.size(), false);
    return true;
}

bool TableCursor::addNew()
{
    d->refresh();
    if (!d->writable())
        return false;
    // addNew needs no current record; all fields start as no value and unmarked.
    d->mode = Impl::Mode::AddNew;
    d->buffer.assign(d->columns.size(), QVariant());
    d->dirty.assign(d->columns.size(), false);
    return true;
}

bool TableCursor::setField(int pos, const QVariant& value)
{
    if (d->mode == Impl::Mode::None)
        return d->refuse(QStringLiteral("No record is being edited."));
    if (pos < 0 || pos >= int(d->columns.size()))
        return d->refuse(QStringLiteral("There is no field %1.").arg(pos));
    QVariant bind, shown;
    QString why;
    // The value is checked and converted now, without touching the file. A bad value is refused
    // here and, unlike a failed update, does not undo a running transaction.
    if (!toStore(value, d->columns[size_t(pos)].kind, &bind, &shown, &why, false))
        return d->refuse(why);
    d->buffer[size_t(pos)] = shown;
    d->dirty[size_t(pos)] = true;
    return true;
}

bool TableCursor::update()
{
    // Refreshing first may move or clear the current record, and Impl::update then refuses an edit
    // whose record is gone.
    d->refresh();
    return d->update();
}

// Drops the buffer without writing; the cached record is unchanged.
void TableCursor::cancelUpdate() { d->endEdit(); }

bool TableCursor::deleteCurrent()
{
    d->refresh();
    // Any edit in progress is dropped rather than written before the delete.
    return d->deleteCurrent();
}

QString TableCursor::lastError() const { return d->lastError; }

} // namespace qv
