#include "app/RosterBackups.h"

#include <QDate>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QThread>
#include <QTimer>
#include <memory>

#include "app/BackupChooser.h"
#include "app/MainWindow.h"
#include "app/RosterFiles.h"
#include "store/Backups.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"

namespace qv {

namespace {

// A notice in the status caption: one line cut to the caption's width, and the whole of it
// in the caption's tooltip while the notice shows. A reason naming a long folder would
// otherwise run off the status line.
class CaptionNotice : public QObject {
public:
    explicit CaptionNotice(QLabel* caption) : QObject(caption), caption_(caption) { caption->installEventFilter(this); }

    void show(const QString& whole)
    {
        whole_ = whole;
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!showing())
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            fit();
            break;
        case QEvent::Paint:
            // A layout may put the line back after the caption took another width.
            if (caption_->contentsRect().width() != fittedWidth_)
                QTimer::singleShot(0, this, [this] {
                    if (showing())
                        fit();
                });
            break;
        case QEvent::ToolTip:
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole_, caption_);
            return true;
        default:
            break;
        }
        return false;
    }

private:
    bool showing() const { return !whole_.isEmpty() && caption_->text() == shown_; }
    void fit()
    {
        fittedWidth_ = caption_->contentsRect().width();
        shown_ = caption_->fontMetrics().elidedText(whole_, Qt::ElideRight, fittedWidth_);
        caption_->setText(shown_);
    }

    QLabel* caption_;
    QString whole_, shown_;
    int fittedWidth_ = -1;
};

} // namespace

RosterBackups::RosterBackups(MainWindow& w) : w(w) {}

RosterBackups::~RosterBackups()
{
    // The backup's file must be whole before the program (or a test's folder) goes.
    if (worker) {
        worker->wait();
        delete worker;
    }
}

void RosterBackups::Schedule()
{
    if (!enabled || w.m.RosterPath.isEmpty())
        return;
    const QString path = w.m.RosterPath;
    const QDate today = platform().today();
    QTimer::singleShot(0, this, [this, path, today] { Start(path, today); });
}

void RosterBackups::Start(const QString& rosterPath, const QDate& today)
{
    WaitForBackup();
    auto result = std::make_shared<BackupResult>();
    QThread* thread = QThread::create([rosterPath, today, result] { *result = BackUpRoster(rosterPath, today); });
    worker = thread;
    connect(thread, &QThread::finished, this, [this, thread, result, rosterPath] {
        if (worker == thread)
            worker = nullptr;
        thread->deleteLater();
        // A line for the roster on screen only, and never over a block fill's instructions.
        if (result->error.isEmpty() || rosterPath != w.m.RosterPath || w.editMode.is(EditMode::Filling))
            return;
        if (!notice)
            notice = new CaptionNotice(w.statusCaption);
        static_cast<CaptionNotice*>(notice.data())->show(
            (result->outcome == BackupResult::Failed ? QStringLiteral("No backup today: ")
                                                     : QStringLiteral("Backup made, but ")) +
            result->error);
    });
    thread->start(QThread::LowPriority);
}

void RosterBackups::WaitForBackup()
{
    if (worker)
        worker->wait();
}

void RosterBackups::BackUpAtClose()
{
    if (!enabled || w.m.RosterPath.isEmpty() || !w.doc || !(w.doc->canUndo() || w.doc->canRedo()))
        return;
    WaitForBackup();
    // The program is going: nowhere is left to tell of a failure, and nothing is lost by
    // it but this copy; the morning's stays.
    BackUpRosterAtClose(w.m.RosterPath, platform().today());
}

void RosterBackups::RestoreFromBackup()
{
    w.CommitOpenEdit();
    WaitForBackup();
    Session& m = w.m;
    const QList<RosterBackup> backups = ListBackups(m.RosterPath);
    if (backups.isEmpty()) {
        platform().msgBox(QStringLiteral("There are no backups of ") + m.RosterPath +
                              QStringLiteral(" yet.\rA backup is made each day the roster is opened, in the folder ") +
                              BackupFolder(m.RosterPath) + QStringLiteral("."),
                          Icon::Information);
        return;
    }
    BackupChooser chooser(m.RosterPath, backups, &w);
    if (chooser.exec() != QDialog::Accepted || chooser.chosen() < 0)
        return;
    const RosterBackup backup = backups[chooser.chosen()];

    FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Save the Backup as a NEW Roster...");
    r.defaultExt = QStringLiteral("MDB");
    r.flags = FolderMustExist | HideReadOnly | AskBeforeReplacing;
    r.initialName = QStringLiteral("*.MDB");
    const QString chosen = platform().fileDialog(r);
    if (RosterFiles::Cancelled(chosen))
        return;
    const QFileInfo target(chosen), open(m.RosterPath);
    if (target.absoluteFilePath() == open.absoluteFilePath() ||
        (target.exists() && target.canonicalFilePath() == open.canonicalFilePath())) {
        platform().msgBox(QStringLiteral("ERROR: A backup is never restored over the open roster.\r"
                                         "Choose a new name for the restored roster."),
                          Icon::Stop);
        return;
    }
    platform().setPointer(Pointer::Hourglass);
    QString error;
    const bool copied = CopyRosterFile(backup.path, chosen, &error);
    platform().setPointer(Pointer::Normal);
    if (!copied) {
        platform().msgBox(QStringLiteral("ERROR: The backup could not be copied to ") + chosen +
                              QStringLiteral("\r") + error,
                          Icon::Stop);
        return;
    }
    w.files->OpenNamed(chosen);
}

} // namespace qv
