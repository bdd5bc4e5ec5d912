/*
 * Tests the start-up configuration: the four quoted fields of QUAR.CFG (parsed by
 * ParseConfigFields, written by WriteConfig), ReadConfig's choice of roster, and the Settings
 * record read into Session and StartupSettings and written back by WriteSettings. Before each
 * test, init makes a fresh temporary folder the current directory and copies the template there as
 * QUAR.INI. ReadConfig makes new rosters from that copy, named Roster0.MDB, Roster1.MDB and so on,
 * when the named roster cannot be used. Each test installs a ScopedFakePlatform that records the
 * message boxes shown, and asserts on their exact text, style and title. The helpers edit rosters
 * through Database, or through a plain QSqlDatabase connection when a rule of the program has to
 * be broken.
 */
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include "config/Session.h"
#include "support/FakePlatform.h"
#include "store/Database.h"
#include "support/ReadOnlyLock.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

// Registered so that FontSpec and CurrentSettings can be used as data-driven test columns.
Q_DECLARE_METATYPE(qv::FontSpec)
Q_DECLARE_METATYPE(qv::CurrentSettings)

namespace {

// The exact texts ReadConfig must show when QUAR.CFG is absent, when it cannot be read (it is then
// rewritten), and when the QUAR.INI template is absent.
const QString kCfgMissing = QStringLiteral(
    "ERROR: The File QUAR.CFG could not be located. Please ensure the 3 files - QUARTIVO.EXE,QUAR.CFG and "
    "QUAR.INI are all located in the current directory.");
const QString kCfgUnreadable = QStringLiteral(
    "ERROR: The File QUAR.CFG could not be read. It will be Re-created and set to display a Default Roster.");
const QString kIniMissing = QStringLiteral(
    "ERROR: The File QUAR.INI could not be located. Please ensure the 3 files - QUARTIVO.EXE,QUAR.CFG and "
    "QUAR.INI are all located in the current directory.");

// The fonts used when the stored ones cannot be used: grids in Arial 7.8 and the title in Arial
// 16, both bold and not italic (fields: name, size, bold, italic).
const FontSpec kGridDefault{"Arial", 7.8, true, false};
const FontSpec kTitleDefault{"Arial", 16, true, false};

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing file compares equal only
    // to an expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncates any longer earlier content; returns true only when every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray cfgLine(const QString& path, const QString& f2 = {}, const QString& f3 = {}, const QString& f4 = {})
{
    // One QUAR.CFG line in UTF-8: four quoted fields separated by commas, ending in CR LF. For
    // example, cfgLine("/r/R.MDB") gives "/r/R.MDB" in quotes followed by three empty quoted
    // fields.
    return ("\"" + path + "\",\"" + f2 + "\",\"" + f3 + "\",\"" + f4 + "\"\r\n").toUtf8();
}

// The Settings record as a fresh connection sees it on disk.
QList<QVariant> settingsOnDisk(const QString& path)
{
    // The list is empty when the roster cannot be opened. At most kSettingsFieldCount values of
    // record 0 are kept.
    QList<QVariant> rec;
    auto db = Database::open(path);
    if (!db)
        return rec;
    for (const QVariant& v : StoredRecord(*db, "Settings", 0))
        if (rec.size() < kSettingsFieldCount)
            rec.append(v);
    return rec;
}

bool editSettings(const QString& path, const std::vector<std::pair<SettingsField, QVariant>>& values)
{
    auto db = Database::open(path);
    // Writes the given fields into the roster's Settings record through the program's own
    // StoreSettings.
    return db && StoreSettings(*db, values);
}

bool deleteSettingsRecord(const QString& path)
{
    auto db = Database::open(path);
    if (!db)
        return false;
    auto ds = RecordTable::open(*db, "Settings");
    // All ids are collected before any is removed, so the removals do not disturb the walk. The
    // result is true only when the table ends up empty.
    std::vector<qint64> ids;
    if (!ds || !ds->ids(&ids))
        return false;
    for (qint64 id : ids)
        if (!ds->remove(id))
            return false;
    return ds->recordCount() == 0;
}

// An invalid QVariant, stored as a field that holds no value.
QVariant noValue() { return QVariant(); }

// The engine refuses every new Settings record of this roster.
bool refuseSettingsRecords(const QString& path)
{
    auto db = Database::open(path);
    if (!db)
        return false;
    QSqlQuery q(db->sql());
    // The trigger aborts only inserts into Settings, so other tables and updates still work while
    // adding a Settings record fails.
    return q.exec("CREATE TRIGGER NoSettings BEFORE INSERT ON Settings BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

// The bytes of a copy of the template after the statements have run on it through a plain
// connection (which may break rules the program keeps).
QByteArray templateAfter(const QStringList& statements)
{
    // The copy is made writable by its owner before the statements run on it. The result is empty
    // when the copy, the opening or any statement fails, since `ok &&` skips every statement after
    // the first failure.
    QTemporaryDir scratch;
    const QString p = scratch.path() + "/fixture.MDB";
    if (!QFile::copy(QUARTIVO_TEMPLATE, p) || !QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner))
        return QByteArray();
    bool ok = true;
    {
        // The connection, and the query on it, are built in an inner block so that both are gone
        // before removeDatabase drops the "fixture" connection.
        auto db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(p);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& st : statements)
            ok = ok && q.exec(st);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok ? readBytes(p) : QByteArray();
}

// The records a copy of the template holds (opening the template itself would change it).
const QList<QVariant> kTemplateSettings{5, "ROSTER", 286, 2010, "Arial", 7.8, true, false,
                                        "Arial", 16.0, true, false};


} // namespace

class TestConfig : public QObject {
    Q_OBJECT

private:
    // Made anew in each init and deleted last in cleanup, so no test sees another test's files.
    std::unique_ptr<QTemporaryDir> tmp;
    QString dir;        // the current directory and AppPath, without the separator
    // The working directory before init, restored by cleanup.
    QString savedCwd;
    // Paths given the immutable flag during a test; cleanup clears the flag on each of them, or
    // the temporary folder could not be deleted.
    QStringList lockedPaths;

    // ReadConfig and WriteConfig are given AppPath with a trailing separator.
    QString appPath() const { return dir + "/"; }
    QString cfgPath() const { return dir + "/QUAR.CFG"; }

