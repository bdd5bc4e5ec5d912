#pragma once
// Daily backups of a roster file: a copy made by the engine into a "backups" folder beside
// the roster, one a day, named with the roster's name and the date, the newest kept.

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

inline constexpr int kBackupsKept = 14;

struct RosterBackup {
    QString path;
    QDate date;
    int rowCount = -1;   // -1: the file cannot be read as a roster
};

struct BackupResult {
    enum Outcome { Made, AlreadyMade, Failed };
    Outcome outcome = Failed;
    QString path;        // the backup made, or the one made earlier today
    QString error;       // why it failed, in a few words for the status line
};

// The folder beside the roster that holds its backups.
QString BackupFolder(const QString& rosterPath);

// The backup of the roster made on date: "<name> yyyy-MM-dd.<extension>" in BackupFolder.
QString BackupPath(const QString& rosterPath, const QDate& date);

// Removes the partial copies that runs cut short left (of any date), then makes the
// roster's backup of today unless there is one already, then removes all but the newest keep. The roster may be open in this program; the copy is what is committed.
// Nothing is left behind by a failure (a full disk, a folder that refuses writes).
BackupResult BackUpRoster(const QString& rosterPath, const QDate& today, int keep = kBackupsKept);

// The roster's backups, newest first, with their dates and row counts.
QList<RosterBackup> ListBackups(const QString& rosterPath);

// Removes all but the newest keep backups of the roster; false with the reason when one
// could not be removed.
bool PruneBackups(const QString& rosterPath, int keep, QString* error = nullptr);

} // namespace qv
