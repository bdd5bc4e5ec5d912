/*
 * Tests the roster store on real SQLite files: making the template, classifying files that cannot
 * be opened, reaching records by rowid when columns take its names, reading and writing values by
 * field kind, transactions, refused writes, and what close, copy and a killed process leave on
 * disk. The Records wrapper turns RecordTable's identities into positions in the natural order,
 * fetching the identity afresh for each store or removal. rawExec and rawValue reach a file or an
 * open connection with plain SQL, beside the code under test. Each test gets its own file in a
 * temporary directory from newRoster. Started with --store-until-killed and a path, the same
 * executable becomes the crash test's child instead of running the tests.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include <sqlite3.h>

#include "support/ReadOnlyLock.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/RecordTable.h"
#include "store/SettingsRecord.h"
#include "store/StoreDetail.h"

using namespace qv;

namespace {

// The first day the crash child stores. Store i writes day kFirstDay + i, and the parent reads
// that day back.
const int kFirstDay = 36375;

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The same seed gives the same bytes, so the garbage files of the open tests are alike on every
// run.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(rng.bounded(256));
    return b;
}

// A table's records by their place in the natural order, read afresh on every call.
class Records {
public:
    // Returns null when RecordTable::open refuses the table, with the reason in error when error
    // is given.
    static std::unique_ptr<Records> open(Database& db, const QString& table, QString* error = nullptr)
    {
        auto t = RecordTable::open(db, table, error);
        return t ? std::unique_ptr<Records>(new Records(std::move(*t))) : nullptr;
    }
    int recordCount() const { return t.recordCount(); }
    int fieldCount() const { return t.fieldCount(); }
    // An index or position outside the record gives an invalid QVariant rather than a failure.
    // recordAt returns an empty record for an index out of range.
    QVariant value(int index, int pos) const
    {
        const std::vector<QVariant> r = t.recordAt(index);
        return pos >= 0 && pos < int(r.size()) ? r[size_t(pos)] : QVariant();
    }
    // Reads field 0 of each record in the natural order. The callback returns true so that the
    // read goes on to the end.
    QStringList names() const
    {
        QStringList out;
        t.read([&](const RecordView& r) {
            out << r.value(0).toString();
            return true;
        });
        return out;
    }
    // Looks up the identity at index just before the update, so a store made after removals
    // reaches the record now at that place. An index with no record is refused with a message of
    // its own.
    bool store(int index, const RecordFields& fields)
    {
        const qint64 id = idAt(index);
        return id ? t.update(id, fields) : refuse();
    }
    bool store(int index, int pos, const QVariant& value) { return store(index, {{pos, value}}); }
    // Inserts a name into field 0 and cells into field 1. The default cells are those of a row
    // with no entries.
    bool add(const QVariant& name, const QVariant& cells = QStringLiteral("~"))
    {
        return t.insert({{0, name}, {1, cells}});
    }
    bool removeAt(int index)
    {
        const qint64 id = idAt(index);
        return id ? t.remove(id) : refuse();
    }
    // A refusal from the position lookup takes precedence over the table's own last error. idAt
    // clears that refusal at the start of each store or removal, so it never outlives its call.
    QString lastError() const { return why.isEmpty() ? t.lastError() : why; }
    // Public, so that tests can call the table directly with identities they keep.
    RecordTable t;

private:
    explicit Records(RecordTable table) : t(std::move(table)) {}
    // Reads every identity in the natural order on each call and returns the one at index. It
    // returns 0 when the read fails or index is out of range, and callers take 0 as no record.
    qint64 idAt(int index)
    {
        why.clear();
        std::vector<qint64> ids;
        return t.ids(&ids) && index >= 0 && index < int(ids.size()) ? ids[size_t(index)] : 0;
    }
    bool refuse()
    {
        why = QStringLiteral("There is no record there.");
        return false;
    }
    QString why;
};

QStringList names(const Records& dn) { return dn.names(); }

// Runs a plain SQL statement on a file through a connection of its own.
QString rawExec(const QString& path, const QStringList& statements)
{
    // A random connection name keeps this connection apart from any other one in the process,
    // including the Database's own.
    const QString name = QStringLiteral("raw_%1").arg(QRandomGenerator::global()->generate());
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // QSQLITE creates a missing file on open. The open tests use this to make SQLite files of
        // their own.
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Statements run in order and stop at the first failure, whose text is returned. An
            // empty result means that all of them ran.
            for (const QString& s : statements)
                if (error.isEmpty() && !q.exec(s))
                    error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Runs on the Database's own connection, so it sees that connection's uncommitted changes. It
// returns the first column of the first row, or a "(failed: ...)" text that makes any comparison
// fail while showing the reason.
QString rawValue(Database& db, const QString& sql)
{
    QSqlQuery q(db.sql());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("(failed: %1)").arg(q.lastError().text());
    return q.value(0).toString();
}

// The child of the crash test: stores cells one after another and prints the index of
// each store once update() has returned, until it is killed.
int storeUntilKilled(const QString& path)
{
    // Distinct exit codes tell which step failed: 3 the open, 4 the table and 5 a store.
    QString error;
    auto db = Database::open(path, &error);
    if (!db)
        return 3;
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    if (!dn)
        return 4;
    // Reads the row's current cells and writes them back with the day's text set, so each store
    // replaces the whole field.
    const auto setDay = [&](int row, int day, const QString& text) {
        return dn->store(row, 1, SetDayText(dn->value(row, 1).toString(), day, text));
    };
    // Day i gets the text C<i>. For example, store 12 writes C12 on day kFirstDay + 12 into row 0,
    // because 12 % 2 is 0.
    for (int i = 0; i < 100000; ++i) {
        const int day = kFirstDay + i;
        const QString text = QStringLiteral("C%1").arg(i);
        bool ok;
        // These are stores 4, 9, 14 and so on, where i % 5 is 4. The rest go to row i % 2, so row
        // 0 takes the even ones and row 1 the odd ones.
        if (i % 5 == 4) {
            // Every fifth store changes two rows at once; both or neither survive.
            Transaction t(*db);
            ok = setDay(0, day, text) && setDay(1, day, text) && t.commit();
        } else {
            ok = setDay(i % 2, day, text);
        }
        if (!ok)
            return 5;
        // The index is printed and flushed only after the store has returned, so every line the
        // parent reads names a store that finished.
        fprintf(stdout, "%d\n", i);
        fflush(stdout);
    }
    return 0;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private:
    // Every roster file lives here and is removed with the directory when the test object goes.
    QTemporaryDir tmp;
    // Numbers the files R1.MDB, R2.MDB and so on, so no two tests share a file.
    int fileCounter = 0;

    // A new roster made from the template, with extra rows named as given.
    QString newRoster(const QStringList& rows = {})
    {
        const QString path = tmp.filePath(QStringLiteral("R%1.MDB").arg(++fileCounter));
        QString error;
        // qFatal ends the whole run, because no test can go on without its file and this helper
        // returns a path rather than a test result.
        if (!CreateRosterTemplate(path, &error))
            qFatal("template: %s", qPrintable(error));
        if (!rows.isEmpty()) {
            auto db = Database::open(path, &error);
            if (!db)
                qFatal("open: %s", qPrintable(error));
            auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
            // All rows go in within one transaction, and the connection closes before the path is
            // returned. The test therefore opens a file with nothing pending.
            Transaction t(*db);
            for (const QString& r : rows)
                if (!dn->add(r))
                    qFatal("add: %s", qPrintable(dn->lastError()));
            if (!t.commit())
                qFatal("commit: %s", qPrintable(db->lastError()));
            db->close();
        }
        return path;
    }

private slots:
    void initTestCase();

    void templateContent();
    void templateIsPlainSingleFile();
    void templateRefusesExistingFile();

    void openFails_data();
    void openFails();
    void dataBreakingARuleOpens_data();
    void dataBreakingARuleOpens();
    void openSameFileTwice();

    void recordIdentity_data();
    void recordIdentity();
    void writeReachesOneRecordPastAShadowingColumn_data();
    void writeReachesOneRecordPastAShadowingColumn();
    void changeOfOtherThanOneRecordIsUndone_data();
    void changeOfOtherThanOneRecordIsUndone();
    void recordGoneUnderTheCursor();

    void recordsByPlace();
    void orderAcrossReopenAndDelete();
    void nullIsNotEmpty();
    void storedValuesRead_data();
    void storedValuesRead();
    void currency_data();
    void currency();
    void booleans();
    void nameLength_data();
    void nameLength();

    void transactionCommitsAll();
    void transactionRollsBackFile();
    void failureInsideTransactionUndoesIt();

    void refusedStoreKeepsOldValue_data();
    void refusedStoreKeepsOldValue();

    void closeLeavesCompleteFile();
    void copyRosterFile();
    void survivesProcessKill();
};

// Every test writes under tmp, and a failure in initTestCase stops all of them here rather than
// one by one.
void TestDatabase::initTestCase() { QVERIFY(tmp.isValid()); }

void TestDatabase::templateContent()
{
    const QString path = newRoster();
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));

    auto roster = Records::open(*db, QStringLiteral("Roster"), &error);
    QVERIFY2(roster, qPrintable(error));
    // Roster has two fields, a name and cells, and one record. Its name is an empty string rather
    // than NULL, and its cells are a row with no entries.
    QCOMPARE(roster->fieldCount(), 2);
    QCOMPARE(roster->recordCount(), 1);
    QCOMPARE(roster->value(0, 0), QVariant(QString()));
    QVERIFY(!roster->value(0, 0).isNull());
    QCOMPARE(roster->value(0, 1), QVariant(QStringLiteral("~")));

    auto settings = Records::open(*db, QStringLiteral("Settings"), &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->fieldCount(), 12);
    QCOMPARE(settings->recordCount(), 1);
    // Type ids are compared as well as values. Each value must come back as the same kind it is
    // listed as: 5 as an int, 7.8 as a double and true as a bool, not merely as something equal.
    const QVariantList expected = {5,    QStringLiteral("ROSTER"), 286,   2010,
                                   QStringLiteral("Arial"), 7.8, true, false,
                                   QStringLiteral("Arial"), 16.0, true, false};
    for (int i = 0; i < 12; ++i) {
        const QVariant v = settings->value(0, i);
        QCOMPARE(v.typeId(), expected[i].typeId());
        QVERIFY2(v == expected[i], qPrintable(QStringLiteral("field %1: %2").arg(i).arg(v.toString())));
    }
    // The size must read back as exactly the double 7.8.
    QVERIFY(settings->value(0, 5).toDouble() == 7.8);
}

void TestDatabase::templateIsPlainSingleFile()
{
    // The template is written with a rollback journal and without side files, so it is one file
    // that can be copied as it stands.
    const QString path = newRoster();
    const QByteArray bytes = fileBytes(path);
    // Bytes 18 and 19 are 1 for a rollback-journal file, 2 for a write-ahead-log file.
    QCOMPARE(int(bytes.at(18)), 1);
    QCOMPARE(int(bytes.at(19)), 1);
    QVERIFY(!QFile::exists(path + "-wal"));
    QVERIFY(!QFile::exists(path + "-journal"));
}

void TestDatabase::templateRefusesExistingFile()
{
    // Creating the template over an existing file fails with a message and leaves the old bytes
    // untouched.
    const QString path = tmp.filePath(QStringLiteral("existing.MDB"));
    writeBytes(path, "keep me");
    QString error;
    QVERIFY(!CreateRosterTemplate(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("keep me"));
}

void TestDatabase::openFails_data()
{
    using P = RosterFileProblem;
    // Each row names a file that Database::open must refuse, the kind of problem it must report
    // and, for files cut short, the length it must report.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");             // RosterFileProblem::Kind
    QTest::addColumn<qint64>("cutOffAfter");   // -1 unless the file was cut short
    const auto file = [&](const char* name) { return tmp.filePath(QString::fromLatin1(name)); };

    QTest::newRow("empty path") << QString() << int(P::NoPath) << qint64(-1);
    QTest::newRow("missing file") << file("missing.MDB") << int(P::NotFound) << qint64(-1);
    // A missing folder is reported like a missing file. A folder standing where the file should be
    // is NotRoster.
    QTest::newRow("folder not there") << file("Drive/Rosters/R.MDB") << int(P::NotFound) << qint64(-1);
    QTest::newRow("folder") << tmp.path() << int(P::NotRoster) << qint64(-1);

    writeBytes(file("text.MDB"), "This is a text file, not a roster.\r\n");
    QTest::newRow("text file") << file("text.MDB") << int(P::NotRoster) << qint64(-1);

    writeBytes(file("empty.MDB"), QByteArray());
    QTest::newRow("empty file") << file("empty.MDB") << int(P::NotRoster) << qint64(-1);

    writeBytes(file("random.MDB"), randomBytes(65536, 7));
    QTest::newRow("random bytes") << file("random.MDB") << int(P::NotRoster) << qint64(-1);

    // rawExec creates this SQLite file, which holds only an unrelated table.
    QCOMPARE(rawExec(file("notables.MDB"), {"CREATE TABLE Other (x TEXT)", "INSERT INTO Other VALUES ('a')"}), QString());
    QTest::newRow("SQLite file without the tables") << file("notables.MDB") << int(P::NotRoster) << qint64(-1);

    const QString noSettings = newRoster();
    // A roster missing one of its two tables is no roster.
    QCOMPARE(rawExec(noSettings, {"DROP TABLE Settings"}), QString());
    QTest::newRow("SQLite file without Settings") << noSettings << int(P::NotRoster) << qint64(-1);

    // An ordinary column that takes a name the engine gives a record's rowid, in any case.
    for (const char* column : {"rowid", "_ROWID_", "Oid"}) {
        // Each name gets its own roster, so each case shadows the rowid with one name only. Even a
        // single such column at open time makes the file no roster.
        const QString shadowed = newRoster({"Ann", "Bob"});
        QCOMPARE(rawExec(shadowed, {QStringLiteral("ALTER TABLE Roster ADD COLUMN %1 INTEGER").arg(column),
                                    QStringLiteral("UPDATE Roster SET %1 = 7").arg(column)}),
                 QString());
        QTest::addRow("Roster column %s", column) << shadowed << int(P::NotRoster) << qint64(-1);
    }
    const QString settingsShadowed = newRoster();
    QCOMPARE(rawExec(settingsShadowed, {"ALTER TABLE Settings ADD COLUMN OID TEXT"}), QString());
    QTest::newRow("Settings column OID") << settingsShadowed << int(P::NotRoster) << qint64(-1);

    // A table declared WITHOUT ROWID has no rowid by which to reach its records.
    const QString noRowids = newRoster();
    QCOMPARE(rawExec(noRowids, {"DROP TABLE Roster",
                                "CREATE TABLE Roster (Name TEXT PRIMARY KEY, Cells TEXT) WITHOUT ROWID",
                                "INSERT INTO Roster VALUES ('Ann', '~')"}),
             QString());
    QTest::newRow("Roster table without rowids") << noRowids << int(P::NotRoster) << qint64(-1);

    // 300 rows of 200 entries each make a file of many pages, large enough to cut or overwrite in
    // the middle.
    QStringList rows;
    for (int i = 0; i < 300; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    const QString big = newRoster(rows);
    {
        QString error;
        auto db = Database::open(big, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QString cells = QStringLiteral("~");
        // The same 200-entry cells string is built once and then stored in every record within one
        // transaction.
        for (int d = 0; d < 200; ++d)
            cells = SetDayText(cells, kFirstDay + d, QStringLiteral("H 7.5"));
        Transaction t(*db);
        for (int i = 0; i < dn->recordCount(); ++i)
            QVERIFY(dn->store(i, 1, cells));
        QVERIFY(t.commit());
        db->close();
    }
    // A name longer than the table allows must not hide damage from the check.
    QCOMPARE(rawExec(big, {"PRAGMA ignore_check_constraints = 1",
                           "UPDATE Roster SET Name = printf('%.60c', 'x') WHERE Name = 'Row 0'"}),
             QString());
    const QByteArray whole = fileBytes(big);
    // The file is a whole number of 4096-byte units, so cutting 4096 bytes ends on such a boundary
    // and cutting 1000 ends inside one.
    QVERIFY(whole.size() > 400000);
    QCOMPARE(whole.size() % 4096, 0);

    writeBytes(file("truncated.MDB"), whole.left(whole.size() / 2));
    // Half the file remains, and cutOffAfter must report that remaining length, whole.size() / 2.
    QTest::newRow("truncated file") << file("truncated.MDB") << int(P::Damaged) << qint64(whole.size() / 2);

    writeBytes(file("cutpage.MDB"), whole.left(whole.size() - 1000));
    QTest::newRow("file cut inside its last page")
        << file("cutpage.MDB") << int(P::Damaged) << qint64(whole.size() - 1000);

    writeBytes(file("cutboundary.MDB"), whole.left(whole.size() - 4096));
    QTest::newRow("file cut at a page boundary")
        << file("cutboundary.MDB") << int(P::Damaged) << qint64(whole.size() - 4096);

    QByteArray overwritten = whole;
    // 16384 random bytes at a third of the file. The length stays intact, so no cut-off length is
    // reported.
    overwritten.replace(whole.size() / 3, 16384, randomBytes(16384, 11));
    writeBytes(file("overwritten.MDB"), overwritten);
    QTest::newRow("pages overwritten") << file("overwritten.MDB") << int(P::Damaged) << qint64(-1);

    // The first 100 bytes of the big file, its SQLite header, followed by garbage up to eight
    // pages. This 32768-byte file must be reported as cut off at its own length, 8 * 4096.
    QByteArray header = whole.left(100) + randomBytes(8 * 4096 - 100, 13);
    writeBytes(file("header.MDB"), header);
    QTest::newRow("SQLite header then garbage") << file("header.MDB") << int(P::Damaged) << qint64(8 * 4096);
}

void TestDatabase::openFails()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(qint64, cutOffAfter);
    // Notes whether the file existed and what its bytes were, so the checks below can show that a
    // failed open neither wrote nor created anything.
    const bool existed = !path.isEmpty() && QFileInfo::exists(path);
    const QByteArray before = existed ? fileBytes(path) : QByteArray();
    // The connection count before the open. A failed open must remove any connection it added.
    const int connections = QSqlDatabase::connectionNames().size();

    QString error;
    RosterFileProblem problem;
    auto db = Database::open(path, &error, &problem);
    QVERIFY(!db);
    QVERIFY(!error.isEmpty());
    // On a mismatch, the message shows the kind found together with the error text.
    QVERIFY2(int(problem.kind) == kind, qPrintable(QStringLiteral("kind %1: %2").arg(problem.kind).arg(error)));
    QCOMPARE(problem.cutOffAfter, cutOffAfter);

    if (existed) {
        QCOMPARE(fileBytes(path), before);
    } else if (!path.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(path), "a failed open created the file");
    }
    // Only for a path that is a plain file: a failed open leaves neither a -wal nor a -journal
    // file beside it.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QFile::exists(path + "-journal"));
    }
    QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
}

// Data that breaks a rule of its table, written by another program, is no damage: the
// roster opens, shows what is stored, and the rule applies only to what is written now.
void TestDatabase::dataBreakingARuleOpens_data()
{
    QTest::addColumn<QStringList>("statements");   // run on a roster of Ann and Bob
    QTest::addColumn<int>("field");                // the field of Ann's record that breaks the rule
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("refused");         // a value the rule refuses now
    QTest::addColumn<QVariant>("accepted");        // one it takes

    // A name of 60 characters, ten over the 50 that the table now takes.
    const QString sixty = QStringLiteral("Annabel Lee-Worthington of the Night Shift, Ward 7 East Wing");
    QCOMPARE(sixty.size(), 60);
    QTest::newRow("name of 60 characters")
        << QStringList{"PRAGMA ignore_check_constraints = 1",
                       QStringLiteral("UPDATE Roster SET Name = '%1' WHERE Name = 'Ann'").arg(sixty)}
        << 0 << QVariant(sixty) << QVariant(QString(51, QChar(u'n'))) << QVariant(QString(50, QChar(u'n')));
    // Cells is set to NULL while that is still allowed. The stored schema is then rewritten
    // through writable_schema to require a value, so the file holds a NULL that the table's rule
    // now forbids.
    QTest::newRow("no value where the table asks for one")
        << QStringList{"UPDATE Roster SET Cells = NULL WHERE Name = 'Ann'", "PRAGMA writable_schema = 1",
                       "UPDATE sqlite_master SET sql = replace(sql, 'Cells TEXT', 'Cells TEXT NOT NULL') "
                       "WHERE name = 'Roster'"}
        << 1 << QVariant() << QVariant() << QVariant(QStringLiteral("~36375D~"));
}

void TestDatabase::dataBreakingARuleOpens()
{
    QFETCH(QStringList, statements);
    QFETCH(int, field);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, refused);
    QFETCH(QVariant, accepted);
    const QString path = newRoster({"Ann", "Bob"});
    QCOMPARE(rawExec(path, statements), QString());
    // other is the record's other field, 0 when field is 1 and 1 when field is 0. otherValue is a
    // valid value for that field.
    const int other = 1 - field;
    const QString otherValue = field == 0 ? QStringLiteral("~36375N~") : QStringLiteral("Anna");

    QString error;
    {
        RosterFileProblem problem;
        auto db = Database::open(path, &error, &problem);
        QVERIFY2(db, qPrintable(error));
        QCOMPARE(problem.kind, RosterFileProblem::None);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QVERIFY2(dn, qPrintable(error));
        // Position 1 is the first row added after the template's record.
        QCOMPARE(dn->value(1, field), stored);
        // Storing the record's other field leaves this one as it is.
        QVERIFY2(dn->store(1, other, otherValue), qPrintable(dn->lastError()));
        QCOMPARE(dn->value(1, field), stored);
        // Writing this field now follows the rule.
        QVERIFY(!dn->store(1, field, refused));
        QCOMPARE(dn->value(1, field), stored);
        db->close();
    }
    {
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QCOMPARE(dn->value(1, field), stored);
        QCOMPARE(dn->value(1, other).toString(), otherValue);
        // The template record and both added rows are still all there.
        QCOMPARE(names(*dn).size(), 3);
        QVERIFY2(dn->store(1, field, accepted), qPrintable(dn->lastError()));
        db->close();
    }
}

// The engine reaches a record's rowid by rowid, _rowid_ or oid, unless a column of the
// table takes the name.
void TestDatabase::recordIdentity_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("identity");
    QTest::newRow("a roster's own columns") << QStringList{"Name", "Cells"} << "rowid";
    QTest::newRow("rowid taken") << QStringList{"Name", "ROWID"} << "_rowid_";
    QTest::newRow("rowid and _rowid_ taken") << QStringList{"RowId", "_Rowid_", "Cells"} << "oid";
    QTest::newRow("all three taken") << QStringList{"oId", "rowid", "_ROWID_"} << QString();
    // Only exact names count, compared without regard to case. Names that merely contain them take
    // nothing.
    QTest::newRow("names that only look alike") << QStringList{"row_id", "rowids", "oid2"} << "rowid";
}

void TestDatabase::recordIdentity()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, identity);
    QCOMPARE(dbdetail::recordIdentity(columns), identity);
}

// A column rowid that appears after the file was opened (another program altered it)
// reads 7 in every record: a write still reaches its one record.
void TestDatabase::writeReachesOneRecordPastAShadowingColumn_data()
{
    // opens says whether the table can still be opened once these columns exist.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("opens");
    QTest::newRow("rowid") << QStringList{"rowid"} << true;
    QTest::newRow("OID and _rowid_") << QStringList{"OID", "_rowid_"} << true;
    QTest::newRow("all three names") << QStringList{"rowid", "_rowid_", "oid"} << false;
}

void TestDatabase::writeReachesOneRecordPastAShadowingColumn()
{
    QFETCH(QStringList, columns);
    QFETCH(bool, opens);
    const QString path = newRoster({"Ann", "Bob", "Cy"});
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    {
        // The columns are added through the open Database's own connection, after the file has
        // passed its open checks. Every record's new columns read 7.
        QSqlQuery q(db->sql());
        for (const QString& c : columns) {
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE Roster ADD COLUMN %1 INTEGER").arg(c)));
            QVERIFY(q.exec(QStringLiteral("UPDATE Roster SET %1 = 7").arg(c)));
        }
    }
    // The table is opened after the change, so it sees the new columns.
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    if (!opens) {
        QVERIFY(!dn);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(dn, qPrintable(error));
    QCOMPARE(dn->fieldCount(), 2 + int(columns.size()));
    // Position 1 is the first added row and position 2 the second. The store and the removal must
    // each reach exactly that record, although each shadowing column reads 7 in all records.
    QVERIFY2(dn->store(1, 1, QStringLiteral("~36375Q~")), qPrintable(dn->lastError()));
    QVERIFY2(dn->removeAt(2), qPrintable(dn->lastError()));

    auto check = Records::open(*db, QStringLiteral("Roster"), &error);
    QVERIFY2(check, qPrintable(error));
    // The second added row is gone, and only the first one holds the new cells.
    QCOMPARE(names(*check), QStringList({"", "Ann", "Cy"}));
    QCOMPARE(check->value(0, 1).toString(), QStringLiteral("~"));
    QCOMPARE(check->value(1, 1).toString(), QStringLiteral("~36375Q~"));
    QCOMPARE(check->value(2, 1).toString(), QStringLiteral("~"));
    // Exactly one record carries the written cells.
    QCOMPARE(rawValue(*db, "SELECT count(*) FROM Roster WHERE Cells = '~36375Q~'"), QStringLiteral("1"));
}

// The lowest level of every update and delete: a statement that reaches any number of
// records but one is undone, whether it runs alone or inside a transaction.
void TestDatabase::changeOfOtherThanOneRecordIsUndone_data()
{
    QTest::addColumn<QString>("statement");   // on a table whose column rowid reads 7 three times
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QString>("because");
    // With a column named rowid in the table, "rowid = ?" refers to that column, so binding 7
    // matches all three records.
    const QString update = QStringLiteral("UPDATE Shadow SET Name = 'Q' WHERE rowid = ?");
    const QString remove = QStringLiteral("DELETE FROM Shadow WHERE rowid = ?");
    QTest::newRow("update, alone") << update << false << "3 records";
    QTest::newRow("update, in a transaction") << update << true << "3 records";
    QTest::newRow("delete, alone") << remove << false << "3 records";
    QTest::newRow("delete, in a transaction") << remove << true << "3 records";
    // Binding 7 to "-?" gives -7, which matches no record. A change of zero records is refused as
    // well, with a message that the record is no longer there.
    QTest::newRow("update of no record") << QStringLiteral("UPDATE Shadow SET Name = 'Q' WHERE rowid = -?")
                                         << false << "no longer";
}

void TestDatabase::changeOfOtherThanOneRecordIsUndone()
{
    QFETCH(QString, statement);
    QFETCH(bool, inTransaction);
    QFETCH(QString, because);
    const QString path = newRoster({"Ann"});
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    {
        QSqlQuery q(db->sql());
        // Shadow is made through the Database's own connection. Its column named rowid reads 7 in
        // each of the three records.
        QVERIFY(q.exec("CREATE TABLE Shadow (Name TEXT, rowid INTEGER)"));
        QVERIFY(q.exec("INSERT INTO Shadow VALUES ('Ann', 7), ('Bob', 7), ('Cy', 7)"));
    }
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    const auto shadowNames = [&] { return rawValue(*db, "SELECT group_concat(Name, ',') FROM Shadow"); };

    std::optional<Transaction> t;
    if (inTransaction) {
        // The transaction is opened and a cell stored before the failing statement, to show that
        // the failure takes the earlier store with it.
        t.emplace(*db);
        QVERIFY(dn->store(1, 1, QStringLiteral("~36375T~")));
    }
    // changeOne runs a prepared statement on the connection and succeeds only if exactly one
    // record changed. Otherwise it undoes the change, and inside a transaction the whole
    // transaction, and it sets why.
    const auto& conn = dbdetail::connectionOf(*db);
    sqlite3_stmt* st = conn->statement(statement);
    QVERIFY2(st, qPrintable(conn->lastError));
    // Parameter 1 is bound to 7, the value that every Shadow record holds.
    sqlite3_bind_int(st, 1, 7);
    QString why;
    QVERIFY(!conn->changeOne(st, &why));
    QVERIFY2(why.contains(because), qPrintable(why));
    // The reason also becomes the Database's last error.
    QCOMPARE(db->lastError(), why);
    QCOMPARE(shadowNames(), QStringLiteral("Ann,Bob,Cy"));
    if (inTransaction) {
        // The whole transaction went: the cell stored before it too.
        QCOMPARE(dn->value(1, 1).toString(), QStringLiteral("~"));
        QVERIFY(!t->commit());
    }
    // No transaction is left open after the failure, in either case.
    QVERIFY(!db->inTransaction());
    // The connection works on.
    QVERIFY(dn->store(1, 1, QStringLiteral("~36375A~")));
    db->close();
    auto again = Database::open(path, &error);
    auto againDn = Records::open(*again, QStringLiteral("Roster"), &error);
    // After reopening, only the store made after the failure is there, and Shadow still holds its
    // three names.
    QCOMPARE(againDn->value(1, 1).toString(), QStringLiteral("~36375A~"));
    QCOMPARE(rawValue(*again, "SELECT group_concat(Name, ',') FROM Shadow"), QStringLiteral("Ann,Bob,Cy"));
}

// A record another program deleted: a store to it is refused and nothing else changes.
void TestDatabase::recordGoneUnderTheCursor()
{
    const QString path = newRoster({"Ann", "Bob"});
    QString error;
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    // Identities read before the other connection deletes the record. ids[1] belongs to the
    // deleted row.
    std::vector<qint64> ids;
    QVERIFY(dn->t.ids(&ids));
    // rawExec deletes through a separate connection, behind the table's back.
    QCOMPARE(rawExec(path, {"DELETE FROM Roster WHERE Name = 'Ann'"}), QString());
    QVERIFY(!dn->t.update(ids[1], {{1, QStringLiteral("~36375X~")}}));
    QVERIFY2(dn->t.lastError().contains("no longer"), qPrintable(dn->t.lastError()));
    QVERIFY(!dn->t.remove(ids[1]));
    QVERIFY(!db->inTransaction());
    // Name and cells are joined for each record. The template record reads "~" and the remaining
    // row reads its name plus "~", so nothing else changed.
    QCOMPARE(rawValue(*db, "SELECT group_concat(Name || Cells, ',') FROM Roster"), QStringLiteral("~,Bob~"));
}

// Every connection and table sees one data set, whichever connection wrote it.
void TestDatabase::openSameFileTwice()
{
    const QString path = newRoster({"Ann", "Bob"});
    QString error;
    auto a = Database::open(path, &error);
    auto b = Database::open(path, &error);
    QVERIFY(a && b);
    auto rosterA = Records::open(*a, QStringLiteral("Roster"));
    auto rosterB = Records::open(*b, QStringLiteral("Roster"));
    // Two tables on b and one on a. A write through any one of them must be seen through the
    // others.
    auto rosterB2 = Records::open(*b, QStringLiteral("Roster"));
    QVERIFY(rosterA && rosterB && rosterB2);

    QVERIFY(rosterA->store(1, 1, QStringLiteral("~36375D~")));
    QVERIFY(rosterA->add(QStringLiteral("Cy")));
    QCOMPARE(rosterB->value(1, 1).toString(), QStringLiteral("~36375D~"));
    QCOMPARE(names(*rosterB), QStringList({"", "Ann", "Bob", "Cy"}));

    // Position 2 is the second added row, renamed here through the second table on b.
    QVERIFY(rosterB2->store(2, 0, QStringLiteral("Bea")));
    QCOMPARE(names(*rosterA), QStringList({"", "Ann", "Bea", "Cy"}));
    QCOMPARE(names(*rosterB), QStringList({"", "Ann", "Bea", "Cy"}));

    // A Database replaced while its table lives on: the table keeps working.
    a.reset();
    // Position 3 is the row added above. This write goes through rosterA after its Database was
    // reset, and rosterB still reads it.
    QVERIFY(rosterA->store(3, 0, QStringLiteral("Cyd")));
    QCOMPARE(rosterB->value(3, 0).toString(), QStringLiteral("Cyd"));
}

void TestDatabase::recordsByPlace()
{
    const QString path = newRoster({"Ann", "Bob"});
    QString error;
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QVERIFY(dn);
    // The template's record plus the two added rows.
    QCOMPARE(dn->recordCount(), 3);
    QCOMPARE(dn->value(2, 0).toString(), QStringLiteral("Bob"));
    // Positions past the end or below zero give an empty record.
    QVERIFY(dn->t.recordAt(3).empty());
    QVERIFY(dn->t.recordAt(-1).empty());
    // A read can stop early, and the next one starts from the first record again.
    QStringList firstTwo;
    QVERIFY(dn->t.read([&](const RecordView& r) {
        firstTwo << r.value(0).toString();
        // Returning false after the second record stops the read, and read still reports success.
        return firstTwo.size() < 2;
    }));
    QCOMPARE(firstTwo, QStringList({"", "Ann"}));
    QCOMPARE(names(*dn), QStringList({"", "Ann", "Bob"}));
    // Records picked by identity come in the natural order, whatever the order asked.
    std::vector<qint64> ids;
    QVERIFY(dn->t.ids(&ids));
    QStringList picked;
    // The identities are asked for in reverse order, the second added row first, yet they come
    // back in the natural order: the template record, then that row.
    QVERIFY(dn->t.read({ids[2], ids[0]}, [&](const RecordView& r) {
        picked << r.value(0).toString() + r.text(1).toString();
        return true;
    }));
    QCOMPARE(picked, QStringList({"~", "Bob~"}));

    // Delete every record; a table with none reads as empty, and takes a new one.
    while (dn->recordCount() > 0)
        QVERIFY(dn->removeAt(0));
    QCOMPARE(names(*dn), QStringList());
    // With no records, a store at position 0 finds no identity and is refused.
    QVERIFY(!dn->store(0, 0, QStringLiteral("X")));
    QVERIFY(dn->add(QString()));
    QCOMPARE(dn->recordCount(), 1);

    // RecordTable::open refuses the engine's own schema table and gives a reason.
    QVERIFY(!RecordTable::open(*db, QStringLiteral("sqlite_master"), &error));
    QVERIFY(!error.isEmpty());
}

void TestDatabase::orderAcrossReopenAndDelete()
{
    const QString path = newRoster({"A", "B", "C", "D", "E"});
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        // Position 3 holds the third added row, since position 0 is the template record.
        QCOMPARE(dn->value(3, 0).toString(), QStringLiteral("C"));
        QVERIFY(dn->removeAt(3));
        QCOMPARE(dn->value(3, 0).toString(), QStringLiteral("D")); // the record that followed
        QVERIFY(dn->add(QStringLiteral("F")));
        QCOMPARE(dn->value(dn->recordCount() - 1, 0).toString(), QStringLiteral("F"));
        // The last record goes and a new one takes its place at the end.
        QVERIFY(dn->removeAt(dn->recordCount() - 1));
        QVERIFY(dn->add(QStringLiteral("G")));
        QCOMPARE(names(*dn), QStringList({"", "A", "B", "D", "E", "G"}));
        db->close();
        // Closing the Database closes the tables opened on it: the table reports itself closed,
        // counts -1 records and refuses inserts.
        QVERIFY(!dn->t.isOpen());
        QCOMPARE(dn->recordCount(), -1);
        QVERIFY(!dn->add(QStringLiteral("H")));
    }
    // Opening twice checks that the order survives reopening and that the edit made on the first
    // pass moved nothing.
    for (int reopen = 0; reopen < 2; ++reopen) {
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QCOMPARE(names(*dn), QStringList({"", "A", "B", "D", "E", "G"}));
        // An edit leaves the record in its place.
        QVERIFY(dn->store(1, 1, QStringLiteral("~36375X~")));
        db->close();
    }
}

void TestDatabase::nullIsNotEmpty()
{
    const QString path = newRoster({"Ann"});
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        // An invalid QVariant writes NULL.
        QVERIFY(dn->store(1, 1, QVariant()));
        QVERIFY(dn->value(1, 1).isNull());
        // A null QString is written as the empty string, not as NULL.
        QVERIFY(dn->store(0, 0, QString()));
        QVERIFY(!dn->value(0, 0).isNull());
        QVERIFY(dn->t.insert({})); // a record with no values at all
        db->close();
    }
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QCOMPARE(dn->recordCount(), 3);
    QVERIFY(dn->value(1, 1).isNull());
    QVERIFY(!dn->value(0, 0).isNull());
    QCOMPARE(dn->value(0, 0).toString(), QString());
    QVERIFY(dn->value(2, 0).isNull());
    QVERIFY(dn->value(2, 1).isNull());
    // Two NULL cells, those of record 1 and of the new record. Only the template record has the
    // empty name, since the new record's name is NULL.
    QCOMPARE(rawValue(*db, "SELECT count(*) FROM Roster WHERE Cells IS NULL"), QStringLiteral("2"));
    QCOMPARE(rawValue(*db, "SELECT count(*) FROM Roster WHERE Name = ''"), QStringLiteral("1"));
}

// What another program may have stored, whatever the column's declared type, reads as
// the field's kind makes of it.
void TestDatabase::storedValuesRead_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("sqlValue");   // as an SQL literal
    QTest::addColumn<QVariant>("read");

    // A number stored in the name column reads as its digits in a string.
    QTest::newRow("name stored as a whole number") << "Roster" << 0 << "42" << QVariant(QStringLiteral("42"));
    QTest::newRow("cells stored as bytes") << "Roster" << 1 << "CAST('~36375D~' AS BLOB)"
                                           << QVariant(QStringLiteral("~36375D~"));
    QTest::newRow("cells beyond ASCII") << "Roster" << 1 << QStringLiteral("'~36375é € 😀~'")
                                        << QVariant(QStringLiteral("~36375é € 😀~"));
    QTest::newRow("empty name") << "Roster" << 0 << "''" << QVariant(QString(QLatin1String("")));
    // Positions come from PositionOf, and the column list below must name the columns in that same
    // order.
    const int width = PositionOf(SettingsField::DayWidth);
    const int size = PositionOf(SettingsField::RosterFontSize);
    const int bold = PositionOf(SettingsField::RosterFontBold);
    // A whole-number field rounds a stored fraction to the nearest whole number, so 300.6 reads as
    // 301.
    QTest::newRow("width stored with a fraction") << "Settings" << width << "300.6" << QVariant(301);
    QTest::newRow("width stored as text") << "Settings" << width << "'wide'" << QVariant(QStringLiteral("wide"));
    // The size field's stored number is read as ten-thousandths kept to four decimals. 78000.4 /
    // 10000 = 7.80004, which to four decimals is 7.8.
    QTest::newRow("size stored with a fraction") << "Settings" << size << "78000.4" << QVariant(7.8);
    // 0.0 reads as false and 2 as true. A text stays a text, as stored.
    QTest::newRow("bold stored as 0.0") << "Settings" << bold << "0.0" << QVariant(false);
    QTest::newRow("bold stored as 2") << "Settings" << bold << "2" << QVariant(true);
    QTest::newRow("bold stored as text") << "Settings" << bold << "'yes'" << QVariant(QStringLiteral("yes"));
}

void TestDatabase::storedValuesRead()
{
    QFETCH(QString, table);
    QFETCH(int, field);
    QFETCH(QString, sqlValue);
    QFETCH(QVariant, read);
    const QString path = newRoster();
    // Maps the field position to its column name. The Settings list covers positions 0 to 6 only.
    const QString column = table == "Roster" ? QStringList{"Name", "Cells"}.at(field)
                                             : QStringList{"WeekLength", "Title", "DayWidth", "NamesWidth",
                                                           "RosterFontName", "RosterFontSize", "RosterFontBold"}
                                                   .at(field);
    // There is no WHERE clause: each table of a fresh template has one record, the one read at
    // position 0.
    QCOMPARE(rawExec(path, {QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, sqlValue)}), QString());
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    auto dn = Records::open(*db, table, &error);
    QVERIFY2(dn, qPrintable(error));
    const QVariant v = dn->value(0, field);
    QCOMPARE(v.typeId(), read.typeId());
    QCOMPARE(v, read);
    // A value of an unexpected kind is still a value, never NULL.
    QVERIFY(!v.isNull());
}

void TestDatabase::currency_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("read");
    QTest::newRow("7.8") << 7.8 << 7.8;
    QTest::newRow("16") << 16.0 << 16.0;
    QTest::newRow("10.35") << 10.35 << 10.35;
    QTest::newRow("0.0001") << 0.0001 << 0.0001;
    QTest::newRow("negative") << -3.25 << -3.25;
    // Five decimals are rounded to four: 12.34567 becomes 12.3457, both before and after
    // reopening.
    QTest::newRow("five decimals round to four") << 12.34567 << 12.3457;
}

void TestDatabase::currency()
{
    QFETCH(double, written);
    QFETCH(double, read);
    const QString path = newRoster();
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Settings"), &error);
        QVERIFY(dn->store(0, 5, written));
        // Exact == on doubles, so the value read must be the nearest double to the listed decimal
        // and not merely close to it.
        QVERIFY(dn->value(0, 5).toDouble() == read);
        db->close();
    }
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Settings"), &error);
    const QVariant v = dn->value(0, 5);
    QCOMPARE(v.typeId(), int(QMetaType::Double));
    // On failure, the message prints 17 significant digits, enough to show a difference in the
    // last bit.
    QVERIFY2(v.toDouble() == read, qPrintable(QString::number(v.toDouble(), 'g', 17)));
}

void TestDatabase::booleans()
{
    const QString path = newRoster();
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Settings"), &error);
        // One write of four fields: two bools, a NULL, and the int 7 into field 0.
        QVERIFY(dn->store(0, {{6, false}, {7, true}, {10, QVariant()}, {0, 7}}));
        // Not a whole number: the whole write is refused.
        QVERIFY(!dn->store(0, {{2, QStringLiteral("wide")}, {3, 100}}));
        QVERIFY2(dn->lastError().contains("whole number"), qPrintable(dn->lastError()));
        db->close();
    }
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Settings"), &error);
    QCOMPARE(dn->value(0, 6), QVariant(false));
    QCOMPARE(dn->value(0, 7), QVariant(true));
    QVERIFY(dn->value(0, 10).isNull());
    QCOMPARE(dn->value(0, 0), QVariant(7));
    // Fields 2 and 3 keep the template's values, showing that no part of the refused write went
    // in.
    QCOMPARE(dn->value(0, 2), QVariant(286));
    QCOMPARE(dn->value(0, 3), QVariant(2010));
}

void TestDatabase::nameLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("stored");
    // The name limit is 50 characters.
    QTest::newRow("50 characters") << 50 << true;
    QTest::newRow("51 characters") << 51 << false;
    QTest::newRow("200 characters") << 200 << false;
}

void TestDatabase::nameLength()
{
    QFETCH(int, length);
    QFETCH(bool, stored);
    const QString path = newRoster({"Ann"});
    // é is one character but two UTF-8 bytes, so 50 of them make 100 bytes. Since that name is
    // taken while 51 ASCII letters are refused elsewhere, the limit counts characters.
    const QString name(length, QChar(u'é'));
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QCOMPARE(dn->store(1, 0, name), stored);
        // lastError is empty exactly when the store succeeded, so a refusal carries a reason and a
        // success leaves none behind.
        QCOMPARE(dn->lastError().isEmpty(), stored);
        QCOMPARE(dn->value(1, 0).toString(), stored ? name : QStringLiteral("Ann"));
        // A new record with a long name is refused as well and not counted.
        QCOMPARE(dn->add(name), stored);
        QCOMPARE(dn->recordCount(), stored ? 3 : 2);
        db->close();
    }
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QCOMPARE(dn->value(1, 0).toString(), stored ? name : QStringLiteral("Ann"));
    QCOMPARE(dn->recordCount(), stored ? 3 : 2);
}

void TestDatabase::transactionCommitsAll()
{
    const QString path = newRoster({"A", "B", "C"});
    QString error;
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        Transaction t(*db);
        QVERIFY(db->inTransaction());
        // Three stores, into positions 1 to 3, within the one transaction.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(dn->store(i, 1, QStringLiteral("~36375T%1~").arg(i)));
        {
            Transaction inner(*db); // joins the outer one
            QVERIFY(dn->add(QStringLiteral("D")));
            // The inner commit leaves the outer transaction open, and only the outer commit ends
            // it.
            QVERIFY(inner.commit());
        }
        QVERIFY(db->inTransaction());
        QVERIFY(t.commit());
        QVERIFY(!db->inTransaction());
        db->close();
    }
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QCOMPARE(names(*dn), QStringList({"", "A", "B", "C", "D"}));
    // Position 3 is the third added row, which holds T3.
    QCOMPARE(dn->value(3, 1).toString(), QStringLiteral("~36375T3~"));
}

void TestDatabase::transactionRollsBackFile()
{
    const QString path = newRoster({"A", "B", "C"});
    QString error;
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    auto other = Database::open(path, &error);
    auto otherDn = Records::open(*other, QStringLiteral("Roster"), &error);
    {
        Transaction t(*db);
        QVERIFY(dn->store(1, 0, QStringLiteral("X")));
        QVERIFY(dn->removeAt(2));
        QVERIFY(dn->add(QStringLiteral("Y")));
        // X at position 1 replaces the first added row, the second is removed and Y comes last.
        QCOMPARE(names(*dn), QStringList({"", "X", "C", "Y"}));
        // Another connection sees nothing of it before the commit.
        QCOMPARE(names(*otherDn), QStringList({"", "A", "B", "C"}));
    }
    // The Transaction ended at the close of the scope without a commit, which rolled back
    // everything done in it.
    QVERIFY(!db->inTransaction());
    QCOMPARE(names(*dn), QStringList({"", "A", "B", "C"}));
    // The other connection still sees the old rows, and after the rollback so does this one.
    QCOMPARE(names(*otherDn), QStringList({"", "A", "B", "C"}));
    db->close();
    other->close();
    auto again = Database::open(path, &error);
    auto againDn = Records::open(*again, QStringLiteral("Roster"), &error);
    QCOMPARE(names(*againDn), QStringList({"", "A", "B", "C"}));
}

void TestDatabase::failureInsideTransactionUndoesIt()
{
    const QString path = newRoster({"A", "B"});
    QString error;
    auto db = Database::open(path, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    Transaction t(*db);
    QVERIFY(dn->store(1, 0, QStringLiteral("X")));
    // 51 characters is past the name limit, so this store fails and the whole transaction is
    // rolled back at once.
    QVERIFY(!dn->store(2, 0, QString(51, QChar(u'n'))));
    // Everything of the transaction is gone, and nothing more goes in until it ends.
    QCOMPARE(names(*dn), QStringList({"", "A", "B"}));
    QVERIFY(!dn->store(2, 0, QStringLiteral("Z")));
    QVERIFY(!dn->add(QStringLiteral("W")));
    // The Transaction object still exists, but its commit fails because the rollback has already
    // happened.
    QVERIFY(!t.commit());
    QVERIFY(!db->inTransaction());
    // Once the transaction is over, writes go through again.
    QVERIFY(dn->store(2, 0, QStringLiteral("Z")));
    db->close();
    auto again = Database::open(path, &error);
    auto againDn = Records::open(*again, QStringLiteral("Roster"), &error);
    // Only the write made after the failed transaction is on disk.
    QCOMPARE(names(*againDn), QStringList({"", "A", "Z"}));
}

// The engine itself refuses the write in each case; root may write any file, so the
// refusal does not come from file permissions.
void TestDatabase::refusedStoreKeepsOldValue_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("connection made read-only after opening") << "query_only";
    QTest::newRow("file size limit reached (disk full)") << "file size limit";
    QTest::newRow("write-protected (immutable) file") << "immutable";
}

void TestDatabase::refusedStoreKeepsOldValue()
{
    QFETCH(QString, how);
    const QString path = newRoster({"Ann"});
    QString error;

    // Not every file system or user can set the immutable flag, so that case is skipped rather
    // than failed.
    if (how == "immutable" && !test::SetImmutable(path, true))
        QSKIP("this file system or user cannot make a file immutable");
    // Clears the immutable flag on every way out of the test, including early returns from failed
    // checks, so the file can be removed with the directory.
    struct Undo {
        QString path;
        bool active;
        ~Undo()
        {
            if (active)
                test::SetImmutable(path, false);
        }
    } undo{path, how == "immutable"};

    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);

    // The saved limit, restored once the writes are done.
    rlimit oldLimit{};
    if (how == "query_only") {
        QSqlQuery q(db->sql());
        QVERIFY(q.exec(QStringLiteral("PRAGMA query_only = 1")));
        QCOMPARE(rawValue(*db, "PRAGMA query_only"), QStringLiteral("1"));
    } else if (how == "file size limit") {
        // Writes that grow any file fail (EFBIG) as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, exceeding the limit returns an error instead of ending the
        // process. Only the soft limit drops to 0, so it can be raised again.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit tiny = oldLimit;
        tiny.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }

    // All four writes run before any check, so the limit is lifted again before a failed check
    // could return early. Each write must fail on its own.
    const bool nameStored = dn->store(1, 0, QStringLiteral("Bob"));
    const QString nameError = dn->lastError();
    const bool rowAdded = dn->add(QStringLiteral("Cy"));
    const bool deleted = dn->removeAt(1);
    bool committed = false;
    {
        Transaction t(*db);
        // Either the store or the commit fails, so committed stays false.
        committed = dn->store(1, 1, QStringLiteral("~36375X~")) && t.commit();
    }

    if (how == "file size limit")
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &oldLimit), 0);

    QVERIFY(!nameStored);
    QVERIFY(!nameError.isEmpty());
    QVERIFY(!rowAdded);
    QVERIFY(!deleted);
    QVERIFY(!committed);
    QCOMPARE(names(*dn), QStringList({"", "Ann"}));
    QCOMPARE(dn->value(1, 1).toString(), QStringLiteral("~"));

    db->close();
    // The flag is cleared before reopening, and undo is told not to clear it a second time.
    if (how == "immutable") {
        QVERIFY(test::SetImmutable(path, false));
        undo.active = false;
    }
    auto again = Database::open(path, &error);
    QVERIFY2(again, qPrintable(error));
    auto againDn = Records::open(*again, QStringLiteral("Roster"), &error);
    QCOMPARE(names(*againDn), QStringList({"", "Ann"}));
    QCOMPARE(againDn->value(1, 1).toString(), QStringLiteral("~"));
}

// After close() the file alone holds every change, even while another connection to it
// stays open, so a plain copy of it is a whole roster.
void TestDatabase::closeLeavesCompleteFile()
{
    const QString path = newRoster({"Ann"});
    QString error;
    auto reader = Database::open(path, &error);
    auto readerDn = Records::open(*reader, QStringLiteral("Roster"), &error);
    {
        auto db = Database::open(path, &error);
        auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
        QVERIFY(dn->store(1, 1, QStringLiteral("~36375D~")));
        QVERIFY(dn->add(QStringLiteral("Bob")));
        // While the writer is open, its changes sit in the -wal file beside the roster.
        QVERIFY(QFileInfo(path + "-wal").size() > 0);
        db->close();
    }
    // The writer's close empties the log even though the reader still holds the file open.
    QCOMPARE(QFileInfo(path + "-wal").size(), 0);
    const QString copy = tmp.filePath(QStringLiteral("plaincopy.MDB"));
    QVERIFY(QFile::copy(path, copy));
    reader->close();
    // The last connection's close removes the log file.
    QVERIFY(!QFile::exists(path + "-wal"));

    auto db = Database::open(copy, &error);
    QVERIFY2(db, qPrintable(error));
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QCOMPARE(names(*dn), QStringList({"", "Ann", "Bob"}));
    QCOMPARE(dn->value(1, 1).toString(), QStringLiteral("~36375D~"));
}

void TestDatabase::copyRosterFile()
{
    QString error;
    const QString source = newRoster({"Ann"});
    const QString target = tmp.filePath(QStringLiteral("copytarget.MDB"));

    // Changes still in the log of an open source go into the copy.
    auto db = Database::open(source, &error);
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    QVERIFY(dn->add(QStringLiteral("Bob")));
    QVERIFY2(CopyRosterFile(source, target, &error), qPrintable(error));
    db->close();

    // An old log beside the target must not be played into the copy.
    {
        auto t = Database::open(target, &error);
        QVERIFY2(t, qPrintable(error));
        auto tdn = Records::open(*t, QStringLiteral("Roster"), &error);
        QCOMPARE(names(*tdn), QStringList({"", "Ann", "Bob"}));
        // A store through the target's own connection leaves a log, which is saved here before the
        // close.
        QVERIFY(tdn->store(2, 0, QStringLiteral("Bea")));
        const QByteArray log = fileBytes(target + "-wal");
        QVERIFY(!log.isEmpty());
        t->close();
        // The saved log is put back after close removed it, so the next copy finds a stale log
        // beside its target.
        writeBytes(target + "-wal", log); // as a crash would leave it
    }
    // The template may lie write-protected beside the program; its copies may not.
    const QString blank = newRoster();
    QVERIFY(QFile::setPermissions(blank, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The blank template is copied over the target. If the stale log were replayed, the renamed
    // row would come back; the names read below must show only the template record.
    QVERIFY2(CopyRosterFile(blank, target, &error), qPrintable(error));
    // The copy is writable by its owner, although the source was made read-only.
    QVERIFY(QFile::permissions(target) & QFile::WriteOwner);
    {
        auto t = Database::open(target, &error);
        QVERIFY2(t, qPrintable(error));
        auto tdn = Records::open(*t, QStringLiteral("Roster"), &error);
        QCOMPARE(names(*tdn), QStringList({""}));
        // Copying onto a roster that is open here is refused.
        QVERIFY(!CopyRosterFile(source, target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(names(*tdn), QStringList({""}));
    }
    // A missing source is refused as well.
    QVERIFY(!CopyRosterFile(tmp.filePath("nothere.MDB"), target, &error));
}

// The child stores cells one by one and is killed at some point; every store it
// reported as done is there, the file is whole, and two-row stores are all or nothing.
void TestDatabase::survivesProcessKill()
{
    const QString path = newRoster({"Ann"});
    QProcess child;
    // Starts this same executable in child mode, which main hands to storeUntilKilled.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--store-until-killed"), path});
    child.start();
    QVERIFY(child.waitForStarted());

    QByteArray out;
    // Kills the child after 40 to 79 reported stores, at a point that differs from run to run.
    const int killAfter = 40 + int(QRandomGenerator::global()->bounded(40));
    while (out.count('\n') < killAfter) {
        // Each wait for output gives up after 30 seconds and fails with the child's error output.
        if (!child.waitForReadyRead(30000))
            QFAIL(qPrintable("the child stopped: " + child.readAllStandardError()));
        out += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished());
    // Output written before the kill is still read, so done may hold more than killAfter entries.
    out += child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QList<int> done;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            done << line.toInt();
    QVERIFY(done.size() >= killAfter);

    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    // The engine's own check of the whole file must read ok.
    QCOMPARE(rawValue(*db, "PRAGMA integrity_check"), QStringLiteral("ok"));
    auto dn = Records::open(*db, QStringLiteral("Roster"), &error);
    const QString row0 = dn->value(0, 1).toString();
    const QString row1 = dn->value(1, 1).toString();
    // Each reported store must be found with its text: stores where i % 5 is 4 in both rows, and
    // the others in row i % 2. For example, store 9 must be in both rows and store 7 in row 1.
    for (int i : done) {
        const auto want = std::optional<QString>(QStringLiteral("C%1").arg(i));
        if (i % 5 == 4) {
            QCOMPARE(FindDayText(row0, kFirstDay + i), want);
            QCOMPARE(FindDayText(row1, kFirstDay + i), want);
        } else {
            QCOMPARE(FindDayText(i % 2 ? row1 : row0, kFirstDay + i), want);
        }
    }
    // The store in progress at the kill: both rows of a pair agree.
    const int next = done.last() + 1;
    if (next % 5 == 4)
        QCOMPARE(FindDayText(row0, kFirstDay + next), FindDayText(row1, kFirstDay + next));
}

// Runs the tests, unless started as the crash test's child with --store-until-killed and a path.
// In that case it only stores until it is killed, and its exit code tells which step failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--store-until-killed") == 0)
        return storeUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestDatabase test;
    // Records this file's folder for finding test data, as the usual QtTest main macros do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_database.moc"