    // Adds owner write to whatever permissions the copy came with, so the roster can be changed by
    // the code under test.
    static bool putTemplate(const QString& target)
    {
        if (!QFile::copy(QUARTIVO_TEMPLATE, target))
            return false;
        return QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    // A copy of the template; the empty text when it could not be made.
    QString makeRoster(const QString& name)
    {
        const QString path = dir + "/" + name;
        return putTemplate(path) ? path : QString();
    }
    Session module() const
    {
        Session m;
        m.AppPath = appPath();
        return m;
    }
    // Starts on a roster that opens as it is: no box, no replacement.
    bool readRoster(const QString& path, Session& m, StartupSettings& out, ScopedFakePlatform& fake)
    {
        // Fails when no roster path is given, when QUAR.CFG cannot be written, when ReadConfig
        // shows any new box, or when it opens a different path or leaves the database closed.
        if (path.isEmpty() || !writeBytes(cfgPath(), cfgLine(path)))
            return false;
        m = module();
        const qsizetype boxes = fake->boxes.size();
        return ReadConfig(m, out) == ConfigOutcome::Ok && fake->boxes.size() == boxes && m.RosterPath == path
               && m.RosterDb && m.RosterDb->isOpen();
    }
    // Makes the roster and its folder unwritable; true when that worked. Every path it flags is
    // recorded in lockedPaths for cleanup.
    bool lockForWriting(const QString& path);

private slots:
    void init();
    void cleanup();

    void parseConfigFields_data();
    void parseConfigFields();

    void writeConfigBytes();
    void writeConfigFailure();
    void writeConfigInAClosedFolder();

    void cfgMissing();
    void cfgEmptyIsRewritten();
    void cfgThreeFields();
    void iniMissing();
    void replacementRoster_data();
    void replacementRoster();
    void occupiedRoster0GivesRoster1_data();
    void occupiedRoster0GivesRoster1();
    void replacementGivesUp();
    void existingRosterCaption();

    void settingsWithoutRecord();
    void settingsWithoutRecordReadOnly();
    void weekLength_data();
    void weekLength();
    void titleAndWidths_data();
    void titleAndWidths();
    void rosterFont_data();
    void rosterFont();
    void titleFont_data();
    void titleFont();

    void writeSettingsRoundTrip_data();
    void writeSettingsRoundTrip();
    void writeSettingsReusesConnection();
    void writeSettingsReadOnlyRoster();
    void writeSettingsWithoutRecordOrDatabase();
};

void TestConfig::init()
{
    // A new temporary folder for this test, made the current directory because ReadConfig looks
    // for QUAR.INI and makes new rosters there.
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    // The canonical path, so the paths the tests build and compare carry no symbolic links.
    dir = QDir(tmp->path()).canonicalPath();
    savedCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    // Without the template copied in as QUAR.INI, every start-up test would fail on the
    // missing-template branch.
    QVERIFY2(putTemplate(dir + "/QUAR.INI"), "build the quar_ini target first");
}

void TestConfig::cleanup()
{
    // The immutable flags are cleared first, then the folder's permission bits are restored, since
    // lockForWriting and the closed-folder test may have changed both; only then can the temporary
    // folder be deleted.
    for (const QString& p : std::as_const(lockedPaths))
        test::SetImmutable(p, false);
    lockedPaths.clear();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(savedCwd);
    tmp.reset();
}

bool TestConfig::lockForWriting(const QString& path)
{
    // The directory too, so that no journal file can be made beside the roster.
    const QFileInfo info(path);
    QStringList targets{info.absolutePath()};
    // Not the engine's mapped shared-memory index: locked, it makes the engine fault.
    for (const QFileInfo& f : QDir(info.absolutePath()).entryInfoList(QDir::Files))
        if (!f.fileName().endsWith(QLatin1String("-shm")))
            targets.append(f.absoluteFilePath());
    bool locked = true;
    for (const QString& t : targets) {
        if (test::SetImmutable(t, true))
            lockedPaths.append(t);
        else
            locked = false;
    }
    // The fallback when the immutable flag cannot be set: plain read-only permission bits. It is
    // not used for root, since root writes regardless of permission bits; the test then skips.
    if (!locked && ::geteuid() != 0) {
        QFile::setPermissions(path, QFile::ReadOwner);
        QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
        locked = true;
    }
    // False only when neither the flag nor the permission bits can hold;
    // writeSettingsReadOnlyRoster then skips instead of failing.
    return locked;
}

// ---- QUAR.CFG text ----

void TestConfig::parseConfigFields_data()
{
    // ok is what ParseConfigFields returns: true only when all four fields were found.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("fields");   // "?" marks a field left as it was

    // Empty input touches no field; a blank line sets only the first field to an empty text, and
    // the result is still false.
    QTest::newRow("empty") << QByteArray() << false << QStringList{"?", "?", "?", "?"};
    QTest::newRow("blank line") << QByteArray("\r\n") << false << QStringList{"", "?", "?", "?"};
    QTest::newRow("three fields") << QByteArray("\"a\",\"b\",\"c\"\r\n") << false
                                  << QStringList{"a", "b", "c", "?"};
    QTest::newRow("four, CR LF") << QByteArray("\"/r/Roster.MDB\",\"x\",\"\",\"z\"\r\n") << true
                                 << QStringList{"/r/Roster.MDB", "x", "", "z"};
    QTest::newRow("four, LF") << QByteArray("\"a\",\"b\",\"c\",\"d\"\n") << true
                              << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no line end") << QByteArray("\"a\",\"b\",\"c\",\"d\"") << true
                                 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("quoted commas") << QByteArray("\"/r/Smith, Jones/R,1.MDB\",\"a,b\",\"\",\"\"\r\n") << true
                                   << QStringList{"/r/Smith, Jones/R,1.MDB", "a,b", "", ""};
    QTest::newRow("quoted keeps blanks") << QByteArray("\"  a b  \",\"\",\"\",\"\"\r\n") << true
                                         << QStringList{"  a b  ", "", "", ""};
    QTest::newRow("unquoted trimmed") << QByteArray("  /r/R 1.MDB \t,  b , c,d  \r\n") << true
                                      << QStringList{"/r/R 1.MDB", "b", "c", "d"};
    QTest::newRow("blanks before quote") << QByteArray("  \"a\" , \"b\",\"c\",\"d\"\r\n") << true
                                         << QStringList{"a", "b", "c", "d"};
    // Anything after a closing quote, up to the next comma, is ignored, even control and non-UTF-8
    // bytes.
    QTest::newRow("garbage after quotes") << QByteArray("\"a\"xx,\"b\"\x01\xff yy,\"c\"\"\",\"d\"tail\r\n")
                                          << true << QStringList{"a", "b", "c", "d"};
    // Fields may continue onto the following lines; line ends count as separators here.
    QTest::newRow("fields over lines") << QByteArray("\"a\",\"b\"\r\n\"c\"\n\"d\"\r\n") << true
                                       << QStringList{"a", "b", "c", "d"};
    // A fifth field is read past and ignored.
    QTest::newRow("more than four") << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\"\r\n") << true
                                    << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty unquoted") << QByteArray(",,,\r\n") << true << QStringList{"", "", "", ""};
    QTest::newRow("UTF-8") << QByteArray("\"/r/J\xc3\xbcrgen \xe2\x82\xac.MDB\",\"\",\"\",\"\"\r\n") << true
                           << QStringList{QString::fromUtf8("/r/J\xc3\xbcrgen \xe2\x82\xac.MDB"), "", "", ""};
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf\"a\",\"b\",\"c\",\"d\"\r\n") << true
                                     << QStringList{"a", "b", "c", "d"};
}

