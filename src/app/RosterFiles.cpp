/*
 * Carries out New, Open, Save As and reopening of roster files for the main window, all through
 * the session's RosterPath and RosterDb and the window's document. A switch goes through SwitchTo,
 * which records the path with WriteConfig and then runs StartUp on it. When a config write or a
 * copy fails, RestoreRoster puts the previous path back and ReopenRoster opens it again. Before a
 * file is copied, the document is suspended and the database closed, so a cancel or failure
 * afterwards must reopen them.
 */
#include "app/RosterFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/RosterBackups.h"
#include "config/Clock.h"

namespace qv {

namespace {
const QString kInitialName = QStringLiteral("*.MDB");
const QString kIniMissing = QStringLiteral(
    "ERROR: The File QUAR.INI could not be located. Please ensure the 3 files - QUARTIVO.EXE,QUAR.CFG "
    "and QUAR.INI are all located in the current directory.");

QString askFile(bool save, const QString& title, int flags)
{
    FileDialogRequest r;
    r.save = save;
    r.title = title;
    r.defaultExt = QStringLiteral("MDB");
    r.flags = flags;
    r.initialName = kInitialName;
    return platform().fileDialog(r);
}
} // namespace

// A file dialog may come back with its starting "*.MDB" filter unchanged; that counts as a cancel
// just like an empty name.
bool RosterFiles::Cancelled(const QString& name) { return name.isEmpty() || name == kInitialName; }

bool RosterFiles::ReopenRoster()
{
    Session& m = w.m;
    QString error;
    m.RosterDb = Database::open(m.RosterPath, &error);
    // The same roster taken up again keeps its history.
    if (m.RosterDb && w.doc && w.doc->path() == m.RosterDb->path() && w.doc->resume(*m.RosterDb, &error))
        return true;
    // Otherwise the old document is detached before a new one is built. If the database itself
    // failed to open, doc stays null and the failure is reported with the error collected so far.
    w.DetachDoc();
    std::unique_ptr<RosterDoc> doc = m.RosterDb ? RosterDoc::open(*m.RosterDb, &error) : nullptr;
    if (doc) {
        w.AttachDoc(std::move(doc));
        return true;
    }
    platform().msgBox(QStringLiteral("ERROR: The roster ") + m.RosterPath + QStringLiteral(" could not be opened again.\r") + error,
                      Icon::Stop);
    return false;
}

void RosterFiles::RestoreRoster(const QString& previous)
{
    // Set first because ReopenRoster reads RosterPath.
    w.m.RosterPath = previous;
    ReopenRoster();
}

void RosterFiles::SwitchTo(const QString& chosen, const QString& previous)
{
    w.m.RosterPath = chosen;
    // When the path cannot be recorded, the previous roster is reopened and StartUp never runs on
    // the new one.
    if (!WriteConfig(w.m)) {
        RestoreRoster(previous);
        return;
    }
    // As at the first start: when no roster can be opened or made, the program ends.
    if (!StartUp(w))
        w.close();
}

void RosterFiles::NewRoster()
{
    w.CommitOpenEdit();
    Session& m = w.m;
    const QString ini = m.AppPath + QStringLiteral("QUAR.INI");
    // The new roster is a copy of QUAR.INI, so a missing or unreadable template stops here, before
    // any dialog or any file is closed.
    if (!QFile(ini).open(QIODevice::ReadOnly)) {
        platform().msgBox(kIniMissing);
        platform().setPointer(Pointer::Normal);
        return;
    }
    const QString previous = m.RosterPath;
    const QString chosen = askFile(true, QStringLiteral("Enter A File-Name for the NEW Roster..."), FolderMustExist | HideReadOnly | AskBeforeReplacing);
    if (Cancelled(chosen)) {
        m.RosterPath = previous;
        return;
    }
    platform().setPointer(Pointer::Hourglass);
    // Released before the copy. From here either SwitchTo or RestoreRoster opens a roster again,
    // so neither branch below may be skipped.
    if (w.doc)
        w.doc->suspend();
    if (m.RosterDb)
        m.RosterDb->close();
    QString error;
    if (CopyRosterFile(ini, chosen, &error)) {
        SwitchTo(chosen, previous);
    } else {
        platform().msgBox(QStringLiteral("ERROR: The Chosen Filename is already open."));
        RestoreRoster(previous);
    }
    platform().setPointer(Pointer::Normal);
}

void RosterFiles::OpenRoster()
{
    w.CommitOpenEdit();
    Session& m = w.m;
    const QString previous = m.RosterPath;
    const QString chosen = askFile(false, QStringLiteral("OPEN a Roster File..."), FolderMustExist | HideReadOnly);
    if (Cancelled(chosen)) {
        m.RosterPath = previous;
        return;
    }
    OpenNamed(chosen);
}

void RosterFiles::OpenNamed(const QString& path)
{
    // Any cell being edited is committed before the roster changes, because this method is also
    // entered directly from the recent-roster list.
    w.CommitOpenEdit();
    platform().setPointer(Pointer::Hourglass);
    // The current path is passed as the one to return to if the config cannot be written.
    SwitchTo(path, w.m.RosterPath);
    platform().setPointer(Pointer::Normal);
}

void RosterFiles::SaveRosterAs()
{
    w.CommitOpenEdit();
    Session& m = w.m;
    // The file must be complete and free while it is copied: no backup reading it either.
    w.backups->WaitForBackup();
    // Released before the dialog, so the cancel branch below has to reopen the roster.
    if (w.doc)
        w.doc->suspend();
    if (m.RosterDb)
        m.RosterDb->close();
    const QString source = m.RosterPath;
    const QString chosen = askFile(true, QStringLiteral("Save Roster As..."), FolderMustExist | HideReadOnly | AskBeforeReplacing);
    if (Cancelled(chosen)) {
        m.RosterPath = source;
        // With the path unchanged, ReopenRoster can resume the suspended document and keep its
        // undo history.
        ReopenRoster();
        return;
    }
    platform().setPointer(Pointer::Hourglass);
    QString error;
    if (CopyRosterFile(source, chosen, &error)) {
        SwitchTo(chosen, source);
    } else {
        platform().msgBox(QStringLiteral("ERROR: The roster could not be copied to ") + chosen + QStringLiteral("\r") +
                              error + QStringLiteral("\rThe roster ") + source + QStringLiteral(" stays open."),
                          Icon::Stop);
        RestoreRoster(source);
    }
    platform().setPointer(Pointer::Normal);
}

void RosterFiles::SaveRoster()
{
    platform().setPointer(Pointer::ArrowHourglass);
    // Only the window's settings are written here; the roster file itself is not copied or
    // reopened.
    WriteSettings(w.m, w.currentSettings());
    Platform& p = platform();
    WaitSince(p, WholeSeconds(p.secondsSinceMidnight()), 2);
    platform().setPointer(Pointer::Normal);
}

} // namespace qv
