/*
 * Shows the given backups in a dialog, one row each in the order given, with when each was made,
 * its row count and its file name. A backup with a negative row count is shown as "unreadable" and
 * its row can be neither enabled nor selected. Rows are added in list order, so the row index that
 * `chosen()` returns is the backup's index in that list. Restore is enabled only while a row is
 * selected, and a double-click on a chosen row accepts.
 */
#include "app/BackupChooser.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/PlatformDialogs.h"

namespace qv {

BackupChooser::BackupChooser(const QString& rosterPath, const QList<RosterBackup>& backups, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("backupChooser"));
    setWindowTitle(QStringLiteral("Restore from Backup..."));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Backups of %1. The one you choose is opened as a NEW roster, "
                                            "under a name of your choosing; the open roster is not changed.")
                                 .arg(QFileInfo(rosterPath).fileName()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("backupList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Made"), QStringLiteral("Rows"), QStringLiteral("File")});
    const QLocale locale;
    for (const RosterBackup& b : backups) {
        auto* item = new QTreeWidgetItem(list_);
        // The date is always shown; the time is added only when `made` is valid, then the mark for
        // backups made on closing.
        QString made = locale.toString(b.date, QStringLiteral("ddd d MMMM yyyy"));
        if (b.made.isValid())
            made += QStringLiteral(", ") + locale.toString(b.made.time(), QStringLiteral("HH:mm"));
        if (b.atClose)
            made += QStringLiteral(" (on closing)");
        item->setText(0, made);
        item->setText(1, b.rowCount < 0 ? QStringLiteral("unreadable") : QString::number(b.rowCount));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, QFileInfo(b.path).fileName());
        item->setToolTip(2, b.path);
        // A file that is no roster cannot be restored.
        if (b.rowCount < 0)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Restore..."));
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { if (chosen() >= 0) accept(); });
    auto enableOk = [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(chosen() >= 0); };
    connect(list_, &QTreeWidget::itemSelectionChanged, this, enableOk);

    // The first selectable row is preselected. If every backup is unreadable, nothing is selected
    // and `enableOk` leaves Restore disabled.
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->flags() & Qt::ItemIsSelectable) {
            list_->setCurrentItem(list_->topLevelItem(i));
            break;
        }
    enableOk();
    resize(520, 360);
    CentreOnScreen(this);
}

int BackupChooser::chosen() const
{
    const QList<QTreeWidgetItem*> picked = list_->selectedItems();
    // The top-level index equals the position in the backups list the dialog was built from.
    return picked.isEmpty() ? -1 : list_->indexOfTopLevelItem(picked.first());
}

} // namespace qv