void TestConfig::parseConfigFields()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);
    // Preset to "?" so the data rows can tell a field left untouched from a field set to an empty
    // text.
    QString got[4] = {"?", "?", "?", "?"};
    QCOMPARE(ParseConfigFields(text, got), ok);
    QCOMPARE(QStringList(got, got + 4), fields);
}

void TestConfig::writeConfigBytes()
{
    // The earlier content is 500 bytes, longer than the new line, so any byte left over from a
    // missing truncation would show up in the comparison.
    ScopedFakePlatform fake;
    QVERIFY(writeBytes(cfgPath(), QByteArray(500, 'x')));
    Session m = module();
    m.RosterPath = QString::fromUtf8("/r/Smith, J\xc3\xbcrgen/Roster.MDB");
    // The three kept fields are written after the roster path as they are, blanks included, and
    // parse back unchanged.
    m.CfgKeptFields = {"two", "", " four "};
    QVERIFY(WriteConfig(m));
    QCOMPARE(readBytes(cfgPath()),
             QByteArray("\"/r/Smith, J\xc3\xbcrgen/Roster.MDB\",\"two\",\"\",\" four \"\r\n"));
    QCOMPARE(fake->boxes.size(), 0);

    QString back[4];
    QVERIFY(ParseConfigFields(readBytes(cfgPath()), back));
    QCOMPARE(QStringList(back, back + 4), (QStringList{m.RosterPath, "two", "", " four "}));
}

void TestConfig::writeConfigFailure()
{
    // The folder does not exist, so QUAR.CFG cannot be written: WriteConfig returns false after
    // one Stop box starting "ERROR: ", and no file appears.
    ScopedFakePlatform fake;
    Session m = module();
    m.AppPath = dir + "/no such folder/";
    m.RosterPath = "/r/R.MDB";
    QVERIFY(!WriteConfig(m));
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));
    QVERIFY(!QFile::exists(m.AppPath + "QUAR.CFG"));
}

// With the folder immutable, WriteConfig can succeed only by rewriting QUAR.CFG in place, not
// through a new file beside it. The test skips where the folder cannot be flagged.
void TestConfig::writeConfigInAClosedFolder()
{
    // The folder takes no new file, but QUAR.CFG itself may still be written.
    ScopedFakePlatform fake;
    QVERIFY(writeBytes(cfgPath(), cfgLine("old")));
    Session m = module();
    m.RosterPath = dir + "/R.MDB";
    if (!test::SetImmutable(dir, true))
        QSKIP("this file system cannot close a folder for root");
    lockedPaths.append(dir);
    QVERIFY(WriteConfig(m));
    QCOMPARE(fake->boxes.size(), 0);
    QCOMPARE(readBytes(cfgPath()), cfgLine(dir + "/R.MDB"));
}

// ---- ReadConfig: the files ----

void TestConfig::cfgMissing()
{
    // QUAR.CFG is absent: ReadConfig ends the program after one box with the default style and the
    // program's title, makes no roster and writes no QUAR.CFG.
    ScopedFakePlatform fake;
    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::EndProgram);
    QCOMPARE(fake->boxTexts(), QStringList{kCfgMissing});
    QCOMPARE(fake->boxes[0].style, BoxStyle());
    QCOMPARE(fake->boxes[0].title, appTitle());
    QVERIFY(!m.RosterDb);
    QCOMPARE(QDir(dir).entryList({"*.MDB"}, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(cfgPath()));
}

// An empty QUAR.CFG counts as unreadable: after its box, Roster0.MDB is made from the template and
// opened, and QUAR.CFG is rewritten to name it.
void TestConfig::cfgEmptyIsRewritten()
{
    ScopedFakePlatform fake;
    QVERIFY(writeBytes(cfgPath(), QByteArray()));
    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    QCOMPARE(fake->boxTexts(), QStringList{kCfgUnreadable});
    QCOMPARE(fake->boxes[0].style, BoxStyle());
    QCOMPARE(fake->boxes[0].title, appTitle());
    const QString roster0 = dir + "/Roster0.MDB";
    QCOMPARE(m.RosterPath, roster0);
    QVERIFY(m.RosterDb && m.RosterDb->isOpen());
    QCOMPARE(readBytes(cfgPath()), cfgLine(roster0));
}

void TestConfig::cfgThreeFields()
{
    // Without the template the start-up stops right after the rewrite, so the file
    // shows what the rewrite wrote: the fields read before the failure, an empty path.
    ScopedFakePlatform fake;
    QVERIFY(QFile::remove(dir + "/QUAR.INI"));
    QVERIFY(writeBytes(cfgPath(), "\"/r/Old.MDB\",\"x\",\"y\"\r\n"));
    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::EndProgram);
    QCOMPARE(fake->boxTexts(), (QStringList{kCfgUnreadable, kIniMissing}));
    QCOMPARE(readBytes(cfgPath()), cfgLine("", "x", "y", ""));
    QCOMPARE(QDir(dir).entryList({"*.MDB"}, QDir::Files), QStringList());
}

