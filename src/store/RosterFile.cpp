/*
 * Checks a roster file's SQLite header before the engine opens it, creates the blank template file
 * and copies roster files. checkFile reads only the first 100 bytes and the file's size, so it can
 * name a problem the engine would not report. CreateRosterTemplate builds the file on a temporary
 * Qt connection, stops at the first failing statement and deletes what it made on failure.
 * CopyRosterFile first folds any committed log into the source, through an open connection here or
 * by opening and closing the file, then copies to a side file and renames that over the target.
 */
#include "store/RosterFile.h"

#include "store/Database.h"
#include "store/StoreDetail.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

using namespace dbdetail;

namespace {

const char* const kSqliteMagic = "SQLite format 3";

} // namespace

// Tests run from cheapest to costliest, and the first that fails decides the kind. A default
// FileCheck, with kind None and an empty why, means the file may be handed to the engine.
FileCheck dbdetail::checkFile(const QString& path)
{
    using P = RosterFileProblem;
    // cutOffAfter stays -1 except for a file found cut short, where it carries the file's byte
    // count.
    auto problem = [](P::Kind kind, const QString& why, qint64 cutOffAfter = -1) {
        FileCheck c;
        c.problem.kind = kind;
        c.problem.cutOffAfter = cutOffAfter;
        c.why = why;
        return c;
    };
    if (path.isEmpty())
        return problem(P::NoPath, QStringLiteral("No roster file was named."));
    const QFileInfo fi(path);
    if (!fi.exists())
        return problem(P::NotFound, QStringLiteral("The file %1 does not exist.").arg(path));
    if (!fi.isFile())
        return problem(P::NotRoster, QStringLiteral("%1 is not a file.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return problem(P::Unreadable, QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString()));
    // The magic is compared as 16 bytes, the 15 letters of the literal and its terminating zero,
    // as the header stores it. A file under 100 bytes has no whole header and is no roster.
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray(kSqliteMagic, 16)))
        return problem(P::NotRoster, QStringLiteral("The file %1 is not a roster database.").arg(path));
    // Reads the big-endian 32-bit header field at the given offset, the form the SQLite format
    // stores them in.
    auto word = [&](int at) {
        return (quint32(uchar(header.at(at))) << 24) | (quint32(uchar(header.at(at + 1))) << 16) |
               (quint32(uchar(header.at(at + 2))) << 8) | quint32(uchar(header.at(at + 3)));
    };
    const qint64 size = f.size();
    const QString cut = QStringLiteral("The file %1 is damaged: it is cut off after %2 bytes.").arg(path).arg(size);
    // The engine reads a missing part of a last page as zeros, so a file cut off inside
    // a page would pass every other check.
    int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    // The 2-byte page size at offset 16 cannot hold 65536, so the format writes 1 for it.
    if (pageSize == 1)
        pageSize = 65536;
    // A valid page size is a power of two of at least 512: 4096 passes since 4096 & 4095 is 0,
    // while 3000 fails.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return problem(P::Damaged, QStringLiteral("The file %1 is damaged: its header is spoilt.").arg(path));
    // Example: pages of 4096 and a file of 10000 bytes leave 1808 over, so the file ends inside
    // its third page and is reported with cutOffAfter 10000.
    if (size % pageSize != 0)
        return problem(P::Damaged, cut, size);
    // The header's page count holds when the write that set it also set its check word;
    // a file cut at a page boundary is shorter than it. A log beside the file may still
    // carry pages of it, so then the count says nothing.
    const quint32 pages = word(28);
    // Offset 28 is the page count, offset 24 the change counter and offset 92 the counter value
    // the page count was written with. They differ when a writer changed the file without updating
    // the count.
    const bool countValid = pages > 0 && word(24) == word(92);
    // QFileInfo gives size 0 for a missing log, so no log and an empty one are treated alike.
    // Example: a count of 10 with 4096-byte pages and a 32768-byte file gives 8 pages, so the file
    // is damaged.
    if (countValid && QFileInfo(path + QStringLiteral("-wal")).size() == 0 && size / pageSize < qint64(pages))
        return problem(P::Damaged, cut, size);
    return FileCheck();
}

