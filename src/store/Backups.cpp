#include "store/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kClosed = QStringLiteral(" closed");

struct NameParts {
    QString prefix;   // "<name> "
    QString suffix;   // ".<extension>", or empty
};

NameParts partsOf(const QString& rosterPath)
{
    const QFileInfo roster(rosterPath);
    const QString extension = roster.suffix();
    return {roster.completeBaseName() + QLatin1Char(' '),
            extension.isEmpty() ? QString() : QLatin1Char('.') + extension};
}

// The date a file name carries when it names one of the roster's backups; invalid otherwise.
QDate dateOfBackup(const QString& fileName, const NameParts& parts, bool* atClose)
{
    if (!fileName.startsWith(parts.prefix) || !fileName.endsWith(parts.suffix))
        return {};
    QString middle = fileName.mid(parts.prefix.size(), fileName.size() - parts.prefix.size() - parts.suffix.size());
    *atClose = middle.endsWith(kClosed);
    if (*atClose)
        middle.chop(kClosed.size());
    if (middle.size() != kDateFormat.size())
        return {};
    return QDate::fromString(middle, kDateFormat);
}

// A partial copy of one of the roster's backups, "<name> yyyy-MM-dd.<extension>.part", or
// the engine's journal or log beside one: what a run cut short leaves.
bool isPartialCopy(const QString& fileName, const NameParts& parts)
{
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
        const QString tail = QStringLiteral(".part") + QLatin1String(side);
        bool atClose = false;
        if (fileName.endsWith(tail) && dateOfBackup(fileName.chopped(tail.size()), parts, &atClose).isValid())
            return true;
    }
    return false;
}

void removePartialCopies(const QString& rosterPath)
{
    const QDir folder(BackupFolder(rosterPath));
    const NameParts parts = partsOf(rosterPath);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (isPartialCopy(name, parts))
            QFile::remove(folder.filePath(name));
}

// The roster's backups, newest first, without opening them.
QList<RosterBackup> findBackups(const QString& rosterPath)
{
    QList<RosterBackup> found;
    const QDir folder(BackupFolder(rosterPath));
    const NameParts parts = partsOf(rosterPath);
    for (const QString& name : folder.entryList(QDir::Files)) {
        bool atClose = false;
        const QDate date = dateOfBackup(name, parts, &atClose);
        if (date.isValid()) {
            const QString path = folder.filePath(name);
            found.append({path, date, -1, QFileInfo(path).lastModified(), atClose});
        }
    }
    // A day's closing copy holds later work than its opening one.
    std::sort(found.begin(), found.end(), [](const RosterBackup& a, const RosterBackup& b) {
        return a.date != b.date ? a.date > b.date : a.atClose > b.atClose;
    });
    return found;
}

class Engine {
public:
    Engine(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            failed = true;
        else
            sqlite3_busy_timeout(db, 2000);
    }
    ~Engine() { sqlite3_close_v2(db); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }

    // Runs one statement with one text bound to ?1 (when given); false on failure.
    bool run(const char* sql, const QString& text = QString(), int* firstColumn = nullptr)
    {
        if (failed)
            return false;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        const QByteArray bytes = QFile::encodeName(text);
        if (!text.isNull())
            sqlite3_bind_text(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && firstColumn)
            *firstColumn = sqlite3_column_int(statement, 0);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db = nullptr;
    bool failed = false;
};

int rowCountOf(const QString& path)
{
    Engine backup(path, SQLITE_OPEN_READONLY);
    int rows = -1;
    return backup.run("SELECT count(*) FROM Roster", QString(), &rows) ? rows : -1;
}

} // namespace

QString BackupFolder(const QString& rosterPath)
{
    return QFileInfo(rosterPath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString BackupPath(const QString& rosterPath, const QDate& date)
{
    const NameParts parts = partsOf(rosterPath);
    return QDir(BackupFolder(rosterPath)).filePath(parts.prefix + date.toString(kDateFormat) + parts.suffix);
}

QString ClosingBackupPath(const QString& rosterPath, const QDate& date)
{
    const NameParts parts = partsOf(rosterPath);
    return QDir(BackupFolder(rosterPath))
        .filePath(parts.prefix + date.toString(kDateFormat) + kClosed + parts.suffix);
}

namespace {

// Copies the roster into result.path (replacing a file there only once the copy is whole),
// then prunes.
BackupResult copyRoster(const QString& roster, BackupResult result, int keep)
{
    auto fail = [&](const QString& why) {
        result.outcome = BackupResult::Failed;
        result.error = why;
        return result;
    };
    if (!QFileInfo(roster).isFile())
        return fail(QStringLiteral("the roster file is not there"));
    const QString folder = BackupFolder(roster);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));

    // Written under another name first, so that a copy cut short is never taken for a backup.
    const QString part = result.path + QStringLiteral(".part");
    bool copied = false;
    QString why;
    {
        // A connection of its own, reading what is committed; the window's may stay open.
        Engine source(roster, SQLITE_OPEN_READONLY);
        copied = source.run("VACUUM INTO ?1", part);
        if (!copied)
            why = QStringLiteral("the copy could not be written into %1 (%2)").arg(folder, source.error());
    }
    if (copied) {
        // The copy is one plain file, whatever log the roster keeps beside it.
        Engine copy(part, SQLITE_OPEN_READWRITE);
        copied = copy.run("PRAGMA journal_mode = DELETE");
        if (!copied)
            why = copy.error();
    }
    if (copied && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(result.path).constData()) != 0) {
        copied = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!copied) {
        for (const char* side : {"", "-journal", "-wal", "-shm"})
            QFile::remove(part + QLatin1String(side));
        return fail(why);
    }
    result.outcome = BackupResult::Made;
    QString pruneError;
    if (!PruneBackups(roster, keep, &pruneError))
        result.error = pruneError;
    return result;
}

} // namespace

BackupResult BackUpRoster(const QString& rosterPath, const QDate& today, int keep)
{
    BackupResult result;
    const QString roster = QFileInfo(rosterPath).absoluteFilePath();
    result.path = BackupPath(roster, today);
    // A run killed on any earlier day (or today) left its partial copy, as large as the roster.
    removePartialCopies(roster);
    if (QFileInfo::exists(result.path)) {
        result.outcome = BackupResult::AlreadyMade;
        return result;
    }
    return copyRoster(roster, result, keep);
}

BackupResult BackUpRosterAtClose(const QString& rosterPath, const QDate& today, int keep)
{
    BackupResult result;
    const QString roster = QFileInfo(rosterPath).absoluteFilePath();
    result.path = ClosingBackupPath(roster, today);
    return copyRoster(roster, result, keep);
}

QList<RosterBackup> ListBackups(const QString& rosterPath)
{
    QList<RosterBackup> backups = findBackups(QFileInfo(rosterPath).absoluteFilePath());
    for (RosterBackup& b : backups)
        b.rowCount = rowCountOf(b.path);
    return backups;
}

bool PruneBackups(const QString& rosterPath, int keep, QString* error)
{
    const QList<RosterBackup> backups = findBackups(QFileInfo(rosterPath).absoluteFilePath());
    bool ok = true;
    // The limit counts days: a day's opening and closing copies go together.
    int days = 0;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        if (i == 0 || backups[i].date != backups[i - 1].date)
            ++days;
        if (days <= keep)
            continue;
        QFile old(backups[i].path);
        if (!old.remove()) {
            ok = false;
            if (error)
                *error = QStringLiteral("the old backup %1 cannot be removed: %2").arg(backups[i].path, old.errorString());
        }
    }
    return ok;
}

} // namespace qv
