#pragma once
// Daily backups of a roster file: a copy made by the engine into a "backups" folder beside
// the roster, named with the roster's name and the date: one when the roster is first opened
// on a day, and one when the program closes after changes that day. The copies of the
// newest days are kept.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

inline constexpr int kBackupsKept = 14;

struct RosterBackup {
    QString path;
    QDate date;
    int rowCount = -1;   // -1: the file cannot be read as a roster
    QDateTime made;      // when the copy was written
    bool atClose = false; // the copy made when the program closed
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

// The copy made when the program closed on date: "<name> yyyy-MM-dd closed.<extension>".
QString ClosingBackupPath(const QString& rosterPath, const QDate& date);

// Removes the partial copies that runs cut short left (of any date), then makes the
// roster's backup of today unless there is one already, then removes the copies
// of all but the newest keep days. The roster may be open in this program; the copy is
// what is committed. Nothing is left behind by a failure (a full disk, a folder that
// refuses writes).
BackupResult BackUpRoster(const QString& rosterPath, const QDate& today, int keep = kBackupsKept);

// The copy of the day's work as the program closes: made, or made again over the one of an
// earlier close that day, then pruned as BackUpRoster prunes.
BackupResult BackUpRosterAtClose(const QString& rosterPath, const QDate& today, int keep = kBackupsKept);

// The roster's backups, newest first, with their dates, times and row counts.
QList<RosterBackup> ListBackups(const QString& rosterPath);

// Removes the copies of all but the newest keep days of the roster; false with the reason
// when one could not be removed.
bool PruneBackups(const QString& rosterPath, int keep, QString* error = nullptr);

} // namespace qv
