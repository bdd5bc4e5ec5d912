#pragma once
// The daily backup of the open roster, made beside it once the window is up, and
// File > Restore from Backup..., which opens a backup as a new roster of the user's naming.

#include <QObject>
#include <QPointer>
#include <QString>

class QThread;

namespace qv {

class MainWindow;

class RosterBackups : public QObject {
    Q_OBJECT
public:
    explicit RosterBackups(MainWindow& w);
    ~RosterBackups() override;

    // After a roster is shown: its backup of today, made on a thread of its own once the
    // event loop runs, so that the window never waits for it. A failure puts one line in
    // the status caption.
    void Schedule();
    // Blocks until a backup under way has been written (or has failed).
    void WaitForBackup();
    // As the program closes: a copy of the day's work, when the roster was changed since it
    // was opened, so that the evening's state can be restored and not only the morning's.
    void BackUpAtClose();
    bool enabled = true;

    void RestoreFromBackup();

private:
    void Start(const QString& rosterPath, const QDate& today);
    MainWindow& w;
    QThread* worker = nullptr;
    QPointer<QObject> notice;   // the status caption's notice of a failed backup, once made
};

} // namespace qv