void TestConfig::iniMissing()
{
    ScopedFakePlatform fake;
    const QString roster = makeRoster("Mine.MDB");
    QVERIFY(!roster.isEmpty());
    QVERIFY(QFile::remove(dir + "/QUAR.INI"));
    QVERIFY(writeBytes(cfgPath(), cfgLine(roster, "a", "b", "c")));
    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::EndProgram);
    QCOMPARE(fake->boxTexts(), QStringList{kIniMissing});
    QCOMPARE(fake->boxes[0].style, BoxStyle());
    QCOMPARE(fake->boxes[0].title, appTitle());
    QVERIFY(!m.RosterDb);
    QCOMPARE(QDir(dir).entryList({"*.MDB"}, QDir::Files), QStringList{"Mine.MDB"});
    QCOMPARE(readBytes(cfgPath()), cfgLine(roster, "a", "b", "c"));
}

void TestConfig::replacementRoster_data()
{
    // Each row names what QUAR.CFG points to and what lies there; ReadConfig must then make
    // Roster0.MDB and say why, except when no path is given at all.
    QTest::addColumn<QString>("name");          // file named in QUAR.CFG ("" for an empty path)
    QTest::addColumn<QByteArray>("content");    // what lies there; null: no file at all
    QTest::addColumn<QString>("reason");        // the line saying why; null: no box at all

    // The bytes of a valid SQLite file holding one other table and none of a roster's tables.
    QByteArray sqliteNoTables;
    {
        // An SQLite file holding some other table.
        QTemporaryDir scratch;
        const QString p = scratch.path() + "/other.db";
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "scratch");
            db.setDatabaseName(p);
            db.open();
            QSqlQuery(db).exec("CREATE TABLE Other (a TEXT)");
            QSqlQuery(db).exec("INSERT INTO Other VALUES ('x')");
            db.close();
        }
        QSqlDatabase::removeDatabase("scratch");
        sqliteNoTables = readBytes(p);
    }
    const QByteArray tmpl = readBytes(QUARTIVO_TEMPLATE);
    // The template must be at least 3 * 4096 bytes, so the rows below that cut it at 8192 bytes,
    // or overwrite bytes 4096 to 8191, stay inside the file.
    QVERIFY(tmpl.size() >= 3 * 4096);

    // Three rows whose ordinary column rowid reads 7 in each.
    const QByteArray shadowed = templateAfter({"ALTER TABLE Roster ADD COLUMN rowid INTEGER",
                                               "INSERT INTO Roster (Name, Cells) VALUES ('Bob', '~'), ('Cy', '~')",
                                               "UPDATE Roster SET Name = 'Ann' WHERE Name = ''",
                                               "UPDATE Roster SET rowid = 7"});
    QVERIFY(!shadowed.isEmpty());

    // The Roster table's own page overwritten: the file keeps its length.
    QByteArray overwritten = tmpl;
    // 4096 bytes from offset 4096 are replaced by one repeated byte, so the length stays the same
    // and only the content is damaged.
    overwritten.replace(4096, 4096, QByteArray(4096, '\x5a'));

    const QString notFound = "The file could not be found.";
    const QString notRoster = "The file is not a roster file.";
    QTest::newRow("empty path") << QString() << QByteArray() << QString();
    QTest::newRow("missing file") << "Gone.MDB" << QByteArray() << notFound;
    QTest::newRow("folder of a drive not mounted") << "Drive/Rosters/Ward.MDB" << QByteArray() << notFound;
    QTest::newRow("text file") << "Notes.MDB" << QByteArray("just some text\r\n") << notRoster;
    QTest::newRow("empty file") << "Empty.MDB" << QByteArray("") << notRoster;
    QTest::newRow("sqlite without the tables") << "Other.MDB" << sqliteNoTables << notRoster;
    QTest::newRow("column rowid shadowing the records") << "Shadow.MDB" << shadowed << notRoster;
    // The message gives the length of the cut file: half the template, in bytes.
    QTest::newRow("cut off inside a page") << "Cut.MDB" << tmpl.left(tmpl.size() / 2)
                                           << QString("The file is damaged: it is cut off after %1 bytes.")
                                                  .arg(tmpl.size() / 2);
    QTest::newRow("cut off at a page boundary") << "Cut.MDB" << tmpl.left(2 * 4096)
                                                << QString("The file is damaged: it is cut off after 8192 bytes.");
    QTest::newRow("page overwritten") << "Spoilt.MDB" << overwritten << "The file is damaged.";
}

void TestConfig::replacementRoster()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    ScopedFakePlatform fake;
    // An empty name leaves the path empty, giving an empty first field in QUAR.CFG.
    const QString old = name.isEmpty() ? QString() : dir + "/" + name;
    // A null content means no file is written. QByteArray("") is empty but not null, so the "empty
    // file" row does write a file of zero bytes.
    if (!content.isNull())
        QVERIFY(writeBytes(old, content));
    QVERIFY(writeBytes(cfgPath(), cfgLine(old, "f2", "f3", "f4")));

    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    const QString roster0 = dir + "/Roster0.MDB";
    // Only a first start, with no roster named, makes the default roster without a word.
    if (reason.isNull()) {
        QCOMPARE(fake->boxTexts(), QStringList());
    } else {
        // The box has three lines: the previous roster's path, the new roster's path, and the
        // reason from the data row.
        QCOMPARE(fake->boxTexts(), QStringList{"Couldn't Locate your Previous Roster, named: " + old + "\n"
                                               + "Opening a NEW ROSTER named: " + roster0 + " instead.\n"
                                               + reason});
        QCOMPARE(fake->boxes[0].style, BoxStyle());
        QCOMPARE(fake->boxes[0].title, appTitle());
    }
    QCOMPARE(m.RosterPath, roster0);
    QVERIFY(m.RosterDb && m.RosterDb->isOpen());
    // The new roster holds the template's Settings record and one Roster row with an empty name
    // and the cell text "~".
    QCOMPARE(settingsOnDisk(roster0), kTemplateSettings);
    {
        auto db = Database::open(roster0);
        QVERIFY(db);
        QCOMPARE(StoredCount(*db, "Roster"), 1);
        QCOMPARE(StoredValue(*db, "Roster", 0, 0), QVariant(QString("")));
        QCOMPARE(StoredValue(*db, "Roster", 0, 1), QVariant(QString("~")));
    }
    // Only the path field is replaced; the other three fields of QUAR.CFG are kept.
    QCOMPARE(readBytes(cfgPath()), cfgLine(roster0, "f2", "f3", "f4"));
    // The caption is the program name followed by the new roster's path in lower case.
    QCOMPARE(m.FormCaption, "QUARTIVO - " + roster0.toLower());
    // The unusable file is left untouched, and a missing file is not created.
    if (!content.isNull())
        QCOMPARE(readBytes(old), content);
    else if (!old.isEmpty())
        QVERIFY(!QFile::exists(old));
}

