/*
 * Reads a calendar file's all-day events for the holiday import. A small plain file is read
 * directly; any other file is read on a worker thread behind a modal progress dialog. The thread
 * and the dialog share progress, a cancel flag and the result through a SharedRead held by
 * shared_ptr. A 50 ms timer copies the progress into the bar, and the thread's finished signal
 * accepts the dialog.
 */
#include "edit/CalendarReading.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

#include "platform/PlatformDialogs.h"

namespace qv {

CalendarReadingDialog::CalendarReadingDialog(const QString& fileName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("calendarReadingDialog"));
    setWindowTitle(QStringLiteral("Import Public Holidays..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Reading %1...").arg(QFileInfo(fileName).fileName()), this);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    // The range 0..1000 matches the per-mille value the poll computes.
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setMinimumWidth(320);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(progress, 1);
    row->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addLayout(row);
    adjustSize();
    CentreOnScreen(this);
}

namespace {

// What the reading thread and the window share; it lives as long as the longer of the two.
struct SharedRead {
    std::atomic<qint64> done{0}, total{0};
    std::atomic<bool> cancel{false};
    CalendarRead result;   // written by the thread before it finishes
};

} // namespace

std::optional<CalendarRead> ReadCalendarFile(const QString& path, QWidget* parent)
{
    const QFileInfo info(path);
    // Only a regular file no larger than the limit is read in place; a missing file or a pipe goes
    // to the thread.
    if (info.isFile() && info.size() <= kCalendarReadInPlaceBytes)
        return ReadAllDayEventsFile(path);

    auto shared = std::make_shared<SharedRead>();
    // The thread holds its own copy of the shared_ptr, so the progress lambda's reference stays
    // valid after this function returns.
    QThread* thread = QThread::create([shared, path] {
        CalendarReadControl control;
        control.cancel = &shared->cancel;
        control.progress = [&shared = *shared](qint64 done, qint64 total) {
            shared.total = total;
            shared.done = done;
        };
        shared->result = ReadAllDayEventsFile(path, control);
    });
    // A cancelled read may still wait on its file; it ends on its own and is freed then.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    CalendarReadingDialog dialog(path, parent);
    // finished is emitted on the worker thread, so accept is queued and runs inside exec, even
    // when the read ends before exec starts.
    QObject::connect(thread, &QThread::finished, &dialog, &QDialog::accept);
    QTimer poll(&dialog);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, shared] {
        const qint64 total = shared->total;
        // Progress is per mille: 128 KiB done of 512 KiB gives 250, and no total yet shows 0.
        dialog.progress->setValue(total > 0 ? int(shared->done * 1000 / total) : 0);
    });
    poll.start(50);
    thread->start();
    if (dialog.exec() != QDialog::Accepted) {
        // The read learns of the cancel only through its flag; nothing here waits for it to end.
        shared->cancel = true;
        return std::nullopt;
    }
    // The dialog is accepted only through finished, and by then the thread has written result.
    return shared->result;
}

} // namespace qv
