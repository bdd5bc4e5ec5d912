#pragma once
// Makes the engine itself refuse some updates of a roster file's Roster table, so a test
// can fail a write in the middle of a command.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace qv::test {

// Every update for which `when` (an SQL condition over OLD and NEW) holds is refused with
// the message "refused by the test". Returns the engine's error, empty when it worked.
inline QString RefuseRosterUpdates(const QString& file, const QString& when)
{
    const QString name = QStringLiteral("qv_test_refuse");
    QString error;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        if (!raw.open()) {
            error = raw.lastError().text();
        } else {
            QSqlQuery q(raw);
            if (!q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Roster WHEN %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                            .arg(when)))
                error = q.lastError().text();
            q.finish();
            raw.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace qv::test