void TestConfig::occupiedRoster0GivesRoster1_data()
{
    QTest::addColumn<QString>("name");      // the roster QUAR.CFG names; "" for none
    QTest::addColumn<QString>("lastLine");  // of the box

    // With a roster named, the reason ends the box. With none named, the box ends at the line
    // naming the new roster; %1 marks that line so it can be checked against Roster1's path.
    QTest::newRow("named roster gone") << "Gone.MDB" << "The file could not be found.";
    // No roster was named, so there is no reason to give.
    QTest::newRow("no roster named") << QString() << "Opening a NEW ROSTER named: %1 instead.";
}

void TestConfig::occupiedRoster0GivesRoster1()
{
    QFETCH(QString, name);
    QFETCH(QString, lastLine);
    ScopedFakePlatform fake;
    // Roster0.MDB is taken by a file that is not a roster, so ReadConfig must pass over it, make
    // Roster1.MDB, and leave Roster0.MDB unchanged.
    const QByteArray odd("not a roster");
    QVERIFY(writeBytes(dir + "/Roster0.MDB", odd));
    const QString old = name.isEmpty() ? QString() : dir + "/" + name;
    QVERIFY(writeBytes(cfgPath(), cfgLine(old)));

    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    const QString roster1 = dir + "/Roster1.MDB";
    QString text = "Couldn't Locate your Previous Roster, named: " + old + "\n" + "Opening a NEW ROSTER named: "
                   + roster1 + " instead.";
    // A row whose last line carries %1 is already the box's second line, so no third line is
    // added.
    if (!lastLine.contains("%1"))
        text += "\n" + lastLine;
    QCOMPARE(fake->boxTexts(), QStringList{text});
    QVERIFY(fake->boxes[0].text.endsWith(lastLine.arg(roster1)));
    QCOMPARE(fake->boxes[0].style, BoxStyle());
    QCOMPARE(fake->boxes[0].title, appTitle());
    QCOMPARE(m.RosterPath, roster1);
    QVERIFY(m.RosterDb && m.RosterDb->isOpen());
    QCOMPARE(readBytes(dir + "/Roster0.MDB"), odd);
    QCOMPARE(readBytes(cfgPath()), cfgLine(roster1));
}

void TestConfig::replacementGivesUp()
{
    // The current directory lacks the template (a file dialog moved it elsewhere):
    // every copy fails, and the search must end.
    ScopedFakePlatform fake;
    // The current directory moves to an empty folder, while AppPath, and so QUAR.CFG, stays in
    // dir. The box must name Roster999.MDB, nothing may be created in that folder, and QUAR.CFG
    // must stay as it was.
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QByteArray cfg = cfgLine(dir + "/Gone.MDB");
    QVERIFY(writeBytes(cfgPath(), cfg));

    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::EndProgram);
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QVERIFY(fake->boxes[0].text.contains("Roster999.MDB"));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));
    QVERIFY(!m.RosterDb);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(readBytes(cfgPath()), cfg);
    QVERIFY(QDir::setCurrent(dir));
}

void TestConfig::existingRosterCaption()
{
    ScopedFakePlatform fake;
    // A mixed-case name checks that the caption is lower-cased while the path kept and opened
    // keeps its case, and that no other roster is made.
    const QString path = makeRoster("Ward B ROSTER.MDB");
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));
    QCOMPARE(m.FormCaption, "QUARTIVO - " + path.toLower());
    QVERIFY(m.FormCaption.endsWith("/ward b roster.mdb"));
    QCOMPARE(QDir(dir).entryList({"*.MDB"}, QDir::Files), QStringList{"Ward B ROSTER.MDB"});
    QVERIFY(m.RosterDb && m.RosterDb->isOpen());
    QCOMPARE(m.RosterDb->path(), path);
}

// ---- ReadConfig: the Settings record ----

void TestConfig::settingsWithoutRecord()
{
    // With the Settings record deleted, ReadConfig adds a new one holding only 5, "ROSTER" and
    // 286, the other nine fields without values. The session still takes 2010 for the names width
    // and the default fonts.
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    QVERIFY(deleteSettingsRecord(path));
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));

    const QList<QVariant> rec = settingsOnDisk(path);
    QCOMPARE(rec.size(), 12);
    QCOMPARE(rec[0].toInt(), 5);
    QCOMPARE(rec[1].toString(), QString("ROSTER"));
    QCOMPARE(rec[2].toInt(), 286);
    for (int p = 3; p < 12; ++p)
        QVERIFY2(rec[p].isNull(), qPrintable(QString("field %1").arg(p)));

    QCOMPARE(m.WeekLength, 5);
    QCOMPARE(m.RosterTitle, QString("ROSTER"));
    QCOMPARE(m.DayWidth, 286);
    QCOMPARE(m.NamesWidth, 2010);
    QCOMPARE(out.weekLength, 5);
    // day7ButtonInFront is true exactly when the week has 5 days, as the weekLength rows also
    // show.
    QVERIFY(out.day7ButtonInFront);
    QCOMPARE(out.title, m.RosterTitle);
    QCOMPARE(out.grid1Font, kGridDefault);
    QCOMPARE(out.grid2Font, kGridDefault);
    QCOMPARE(out.titleFont, kTitleDefault);
}