// On failure the file and its journal are removed, so a failed call leaves no half-made template
// at path.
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

    const QString name = newConnectionName("qv_template_");
    QString why;
    {
        // The QSqlDatabase lives only in this block so that it is destroyed before dropConnection
        // removes the connection by name, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Mode rwc lets the open create the file; path was checked above not to exist.
        db.setDatabaseName(uriFor(QFileInfo(path).absoluteFilePath(), "rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            auto run = [&](const QString& sql) {
                // Once why holds an error, every later statement is skipped. why keeps the first
                // failure, and the COMMIT below is not run.
                if (why.isEmpty() && !q.exec(sql))
                    why = queryError(q);
            };
            // A plain single file, because new rosters are copies of it.
            run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            run(QStringLiteral("PRAGMA user_version = 1"));
            // The tables and both records are written in one transaction, so a failure before
            // COMMIT leaves none of them committed.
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
                // A non-null empty QString is bound, so the name is stored as an empty text rather
                // than NULL.
                q.addBindValue(QString(QLatin1String("")));
                q.addBindValue(QStringLiteral("~"));
                if (!q.exec())
                    why = queryError(q);
            }
            if (why.isEmpty()) {
                // Twelve values fill the Settings fields in column order, and NULL for Id lets the
                // engine assign the rowid.
                q.prepare(QStringLiteral("INSERT INTO Settings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"));
                // Font sizes are stored as whole ten-thousandths of a point: through the cursor's
                // currency conversion, 78000 reads back as 7.8 and 160000 as 16.
                const QVariantList values = {5,       NewRosterTitle(),
                                             286,     2010,
                                             QStringLiteral("Arial"), qlonglong(78000), 1, 0,
                                             QStringLiteral("Arial"), qlonglong(160000), 1, 0};
                for (const QVariant& v : values)
                    q.addBindValue(v);
                if (!q.exec())
                    why = queryError(q);
            }
            run(QStringLiteral("COMMIT"));
            // finish releases the query's statement before the connection is dropped.
            q.finish();
        }
    }
    dropConnection(name);
    if (!why.isEmpty()) {
        // In DELETE journal mode a failed run can leave a -journal file beside path; both are
        // removed.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return fail(why);
    }
    return true;
}

// Copying a file onto itself succeeds at once without touching it. The copy is written beside to
// and renamed over it only when complete, so a failed copy leaves to as it was, apart from its
// side files.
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
    // Files are compared by canonical path, so two spellings of one file count as the same.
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
        // Only a connection outside a transaction (depth 0) is asked to checkpoint; the first one
        // that succeeds is enough.
        for (Connection* c : open)
            if (c->depth == 0 && c->checkpoint()) {
                folded = true;
                break;
            }
        // When the file is open here but no connection could checkpoint, the log is left alone and
        // the copy is refused below.
        if (!folded && open.isEmpty()) {
            // A log left by a crash: opening recovers it, closing folds it in.
            QString why;
            auto db = Database::open(from, &why);
            if (!db)
                return fail(why);
            db->close();
            // The log counts as folded only if closing left it empty.
            folded = QFileInfo(sourceLog).size() == 0;
        }
        if (!folded)
            return fail(QStringLiteral("The file %1 is busy and cannot be copied now.").arg(from));
    }

    const QString temp = to + QStringLiteral(".copying");
    // QFile::copy will not overwrite, so a side file left by an earlier failed copy is removed
    // first.
    QFile::remove(temp);
    QFile in(from);
    if (!in.copy(temp))
        return fail(QStringLiteral("The file %1 could not be copied to %2: %3").arg(from, to, in.errorString()));
    // A copy of a write-protected template must still take the roster's changes.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ReadOwner | QFile::WriteOwner);
    // A log or journal of the file being replaced would be played into the copy.
    for (const char* side : {"-wal", "-shm", "-journal"})
        QFile::remove(to + QLatin1String(side));
    // std::rename is used because QFile::rename refuses when the destination exists.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        // The side file is removed so that a failed replace leaves nothing behind.
        QFile::remove(temp);
        return fail(QStringLiteral("The file %1 could not be replaced: %2").arg(to, why));
    }
    return true;
}

} // namespace qv
