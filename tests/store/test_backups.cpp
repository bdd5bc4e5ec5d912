/*
 * Tests the daily roster backups: a full copy of the committed roster is written into a backups
 * folder beside it, named after the roster and the day, at most once a day, with a second copy at
 * close. Old backups are pruned to the newest days, listed newest first with their row counts, and
 * leftover partial copies are removed at each start. Helpers build rosters from the template and
 * read their row names back, and each test works in its own temporary folder. A backup that fails
 * reports an error and leaves no file behind.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include "support/ReadOnlyLock.h"
#include "store/Backups.h"
#include "store/Database.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);

// A roster from the template with these names as its rows.
QString makeRoster(const QString& path, const QStringList& names)
{
    // Made owner-writable so the copy can be opened and its rows replaced.
    QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto db = Database::open(path);
    std::vector<std::pair<QVariant, QVariant>> records;
    for (const QString& name : names)
        records.emplace_back(name, QStringLiteral("~46000D~"));
    ReplaceRosterRecords(*db, records);
    db->close();
    return path;
}

// Lists the first field of each Roster record in read order; a file that does not open gives a
// single marker entry, so a comparison fails with a readable value instead of an empty list.
QStringList rowNames(const QString& path)
{
    QStringList out;
    auto db = Database::open(path);
    if (!db)
        return {QStringLiteral("<does not open>")};
    const auto roster = RecordTable::open(*db, QStringLiteral("Roster"));
    roster->read([&](const RecordView& r) {
        out << r.value(0).toString();
        return true;
    });
    db->close();
    return out;
}

QStringList folderEntries(const QString& folder)
{
    // Sorted by name without . and .., so a comparison also proves no stray log or journal files
    // were left.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void backupBesideTheRosterHoldsWhatIsCommitted();
    void oncePerDay();
    void keepsTheNewest();
    void listsNewestFirstWithRowCounts();
    void namesThatLookLikeSql();
    void partialCopiesGoAtEveryStart_data();
    void partialCopiesGoAtEveryStart();
    void closingCopiesCountWithTheirDay();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
};

void TestBackups::backupBesideTheRosterHoldsWhatIsCommitted()
{
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Ward B.MDB")), {"Ann", "Bob"});

    // The roster stays open, its last change still in the log beside it.
    auto db = Database::open(roster);
    auto rows = RecordTable::open(*db, QStringLiteral("Roster"));
    // Cy is inserted while the roster stays open; the non-empty -wal file shows the change still
    // sits in the log, and the backup must hold it all the same.
    QVERIFY(rows->insert({{0, QStringLiteral("Cy")}}));
    QVERIFY(QFileInfo(roster + "-wal").size() > 0);

    const BackupResult r = BackUpRoster(roster, kToday);
    QCOMPARE(r.outcome, BackupResult::Made);
    QCOMPARE(r.error, QString());
    // The folder is named backups and lies beside the roster; the file name is the roster's base
    // name, a space, the ISO date and the roster's own extension.
    const QString expected = dir.filePath(QStringLiteral("backups/Ward B 2026-12-16.MDB"));
    QCOMPARE(r.path, expected);
    // One complete file: no log of its own, and the roster's rows as committed.
    QCOMPARE(folderEntries(dir.filePath(QStringLiteral("backups"))), QStringList{"Ward B 2026-12-16.MDB"});
    db->close();
    QCOMPARE(rowNames(expected), QStringList({"Ann", "Bob", "Cy"}));
    QCOMPARE(rowNames(roster), QStringList({"Ann", "Bob", "Cy"}));
}

void TestBackups::oncePerDay()
{
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Roster0.MDB")), {"Ann"});
    QCOMPARE(BackUpRoster(roster, kToday).outcome, BackupResult::Made);

    makeRoster(dir.filePath(QStringLiteral("Other.MDB")), {"Zed"});
    QFile::remove(roster);
    // The roster is replaced by a copy holding Zed; the second backup that day reports
    // AlreadyMade, and the file still holding Ann shows it was not written again.
    QFile::copy(dir.filePath(QStringLiteral("Other.MDB")), roster);

    const BackupResult again = BackUpRoster(roster, kToday);
    QCOMPARE(again.outcome, BackupResult::AlreadyMade);
    QCOMPARE(again.path, BackupPath(roster, kToday));
    QCOMPARE(rowNames(again.path), QStringList{"Ann"});

    // The next day makes the next one.
    QCOMPARE(BackUpRoster(roster, kToday.addDays(1)).outcome, BackupResult::Made);
    QCOMPARE(rowNames(BackupPath(roster, kToday.addDays(1))), QStringList{"Zed"});
}

void TestBackups::keepsTheNewest()
{
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Roster0.MDB")), {"Ann"});
    const QString other = makeRoster(dir.filePath(QStringLiteral("Roster1.MDB")), {"Bob"});
    // Another roster's backup, 100 days older, which pruning Roster0's backups must leave alone.
    QCOMPARE(BackUpRoster(other, kToday.addDays(-100)).outcome, BackupResult::Made);
    // Files of the folder that are not this roster's backups are never removed.
    const QString folder = BackupFolder(roster);
    // Names that share Roster0's prefix but carry an impossible date or an extra suffix, so they
    // are not counted as its backups.
    for (const char* name : {"Roster0 notes.txt", "Roster0 2026-13-45.MDB", "Roster0 2026-01-01.MDB.old"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Days skipped (the program not started) do not count: the last 14 backups stay.
    for (int day = 0; day < 20; ++day)
        QCOMPARE(BackUpRoster(roster, kToday.addDays(2 * day)).outcome, BackupResult::Made);

    QStringList expected;
    for (int day = 6; day < 20; ++day)
        expected << QStringLiteral("Roster0 %1.MDB").arg(kToday.addDays(2 * day).toString(Qt::ISODate));
    expected << "Roster0 2026-01-01.MDB.old" << "Roster0 2026-13-45.MDB" << "Roster0 notes.txt"
             << QStringLiteral("Roster1 %1.MDB").arg(kToday.addDays(-100).toString(Qt::ISODate));
    QStringList entries = folderEntries(folder);
    entries.sort();
    expected.sort();
    QCOMPARE(entries, expected);

    // Pruned to three, the newest first are offsets 38, 36 and 34, so the last listed is day 34.
    QVERIFY(PruneBackups(roster, 3));
    QCOMPARE(ListBackups(roster).size(), 3);
    QCOMPARE(ListBackups(roster).constLast().date, kToday.addDays(34));
}

void TestBackups::listsNewestFirstWithRowCounts()
{
    QTemporaryDir dir;
    const QString roster = dir.filePath(QStringLiteral("Roster0.MDB"));
    makeRoster(roster, {"Ann"});
    QCOMPARE(BackUpRoster(roster, QDate(2026, 11, 30)).outcome, BackupResult::Made);
    makeRoster(dir.filePath(QStringLiteral("Three.MDB")), {"Ann", "Bob", "Cy"});
    QFile::remove(roster);
    QFile::copy(dir.filePath(QStringLiteral("Three.MDB")), roster);
    QCOMPARE(BackUpRoster(roster, QDate(2026, 12, 2)).outcome, BackupResult::Made);
    // A file named as a backup but holding no roster lists without a row count.
    QFile junk(BackupPath(roster, QDate(2026, 12, 1)));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just some text that is long enough to be read");
    junk.close();

    const QList<RosterBackup> list = ListBackups(roster);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].date, QDate(2026, 12, 2));
    QCOMPARE(list[0].rowCount, 3);
    QCOMPARE(list[0].path, BackupPath(roster, QDate(2026, 12, 2)));
    QCOMPARE(list[1].date, QDate(2026, 12, 1));
    QCOMPARE(list[1].rowCount, -1);
    QCOMPARE(list[2].date, QDate(2026, 11, 30));
    QCOMPARE(list[2].rowCount, 1);

    // A roster with no backups yet, and one named without an extension.
    QCOMPARE(ListBackups(dir.filePath(QStringLiteral("Three.MDB"))).size(), 0);
    // With no extension on the roster, the backup's name has none either.
    const QString bare = makeRoster(dir.filePath(QStringLiteral("Team")), {"Ann", "Bob"});
    QCOMPARE(BackUpRoster(bare, kToday).path, dir.filePath(QStringLiteral("backups/Team 2026-12-16")));
    QCOMPARE(ListBackups(bare).size(), 1);
    QCOMPARE(ListBackups(bare)[0].rowCount, 2);
}

void TestBackups::namesThatLookLikeSql()
{
    QTemporaryDir dir;
    // Quotes, a semicolon and SQL words in the name: the backup keeps the name as given, and both
    // files still hold their Roster table with Ann.
    const QString name = QStringLiteral("it's \"B\"; DROP TABLE Roster; --.MDB");
    const QString roster = makeRoster(dir.filePath(name), {"Ann"});
    const BackupResult r = BackUpRoster(roster, kToday);
    QCOMPARE(r.outcome, BackupResult::Made);
    QCOMPARE(QFileInfo(r.path).fileName(), QStringLiteral("it's \"B\"; DROP TABLE Roster; -- 2026-12-16.MDB"));
    QCOMPARE(rowNames(r.path), QStringList{"Ann"});
    QCOMPARE(rowNames(roster), QStringList{"Ann"});
}

void TestBackups::partialCopiesGoAtEveryStart_data()
{
    // partDay is the offset in days from kToday to the day in the killed copy's name; madeBefore
    // says today's backup already exists.
    QTest::addColumn<int>("partDay");      // the day the run was cut short, from today
    QTest::addColumn<bool>("madeBefore");  // today's backup was made before this start
    QTest::newRow("killed yesterday") << -1 << false;
    QTest::newRow("killed last month, today's made") << -30 << true;
    QTest::newRow("killed today, made by a later start") << 0 << true;
}

void TestBackups::partialCopiesGoAtEveryStart()
{
    QFETCH(int, partDay);
    QFETCH(bool, madeBefore);
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Ward B.MDB")), {"Ann"});
    const QString other = makeRoster(dir.filePath(QStringLiteral("Ward C.MDB")), {"Bob"});
    if (madeBefore)
        QCOMPARE(BackUpRoster(roster, kToday).outcome, BackupResult::Made);
    const QString folder = BackupFolder(roster);
    QVERIFY(QDir().mkpath(folder));
    // What a killed copy leaves: the copy under its working name with the engine's journal,
    // here of real size; and files that only look alike, or another roster's, which stay.
    const QString part = BackupPath(roster, kToday.addDays(partDay)) + QStringLiteral(".part");
    // These only look alike: another roster's .part, a .part without a date, and a .partial
    // suffix; all of them must survive.
    const QStringList stays{BackupPath(other, kToday.addDays(-1)) + QStringLiteral(".part"),
                            folder + QStringLiteral("/Ward B notes.part"),
                            folder + QStringLiteral("/Ward B 2026-01-01.MDB.partial")};
    for (const QString& path : QStringList{part, part + QStringLiteral("-journal"), part + QStringLiteral("-wal")} + stays) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QByteArray(64 * 1024, 'x')) > 0);
    }

    const BackupResult r = BackUpRoster(roster, kToday);
    // Even when today's backup already exists and nothing new is made, the partial copies are
    // still removed.
    QCOMPARE(r.outcome, madeBefore ? BackupResult::AlreadyMade : BackupResult::Made);

    QStringList expected{QFileInfo(BackupPath(roster, kToday)).fileName()};
    for (const QString& path : stays)
        expected << QFileInfo(path).fileName();
    expected.sort();
    QCOMPARE(folderEntries(folder), expected);
    // Today's backup holds Ann whether it was made by this call or earlier.
    QCOMPARE(rowNames(BackupPath(roster, kToday)), QStringList{"Ann"});
}

// A day's copy at close lies beside its opening one, is made again at a later close that
// day, lists first of its day, and goes with its day when the oldest days are removed.
void TestBackups::closingCopiesCountWithTheirDay()
{
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Roster0.MDB")), {"Ann"});
    for (int day = 0; day < 3; ++day) {
        // With 2 as the last argument, only the two newest days stay, and each closing copy goes
        // with its day rather than being counted on its own.
        QCOMPARE(BackUpRoster(roster, kToday.addDays(day), 2).outcome, BackupResult::Made);
        QCOMPARE(BackUpRosterAtClose(roster, kToday.addDays(day), 2).outcome, BackupResult::Made);
    }
    QCOMPARE(ClosingBackupPath(roster, kToday), dir.filePath(QStringLiteral("backups/Roster0 2026-12-16 closed.MDB")));
    // The newest two days, each with both copies.
    QStringList expected;
    for (int day = 1; day < 3; ++day)
        expected << QStringLiteral("Roster0 %1.MDB").arg(kToday.addDays(day).toString(Qt::ISODate))
                 << QStringLiteral("Roster0 %1 closed.MDB").arg(kToday.addDays(day).toString(Qt::ISODate));
    QStringList entries = folderEntries(BackupFolder(roster));
    entries.sort();
    expected.sort();
    QCOMPARE(entries, expected);

    // A later close the same day writes its copy again, with the rows then.
    const QString two = makeRoster(dir.filePath(QStringLiteral("Two.MDB")), {"Ann", "Bob"});
    QFile::remove(roster);
    QFile::copy(two, roster);
    // A second close on the same day writes its copy again: Made, now with Two.MDB's two rows.
    QCOMPARE(BackUpRosterAtClose(roster, kToday.addDays(2), 2).outcome, BackupResult::Made);
    const QList<RosterBackup> list = ListBackups(roster);
    QCOMPARE(list.size(), 4);
    // The closing copy lists before the opening copy of its day, and its made time is not earlier.
    QVERIFY(list[0].atClose && !list[1].atClose);
    QCOMPARE(list[0].date, kToday.addDays(2));
    QCOMPARE(list[0].rowCount, 2);
    QCOMPARE(list[1].rowCount, 1);
    QVERIFY(list[0].made.isValid());
    QVERIFY(list[0].made >= list[1].made);
}

void TestBackups::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a file where the folder goes") << "blocked";
    QTest::newRow("full disk") << "full";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("roster gone") << "gone";
}

void TestBackups::failureLeavesNothing()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString roster = makeRoster(dir.filePath(QStringLiteral("Roster0.MDB")), {"Ann"});
    const QString folder = BackupFolder(roster);

    // Keeps the process's file-size limit so it can be restored after the backup call.
    rlimit oldLimit{};
    bool immutable = false;
    if (how == "blocked") {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (how == "full") {
        QVERIFY(QDir().mkpath(folder));
        // Writes that grow a file past a few bytes fail (EFBIG) as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit tiny = oldLimit;
        // Only the soft limit is lowered, to 2048 bytes, so that writing a copy of the roster
        // fails.
        tiny.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    } else if (how == "read-only") {
        QVERIFY(QDir().mkpath(folder));
        immutable = test::SetImmutable(folder, true);
        if (!immutable)
            QSKIP("this file system cannot make a folder refuse writes");
    } else {
        QFile::remove(roster);
    }

    const BackupResult r = BackUpRoster(roster, kToday);

    // The limit and the folder's flag are restored before any check, because a failing QCOMPARE
    // returns at once and would otherwise leave them in place.
    if (how == "full")
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    if (immutable)
        test::SetImmutable(folder, false);

    QCOMPARE(r.outcome, BackupResult::Failed);
    QVERIFY(!r.error.isEmpty());
    // No backup file exists, and the folder, where one exists, is empty: no partial copy is left.
    QVERIFY(!QFileInfo::exists(BackupPath(roster, kToday)));
    if (QFileInfo(folder).isDir())
        QCOMPARE(folderEntries(folder), QStringList());
    QCOMPARE(ListBackups(roster).size(), 0);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