void TestConfig::settingsWithoutRecordReadOnly()
{
    // The record cannot be added: that is said, and the roster still opens with the defaults.
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    QVERIFY(deleteSettingsRecord(path));
    // The record is gone and the trigger refuses a new one, so ReadConfig shows one Stop box and
    // carries on with the defaults, leaving Settings empty.
    QVERIFY(refuseSettingsRecords(path));
    QVERIFY(writeBytes(cfgPath(), cfgLine(path)));
    Session m = module();
    StartupSettings out;
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(m.RosterPath, path);
    QCOMPARE(m.WeekLength, 5);
    QCOMPARE(m.RosterTitle, QString("ROSTER"));
    QCOMPARE(m.DayWidth, 286);
    QCOMPARE(m.NamesWidth, 2010);
    QCOMPARE(out.grid1Font, kGridDefault);
    QCOMPARE(out.titleFont, kTitleDefault);
    QVERIFY(settingsOnDisk(path).isEmpty());
}

void TestConfig::weekLength_data()
{
    // A stored 7 or 6 gives a 7-day week; 5, or no value, gives 5 days.
    QTest::addColumn<QVariant>("field0");
    QTest::addColumn<int>("weekLength");

    QTest::newRow("7") << QVariant(7) << 7;
    QTest::newRow("6") << QVariant(6) << 7;
    QTest::newRow("5") << QVariant(5) << 5;
    QTest::newRow("no value") << noValue() << 5;
}

void TestConfig::weekLength()
{
    QFETCH(QVariant, field0);
    QFETCH(int, weekLength);
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    QVERIFY(editSettings(path, {{SettingsField::WeekLength, field0}}));
    Session m;
    // Both are preset to the opposite of the expected week length, so a passing test proves
    // ReadConfig overwrote them.
    m.WeekLength = weekLength == 5 ? 7 : 5;   // what an earlier roster left
    StartupSettings out;
    out.weekLength = m.WeekLength;
    out.day7ButtonInFront = weekLength != 5;
    QVERIFY(writeBytes(cfgPath(), cfgLine(path)));
    m.AppPath = appPath();
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    QCOMPARE(m.WeekLength, weekLength);
    QCOMPARE(out.weekLength, weekLength);
    QCOMPARE(out.day7ButtonInFront, weekLength == 5);
}

void TestConfig::titleAndWidths_data()
{
    // Each width is checked on its own: a day width from 80 to 19200 and a names width from 100 to
    // 9600 are kept. Otherwise the width falls back to 286 or 2010; for example, 19201 gives 286.
    // A title without a value reads as empty.
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QVariant>("dayWidth");
    QTest::addColumn<QVariant>("namesWidth");
    QTest::addColumn<QString>("wantTitle");
    QTest::addColumn<int>("wantDay");
    QTest::addColumn<int>("wantNames");

    // Titles of older rosters stay as their users know them.
    QTest::newRow("an older roster's title") << QVariant("RIREVI ROZIZUDI HOLIDAYS") << QVariant(286) << QVariant(2010)
                                             << "RIREVI ROZIZUDI HOLIDAYS" << 286 << 2010;
    QTest::newRow("as stored") << QVariant("Ward 7") << QVariant(300) << QVariant(2500) << "Ward 7" << 300 << 2500;
    QTest::newRow("no values") << noValue() << noValue() << noValue() << "" << 286 << 2010;
    QTest::newRow("zero widths") << QVariant("") << QVariant(0) << QVariant(0) << "" << 286 << 2010;
    QTest::newRow("negative width") << QVariant("T") << QVariant(-40) << QVariant(1900) << "T" << 286 << 1900;
    // The screen is 19200 twips wide: a date column may take all of it, the names column half.
    QTest::newRow("widest the screen shows") << QVariant("T") << QVariant(19200) << QVariant(9600) << "T" << 19200
                                             << 9600;
    QTest::newRow("narrowest usable") << QVariant("T") << QVariant(80) << QVariant(100) << "T" << 80 << 100;
    QTest::newRow("a twip beyond the screen") << QVariant("T") << QVariant(19201) << QVariant(9601) << "T" << 286
                                              << 2010;
    QTest::newRow("a twip too narrow") << QVariant("T") << QVariant(79) << QVariant(99) << "T" << 286 << 2010;
    QTest::newRow("widths of 2147483647") << QVariant("T") << QVariant(2147483647) << QVariant(2147483647) << "T"
                                          << 286 << 2010;
    QTest::newRow("widths of 1") << QVariant("T") << QVariant(1) << QVariant(1) << "T" << 286 << 2010;
    // Each width fails on its own.
    QTest::newRow("only the names too wide") << QVariant("T") << QVariant(300) << QVariant(12000) << "T" << 300
                                             << 2010;
}

void TestConfig::titleAndWidths()
{
    QFETCH(QVariant, title);
    QFETCH(QVariant, dayWidth);
    QFETCH(QVariant, namesWidth);
    QFETCH(QString, wantTitle);
    QFETCH(int, wantDay);
    QFETCH(int, wantNames);
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    QVERIFY(editSettings(path, {{SettingsField::RosterTitle, title},
                                {SettingsField::DayWidth, dayWidth},
                                {SettingsField::NamesWidth, namesWidth}}));
    Session m;
    // Values left over from an earlier roster; every row expects either the stored width or the
    // default instead.
    m.DayWidth = 999;      // left by an earlier roster: must not survive
    m.NamesWidth = 999;
    StartupSettings out;
    QVERIFY(writeBytes(cfgPath(), cfgLine(path)));
    m.AppPath = appPath();
    QCOMPARE(ReadConfig(m, out), ConfigOutcome::Ok);
    QCOMPARE(m.RosterTitle, wantTitle);
    QCOMPARE(out.title, wantTitle);
    QCOMPARE(m.DayWidth, wantDay);
    QCOMPARE(out.dayWidth, wantDay);
    QCOMPARE(m.NamesWidth, wantNames);
    QCOMPARE(out.namesWidth, wantNames);
}

