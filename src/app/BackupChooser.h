#pragma once
// File > Restore from Backup...: the list of the open roster's backups, newest first, with
// their dates and row counts, one of which the user picks.

#include <QDialog>
#include <QList>

#include "store/Backups.h"

class QDialogButtonBox;
class QTreeWidget;

namespace qv {

class BackupChooser : public QDialog {
    Q_OBJECT
public:
    BackupChooser(const QString& rosterPath, const QList<RosterBackup>& backups, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    QDialogButtonBox* buttons() const { return buttons_; }
    // The backup picked, or -1.
    int chosen() const;

private:
    QTreeWidget* list_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace qv