void TestConfig::rosterFont_data()
{
    // A size from 4 to 144 points is usable. A failing name, size, bold or italic resets both
    // grids to kGridDefault; the month labels take Arial for a failing name, 7.8 for a failing
    // size, bold for a missing bold and not italic for a missing italic.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("bold");
    QTest::addColumn<QVariant>("italic");
    QTest::addColumn<FontSpec>("grids");
    QTest::addColumn<FontSpec>("months");

    const FontSpec courier{"Courier New", 9.5, false, true};
    QTest::newRow("all usable") << QVariant("Courier New") << QVariant(9.5) << QVariant(false) << QVariant(true)
                                << courier << courier;
    // Each failing name resets both grids; the month labels keep their Arial but take the rest.
    QTest::newRow("empty name") << QVariant("") << QVariant(12.0) << QVariant(false) << QVariant(true)
                                << kGridDefault << FontSpec{"Arial", 12, false, true};
    QTest::newRow("no name") << noValue() << QVariant(12.0) << QVariant(false) << QVariant(true)
                             << kGridDefault << FontSpec{"Arial", 12, false, true};
    QTest::newRow("zero size") << QVariant("Times") << QVariant(0.0) << QVariant(false) << QVariant(true)
                               << kGridDefault << FontSpec{"Times", 7.8, false, true};
    QTest::newRow("absurd size") << QVariant("Times") << QVariant(5000.0) << QVariant(true) << QVariant(true)
                                 << kGridDefault << FontSpec{"Times", 7.8, true, true};
    QTest::newRow("size 1638") << QVariant("Times") << QVariant(1638.0) << QVariant(false) << QVariant(true)
                               << kGridDefault << FontSpec{"Times", 7.8, false, true};
    QTest::newRow("size 1") << QVariant("Times") << QVariant(1.0) << QVariant(false) << QVariant(true)
                            << kGridDefault << FontSpec{"Times", 7.8, false, true};
    QTest::newRow("just below 4") << QVariant("Times") << QVariant(3.9999) << QVariant(false) << QVariant(true)
                                  << kGridDefault << FontSpec{"Times", 7.8, false, true};
    QTest::newRow("just above 144") << QVariant("Times") << QVariant(144.0001) << QVariant(false) << QVariant(true)
                                    << kGridDefault << FontSpec{"Times", 7.8, false, true};
    QTest::newRow("size 4") << QVariant("Times") << QVariant(4.0) << QVariant(false) << QVariant(true)
                            << FontSpec{"Times", 4, false, true} << FontSpec{"Times", 4, false, true};
    QTest::newRow("size 144") << QVariant("Times") << QVariant(144.0) << QVariant(false) << QVariant(true)
                              << FontSpec{"Times", 144, false, true} << FontSpec{"Times", 144, false, true};
    QTest::newRow("no bold") << QVariant("Times") << QVariant(10.0) << noValue() << QVariant(true)
                             << kGridDefault << FontSpec{"Times", 10, true, true};
    QTest::newRow("no italic") << QVariant("Times") << QVariant(10.0) << QVariant(false) << noValue()
                               << kGridDefault << FontSpec{"Times", 10, false, false};
}

void TestConfig::rosterFont()
{
    QFETCH(QVariant, name);
    QFETCH(QVariant, size);
    QFETCH(QVariant, bold);
    QFETCH(QVariant, italic);
    QFETCH(FontSpec, grids);
    QFETCH(FontSpec, months);
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    QVERIFY(editSettings(path, {{SettingsField::RosterFontName, name},
                                {SettingsField::RosterFontSize, size},
                                {SettingsField::RosterFontBold, bold},
                                {SettingsField::RosterFontItalic, italic},
                                {SettingsField::TitleFontName, "Times"},
                                {SettingsField::TitleFontSize, 20.0},
                                {SettingsField::TitleFontBold, false},
                                {SettingsField::TitleFontItalic, true}}));
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));
    QCOMPARE(out.grid1Font, grids);
    QCOMPARE(out.grid2Font, grids);
    // All seven month label fonts must be the same.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(out.monthFonts[i], months);
    // The roster font's failures leave the title font alone.
    QCOMPARE(out.titleFont, (FontSpec{"Times", 20, false, true}));
}

void TestConfig::titleFont_data()
{
    // An empty name gives Arial with the stored size and styles. A size that is missing or outside
    // 4 to 144 gives Arial 16, and also drops the stored name, while the bold and italic still
    // apply. All four missing gives kTitleDefault.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("bold");
    QTest::addColumn<QVariant>("italic");
    QTest::addColumn<FontSpec>("title");

    QTest::newRow("all usable") << QVariant("Georgia") << QVariant(18.25) << QVariant(false) << QVariant(true)
                                << FontSpec{"Georgia", 18.25, false, true};
    QTest::newRow("all empty") << noValue() << noValue() << noValue() << noValue() << kTitleDefault;
    QTest::newRow("empty name, the rest applies") << QVariant("") << QVariant(20.0) << QVariant(false)
                                                  << QVariant(true) << FontSpec{"Arial", 20, false, true};
    QTest::newRow("no size") << QVariant("Georgia") << noValue() << QVariant(false) << QVariant(true)
                             << FontSpec{"Arial", 16, false, true};
    QTest::newRow("size 1638") << QVariant("Georgia") << QVariant(1638.0) << QVariant(false) << QVariant(true)
                               << FontSpec{"Arial", 16, false, true};
    QTest::newRow("size 1") << QVariant("Georgia") << QVariant(1.0) << QVariant(true) << QVariant(false)
                            << FontSpec{"Arial", 16, true, false};
    QTest::newRow("size 144") << QVariant("Georgia") << QVariant(144.0) << QVariant(false) << QVariant(true)
                              << FontSpec{"Georgia", 144, false, true};
}

void TestConfig::titleFont()
{
    QFETCH(QVariant, name);
    QFETCH(QVariant, size);
    QFETCH(QVariant, bold);
    QFETCH(QVariant, italic);
    QFETCH(FontSpec, title);
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    const FontSpec roster{"Verdana", 8.25, false, false};
    QVERIFY(editSettings(path, {{SettingsField::RosterFontName, roster.name},
                                {SettingsField::RosterFontSize, roster.size},
                                {SettingsField::RosterFontBold, roster.bold},
                                {SettingsField::RosterFontItalic, roster.italic},
                                {SettingsField::TitleFontName, name},
                                {SettingsField::TitleFontSize, size},
                                {SettingsField::TitleFontBold, bold},
                                {SettingsField::TitleFontItalic, italic}}));
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));
    QCOMPARE(out.titleFont, title);
    QCOMPARE(out.grid1Font, roster);
    QCOMPARE(out.grid2Font, roster);
}

// ---- WriteSettings ----

void TestConfig::writeSettingsRoundTrip_data()
{
    // Each row is written with WriteSettings, then read back both from the file and through a
    // fresh start-up.
    QTest::addColumn<CurrentSettings>("s");

    CurrentSettings a;
    a.weekLength = 7;
    a.title = "Ward 7, nights";
    a.dayWidth = 300;
    a.namesWidth = 2400;
    a.rosterFont = {"Courier New", 7.8, false, true};
    a.titleFont = {"Georgia", 18.25, true, false};
    QTest::newRow("7 days, 7.8 points") << a;

    CurrentSettings b;
    b.weekLength = 5;
    // A null title; the stored field must still be a text (empty), not a field without a value.
    b.title = QString();   // an emptied title box
    b.dayWidth = 450;
    b.namesWidth = 1500;
    b.rosterFont = {"Arial", 12.3456, true, false};
    b.titleFont = {"Times", 9, false, true};
    QTest::newRow("5 days, empty title") << b;
}

void TestConfig::writeSettingsRoundTrip()
{
    QFETCH(CurrentSettings, s);
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));

    QVERIFY(WriteSettings(m, s));
    QCOMPARE(fake->boxes.size(), 0);

    const QList<QVariant> rec = settingsOnDisk(path);
    QCOMPARE(rec.size(), 12);
    QCOMPARE(rec[0].toInt(), s.weekLength);
    QVERIFY(!rec[1].isNull());
    QCOMPARE(rec[1].toString(), s.title);
    QCOMPARE(rec[2].toInt(), s.dayWidth);
    QCOMPARE(rec[3].toInt(), s.namesWidth);
    QCOMPARE(rec[4].toString(), s.rosterFont.name);
    QCOMPARE(rec[5].toDouble(), s.rosterFont.size);
    // The bold flag must be stored as a Bool value, not as a number or a text.
    QCOMPARE(rec[6].typeId(), int(QMetaType::Bool));
    QCOMPARE(rec[6].toBool(), s.rosterFont.bold);
    QCOMPARE(rec[7].toBool(), s.rosterFont.italic);
    QCOMPARE(rec[8].toString(), s.titleFont.name);
    QCOMPARE(rec[9].toDouble(), s.titleFont.size);
    QCOMPARE(rec[10].toBool(), s.titleFont.bold);
    QCOMPARE(rec[11].toBool(), s.titleFont.italic);

    // The next start reads back exactly what was written.
    Session again;
    StartupSettings back;
    QVERIFY(readRoster(path, again, back, fake));
    QCOMPARE(back.weekLength, s.weekLength);
    QCOMPARE(back.title, s.title);
    QCOMPARE(back.dayWidth, s.dayWidth);
    QCOMPARE(back.namesWidth, s.namesWidth);
    QCOMPARE(back.grid1Font, s.rosterFont);
    QCOMPARE(back.grid2Font, s.rosterFont);
    // The last of the seven month label fonts follows the roster font.
    QCOMPARE(back.monthFonts[6], s.rosterFont);
    QCOMPARE(back.titleFont, s.titleFont);
}

void TestConfig::writeSettingsReusesConnection()
{
    // Three writes in a row must reuse the session's own Database object and connection and open
    // no new connection; the file then holds the last width, 303.
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));
    Database* db = m.RosterDb.get();
    const QString connection = db->sql().connectionName();
    const int connections = QSqlDatabase::connectionNames().size();

    CurrentSettings s;
    for (int width : {301, 302, 303}) {
        s.dayWidth = width;
        QVERIFY(WriteSettings(m, s));
        QCOMPARE(m.RosterDb.get(), db);
        QCOMPARE(m.RosterDb->sql().connectionName(), connection);
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
    }
    QCOMPARE(fake->boxes.size(), 0);
    QCOMPARE(settingsOnDisk(path).value(2).toInt(), 303);
}

void TestConfig::writeSettingsReadOnlyRoster()
{
    // The roster is made unwritable after it has been opened. WriteSettings must then return false
    // with one Stop box, and change neither the file's bytes nor the values read through the
    // session's own connection.
    ScopedFakePlatform fake;
    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    Session m;
    StartupSettings out;
    QVERIFY(readRoster(path, m, out, fake));
    const QList<QVariant> before = settingsOnDisk(path);
    const QByteArray bytes = readBytes(path);

    if (!lockForWriting(path))
        QSKIP("this file system cannot make a file read-only for root");
    CurrentSettings s;
    s.weekLength = 7;
    s.title = "never stored";
    s.dayWidth = 777;
    QVERIFY(!WriteSettings(m, s));
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));

    // Neither the file nor this connection's view claims the change.
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(StoredSetting(*m.RosterDb, SettingsField::DayWidth),
             before.value(PositionOf(SettingsField::DayWidth)));
    QCOMPARE(StoredSetting(*m.RosterDb, SettingsField::RosterTitle),
             before.value(PositionOf(SettingsField::RosterTitle)));
}

void TestConfig::writeSettingsWithoutRecordOrDatabase()
{
    // With no database open, WriteSettings returns false with a Stop box. With the record deleted
    // from an open roster, it fails the same way and does not add a record back.
    ScopedFakePlatform fake;
    Session none = module();
    QVERIFY(!WriteSettings(none, CurrentSettings{}));
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));

    const QString path = makeRoster("R.MDB");
    QVERIFY(!path.isEmpty());
    Session m;
    StartupSettings out;
    fake->boxes.clear();
    QVERIFY(readRoster(path, m, out, fake));
    QVERIFY(deleteSettingsRecord(path));
    QVERIFY(!WriteSettings(m, CurrentSettings{}));
    QCOMPARE(fake->boxes.size(), 1);
    QVERIFY(fake->boxes[0].text.startsWith("ERROR: "));
    QCOMPARE(fake->boxes[0].style, BoxStyle(Icon::Stop));
    QVERIFY(settingsOnDisk(path).isEmpty());
}

// Runs without a GUI; QSqlDatabase and QFile need no widgets.
QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
